/*
 * Hands web pages and folder choice to the desktop through Qt. OpenWebPage accepts loosely typed
 * targets, such as a host name without a scheme.
 */
#include "shell/ShellDialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

bool OpenWebPage(const QString& target) {
    const QUrl url = QUrl::fromUserInput(target);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

QString BrowseForFolder(QWidget* owner, const QString& initialFolder, const QString& title) {
    return QFileDialog::getExistingDirectory(owner, title, initialFolder, QFileDialog::ShowDirsOnly);
}
