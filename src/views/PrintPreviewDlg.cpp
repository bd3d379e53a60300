/*
 * Extends Qt's preview dialog by routing its orientation buttons through a command target. The
 * constructor registers both commands, then finds the buttons and links them, so a click runs
 * commands.Execute and ends in SetOrientation, which changes the printer, the flag and the preview
 * together.
 */
#include "views/PrintPreviewDlg.h"

#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

CPrintPreviewDlg::CPrintPreviewDlg(QPrinter& sharedPrinter, QWidget* parent)
    : QPrintPreviewDialog(&sharedPrinter, parent), printer(sharedPrinter) {
    // The base class has already built its widgets here; the result may be null, which
    // SetOrientation checks.
    preview = findChild<QPrintPreviewWidget*>();
    commands.OnCommand(CommandId::PreviewLandscape, [this] { SetOrientation(true); });
    commands.OnCommand(CommandId::PreviewPortrait, [this] { SetOrientation(false); });

    // The toolkit's own orientation buttons, found by their (translated) texts, carry the
    // two commands.
    const QString landscapeText = QCoreApplication::translate("QPrintPreviewDialog", "Landscape");
    const QString portraitText = QCoreApplication::translate("QPrintPreviewDialog", "Portrait");
    for (QToolBar* bar : findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            const int id = action->text() == landscapeText  ? CommandId::PreviewLandscape
                           : action->text() == portraitText ? CommandId::PreviewPortrait
                                                            : 0;
            // Zero marks an action that matches neither text; it keeps its usual behaviour.
            if (id == 0)
                continue;
            CCommandBinder::SetCommandId(action, id);
            connect(action, &QAction::triggered, this, [this, id] { commands.Execute(id); });
        }
    }
}

void CPrintPreviewDlg::SetOrientation(bool toLandscape) {
    // The printer is turned before updatePreview, so the page is painted again with the new
    // orientation.
    printer.setPageOrientation(toLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    landscape = toLandscape;
    if (preview) {
        if (toLandscape)
            preview->setLandscapeOrientation();
        else
            preview->setPortraitOrientation();
        preview->updatePreview();
    }
}
