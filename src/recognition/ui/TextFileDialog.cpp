/*
 * Sets up a save dialog from the request, runs it modally and returns the chosen path, or an empty
 * string when the user cancels.
 */
#include "recognition/ui/TextFileDialog.h"

#include <QFileDialog>

QString AskTextFilePath(QWidget* parent, const TextExport::SaveRequest& request) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    // Qt appends the default suffix to a name without one, so it has to change with the filter.
    // Capturing by reference works because both objects outlive exec().
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &request](const QString& filter) {
        dialog.setDefaultSuffix(TextExport::SuffixOfFilter(filter, request.defaultSuffix));
    });
    dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
