// The About box, its web link, the help file and the maker's web page.
#include "AppFixture.h"

#include "platform/commands/CommandIds.h"
#include "platform/resources/ResourceModule.h"
#include "shell/AboutDlg.h"
#include "shell/AboutTexts.h"
#include "shell/LanguageTable.h"
#include "shell/StaticLink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(AboutTexts, VersionLineKeepsEverySeparator) {
    struct Case {
        const char* label;
        const char* version;
        const char* engine;
        const char* expected;
    };
    // The separators do not depend on the parts: an empty version leaves two spaces in a row, and
    // three empty parts still give the brackets.
    const Case cases[] = {
        {"Reader", "", "1.0", "Reader  ( 1.0 )"},
        {"Tessel", "1.2", "glyphrec 1.2", "Tessel 1.2 ( glyphrec 1.2 )"},
        {"", "", "", "  (  )"},
        {"Label %1", "%2", "x", "Label %1 %2 ( x )"}, // placeholders in the texts stay as they are
    };
    for (const Case& c : cases)
        EXPECT_EQ(AboutVersionLine(c.label, c.version, c.engine), QString::fromUtf8(c.expected))
            << c.label;
}

TEST(AboutTexts, EngineVersionComesFromTheEngine) {
    // Checks just the prefix, so a new engine version does not break the test.
    EXPECT_TRUE(EngineVersionText().startsWith("glyphrec ")) << EngineVersionText().toStdString();
}

TEST(AboutTexts, HelpFileFollowsTheLanguageRow) {
    EXPECT_EQ(HelpFilePath("/opt/tessel/", 1), "/opt/tessel/help/enHelp.html");
    EXPECT_EQ(HelpFilePath("/opt/tessel/", 7), "/opt/tessel/help/GerHelp.html");
    EXPECT_EQ(HelpFilePath("/opt/tessel/", 12), "/opt/tessel/help/PoliHelp.html");
    // Valid rows run from 1 to 12; the numbers just outside give an empty path.
    EXPECT_TRUE(HelpFilePath("/opt/tessel/", 0).isEmpty());
    EXPECT_TRUE(HelpFilePath("/opt/tessel/", 13).isEmpty());
}

TEST(AboutTexts, EveryLanguageShipsItsHelpFile) {
    const QString programFolder = qEnvironmentVariable("TESSEL_PROGRAM_DIR") + "/";
    // Walks the program's own language table, so a language added there is checked without
    // changing this test.
    for (const LanguageRow& row : LanguageTable::Rows()) {
        QFile file(HelpFilePath(programFolder, row.index));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << row.helpFile;
        const QString text = QString::fromUtf8(file.readAll());
        // A guide with its own language tag and one section per main task, not an empty page.
        EXPECT_TRUE(text.contains("<html lang=")) << row.helpFile;
        EXPECT_GE(text.count("<h2"), 10) << row.helpFile;
        EXPECT_TRUE(text.contains("camctl")) << row.helpFile;
    }
}

// A link whose opener records the targets and answers as told.
struct RecordedLink {
    explicit RecordedLink(const QString& target, const CResourceModule* module = nullptr)
        : link(target, module) {
        // The opener captures this object's address, so a RecordedLink has to stay where it was
        // built; copying or moving it would leave the opener pointing at the old one. It reads
        // `succeed` at click time, so a test can change the answer after construction.
        link.SetOpener([this](const QString& t) {
            opened.push_back(t);
            return succeed;
        });
        // Gives the unshown widget a size that contains the click position (5, 5).
        link.resize(120, 20);
    }
    void Click() {
        // A press alone counts as the click here; no release is sent. The event goes straight to
        // the widget, so no window needs to be visible.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&link, &press);
    }
    CStaticLink link;
    std::vector<QString> opened;
    bool succeed = true;
};

TEST(StaticLink, TurnsPurpleAfterASuccessfulClickAndStaysSo) {
    RecordedLink r("https://example.org/");
    r.link.setText("example");
    EXPECT_EQ(r.link.Color().rgb(), CStaticLink::kUnvisitedColor);
    EXPECT_EQ(r.link.palette().color(QPalette::WindowText).rgb(), CStaticLink::kUnvisitedColor);
    EXPECT_TRUE(r.link.font().underline());
    EXPECT_EQ(r.link.cursor().shape(), Qt::PointingHandCursor);

    r.Click();
    EXPECT_EQ(r.link.Color().rgb(), CStaticLink::kVisitedColor);
    EXPECT_EQ(r.link.palette().color(QPalette::WindowText).rgb(), CStaticLink::kVisitedColor);
    // A visited link still opens again, which is why two targets are recorded below, and its
    // colour does not switch back.
    r.Click();
    EXPECT_EQ(r.link.Color().rgb(), CStaticLink::kVisitedColor);
    EXPECT_EQ(r.opened, (std::vector<QString>{"https://example.org/", "https://example.org/"}));
}

TEST(StaticLink, FailedOpenKeepsTheColour) {
    RecordedLink r("https://example.org/");
    r.succeed = false;
    r.Click();
    EXPECT_EQ(r.opened.size(), 1u);
    // The colour follows the opener's answer, not the click: the target was tried once, yet the
    // link stays unvisited.
    EXPECT_EQ(r.link.Color().rgb(), CStaticLink::kUnvisitedColor);
}

TEST(StaticLink, EmptyLinkFallsBackToModuleStringThenText) {
    CResourceModule module;
    ASSERT_TRUE(module.Load(qEnvironmentVariable("TESSEL_PROGRAM_DIR") + "/resDll/enResDll.rcc"));

    // The module's string wins over the text; it is no web page, so it is not opened.
    RecordedLink byId({}, &module);
    // The digits after the "c" serve as the string's number, so this name leads to string 57664.
    byId.link.setObjectName("c57664"); // a string the module holds
    byId.link.setText("https://example.net/");
    byId.Click();
    // Link() returns the resolved target after the click even though the opener was never called
    // for it.
    EXPECT_EQ(byId.link.Link(), module.String(57664));
    EXPECT_TRUE(byId.opened.empty());

    RecordedLink byText({}, &module);
    // No string is found for number 9, so the label's text becomes the target.
    byText.link.setObjectName("c9");
    byText.link.setText("https://example.net/");
    byText.Click();
    EXPECT_EQ(byText.opened, (std::vector<QString>{"https://example.net/"}));

    RecordedLink nothing({}, &module);
    // With neither a string nor a text there is no target: the click does nothing and the colour
    // stays.
    nothing.Click();
    EXPECT_TRUE(nothing.opened.empty());
    EXPECT_EQ(nothing.link.Color().rgb(), CStaticLink::kUnvisitedColor);
}

TEST(StaticLink, OpensOnlyWebPages) {
    const struct {
        const char* link;
        bool opened;
    } cases[] = {
        {"https://example.org/tessel", true},
        {"HTTP://example.org/", true},
        {"file:///usr/share/applications/org.tessel.Tessel.desktop", false},
        {"/usr/share/applications/org.tessel.Tessel.desktop", false},
        {"evil.desktop", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"https:///no-host", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        RecordedLink r(c.link);
        r.Click();
        EXPECT_EQ(r.opened.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(r.link.Color().rgb(), c.opened ? CStaticLink::kVisitedColor : CStaticLink::kUnvisitedColor);
    }
}

TEST(StaticLink, PictureLabelIsNotRecoloured) {
    QWidget parent;
    auto* label = new QLabel(&parent);
    label->setObjectName("c1082");
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    label->setPixmap(picture);
    // Read before Attach, which puts a link in the label's place; from then on the test uses the
    // returned link and no longer the label.
    const QColor before = label->palette().color(QPalette::WindowText);
    CStaticLink* link = CStaticLink::Attach(label);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->objectName(), "c1082");
    EXPECT_FALSE(link->pixmap().isNull());
    // With a picture instead of text, the link keeps the label's name and pixmap but takes on
    // neither the underline nor the link colour.
    EXPECT_FALSE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), before);
}

TEST(AboutDlg, FillsLinkAndVersionLine) {
    CResourceModule module;
    ASSERT_TRUE(module.Load(qEnvironmentVariable("TESSEL_PROGRAM_DIR") + "/resDll/enResDll.rcc"));
    CAboutDlg dialog(module, "https://example.org/tessel", "1.0", "engine 2");
    ASSERT_NE(dialog.LinkControl(), nullptr);
    EXPECT_EQ(dialog.LinkControl()->Link(), "https://example.org/tessel");
    EXPECT_EQ(dialog.LinkControl()->text(), "https://example.org/tessel");
    EXPECT_EQ(dialog.findChildren<QLabel*>("c1082").size(), 1); // the template's label was replaced
    auto* version = dialog.findChild<QLabel*>("c1087");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "Tessel 1.0 ( engine 2 )");
    // The first entry of the dialog's texts is its caption; the comparison uses the module's own
    // string, so the wording can change freely.
    EXPECT_EQ(dialog.windowTitle(), module.DialogTexts(100).front().second);
}

class AppHelpTest : public ::testing::Test {
protected:
    // Writes the language to the configuration before the app starts, since InitInstance must find
    // it there. Web and file openings are recorded instead of launched. The start is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<COrdaneApp> Start(const QString& language) {
        folder.WriteConfig(language);
        AppEnvironment env = folder.Environment();
        env.showMainFrame = false;
        env.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        auto app = std::make_unique<COrdaneApp>(env);
        EXPECT_TRUE(app->InitInstance());
        return app;
    }
    CProgramFolder folder;
    // Filled through the opener, which refers to this fixture, so the app must not outlive it; the
    // test holds the app in a local variable.
    std::vector<QUrl> opened;
};

TEST_F(AppHelpTest, HelpOpensTheCurrentLanguagesFileAndWebLinkTheMakersSite) {
    ASSERT_TRUE(folder.IsValid());
    struct Case {
        const char* language;
        const char* helpFile;
    };
    for (const Case& c : {Case{"en", "help/enHelp.html"}, Case{"ger", "help/GerHelp.html"}}) {
        // Both passes share this list, so old entries would upset the count and the indexes below.
        opened.clear();
        auto app = Start(c.language);
        // The help file as installed (a missing one is reported instead: AppWiringTest).
        QDir().mkpath(folder.Path() + "help");
        // An empty file is enough, because its path is checked and not its content.
        QFile help(folder.Path() + c.helpFile);
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        help.close();
        EXPECT_TRUE(app->Router().Execute(CommandId::Help));
        EXPECT_TRUE(app->Router().Execute(CommandId::MakerWebPage));
        // Stops the test before the indexing below if a command opened nothing. The entries follow
        // the order of the two commands.
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder.Path() + c.helpFile));
        // Checks the scheme alone, so the site's address is not fixed here.
        EXPECT_EQ(opened[1].scheme(), "https");
        app->ExitInstance();
    }
}

} // namespace

int main(int argc, char** argv) {
    // The tests create widgets, so this must be a full QApplication and it must exist before they
    // run.
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
