/*
 * Checks the base helpers for error texts, command lines, program starts, folders and paths
 * against the real system: child processes, temporary folders, errno and environment variables.
 * Helpers that may show a message box get a host that records it instead, so a test can check what
 * was reported or that nothing was. The current folder and the environment belong to the whole
 * process, so the tests that change them put them back for those that follow.
 */
#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxTypes.h"
#include "base/PathUtils.h"
#include "base/ProcessRunner.h"
#include "base/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

struct ShownBox {
    QString text;
    unsigned type;
};

class CRecordingHost : public CMessageBoxHost {
public:
    // Answers OK at once, so no test waits for a user; the third argument is not recorded.
    int DoMessageBox(const QString& text, unsigned type, unsigned) override {
        boxes.push_back({text, type});
        return MessageBox::IdOk;
    }
    std::vector<ShownBox> boxes;
};

} // namespace

TEST(SystemError, FormatsCodeInLowerHexWithLineFeedCarriageReturn) {
    // The text after the code comes from strerror, so the expectation holds in whatever language
    // the system reports.
    EXPECT_EQ(FormatSystemError("CreateProcess", 2),
              QStringLiteral("CreateProcess\n\rError code: 0x2\n\r") + QString::fromLocal8Bit(std::strerror(2)));
    EXPECT_TRUE(FormatSystemError("x", 255).contains("Error code: 0xff\n\r"));
}

TEST(SystemError, ShowLastErrorUsesErrnoAndErrorIcon) {
    CRecordingHost host;
    // Set after the host is built and right before the call, because library calls in between may
    // change errno.
    errno = ENOENT;
    ShowLastError(host, "CreateProcess");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_TRUE(host.boxes[0].text.startsWith("CreateProcess\n\rError code: 0x2\n\r"));
    EXPECT_EQ(host.boxes[0].type & MessageBox::IconMask, MessageBox::IconError);
}

TEST(SplitCommandLine, HonoursQuotesAndBlanks) {
    struct Case {
        const char* line;
        QStringList expected;
    };
    // Quotes group blanks and may open inside a word, and an empty pair is still an argument. A
    // backslash before a quote makes the quote literal, while before other characters, as in
    // USB\VID_1, it stays.
    const std::vector<Case> cases = {
        {"", {}},
        {"   ", {}},
        {" -disable \"USB\\VID_1&PID_2\\3\"", {"-disable", "USB\\VID_1&PID_2\\3"}},
        {" \"/home/ann/my pictures/p 1.jpg\"", {"/home/ann/my pictures/p 1.jpg"}},
        {"a\tb  c", {"a", "b", "c"}},
        {"\"\" x", {"", "x"}},
        {"say\\\"hi\\\"", {"say\"hi\""}},
        {"pre\"fix mid\"post", {"prefix midpost"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.line;
}

TEST(RunProgram, MissingProgramWithoutReportReturnsMinusOneSilently) {
    CRecordingHost host;
    // The fifth argument asks to wait and the last one to report; a failed start gives -1 with or
    // without waiting.
    EXPECT_EQ(RunProgram(host, "/nonexistent/tessel-no-such-program", " -x", false, true, false), -1);
    EXPECT_EQ(RunProgram(host, "/nonexistent/tessel-no-such-program", "", false, false, false), -1);
    EXPECT_TRUE(host.boxes.empty());
}

TEST(RunProgram, MissingProgramWithReportShowsCreateProcessError) {
    CRecordingHost host;
    EXPECT_EQ(RunProgram(host, "/nonexistent/tessel-no-such-program", "", false, false, true), -1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_TRUE(host.boxes[0].text.startsWith("CreateProcess\n\rError code: 0x2\n\r"));
}

TEST(RunProgram, NotExecutableFileFailsToStart) {
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a program");
    file.close();
    CRecordingHost host;
    // QFile creates the file without execute permission, which even root needs for a start, so it
    // fails with 13, shown as 0xd.
    EXPECT_EQ(RunProgram(host, path, "", false, true, true), -1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_TRUE(host.boxes[0].text.contains("Error code: 0xd")); // EACCES
}

TEST(RunProgram, WaitReturnsExitCodeAndArgumentsArriveUnchanged) {
    CRecordingHost host;
    EXPECT_EQ(RunProgram(host, "/bin/sh", " -c \"exit 7\"", true, true, true), 7);
    EXPECT_EQ(RunProgram(host, "/bin/true", "", true, true, true), 0);

    // Blanks, quotes and shell characters in an argument are data, never shell syntax.
    QTemporaryDir dir;
    const QString out = dir.filePath("args.txt");
    const QString pwned = dir.filePath("pwned");
    // Unescaped, sh gets the script printf '%s|' "$@" > "$0", with the output path as $0 and three
    // arguments: a b, $(touch ...) and a lone semicolon. printf repeats its format for each, so
    // the file shows exactly where one argument ends.
    const QString line = " -c \"printf '%s|' \\\"$@\\\" > \\\"$0\\\"\" \"" + out + "\" \"a b\" \"$(touch " + pwned +
                         ")\" ;";
    EXPECT_EQ(RunProgram(host, "/bin/sh", line, true, true, true), 0);
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), "a b|$(touch " + pwned + ")|;|");
    // This file would exist if a shell had expanded the argument.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("pwned")));
    EXPECT_TRUE(host.boxes.empty());
}

TEST(RunProgram, NoWaitReturnsZeroEvenWhenProgramFailsLater) {
    CRecordingHost host;
    // Without waiting, 0 means that the program was started; the later exit code 3 is not seen.
    EXPECT_EQ(RunProgram(host, "/bin/sh", " -c \"exit 3\"", false, false, true), 0);
    EXPECT_EQ(RunProgram(host, "/bin/false", "", true, false, true), 0);
    EXPECT_TRUE(host.boxes.empty());
}

TEST(RunProgram, KilledProgramReportsSignal) {
    CRecordingHost host;
    // $$ is the started shell itself, so it dies of signal 9 and the result is 137, as shells
    // report it.
    EXPECT_EQ(RunProgram(host, "/bin/sh", " -c \"kill -9 $$\"", true, true, false), 128 + 9);
}

TEST(EnsureFolder, CreatesMissingParentsTopDown) {
    QTemporaryDir dir;
    const QString deep = dir.path() + "/a/b/c/d";
    EXPECT_TRUE(EnsureFolder(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(EnsureFolder(deep)); // exists: success, nothing to do
}

TEST(EnsureFolder, SeparatorRules) {
    QTemporaryDir dir;
    // A trailing separator creates the folder but reports false.
    const QString trailing = dir.path() + "/x/y/";
    EXPECT_FALSE(EnsureFolder(trailing));
    EXPECT_TRUE(QFileInfo(dir.path() + "/x/y").isDir());
    // A name without any separator is never created and still succeeds.
    const QString cwd = QDir::currentPath();
    // A relative name refers to the current folder, so a folder made by mistake would land in the
    // temporary one. The checks up to the restore are EXPECTs, which do not leave the test early.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_TRUE(EnsureFolder("plainname"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("plainname")));
    QDir::setCurrent(cwd);
}

TEST(EnsureFolder, FailsBelowAFile) {
    QTemporaryDir dir;
    QFile file(dir.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(EnsureFolder(dir.filePath("file/sub/deeper")));
}

TEST(SplitPath, Cases) {
    struct Case {
        const char* path;
        bool ok;
        const char* folder;
        const char* name;
    };
    // The split is at the last slash, which belongs to neither part: /p.jpg gives an empty folder,
    // not "/". Without a slash the result is false and both parts are empty.
    const std::vector<Case> cases = {
        {"/home/ann/p.jpg", true, "/home/ann", "p.jpg"},
        {"/x/a\\b/c.jpg", true, "/x/a\\b", "c.jpg"}, // a backslash is part of a name here
        {"p.jpg", false, "", ""},
        {"/p.jpg", true, "", "p.jpg"},
        {"/home/ann/", true, "/home/ann", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand to prove that both outputs are overwritten, even when the result is
        // false.
        QString folder = "stale";
        QString name = "stale";
        EXPECT_EQ(SplitPath(c.path, folder, name), c.ok) << c.path;
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

// Sets an environment variable for its lifetime.
class ScopedEnvironment {
public:
    // The old value is read in the initialisers, before the body replaces it. The name is kept as
    // a pointer, so the string must outlive the object.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name(name), had(qEnvironmentVariableIsSet(name)), old(qgetenv(name)) {
        qputenv(name, value);
    }
    // A variable that was not set is removed again, since an empty value is not the same as none.
    ~ScopedEnvironment() {
        if (had)
            qputenv(name, old);
        else
            qunsetenv(name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    bool had;
    QByteArray old;
};

TEST(DocumentsFolder, IsTheDesktopsDocumentsFolderWithASeparator) {
    struct Case {
        const char* what;
        const char* userDirs; // the desktop's folder list; nullptr: none
        const char* expected; // below the home folder
    };
    const Case cases[] = {
        {"no folder list", nullptr, "/Documents/"},
        {"a folder of the user's choice", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "/Papers/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        // Declared after the folder, so the variables are restored before it is deleted.
        const ScopedEnvironment homeVariable("HOME", QFile::encodeName(home.path()));
        // Set as well, because a value inherited from the user's session would take precedence
        // over .config below HOME.
        const ScopedEnvironment configVariable("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
        if (c.userDirs) {
            ASSERT_TRUE(QDir().mkpath(home.filePath(".config")));
            // Closed, and so flushed, at the end of this block, before DocumentsFolder() looks for
            // it.
            QFile list(home.filePath(".config/user-dirs.dirs"));
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            list.write(c.userDirs);
        }
        EXPECT_EQ(DocumentsFolder(), home.path() + QLatin1String(c.expected));
    }
}
