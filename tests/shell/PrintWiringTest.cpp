// Printing in the running application: the print commands reach the picture view in picture
// mode, print one page into a PDF file through the shared printer set-up, lay the picture out
// by the frame's print scale, and leave the scale as chosen across mode switches.
#include "AppFixture.h"
#include "PdfPlacement.h"

#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "capture/LiveViewPane.h"
#include "shell/MainFrame.h"
#include "views/PrintCommands.h"
#include "views/PrintLayout.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

constexpr int kPrintDirect = CommandId::FilePrintDirect;
constexpr int kPrint = CommandId::FilePrint;
constexpr int kPrintFromPanel = CommandId::PrintFromPanel;
constexpr int kPrintPreview = CommandId::FilePrintPreview;
constexpr int kPrintScreenScale = CommandId::PrintScreenScale;
constexpr int kLivePrint = 32805;

// A live pane whose camera always starts and whose print command is counted.
class CPrintingLivePane : public QWidget, public ILiveViewPane {
public:
    explicit CPrintingLivePane(QWidget* parent, int& printCount) : QWidget(parent) {
        target.OnCommand(kLivePrint, [&printCount] { ++printCount; });
    }
    QWidget* Widget() override { return this; }
    bool StartLive() override { return true; }
    const CCommandTarget* CommandTarget() const override { return &target; }
    CCommandTarget target;
};

class PrintWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid()) << "the language modules are not built";
        folder.WriteConfig("en");
        AppEnvironment env = folder.Environment();
        env.document = nullptr; // the application's own
        env.showMainFrame = true;
        env.printDialog = [this](QPrinter& printer) {
            ++dialogs;
            // The dialog's choice: a 600 dpi PDF file, portrait letter.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(PdfPath());
            printer.setResolution(600);
            printer.setPageSize(QPageSize(QPageSize::Letter));
            printed = &printer;
            return acceptDialog;
        };
        env.printPreview = [this](QPrinter&, const std::function<void(QPrinter&)>& paint) {
            ++previews;
            QPrinter page(QPrinter::HighResolution);
            page.setOutputFormat(QPrinter::PdfFormat);
            page.setOutputFileName(folder.Path() + "preview.pdf");
            paint(page);
        };
        env.liveViewFactory = [this](QWidget* parent) -> ILiveViewPane* {
            return new CPrintingLivePane(parent, livePrints);
        };
        app = std::make_unique<COrdaneApp>(env);
        ASSERT_TRUE(app->InitInstance());
        frame = app->MainFrame();
        doc = app->OwnDocument();
    }

    QString PdfPath() const { return folder.Path() + "printed.pdf"; }

    QString WritePicture(const QString& name, QSize size, QColor colour,
                         QImage::Format format = QImage::Format_RGB888) {
        QImage image(size, format);
        image.fill(colour);
        const QString path = folder.Path() + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    bool Enabled(int id) {
        CCmdUI ui(id);
        app->Router().Update(ui);
        return ui.IsEnabled();
    }

    // Prints with the dialog and returns the one rectangle drawn on the one page.
    QRectF PrintAndReadBack(int command = kPrint) {
        QFile::remove(PdfPath());
        EXPECT_TRUE(app->Binder()->RunCommand(command));
        EXPECT_EQ(PdfPageCount(PdfPath()), 1);
        const QList<QRectF> rects = PdfImageRects(PdfPath());
        EXPECT_EQ(rects.size(), 1);
        return rects.value(0);
    }

    // Where the layout puts a picture on the page the dialog chose.
    QRect Expected(QSize picture, int mode) const {
        QPrinter page(QPrinter::HighResolution);
        page.setResolution(600);
        page.setPageSize(QPageSize(QPageSize::Letter));
        return PrintLayout::PictureRect(page.width(), page.height(), 600, 600, picture.width(),
                                        picture.height(), mode);
    }

    static void ExpectNear(const QRectF& actual, const QRect& expected) {
        EXPECT_NEAR(actual.left(), expected.left(), 1.0);
        EXPECT_NEAR(actual.top(), expected.top(), 1.0);
        EXPECT_NEAR(actual.width(), expected.width(), 1.0);
        EXPECT_NEAR(actual.height(), expected.height(), 1.0);
    }

    CProgramFolder folder;
    std::unique_ptr<COrdaneApp> app;
    CMainFrame* frame = nullptr;
    COrdaneDoc* doc = nullptr;
    int dialogs = 0;
    int previews = 0;
    int livePrints = 0;
    bool acceptDialog = true;
    QPrinter* printed = nullptr;
};

TEST_F(PrintWiringTest, PrintCommandsAreOfferedOnlyWithAPictureInPictureMode) {
    // The document's rule for the dialog, direct print, the toolbar's print button, the
    // preview, screen scale and page set-up: without a picture they would print a blank page.
    struct Case {
        int id;
        bool withoutPicture;
        bool withPicture;
        bool liveMode;
    };
    const Case cases[] = {
        {kPrint, false, true, false},
        {kPrintPreview, false, true, false},
        {kPrintScreenScale, false, true, false},
        {57606, false, true, false},
        {kPrintDirect, false, true, false},
        {kPrintFromPanel, false, true, false},
        {kLivePrint, false, false, true},
        {CommandId::PrintScaleFit, true, true, true},
        {CommandId::PrintScaleScreen, true, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Enabled(c.id), c.withoutPicture) << c.id << " without a picture";
    ASSERT_TRUE(doc->OpenDocumentFile(WritePicture("page.png", {960, 480}, Qt::blue)));
    for (const Case& c : cases)
        EXPECT_EQ(Enabled(c.id), c.withPicture) << c.id << " with a picture";
    ASSERT_TRUE(app->Binder()->RunCommand(CommandId::SwitchViewMode));
    ASSERT_EQ(frame->CentreMode(), IMainFrame::kLiveMode);
    for (const Case& c : cases)
        EXPECT_EQ(Enabled(c.id), c.liveMode) << c.id << " in live mode";
    // The live picture prints through the live view.
    EXPECT_TRUE(app->Binder()->RunCommand(kLivePrint));
    EXPECT_EQ(livePrints, 1);

    // File New leaves no picture: nothing is offered for printing any more, and nothing prints.
    ASSERT_TRUE(app->Binder()->RunCommand(CommandId::SwitchViewMode));
    ASSERT_TRUE(app->Binder()->RunCommand(57600));
    EXPECT_FALSE(doc->HasPicture());
    for (const Case& c : cases)
        EXPECT_EQ(Enabled(c.id), c.withoutPicture) << c.id << " after File New";
    for (int id : {kPrint, kPrintDirect, kPrintFromPanel})
        EXPECT_FALSE(app->Binder()->RunCommand(id)) << id;
    EXPECT_FALSE(QFile::exists(PdfPath()));
}

TEST_F(PrintWiringTest, FitPrintingIsCentredAndScaledByTheSmallerWholeInchRatio) {
    // 1920 x 1080 is 20 x 11 whole inches; a letter page at 600 dpi 8 x 10: 8/20 < 10/11.
    ASSERT_TRUE(doc->OpenDocumentFile(WritePicture("wide.png", {1920, 1080}, Qt::blue)));
    const QRectF drawn = PrintAndReadBack();
    const QRect expected = Expected({1920, 1080}, PrintLayout::kFitToPage);
    ExpectNear(drawn, expected);
    EXPECT_EQ(dialogs, 1);
    ASSERT_NE(printed, nullptr);
    EXPECT_NEAR(drawn.center().x(), printed->width() / 2.0, 1.0);
    EXPECT_NEAR(drawn.center().y(), printed->height() / 2.0, 1.0);
    EXPECT_EQ(expected.width(), 4800); // (1920 x 600 / 96) x 8/20
}

TEST_F(PrintWiringTest, CancellingTheDialogPrintsNothing) {
    ASSERT_TRUE(doc->OpenDocumentFile(WritePicture("page.png", {200, 100}, Qt::blue)));
    acceptDialog = false;
    EXPECT_TRUE(app->Binder()->RunCommand(kPrint));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFile::exists(PdfPath()));
}

TEST_F(PrintWiringTest, ScreenScaleSurvivesModeSwitchesUntilFitIsChosen) {
    ASSERT_TRUE(doc->OpenDocumentFile(WritePicture("page.png", {960, 480}, Qt::blue)));
    EXPECT_EQ(frame->PrintScaleMode(), PrintLayout::kFitToPage);
    ASSERT_TRUE(app->Binder()->RunCommand(CommandId::PrintScaleScreen));
    ASSERT_TRUE(app->Binder()->RunCommand(CommandId::SwitchViewMode));
    ASSERT_TRUE(app->Binder()->RunCommand(CommandId::SwitchViewMode));
    ASSERT_EQ(frame->CentreMode(), IMainFrame::kPictureMode);
    EXPECT_EQ(frame->PrintScaleMode(), PrintLayout::kScreenScale);
    // 960 pixels at screen scale on a 600 dpi printer: 6000 device pixels, centred.
    const QRectF drawn = PrintAndReadBack();
    EXPECT_NEAR(drawn.width(), 6000, 1.0);
    EXPECT_NEAR(drawn.height(), 3000, 1.0);
    ExpectNear(drawn, Expected({960, 480}, PrintLayout::kScreenScale));

    ASSERT_TRUE(app->Binder()->RunCommand(CommandId::PrintScaleFit));
    EXPECT_EQ(frame->PrintScaleMode(), PrintLayout::kFitToPage);
    ExpectNear(PrintAndReadBack(), Expected({960, 480}, PrintLayout::kFitToPage));
}

TEST_F(PrintWiringTest, PrintAtScreenScaleLeavesScreenScaleOn) {
    ASSERT_TRUE(doc->OpenDocumentFile(WritePicture("page.png", {960, 480}, Qt::blue)));
    ExpectNear(PrintAndReadBack(kPrintScreenScale),
               Expected({960, 480}, PrintLayout::kScreenScale));
    EXPECT_EQ(frame->PrintScaleMode(), PrintLayout::kScreenScale);
    // The plain print command and the toolbar's button print at screen scale from now on.
    ExpectNear(PrintAndReadBack(kPrint), Expected({960, 480}, PrintLayout::kScreenScale));
    ExpectNear(PrintAndReadBack(kPrintFromPanel), Expected({960, 480}, PrintLayout::kScreenScale));
    EXPECT_EQ(dialogs, 3);
}

TEST_F(PrintWiringTest, TransparentPngPrintsOnWhite) {
    ASSERT_TRUE(doc->OpenDocumentFile(
        WritePicture("clear.png", {192, 96}, Qt::transparent, QImage::Format_ARGB32)));
    PrintAndReadBack();
    const QList<PdfPicture> pictures = PdfPictures(PdfPath());
    ASSERT_FALSE(pictures.isEmpty());
    for (const PdfPicture& picture : pictures) {
        EXPECT_FALSE(picture.hasMask) << "nothing of the picture is see-through on paper";
        ASSERT_FALSE(picture.image.isNull());
        EXPECT_EQ(picture.image.pixelColor(0, 0), QColor(Qt::white));
        EXPECT_EQ(picture.image.pixelColor(picture.image.width() - 1, picture.image.height() - 1),
                  QColor(Qt::white));
    }
}

TEST_F(PrintWiringTest, SmallPictureFitsAsIfItWereOneInch) {
    // 50 pixels is under one inch at 96 dpi: its divisor counts as 1 and the ratio stays finite.
    ASSERT_TRUE(doc->OpenDocumentFile(WritePicture("small.png", {50, 50}, Qt::blue)));
    const QRectF drawn = PrintAndReadBack();
    const QRect expected = Expected({50, 50}, PrintLayout::kFitToPage);
    ExpectNear(drawn, expected);
    EXPECT_GT(expected.width(), 0);
}

TEST_F(PrintWiringTest, DirectPrintAndPreviewUseTheSharedPrinter) {
    ASSERT_TRUE(doc->OpenDocumentFile(WritePicture("page.png", {300, 200}, Qt::blue)));
    // Direct printing skips the dialog; the printer set-up chosen before is used.
    PrintAndReadBack(kPrint);
    QFile::remove(PdfPath());
    EXPECT_TRUE(app->Binder()->RunCommand(kPrintDirect));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(PdfPageCount(PdfPath()), 1);

    EXPECT_TRUE(app->Binder()->RunCommand(kPrintPreview));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(PdfPageCount(folder.Path() + "preview.pdf"), 1);
}

} // namespace

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
