// The print commands of the picture view, printing to PDF files.
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "platform/commands/CommandTarget.h"
#include "views/PrintCommands.h"
#include "views/PrintLayout.h"
#include "views/PrintPreviewDlg.h"

#include <QAction>
#include <QToolBar>

#include <algorithm>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Ties the print commands to a PDF printer and to lambdas standing in for the rest of the program.
// A test sets scaleMode, acceptDialog or picture, executes a command id through target, then reads
// what the lambdas left in dialogModes, previews and failures, and counts the pages of the file.
// The lambdas read the members when they are called, so a change made after construction still
// takes effect.
class PrintCommandsTest : public ::testing::Test {
protected:
    PrintCommandsTest() : printer(QPrinter::HighResolution) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PdfPath());
        picture = QImage(300, 200, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        CPrintCommands::Context context;
        context.picture = [this] { return picture; };
        context.printScaleMode = [this] { return scaleMode; };
        context.setPrintScaleMode = [this](int mode) { scaleMode = mode; };
        // Notes the scale mode at the moment the dialog comes up, which shows whether a command
        // had changed it before asking. The result plays the user's OK or Cancel.
        context.printDialog = [this](QPrinter& shown) {
            dialogModes.push_back(scaleMode);
            EXPECT_EQ(&shown, &printer);
            return acceptDialog;
        };
        // Paints on a second printer with its own file, so that printed.pdf appears only when a
        // command really prints.
        context.preview = [this](QPrinter&, const std::function<void(QPrinter&)>& paint) {
            ++previews;
            QPrinter page(QPrinter::HighResolution);
            page.setOutputFormat(QPrinter::PdfFormat);
            page.setOutputFileName(dir.filePath("preview.pdf"));
            paint(page);
        };
        context.printFailed = [this](const QPrinter& failed) {
            EXPECT_EQ(&failed, &printer);
            ++failures;
        };
        commands = std::make_unique<CPrintCommands>(context, printer);
        commands->Register(target);
    }

    QString PdfPath() const { return dir.filePath("printed.pdf"); }
    // Counts the page objects by searching the raw bytes. The character after "/Type /Page" is
    // part of each pattern, because "/Type /Pages", the node that holds the pages together, would
    // otherwise count too: one such node and one page give 1, not 2. A file that cannot be opened
    // counts as 0 pages.
    static int PageCount(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray pdf = file.readAll();
        return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") +
                   pdf.count("/Type /Page "));
    }

    // Must stay above printer and commands: the constructor asks it for the PDF path, and being
    // destroyed after them it removes the folder only when both are gone.
    QTemporaryDir dir;
    QPrinter printer;
    QImage picture;
    int scaleMode = PrintLayout::kFitToPage;
    bool acceptDialog = true;
    std::vector<int> dialogModes;
    int previews = 0;
    int failures = 0;
    CCommandTarget target;
    std::unique_ptr<CPrintCommands> commands;
};

TEST_F(PrintCommandsTest, DirectPrintWritesOnePageWithoutTheDialog) {
    EXPECT_TRUE(target.Execute(CommandId::FilePrintDirect));
    EXPECT_TRUE(dialogModes.empty());
    EXPECT_EQ(PageCount(PdfPath()), 1);
    EXPECT_EQ(failures, 0);
}

// A printer that takes no job (here a file in a folder that does not exist) is reported,
// whether the page went straight to it or through the dialog; a cancelled dialog is not.
TEST_F(PrintCommandsTest, PrintThatCannotStartIsReported) {
    printer.setOutputFileName(dir.filePath("no such folder/printed.pdf"));
    EXPECT_TRUE(target.Execute(CommandId::FilePrintDirect));
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(target.Execute(CommandId::FilePrint));
    EXPECT_EQ(failures, 2);
    // The folder is still missing here, so a count that stays at 2 shows that Cancel ends the
    // command before a job is started.
    acceptDialog = false;
    EXPECT_TRUE(target.Execute(CommandId::FilePrint));
    EXPECT_EQ(failures, 2);
}

// Both the menu and the panel command go through the dialog, hence two entries in dialogModes. The
// missing file has to be checked before acceptDialog is switched back, since the accepted print
// creates it.
TEST_F(PrintCommandsTest, PrintAsksFirstAndCancelPrintsNothing) {
    acceptDialog = false;
    EXPECT_TRUE(target.Execute(CommandId::FilePrint));
    EXPECT_TRUE(target.Execute(CommandId::PrintFromPanel));
    EXPECT_EQ(dialogModes.size(), 2u);
    EXPECT_FALSE(QFile::exists(PdfPath()));
    acceptDialog = true;
    EXPECT_TRUE(target.Execute(CommandId::PrintFromPanel));
    EXPECT_EQ(PageCount(PdfPath()), 1);
}

// The first command sets the mode before its dialog appears, and the plain print after it finds
// the mode still set, so both dialogs see kScreenScale. The second job replaces the first in the
// same file, which therefore still has one page.
TEST_F(PrintCommandsTest, ScreenScaleStaysForLaterPrints) {
    EXPECT_TRUE(target.Execute(CommandId::PrintScreenScale));
    EXPECT_TRUE(target.Execute(CommandId::FilePrint));
    EXPECT_EQ(dialogModes,
              (std::vector<int>{PrintLayout::kScreenScale, PrintLayout::kScreenScale}));
    EXPECT_EQ(scaleMode, PrintLayout::kScreenScale);
    EXPECT_EQ(PageCount(PdfPath()), 1);
}

TEST_F(PrintCommandsTest, PreviewDrawsThePage) {
    EXPECT_TRUE(target.Execute(CommandId::FilePrintPreview));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(PageCount(dir.filePath("preview.pdf")), 1);
    EXPECT_FALSE(QFile::exists(PdfPath())); // a preview prints nothing by itself
}

TEST(PrintPreviewDlg, OrientationCommandsTurnTheSharedPrinterSetUp) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    {
        CPrintPreviewDlg preview(printer);
        EXPECT_FALSE(preview.Landscape());
        // The preview's own orientation buttons carry the two commands.
        std::vector<int> ids;
        // CommandIdOf gives 0 for an action that carries no command, and those are skipped; what
        // remains must be exactly the two orientation commands, each once.
        for (QToolBar* bar : preview.findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (const int id = CCommandBinder::CommandIdOf(action))
                    ids.push_back(id);
            }
        }
        // Sorting makes the comparison independent of the order of the buttons; the expected list
        // is therefore in ascending order of the ids.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int>{CommandId::PreviewLandscape, CommandId::PreviewPortrait}));

        ASSERT_TRUE(preview.CommandTarget().Execute(CommandId::PreviewLandscape));
        EXPECT_TRUE(preview.Landscape());
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        ASSERT_TRUE(preview.CommandTarget().Execute(CommandId::PreviewPortrait));
        EXPECT_FALSE(preview.Landscape());
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
        // Leaves the printer turned when the dialog is destroyed, for the checks after the block.
        preview.CommandTarget().Execute(CommandId::PreviewLandscape);
    }
    // The orientation stays with the printer for later prints; a new preview starts unturned.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // Landscape() tells the state of this dialog, not of the printer: it is false here although
    // the printer is still set to landscape.
    CPrintPreviewDlg next(printer);
    EXPECT_FALSE(next.Landscape());
}

} // namespace
