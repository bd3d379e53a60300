// Image operations in the running application: a menu command runs under the modal operation
// wait dialog, the picture display paints only its background meanwhile, and the end reaches
// the application, which brings the status panes up to date; the parameter dialogs are built
// from the language module and keep their rules.
#include "AppFixture.h"

#include "document/doc/IThumbnailStrip.h"
#include "document/doc/OrdaneDoc.h"
#include "document/doc/ui/ResizeDlg.h"
#include "document/doc/ui/RotationDlg.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/ResourceModule.h"
#include "recognition/ui/WaitDialog.h"
#include "shell/MainFrame.h"
#include "views/OrdaneView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets its own program folder and an application started from it with the English
// configuration. The raw document pointer comes from the application and may be used only while
// that exists. Members are destroyed in reverse order, so the application goes before the module
// and the folder it runs from.
class OperationWiringTest : public ::testing::Test {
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
        // This is a second copy of the language module, loaded by the test itself, so that
        // expected texts are read by number and not typed into the tests.
        ASSERT_TRUE(module.Load(folder.ModulePath("enResDll")));
    }

    // Writes a picture of 24 bits per pixel, the depth the status pane later shows as the last
    // number of 40x60x24. The name is joined straight onto Path() with no separator added. A
    // failed save is only an EXPECT, because ASSERT cannot be used in a function that returns a
    // value.
    QString WritePicture(const QString& name, int width, int height) {
        QImage image(QSize(width, height), QImage::Format_RGB888);
        image.fill(Qt::white);
        image.setPixelColor(0, 0, Qt::red);
        const QString path = folder.Path() + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    CProgramFolder folder;
    CResourceModule module;
    std::unique_ptr<COrdaneApp> app;
    COrdaneDoc* doc = nullptr;
};

TEST_F(OperationWiringTest, TurnRunsUnderTheWaitDialogAndUpdatesTheStatusPanes) {
    ASSERT_TRUE(doc->OpenDocumentFile(WritePicture("wide.png", 60, 40)));
    CCmdUI rule(CommandId::RotateRight);
    app->Router().Update(rule);
    ASSERT_TRUE(rule.IsEnabled());

    // The probe timer can fire while the command runs, because the modal dialog keeps events
    // going. It records only the first sight of the dialog: once shownText is filled, later ticks
    // return early. The size starts at 1x1, which is not empty, so the check for an empty size
    // fails if the probe never saw the dialog.
    QString shownText;
    bool busyWhileShown = false;
    QSize displayedWhileBusy(1, 1);
    QTimer probe;
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CWaitDialog*>(QApplication::activeModalWidget());
        if (!dialog || !shownText.isEmpty())
            return;
        shownText = dialog->ShownText();
        busyWhileShown = doc->IsWorkerBusy();
        displayedWhileBusy = app->MainFrame()->PictureView()->ScaledPictureSize();
    });
    probe.start();
    // A wait dialog still up after a long while is ended, so the test fails instead of hanging.
    bool forced = false;
    QTimer::singleShot(60000, [&] {
        if (auto* dialog = qobject_cast<CWaitDialog*>(QApplication::activeModalWidget())) {
            forced = true;
            dialog->done(0);
        }
    });

    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::RotateRight));
    probe.stop();
    EXPECT_FALSE(forced);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The expected text is looked up by control number in the dialog template. The dialog need
    // only start with it, since more text may follow.
    QString waitText;
    for (const auto& [id, text] : module.DialogTexts(CWaitDialog::kOperationTemplate))
        if (id == CWaitDialog::kOperationStatic)
            waitText = text;
    ASSERT_FALSE(waitText.isEmpty());
    EXPECT_TRUE(shownText.startsWith(waitText)) << shownText.toStdString();
    EXPECT_TRUE(busyWhileShown); // the 500 ms keep the dialog up long enough to be seen
    EXPECT_TRUE(displayedWhileBusy.isEmpty());
    ASSERT_TRUE(doc->currentPicture);
    // A quarter turn swaps the sides: 60x40 becomes 40x60.
    EXPECT_EQ(doc->currentPicture->Width(), 40);
    EXPECT_EQ(doc->currentPicture->Height(), 60);
    EXPECT_EQ(doc->undoCount, 1);

    // No event loop runs after the command has returned, so the posted end message is delivered
    // here by hand. Without this the pane would be read before the application had handled it.
    QCoreApplication::sendPostedEvents(app.get());
    EXPECT_EQ(app->MainFrame()->StatusPaneText(3), QStringLiteral("40x60x24"));

    // Undo from the menu brings the wide picture back.
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::Undo));
    // No events are delivered after Undo, so the pane must already be right when the command
    // returns.
    EXPECT_EQ(doc->currentPicture->Width(), 60);
    EXPECT_EQ(app->MainFrame()->StatusPaneText(3), QStringLiteral("60x40x24"));
}

TEST_F(OperationWiringTest, PdfExportRunsUnderItsWaitDialogWithThePageAndACancelButton) {
    // Large enough that decoding and re-encoding it keeps the dialog up for a while.
    ASSERT_TRUE(doc->OpenDocumentFile(WritePicture("page.png", 3000, 2000)));
    // The strip finishes loading only while events are processed, so the wait pumps them in slices
    // of up to 10 ms. The deadline keeps a stuck load from hanging the test, and the ASSERT after
    // the loop tells the two outcomes apart.
    IThumbnailStrip* strip = doc->ThumbnailStrip();
    ASSERT_NE(strip, nullptr);
    const QDeadlineTimer loaded(60000);
    while (strip->IsLoading() && !loaded.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(strip->IsLoading());

    QString shownText;
    QString progressText;
    bool cancelOffered = false;
    QTimer probe;
    probe.setInterval(10);
    // Unlike the probe of the turn, this one overwrites its findings at each tick, so the last
    // state seen is what counts. The progress text is replaced only by a text that is not empty,
    // so a blank moment cannot wipe out a value already seen.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CWaitDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shownText = dialog->ShownText();
        if (!dialog->ProgressText().isEmpty())
            progressText = dialog->ProgressText();
        cancelOffered = dialog->CancelButton() && dialog->CancelButton()->isVisible();
    });
    probe.start();
    bool forced = false;
    QTimer::singleShot(60000, [&] {
        if (auto* dialog = qobject_cast<CWaitDialog*>(QApplication::activeModalWidget())) {
            forced = true;
            dialog->done(0);
        }
    });
    const QString target = folder.Path() + QStringLiteral("page.pdf");
    ASSERT_TRUE(doc->ExportPdf(target));
    probe.stop();
    EXPECT_FALSE(forced);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QFileInfo(target).size() > 0);
    EXPECT_TRUE(shownText.startsWith(module.String(62772))) << shownText.toStdString();
    // One picture makes one page, so both numbers put into string 62773 are 1.
    EXPECT_EQ(progressText, module.String(62773).arg(1).arg(1));
    EXPECT_TRUE(cancelOffered);
}

// The dialog is never run modally: accept() is called directly, and refusals arrive as string
// numbers through the callback instead of as message boxes. A new QDialog has the result Rejected,
// so that value after accept() means the dialog was not ended.
TEST_F(OperationWiringTest, RotationDialogOpensOnItsPresetAndReadsTheAngle) {
    std::vector<int> refusals;
    CRotationDlg dialog(module, 30.0f, true, [&](int stringId) { refusals.push_back(stringId); });
    ASSERT_TRUE(dialog.IsBuilt());
    auto* angle = FindControl<QLineEdit>(&dialog, CRotationDlg::kAngle);
    auto* keep = FindControl<QCheckBox>(&dialog, CRotationDlg::kKeepSize);
    ASSERT_TRUE(angle && keep);
    EXPECT_EQ(angle->text(), QStringLiteral("30.0"));
    EXPECT_TRUE(keep->isChecked());
    EXPECT_FALSE(dialog.windowTitle().isEmpty());

    // Qt's own conversion takes "inf" as a number, so it belongs among the texts that must be
    // refused as well as plain words and the empty field.
    for (const char* wrong : {"many", "abc", "", "inf"}) {
        angle->setText(QString::fromLatin1(wrong));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << wrong; // not a number: the dialog stays
    }
    // ... and says why each time.
    EXPECT_EQ(refusals, std::vector<int>(4, CRotationDlg::kStringBadAngle));
    EXPECT_FALSE(module.String(CRotationDlg::kStringBadAngle).isEmpty());
    angle->setText(QStringLiteral("-12.5"));
    keep->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(dialog.Angle(), -12.5f);
    EXPECT_FALSE(dialog.KeepSize());
}

// Keys are typed one at a time with keyClicks, because the fields follow each other while the user
// types. All the numbers come from a picture of 4000x3000.
TEST_F(OperationWiringTest, ResizeDialogFieldsFollowTheTypingAndRefuseAZeroSize) {
    std::vector<int> refusals;
    CResizeDlg dialog(module, 4000, 3000, [&](int stringId) { refusals.push_back(stringId); });
    ASSERT_TRUE(dialog.IsBuilt());
    auto* scale = FindControl<QLineEdit>(&dialog, CResizeDlg::kScale);
    auto* width = FindControl<QLineEdit>(&dialog, CResizeDlg::kWidth);
    auto* height = FindControl<QLineEdit>(&dialog, CResizeDlg::kHeight);
    auto* keep = FindControl<QCheckBox>(&dialog, CResizeDlg::kKeepRatio);
    auto* byScale = FindControl<QRadioButton>(&dialog, CResizeDlg::kByScale);
    auto* bySize = FindControl<QRadioButton>(&dialog, CResizeDlg::kBySize);
    ASSERT_TRUE(keep && byScale && bySize);

    // Opening: by scale, 1, the picture's size; only the scale can be edited.
    EXPECT_EQ(scale->text(), QStringLiteral("1"));
    EXPECT_EQ(width->text(), QStringLiteral("4000"));
    EXPECT_EQ(height->text(), QStringLiteral("3000"));
    EXPECT_TRUE(byScale->isChecked());
    EXPECT_TRUE(scale->isEnabled());
    EXPECT_FALSE(width->isEnabled() || height->isEnabled() || keep->isEnabled());

    // A scale out of range is refused with its own message, not taken at the size its
    // first keystroke made.
    scale->clear();
    QTest::keyClicks(scale, QStringLiteral("20"));
    // The first key, "2", gives 4000 * 2 = 8000. The second makes it 20, which is out of range and
    // leaves the width where it was.
    EXPECT_EQ(width->text(), QStringLiteral("8000"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(refusals, std::vector<int>{CResizeDlg::kStringBadScale});
    EXPECT_FALSE(module.String(CResizeDlg::kStringBadScale).isEmpty());
    refusals.clear();

    scale->clear();
    QTest::keyClicks(scale, QStringLiteral("0.5"));
    // Half of 4000x3000 is 2000x1500.
    EXPECT_EQ(width->text(), QStringLiteral("2000"));
    EXPECT_EQ(height->text(), QStringLiteral("1500"));

    QTest::mouseClick(bySize, Qt::LeftButton);
    EXPECT_FALSE(scale->isEnabled());
    EXPECT_TRUE(width->isEnabled() && height->isEnabled() && keep->isEnabled());
    // The box starts unchecked, so one click turns it on; the height follows the width only from
    // here.
    QTest::mouseClick(keep, Qt::LeftButton);
    ASSERT_TRUE(keep->isChecked());
    width->clear();
    QTest::keyClicks(width, QStringLiteral("800"));
    // With the ratio kept, 800 * 3000 / 4000 = 600.
    EXPECT_EQ(height->text(), QStringLiteral("600"));
    EXPECT_TRUE(bySize->isChecked());

    height->setText(QStringLiteral("0"));
    dialog.accept();
    // The list was emptied after the bad scale, so a single entry also shows that the typing in
    // between reported nothing.
    EXPECT_EQ(refusals, std::vector<int>{CResizeDlg::kStringZeroSize});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // setText does not count as typing: QLineEdit sends no textEdited for it. The width therefore
    // stays at 800, although the kept ratio would make it about 801 for a height of 601.
    height->setText(QStringLiteral("601"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.NewWidth(), 800u);
    EXPECT_EQ(dialog.NewHeight(), 601u);
}

} // namespace

// Widgets need a QApplication, so it is created before the tests run and outlives them. There is
// no exec() here: a test that needs events has to process them itself.
int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
