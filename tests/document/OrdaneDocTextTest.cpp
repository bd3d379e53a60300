// Text placement through the document: the command with its dialog on a copy of the settings,
// the drop that the image view asks for, and the edit of a placed text.
#include "DocumentFixture.h"

#include "document/picture/ops/TextStamp.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"

#include <QGuiApplication>

namespace {

using namespace CommandId;

// Command ids are passed as int while the document keeps its tool as unsigned; the cast avoids
// mixed-sign comparisons.
constexpr unsigned kPlaceText = static_cast<unsigned>(ToolPlaceText);

// Exact comparison, pixel by pixel. Sizes are checked first, so that the loops never read outside
// the second picture.
bool SamePixels(const CPictureBuffer& a, const CPictureBuffer& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelColor(x, y) != b.PixelColor(x, y))
                return false;
    return true;
}

// Sets up a view that knows the document and a text dialog that fills in a fixed text, font and
// colour. Tests put their own editText or confirmText in place before running the command.
class TextPlacementTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Must follow the base SetUp, which provides the document. The view needs it to turn the
        // tool off when there is no text to attach.
        view.document = doc.get();
        operationUi.editText = [](TextStampSettings& settings) {
            settings.SetText(QStringLiteral("Tessel"));
            settings.font = QFont(QStringLiteral("DejaVu Sans"));
            settings.font.setPixelSize(16);
            settings.textColor = RefFromColor(QColor(200, 0, 0));
        };
    }
    void Run(int id) { ASSERT_TRUE(doc->CommandTarget()->Execute(id)) << id; }
    // Puts a plain picture straight into the document, without opening a file or adding an undo
    // step, so undo counts in these tests start at 0.
    void Show(QRgb color = qRgb(240, 240, 240)) { doc->currentPicture = Plain(160, 80, color); }
};

TEST_F(TextPlacementTest, WithoutAPictureNothingOpens) {
    Run(ToolPlaceText);
    EXPECT_TRUE(operationUi.textOpenedWith.empty());
    EXPECT_EQ(doc->currentTool, 0u);
    EXPECT_FALSE(doc->textPlacementArmed);
    // Neither entry point may work without a picture, even when called directly and not through
    // the command.
    EXPECT_FALSE(doc->DropText(QPoint(1, 1)));
    EXPECT_FALSE(doc->EditPlacedText());
    EXPECT_EQ(doc->undoCount, 0);
}

TEST_F(TextPlacementTest, ASecondCommandTurnsTheToolOffWithoutTheDialog) {
    Show();
    Run(ToolPlaceText);
    ASSERT_EQ(doc->currentTool, kPlaceText);
    CCmdUI ui(ToolPlaceText);
    doc->CommandTarget()->RunUpdateRule(ui);
    EXPECT_TRUE(ui.IsChecked());
    Run(ToolPlaceText);
    EXPECT_EQ(doc->currentTool, 0u);
    // Still one: switching the tool off must not open the dialog again.
    EXPECT_EQ(operationUi.textOpenedWith.size(), 1u);
    CCmdUI after(ToolPlaceText);
    doc->CommandTarget()->RunUpdateRule(after);
    EXPECT_FALSE(after.IsChecked());
}

TEST_F(TextPlacementTest, CancelLeavesSettingsToolAndPictureAlone) {
    Show();
    doc->textStampSettings.SetText(QStringLiteral("before"));
    // Another tool is active beforehand, which shows that a cancel leaves the current tool as it
    // was and does not reset it to 0.
    doc->currentTool = static_cast<unsigned>(ToolLasso);
    operationUi.confirmText = false;
    operationUi.editText = [](TextStampSettings& settings) { settings.SetText(QStringLiteral("changed")); };
    Run(ToolPlaceText);
    ASSERT_EQ(operationUi.textOpenedWith.size(), 1u);
    EXPECT_EQ(doc->textStampSettings.Text(), QStringLiteral("before"));
    EXPECT_EQ(doc->currentTool, static_cast<unsigned>(ToolLasso));
    EXPECT_FALSE(doc->textPlacementArmed);
    EXPECT_EQ(view.textAttachments, 0);
    EXPECT_FALSE(doc->backupPicture.IsValid());
}

TEST_F(TextPlacementTest, OkStoresTheSettingsAndArmsThePlacement) {
    Show();
    doc->textStampSettings.SetText(QStringLiteral("old text"));
    // A leftover image of 9 by 9, a size that the view's new one of 4 by 4 cannot be mistaken for.
    doc->textDragImage = QImage(9, 9, QImage::Format_ARGB32_Premultiplied);
    Run(ToolPlaceText);
    ASSERT_EQ(operationUi.textOpenedWith.size(), 1u);
    EXPECT_EQ(operationUi.textOpenedWith[0].Text(), QStringLiteral("old text"));
    EXPECT_EQ(doc->textStampSettings.Text(), QStringLiteral("Tessel"));
    EXPECT_EQ(doc->currentTool, kPlaceText);
    EXPECT_EQ(view.textAttachments, 1);
    EXPECT_EQ(view.attachedText, QStringLiteral("Tessel"));
    EXPECT_EQ(doc->textDragImage.size(), QSize(4, 4)); // the view's new image, not the old one
    EXPECT_TRUE(doc->textPlacementArmed);
    // Arming keeps a copy of the picture without text, which later drops and edits start from.
    EXPECT_TRUE(SamePixels(doc->backupPicture, *doc->currentPicture));
}

TEST_F(TextPlacementTest, AnEmptyTextDropsTheOldImageAndTheViewTurnsTheToolOff) {
    Show();
    doc->textDragImage = QImage(9, 9, QImage::Format_ARGB32_Premultiplied);
    operationUi.editText = [](TextStampSettings& settings) { settings.SetText(QString()); };
    Run(ToolPlaceText);
    // The view is asked even for an empty text. It is the one that resets the tool, so skipping
    // the call would leave the tool on.
    EXPECT_EQ(view.textAttachments, 1);
    EXPECT_TRUE(doc->textDragImage.isNull());
    EXPECT_EQ(doc->currentTool, 0u);
}

TEST_F(TextPlacementTest, DroppingTwiceLeavesOnlyTheSecondText) {
    Show();
    Run(ToolPlaceText);
    const CPictureBuffer plain = *doc->currentPicture;
    ASSERT_TRUE(doc->DropText(QPoint(10, 10)));
    EXPECT_FALSE(SamePixels(*doc->currentPicture, plain));
    // Starts again from the kept plain picture; drawing on the current one would leave both texts
    // visible.
    ASSERT_TRUE(doc->DropText(QPoint(70, 40)));

    // Expected: the plain picture with the text whose top-left lies at the second point.
    CPictureBuffer expected = plain;
    const int line = PictureOps::TextStampLineHeight(doc->textStampSettings);
    ASSERT_GT(line, 0);
    // DrawTextStamp takes a y one line height below the text's top, so a drop at 40 is drawn at 40
    // plus the line height.
    ASSERT_TRUE(PictureOps::DrawTextStamp(expected, 70, 40 + line, doc->textStampSettings));
    // The match also proves that the first text is gone. The loop after it checks the row just
    // above the drop, 39 from the top; PixelColor counts rows from the bottom, which makes it 80 -
    // 1 - 39 = 40.
    EXPECT_TRUE(SamePixels(*doc->currentPicture, expected));
    // Nothing above or left of the drop point is drawn: the point is the text's top-left.
    for (int x = 0; x < 160; ++x)
        EXPECT_EQ(doc->currentPicture->PixelColor(x, 80 - 1 - 39), plain.PixelColor(x, 80 - 1 - 39)) << x;

    // Each drop took a snapshot of the plain picture; undo gives it back.
    EXPECT_EQ(doc->undoCount, 2);
    doc->OnUndo();
    EXPECT_TRUE(SamePixels(*doc->currentPicture, plain));
}

TEST_F(TextPlacementTest, NoDropWhileAnOperationRuns) {
    Show();
    Run(ToolPlaceText);
    doc->workerBusy = true;
    EXPECT_FALSE(doc->DropText(QPoint(5, 5)));
    EXPECT_FALSE(doc->EditPlacedText());
    doc->workerBusy = false;
    EXPECT_EQ(doc->undoCount, 0);
    // Only the first placement opened the dialog; the edit was refused before getting that far.
    EXPECT_EQ(operationUi.textOpenedWith.size(), 1u);
}

TEST_F(TextPlacementTest, EditingThePlacedTextRestoresThePictureAndAttachesAgain) {
    Show();
    Run(ToolPlaceText);
    const CPictureBuffer plain = *doc->currentPicture;
    ASSERT_TRUE(doc->DropText(QPoint(10, 10)));
    doc->currentTool = 0; // the view sets this on the drop
    operationUi.editText = [](TextStampSettings& settings) { settings.SetText(QStringLiteral("Other")); };

    operationUi.confirmText = false;
    EXPECT_FALSE(doc->EditPlacedText());
    EXPECT_FALSE(SamePixels(*doc->currentPicture, plain)) << "a cancelled edit keeps the dropped text";
    EXPECT_EQ(doc->textStampSettings.Text(), QStringLiteral("Tessel"));

    operationUi.confirmText = true;
    ASSERT_TRUE(doc->EditPlacedText());
    // The confirmed edit opened with the old text, so what was typed in the cancelled one was
    // thrown away.
    EXPECT_EQ(operationUi.textOpenedWith.back().Text(), QStringLiteral("Tessel"));
    // The dialog is told it shows a placed text; a new placement starts afresh.
    EXPECT_EQ(operationUi.textOpenedEditing, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(doc->textStampSettings.Text(), QStringLiteral("Other"));
    EXPECT_TRUE(SamePixels(*doc->currentPicture, plain));
    EXPECT_EQ(doc->currentTool, kPlaceText);
    // One from the first placement and one from the confirmed edit; the cancelled edit attaches
    // nothing.
    EXPECT_EQ(view.textAttachments, 2);
    EXPECT_TRUE(doc->textPlacementArmed);
}

} // namespace

// The application object must exist before the first test and outlive the last one. It takes Qt's
// own options out of the arguments before GoogleTest reads the rest.
int main(int argc, char** argv) {
    // Text is measured and drawn with fonts, which need a GUI application.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
