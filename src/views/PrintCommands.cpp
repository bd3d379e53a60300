/*
 * Connects print command ids to handlers that share one printer and one set of callbacks.
 * Printing, direct or after an accepted dialog, goes through PrintAndReport, while the preview
 * calls PrintPage for the printer it is handed. PrintPage fetches the picture and scale at that
 * moment, so each page uses the current values.
 */
#include "views/PrintCommands.h"

#include "platform/commands/CommandIds.h"
#include "platform/commands/CommandTarget.h"
#include "views/PicturePrinter.h"
#include "views/PrintLayout.h"
#include "views/PrintPreviewDlg.h"

#include <QPrintDialog>
#include <QPrinter>

CPrintCommands::CPrintCommands(Context printContext, QPrinter& sharedPrinter)
    : context(std::move(printContext)), printer(sharedPrinter) {}

// The handlers capture this object, so it must outlive their use by the target.
void CPrintCommands::Register(CCommandTarget& target) {
    target.OnCommand(CommandId::FilePrint, [this] { OnPrint(); });
    target.OnCommand(CommandId::PrintFromPanel, [this] { OnPrint(); });
    target.OnCommand(CommandId::FilePrintDirect, [this] { OnPrintDirect(); });
    target.OnCommand(CommandId::FilePrintPreview, [this] { OnPrintPreview(); });
    target.OnCommand(CommandId::PrintScreenScale, [this] { OnPrintScreenScale(); });
}

bool CPrintCommands::PrintPage(QPrinter& target) {
    // A missing callback gives a null picture, and a missing scale falls back to fit-to-page.
    const QImage picture = context.picture ? context.picture() : QImage();
    const int mode = context.printScaleMode ? context.printScaleMode() : PrintLayout::kFitToPage;
    return CPicturePrinter::Print(target, picture, mode);
}

void CPrintCommands::PrintAndReport() {
    if (!PrintPage(printer) && context.printFailed)
        context.printFailed(printer);
}

void CPrintCommands::OnPrint() {
    const bool accepted = context.printDialog ? context.printDialog(printer) : [&] {
        QPrintDialog dialog(&printer, context.owner);
        dialog.setMinMax(1, 1); // one picture, one page
        return dialog.exec() == QDialog::Accepted;
    }();
    if (accepted)
        PrintAndReport();
}

void CPrintCommands::OnPrintDirect() {
    PrintAndReport();
}

void CPrintCommands::OnPrintPreview() {
    // The result of PrintPage is dropped here, so a failed preview page does not call printFailed.
    const auto paint = [this](QPrinter& target) { PrintPage(target); };
    if (context.preview) {
        context.preview(printer, paint);
        return;
    }
    CPrintPreviewDlg dialog(printer, context.owner);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* target) { paint(*target); });
    dialog.exec();
}

void CPrintCommands::OnPrintScreenScale() {
    // Set before OnPrint because PrintPage reads the scale back through the context. It stays set
    // even when the dialog is cancelled.
    if (context.setPrintScaleMode)
        context.setPrintScaleMode(PrintLayout::kScreenScale);
    OnPrint();
}
