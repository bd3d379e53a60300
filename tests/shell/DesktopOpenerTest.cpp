// Handing locations to the desktop's opener: a failure it reports soon after is passed on,
// a location it opens is not, and the location reaches it as one argument.
#include "shell/DesktopOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// An opener that records its arguments in `record` and exits with `exitCode`.
QString WriteOpener(const QTemporaryDir& dir, const QString& folder, int exitCode, const QString& record) {
    const QString path = dir.filePath(folder);
    QDir().mkpath(path);
    QFile file(path + "/xdg-open");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toUtf8() + "'\nexit " +
               QByteArray::number(exitCode) + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(DesktopOpener, FailureFoundOutLaterIsPassedOn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        int exitCode;
        bool reported;
    };
    // 3: no program found for the location (no web browser), 4: opening failed.
    const Case cases[] = {{3, true}, {4, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        const QString record = dir.filePath(QStringLiteral("args-%1.txt").arg(c.exitCode));
        const QString folder = WriteOpener(dir, QStringLiteral("bin%1").arg(c.exitCode), c.exitCode, record);
        CDesktopOpener opener(folder);
        bool failed = false;
        const QUrl page("https://support.example.org/a page?ID=8");
        ASSERT_TRUE(opener.Open(page, [&failed] { failed = true; }));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(opener.findChildren<QObject*>().size(), 0, 10000); // the opener ended
        EXPECT_EQ(failed, c.reported);
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), page.toString(QUrl::FullyEncoded).toUtf8() + "\n");
    }
}

TEST(DesktopOpener, LocalFileGoesAsItsPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.filePath("args.txt");
    CDesktopOpener opener(WriteOpener(dir, "bin", 0, record));
    const QString help = dir.filePath("my help.html");
    ASSERT_TRUE(opener.Open(QUrl::fromLocalFile(help), {}));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record) && QFile(record).size() > 0, 10000);
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), help.toUtf8() + "\n");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
