#pragma once

#include <QImage>

#include <functional>

class CCommandTarget;
class QPrinter;
class QWidget;

// The print commands of a picture view: print with the dialog (FilePrint, and PrintFromPanel
// which asks for the same), print straight to the printer, print preview and print at screen
// scale (which leaves the scale at screen scale for later prints). Whether they are offered is
// the document's update rule.
class CPrintCommands {
public:
    struct Context {
        std::function<QImage()> picture;     // the current picture; null when none is open
        std::function<int()> printScaleMode; // the frame's print scale
        std::function<void(int)> setPrintScaleMode;
        QWidget* owner = nullptr;
        // Shows the print dialog; null: Qt's. Tests answer it.
        std::function<bool(QPrinter&)> printDialog;
        // Shows the preview and prints from it; null: Qt's print preview.
        std::function<void(QPrinter&, const std::function<void(QPrinter&)>& paint)> preview;
        // Tells the user that the page could not be sent to `printer` (none installed, or
        // one that refuses the job).
        std::function<void(const QPrinter& printer)> printFailed;
    };

    CPrintCommands(Context context, QPrinter& printer);
    void Register(CCommandTarget& target);

    void OnPrint();
    void OnPrintDirect();
    void OnPrintPreview();
    void OnPrintScreenScale();

private:
    bool PrintPage(QPrinter& target);
    void PrintAndReport();

    Context context;
    QPrinter& printer;
};
