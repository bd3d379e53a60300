#include "document/doc/XdgMailComposer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/types.h>

namespace {

// Stand-ins for xdg-email are small shell scripts in a temporary folder; the composer gets an
// event loop of its own, as it has in the program.
class XdgMailComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
        ASSERT_TRUE(dir.isValid());
    }

    QString Path(const QString& name) const { return dir.filePath(name); }

    QString WriteScript(const QString& name, const QString& body) {
        const QString script = Path(name);
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + body).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    // Runs the event loop until `done` holds; false when it still does not after a while.
    static bool ProcessUntil(const std::function<bool()>& done) {
        QDeadlineTimer deadline(20000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    }

    // The process numbers the waiting stand-ins wrote, one a line, once they had started.
    QList<pid_t> StartedPids() const {
        QFile file(Path("started"));
        QList<pid_t> pids;
        if (!file.open(QIODevice::ReadOnly))
            return pids;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                pids.append(static_cast<pid_t>(line.toInt()));
        }
        return pids;
    }

    char name[8] = "mail";
    char* argv[2] = {name, nullptr};
    int argc = 1;
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir;
};

TEST_F(XdgMailComposerTest, PassesTheAttachmentAsOneArgumentWithoutAShell) {
    const QString record = Path("args.txt");
    CXdgMailComposer composer(WriteScript("fake-xdg-email", QStringLiteral("printf '%s\\n' \"$@\" > '%1'\n").arg(record)));
    const QString attachment = Path("a b; $(touch x) 'c'.jpg");
    int failures = 0;
    composer.Compose(attachment, [&] { ++failures; });
    ASSERT_TRUE(ProcessUntil([&] { return composer.RunningCount() == 0; }));
    EXPECT_EQ(failures, 0);
    QFile out(record);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), QStringLiteral("--attach\n") + attachment + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(Path("x")));
}

// Some mail programs keep xdg-email waiting until they are closed: neither sending, nor a
// second send, nor the end of the composer may wait for that.
TEST_F(XdgMailComposerTest, NeverWaitsForTheMailProgram) {
    // Runs until the test lets it go (or long after any test would have given up), then says
    // it ended.
    const QString script = WriteScript(
        "waiting-xdg-email",
        QStringLiteral("echo $$ >> '%3'\n"
                       "i=0\nwhile [ ! -e '%1' ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\necho >> '%2'\n")
            .arg(Path("release"), Path("ended"), Path("started")));
    int failures = 0;
    {
        CXdgMailComposer composer(script);
        composer.Compose(Path("one.jpg"), [&] { ++failures; });
        composer.Compose(Path("two.jpg"), [&] { ++failures; });
        EXPECT_FALSE(QFile::exists(Path("ended")));
        EXPECT_EQ(composer.RunningCount(), 2);

        QFile release(Path("release"));
        ASSERT_TRUE(release.open(QIODevice::WriteOnly));
        release.close();
        ASSERT_TRUE(ProcessUntil([&] { return composer.RunningCount() == 0; }));
        EXPECT_EQ(failures, 0);
        QFile::remove(Path("release"));
        QFile::remove(Path("ended"));

        // Still running when the composer goes: it is stopped, not waited for, and reports
        // nothing.
        QFile::remove(Path("started"));
        composer.Compose(Path("three.jpg"), [&] { ++failures; });
        EXPECT_EQ(composer.RunningCount(), 1);
        ASSERT_TRUE(ProcessUntil([&] { return StartedPids().size() == 1; }));
    }
    const pid_t third = StartedPids().value(0);
    ASSERT_GT(third, 0);
    // Stopped and reaped: its process no longer exists, not even as a zombie.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(third)));
    EXPECT_FALSE(QFile::exists(Path("ended")));
    EXPECT_EQ(failures, 0);
}

TEST_F(XdgMailComposerTest, SaysSoWhenNoMailProgramCanBeStarted) {
    struct Case {
        const char* what;
        QString program;
    };
    const Case cases[] = {
        {"no such program", Path("no-such-program")},
        {"not executable", Path("args.txt")},
        {"no mail program configured", WriteScript("no-mailer", "exit 3\n")},
        {"helper killed", WriteScript("killed", "kill -9 $$\n")},
    };
    QFile plain(Path("args.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CXdgMailComposer composer(c.program);
        int failures = 0;
        composer.Compose(Path("page.jpg"), [&] { ++failures; });
        EXPECT_TRUE(ProcessUntil([&] { return failures > 0 && composer.RunningCount() == 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(failures, 1);
    }
}

} // namespace
