// Recognition in the running application: a batch from the menu command runs under the
// modal wait dialog and ends with the first chosen picture's text in the frame's pane; the
// search bar's buttons reach the document.
#include "AppFixture.h"
#include "DocumentFakes.h"

#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "platform/resources/ResourceModule.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/ui/RecognizeView.h"
#include "recognition/ui/SearchBar.h"
#include "recognition/ui/WaitDialog.h"
#include "shell/MainFrame.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class RecognitionWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid()) << "the language modules are not built";
        folder.WriteConfig("en");
        AppEnvironment env = folder.Environment();
        env.document = nullptr; // the application's own
        app = std::make_unique<COrdaneApp>(env);
        ASSERT_TRUE(app->InitInstance());
        doc = app->OwnDocument();
        ASSERT_NE(doc, nullptr);
        doc->AttachThumbnailStrip(&strip);
    }
    void TearDown() override {
        if (doc)
            doc->AttachThumbnailStrip(nullptr);
    }

    QString WritePicture(const QString& name) {
        QImage image(QSize(40, 30), QImage::Format_RGB888);
        image.fill(Qt::white);
        const QString path = folder.Path() + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QString English(int id) {
        CResourceModule module;
        EXPECT_TRUE(module.Load(folder.ModulePath("enResDll")));
        return module.String(id);
    }

    CProgramFolder folder;
    CFakeStrip strip;
    std::unique_ptr<COrdaneApp> app;
    COrdaneDoc* doc = nullptr;
};

TEST_F(RecognitionWiringTest, BatchUnderTheWaitDialogShowsTheFirstChosenTextInThePane) {
    strip.paths = {WritePicture("one.png"), WritePicture("two.png"), WritePicture("three.png")};
    strip.selected = {1, 2};
    CCmdUI rule(CommandId::RecognizeChosen);
    app->Router().Update(rule);
    ASSERT_TRUE(rule.IsEnabled());

    // Whatever happens, a wait dialog that is still up after a long while is ended, so the
    // test fails instead of hanging.
    bool forced = false;
    QTimer::singleShot(60000, [&] {
        if (auto* dialog = qobject_cast<CWaitDialog*>(QApplication::activeModalWidget())) {
            forced = true;
            dialog->done(0);
        }
    });

    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::RecognizeChosen));
    EXPECT_FALSE(forced);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(doc->IsRecognitionRunning());

    // This program folder has no engine data: every chosen picture gets the failure text.
    const QString failure = English(RecognitionTexts::kFailureStringId);
    ASSERT_FALSE(failure.isEmpty());
    EXPECT_EQ(doc->recognizedTexts.Count(), 2);
    for (int index : strip.selected) {
        QString text;
        ASSERT_TRUE(doc->LookupRecognizedText(strip.paths[index], text)) << index;
        EXPECT_TRUE(text.startsWith(failure)) << text.toStdString();
    }
    QString first;
    doc->LookupRecognizedText(strip.paths[1], first);
    CMainFrame* frame = app->MainFrame();
    EXPECT_TRUE(frame->IsRecognitionPaneOpen());
    // The pane edits lines ended by line feeds alone.
    EXPECT_EQ(frame->RecognitionPane()->Text(), QString(first).replace("\r\n", "\n"));
    EXPECT_EQ(frame->FirstSelectedPicturePath(), strip.paths[1]);
}

TEST_F(RecognitionWiringTest, SearchBarButtonsReachTheDocument) {
    const QString a = WritePicture("a.png");
    const QString b = WritePicture("b.png");
    doc->allPictures = {PictureEntry::FromPath(b), PictureEntry::FromPath(a)};
    doc->recognizedTexts.Set(a, "apple pie");
    doc->recognizedTexts.Set(b, "cherry");

    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::ShowSearchBar));
    auto* bar = app->MainFrame()->findChild<CSearchBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisibleTo(app->MainFrame()));
    auto* edit = bar->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);

    edit->setText("cherry");
    emit bar->CommandRaised(CommandId::Search);
    EXPECT_EQ(strip.paths, QStringList{b});
    EXPECT_EQ(doc->PathName(), b);
    EXPECT_EQ(app->MainFrame()->RecognitionPane()->Text(), "cherry");

    emit bar->CommandRaised(CommandId::ShowAllPictures);
    EXPECT_EQ(strip.paths, (QStringList{a, b}));
    EXPECT_EQ(doc->PathName(), a);
}

} // namespace

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
