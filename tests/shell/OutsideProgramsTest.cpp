// Starting programs outside Tessel: the search path, the recorder launchers of the languages,
// the image editor with the picture's file as one argument, and the support page's location.
// Fake search-path folders hold small scripts that write down how they were started.
#include "platform/commands/CommandIds.h"
#include "shell/OutsidePrograms.h"

#include "DocumentFakes.h"
#include "config/ConfigFile.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandTarget.h"
#include "base/MessageBoxPresenter.h"
#include "platform/resources/ResourceModule.h"
#include "shell/OutsideProgramCommands.h"
#include "base/SystemError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// Writes an executable script into `folder`.
void WriteScript(const QString& folder, const QString& name, const QByteArray& body) {
    // mkpath also succeeds when the folder is already there, so several scripts can go into one
    // folder.
    QDir().mkpath(folder);
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    // The run bit is what makes the script count as a program; the FindOnPath test leaves it off
    // one file to show the difference.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A program that records its arguments, one a line, in `record` (a started program runs on
// its own, so the file is waited for).
void WriteRecordingProgram(const QString& folder, const QString& name, const QString& record) {
    // The script writes to a ".part" file and renames it at the end, so the record appears under
    // its own name only when complete and WaitForRecord can't read half of it. The line after the
    // arguments holds LANGUAGE, so a start with one argument gives two lines. mv is called by its
    // full path because the tests may cut PATH down to the fake folder. The record's path stands
    // in single quotes and must not contain one.
    WriteScript(folder, name,
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.toUtf8() +
                    ".part'\n"
                    "printf '%s\\n' \"$LANGUAGE\" >> '" +
                    record.toUtf8() +
                    ".part'\n"
                    "/bin/mv '" +
                    record.toUtf8() + ".part' '" + record.toUtf8() + "'\n");
}

// Looks for the record every 20 ms for up to ten seconds. If it doesn't appear, the marker text
// comes back in place of the lines, so the caller's comparison fails with a readable reason
// instead of hanging.
QStringList WaitForRecord(const QString& record) {
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(record) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<not started>")};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The closing newline leaves one empty piece after the split, and just that one is dropped:
    // "de\n" gives {"de"}, while an argument followed by an empty LANGUAGE still gives two lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The names are in order of preference and outrank the order of the folders; the folders decide
// between copies of the same name.
TEST(OutsidePrograms, FindOnPathTakesTheFirstNameThenTheFirstFolder) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a");
    const QString b = dir.filePath("b");
    WriteScript(a, "kolourpaint", "exit 0\n");
    WriteScript(b, "pinta", "exit 0\n");
    WriteScript(b, "kolourpaint", "exit 0\n");
    QDir().mkpath(dir.filePath("c/gimp")); // a folder is not a program
    QFile plain(dir.filePath("c/krita"));  // nor is a file without the run bit
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    struct Case {
        const char* what;
        QStringList names;
        QString path;
        QString expected;
    };
    // In the first row folder a is searched first but holds just kolourpaint, so b/pinta wins
    // because pinta is named first. In the row with the slash, b/../a/kolourpaint is a real
    // executable, so the empty result shows that the name was refused, not that the file was
    // missing.
    const Case cases[] = {
        {"earlier name wins over earlier folder",
         {"pinta", "kolourpaint"},
         a + ":" + b,
         b + "/pinta"},
        {"earlier folder wins for one name", {"kolourpaint"}, b + ":" + a, b + "/kolourpaint"},
        {"folders and plain files are skipped", {"gimp", "krita"}, dir.filePath("c"), ""},
        {"a name with a slash is never looked up", {"../a/kolourpaint"}, b, ""},
        {"empty search path", {"pinta"}, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutsidePrograms::FindOnPath(c.names, c.path), c.expected) << c.what;
}

TEST(OutsidePrograms, RecorderOfEachLanguageAndTheSupportPage) {
    // The folder is passed with its closing slash. An index without a recorder launcher, such as
    // 13, gives an empty string.
    EXPECT_EQ(OutsidePrograms::RecorderLauncher("/opt/tessel/", 1), "/opt/tessel/bin/enFilmet");
    EXPECT_EQ(OutsidePrograms::RecorderLauncher("/opt/tessel/", 4), "/opt/tessel/bin/poFilmet");
    EXPECT_EQ(OutsidePrograms::RecorderLauncher("/opt/tessel/", 13), "");

    struct Case {
        QString configured;
        QString expected;
    };
    const QString fallback = OutsidePrograms::DefaultSupportPage();
    const Case cases[] = {
        {"", fallback},
        {"https://support.example.org/sm.jsp?ID=8", "https://support.example.org/sm.jsp?ID=8"},
        {"http://intranet.local/help", "http://intranet.local/help"},
        {"file:///usr/bin/xterm", fallback},
        {"javascript:alert(1)", fallback},
        {"not a location", fallback},
    };
    for (const Case& c : cases) {
        // A fresh configuration for each row keeps the page set by one row from reaching the next.
        CConfigFile config;
        // The empty row leaves the key unset, so it tests a configuration without the setting, not
        // one with an empty value.
        if (!c.configured.isEmpty())
            config.SetString("NORMAL", "supportPage", c.configured);
        EXPECT_EQ(OutsidePrograms::SupportPageLocation(config), c.expected)
            << c.configured.toStdString();
    }
    // The built-in page is checked by path and query; its host is left open here.
    EXPECT_EQ(QUrl(fallback).path(), "/sm.jsp");
    EXPECT_EQ(QUrl(fallback).query(), "ID=8");
}

// Connects the commands to a command target through callbacks that read the fixture's members at
// the time of the call. A test can therefore change a member after SetUp and the next command or
// update rule sees the new value.
class OutsideProgramCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The closing slash is needed because paths are built by plain joining, as in
        // programFolder + "bin/". No bin folder is made here, so a test starts without a launcher
        // until it calls InstallLauncher.
        programFolder = dir.filePath("program") + "/";
        searchPath = dir.filePath("path");
        QDir().mkpath(searchPath);
        COutsideProgramCommands::Context context;
        context.messageBoxes = &host;
        context.programFolder = [this] { return programFolder; };
        context.languageIndex = [this] { return languageIndex; };
        context.searchPath = [this] { return searchPath; };
        context.pictureMode = [this] { return pictureMode; };
        context.pictureEditable = [this] { return pictureEditable; };
        context.picturePath = [this] { return picturePath; };
        context.supportPage = [] {
            return QStringLiteral("https://support.example.org/sm.jsp?ID=8");
        };
        // Records the location instead of opening a browser; urlOpens plays the success or failure
        // of the opening.
        context.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return urlOpens;
        };
        // TESSEL_PROGRAM_DIR must name the built program folder. A failed ASSERT in SetUp keeps
        // the test body from running.
        ASSERT_TRUE(english.Load(qEnvironmentVariable("TESSEL_PROGRAM_DIR") + "/resDll/enResDll.rcc"))
            << "the language modules are not built";
        // Messages come from the English module whatever languageIndex says, so tests can compare
        // them with English().
        context.loadString = [this](int id) { return english.String(id); };
        commands = std::make_unique<COutsideProgramCommands>(context);
        commands->Register(target);
    }

    bool Enabled(int id) const {
        CCmdUI ui(id);
        target.RunUpdateRule(ui);
        return ui.IsEnabled();
    }

    // The shipped launcher, installed under the language's recorder name.
    void InstallLauncher(const QString& name) {
        // QFile::copy does not overwrite, so a launcher can be installed once per test under a
        // given name.
        QDir().mkpath(programFolder + "bin");
        const QString shipped = qEnvironmentVariable("TESSEL_PROGRAM_DIR") + "/bin/" + name;
        ASSERT_TRUE(QFile::copy(shipped, programFolder + "bin/" + name)) << shipped.toStdString();
    }

    // The check for empty text matters because a missing string would otherwise be compared with
    // another empty string and pass.
    QString English(int id) const {
        const QString text = english.String(id);
        EXPECT_FALSE(text.isEmpty()) << id;
        return text;
    }

    QTemporaryDir dir;
    QString programFolder;
    QString searchPath;
    int languageIndex = 1;
    bool pictureMode = true;
    bool pictureEditable = true;
    QString picturePath;
    CFakeMessageBoxes host;
    QList<QUrl> opened;
    bool urlOpens = true;
    CResourceModule english;
    CCommandTarget target;
    // Declared last and so destroyed first, while the target and the members read by the callbacks
    // still exist.
    std::unique_ptr<COutsideProgramCommands> commands;
};

TEST_F(OutsideProgramCommandsTest, EnableRules) {
    struct Case {
        bool pictureMode;
        bool editable;
        bool recorder;
        bool paint;
    };
    const Case cases[] = {
        {true, true, true, true},
        {true, false, true, false}, // no picture: the recorder is still there
        {false, false, false, false},
    };
    // The rules are run anew for each row, so the same registered commands must follow the changed
    // members.
    for (const Case& c : cases) {
        pictureMode = c.pictureMode;
        pictureEditable = c.editable;
        EXPECT_EQ(Enabled(CommandId::VideoRecorder), c.recorder);
        EXPECT_EQ(Enabled(CommandId::EditInPaint), c.paint);
        CCmdUI web(CommandId::SupportPage);
        EXPECT_FALSE(target.RunUpdateRule(web)) << "the support page has no rule: always there";
        EXPECT_TRUE(target.HasHandler(CommandId::SupportPage));
    }
}

TEST_F(OutsideProgramCommandsTest, ImageEditorGetsThePathAsOneArgument) {
    const QString record = dir.filePath("editor.txt");
    WriteRecordingProgram(searchPath, "kolourpaint", record);
    WriteRecordingProgram(searchPath, "gimp", dir.filePath("gimp.txt"));
    // Blanks, quotes and shell characters stay part of the one argument.
    picturePath = dir.filePath("my \"scan\" $(touch pwned); 1.png");
    ASSERT_TRUE(target.Execute(CommandId::EditInPaint));
    const QStringList arguments = WaitForRecord(record);
    EXPECT_EQ(arguments.size(), 2) << "one argument and the recorded language line";
    EXPECT_EQ(arguments.value(0), picturePath);
    EXPECT_TRUE(host.Texts().isEmpty());
    // The relative name is looked up in the test's working directory, where a shell running the
    // touch from there would have left the file.
    EXPECT_FALSE(QFile::exists("pwned"));
    EXPECT_FALSE(QFile::exists(dir.filePath("gimp.txt"))) << "only the first editor found starts";
}

TEST_F(OutsideProgramCommandsTest, NoImageEditorNamesTheProgramsToInstall) {
    picturePath = dir.filePath("page.png");
    // The search path folder is empty. Execute still returns true: the command was handled, and
    // the failure is told in a message.
    ASSERT_TRUE(target.Execute(CommandId::EditInPaint));
    // ASSERT, because the next lines read the first entry.
    ASSERT_EQ(host.Texts().size(), 1);
    EXPECT_EQ(host.Texts()[0], English(COutsideProgramCommands::kStringNoPaintProgram)
                                   .arg("pinta, kolourpaint, drawing, mtpaint, gimp, krita"));
    EXPECT_FALSE(host.Texts()[0].contains("CreateProcess"));
}

TEST_F(OutsideProgramCommandsTest, RecorderLauncherStartsTheFirstRecorderInTheLanguage) {
    InstallLauncher("gerFilmet");
    // Index 7 belongs to the gerFilmet launcher installed above; the launcher in turn hands "de"
    // to the recorder as LANGUAGE.
    languageIndex = 7;
    const QString record = dir.filePath("recorder.txt");
    WriteRecordingProgram(searchPath, "cheese", record);
    WriteRecordingProgram(searchPath, "webcamoid", dir.filePath("webcamoid.txt"));
    // The launcher reads the search path of the process it is started from.
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", searchPath.toUtf8());
    ASSERT_TRUE(target.Execute(CommandId::VideoRecorder));
    // PATH belongs to the whole test process, so it is put back for the code that follows.
    qputenv("PATH", oldPath);
    EXPECT_EQ(WaitForRecord(record), QStringList{"de"}) << "no arguments, the language's messages";
    EXPECT_TRUE(host.Texts().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("webcamoid.txt")));
}

TEST_F(OutsideProgramCommandsTest, NoRecorderOrNoLauncherIsNamed) {
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", searchPath.toUtf8()); // an empty folder: no recorder anywhere
    ASSERT_TRUE(target.Execute(CommandId::VideoRecorder)); // no launcher either
    InstallLauncher("enFilmet");
    ASSERT_TRUE(target.Execute(CommandId::VideoRecorder));
    qputenv("PATH", oldPath);
    const QString launcher = programFolder + "bin/enFilmet";
    // The messages stand in the order of the two runs: first the launcher is missing, then it is
    // there but finds no recorder. The system's reason is built with strerror because its wording
    // depends on the platform.
    EXPECT_EQ(host.Texts(), (QStringList{English(COutsideProgramCommands::kStringCannotStart)
                                             .arg(launcher, QString::fromLocal8Bit(std::strerror(ENOENT))),
                                         English(COutsideProgramCommands::kStringNoRecorder)}));
    // The comparison above would also hold if the string had no place for the launcher, since
    // arg() would then leave both sides unchanged; this proves that the path is shown.
    EXPECT_TRUE(host.Texts().value(0).contains(launcher));
    EXPECT_TRUE(host.Texts().value(1).contains("guvcview"));
}

TEST_F(OutsideProgramCommandsTest, SupportPageOpensTheConfiguredLocation) {
    ASSERT_TRUE(target.Execute(CommandId::SupportPage));
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://support.example.org/sm.jsp?ID=8")});
    EXPECT_TRUE(host.Texts().isEmpty());
    // Without a program to show it, the user is told which page could not be opened.
    urlOpens = false;
    ASSERT_TRUE(target.Execute(CommandId::SupportPage));
    EXPECT_EQ(host.Texts(), QStringList{English(COutsideProgramCommands::kStringWebPageNotOpened)
                                            .arg("https://support.example.org/sm.jsp?ID=8")});
}

} // namespace
