// Printing: the shared printer set-up, and the picture view's print commands, which the frame
// routes to while picture mode shows the picture view.
#include "shell/OrdaneApp.h"

#include "document/doc/OrdaneDoc.h"
#include "document/picture/PictureImage.h"
#include "shell/MainFrame.h"
#include "base/MessageBoxTypes.h"
#include "views/DrawingSession.h"
#include "views/PrintCommands.h"
#include "views/PrintLayout.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {
constexpr int kStringPrintFailed = 62350; // "%1" is the printer's name
constexpr int kStringNoPrinter = 62351;
} // namespace

QPrinter& COrdaneApp::Printer() {
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

bool COrdaneApp::RunPrintDialog(QWidget* owner) {
    if (environment.printDialog)
        return environment.printDialog(Printer());
    QPrintDialog dialog(&Printer(), owner);
    dialog.setMinMax(1, 1); // one picture, one page
    return dialog.exec() == QDialog::Accepted;
}

QImage COrdaneApp::PictureToPrint() const {
    const COrdaneDoc* doc = ownDocument.get();
    if (!doc || document != doc || !doc->currentPicture)
        return {};
    // A copy: the shown picture keeps its transparency.
    CPictureBuffer copy(*doc->currentPicture);
    copy.FlattenOntoWhite();
    QImage image = PictureToImage(copy);
    // The shown picture's drawing, when prints carry it.
    if (drawing && drawing->InPhotographs() && !doc->PathName().isEmpty() && !image.isNull()) {
        CDrawing& shown = drawing->PictureDrawing(doc->PathName());
        if (!shown.IsEmpty()) {
            if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono)
                image = image.convertToFormat(QImage::Format_RGB32);
            QPainter painter(&image);
            shown.PaintOnFrame(painter, image.size());
        }
    }
    return image;
}

void COrdaneApp::AttachPrinting(CMainFrame& frame) {
    CPrintCommands::Context context;
    context.picture = [this] { return PictureToPrint(); };
    context.printScaleMode = [this] {
        return mainFrame ? mainFrame->PrintScaleMode() : PrintLayout::kFitToPage;
    };
    context.setPrintScaleMode = [this](int mode) {
        if (mainFrame)
            mainFrame->SetPrintScaleMode(mode);
    };
    context.owner = &frame;
    context.printDialog = [this](QPrinter&) { return RunPrintDialog(mainFrame.get()); };
    context.preview = environment.printPreview;
    context.printFailed = [this](const QPrinter& failed) { ReportPrintFailure(failed); };
    printCommands = std::make_unique<CPrintCommands>(context, Printer());
    printCommands->Register(pictureViewTarget);
    frame.SetPictureViewTarget(&pictureViewTarget);
}

void COrdaneApp::ReportPrintFailure(const QPrinter& failed) {
    // Without any printer the user is told to add one; otherwise which printer refused.
    const QString name = failed.printerName();
    if (name.isEmpty() || QPrinterInfo::availablePrinterNames().isEmpty()) {
        DoMessageBox(LoadString(kStringNoPrinter), MessageBox::Ok | MessageBox::IconError);
        return;
    }
    DoMessageBox(LoadString(kStringPrintFailed).arg(name), MessageBox::Ok | MessageBox::IconError);
}
