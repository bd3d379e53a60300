/*
 * Shows a picture prompt request in Qt's file dialog and returns the chosen name and filter. The
 * filter texts keep the order of the request's filters, so a position in one list serves as an
 * index into the other.
 */
#include "document/doc/ui/QtPicturePrompt.h"

#include <QFileDialog>
#include <QStringList>

bool CQtPicturePrompt::Run(const PicturePromptRequest& request, PicturePromptResult& result) {
    QStringList filters;
    for (const PicturePromptFilter& filter : request.filters)
        filters.append(filter.DialogFilter());

    QFileDialog dialog(owner, request.title);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode((request.flags & PromptFlag::FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so the option is set when the flag is absent.
    if (!(request.flags & PromptFlag::OverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    if (request.selectedFilter >= 0 && request.selectedFilter < filters.size())
        dialog.selectNameFilter(filters[request.selectedFilter]);
    // A name typed without an extension gets the one of the filter the user leaves selected;
    // the dialog appends it itself, so that its overwrite question is about the real file.
    dialog.setDefaultSuffix(FilterExtension(request, request.selectedFilter));
    // The suffix has to follow each filter change while the dialog is open. The captured locals
    // outlive the connection, since the dialog is destroyed before the filter list.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(FilterExtension(request, static_cast<int>(filters.indexOf(filter))));
    });
    if (!request.initialName.isEmpty())
        dialog.selectFile(request.initialName);

    // A cancelled dialog leaves the result untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    result.name = chosen.first();
    result.filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    // If the dialog reports a filter text that is not in the list, the filter selected at the
    // start is used.
    if (result.filterIndex < 0)
        result.filterIndex = request.selectedFilter;
    return true;
}
