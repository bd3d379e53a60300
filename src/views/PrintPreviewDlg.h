#pragma once

#include "platform/commands/CommandTarget.h"

#include <QPrintPreviewDialog>

class QPrinter;
class QPrintPreviewWidget;

// The print preview: the toolkit's preview dialog, whose two orientation buttons are the
// commands PreviewLandscape and PreviewPortrait. They turn the shared printer set-up, so
// later print dialogs start from the orientation chosen here; the preview then lays the page
// out again in the new shape. Whether the page was turned to landscape is this preview's own
// flag, false each time a preview opens.
class CPrintPreviewDlg : public QPrintPreviewDialog {
    Q_OBJECT
public:
    CPrintPreviewDlg(QPrinter& printer, QWidget* parent = nullptr);

    const CCommandTarget& CommandTarget() const { return commands; }
    bool Landscape() const { return landscape; }
    QPrintPreviewWidget* PreviewWidget() const { return preview; }

private:
    void SetOrientation(bool toLandscape);

    QPrinter& printer;
    QPrintPreviewWidget* preview = nullptr;
    CCommandTarget commands;
    bool landscape = false;
};
