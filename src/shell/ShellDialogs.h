#pragma once

#include <QString>

class QWidget;

// Opens a web location with the desktop's default handler. True when a handler took it;
// callers do not rely on it.
bool OpenWebPage(const QString& target);

// The desktop's folder chooser, starting at `initialFolder`; the chosen folder, or empty
// when the user cancelled. Runs on the user-interface thread only.
QString BrowseForFolder(QWidget* owner, const QString& initialFolder, const QString& title);
