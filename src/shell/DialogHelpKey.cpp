/*
 * Filters the application's events for as long as the object lives and passes them on, except a
 * help key press made while a modal dialog is up, which it swallows after calling the stored
 * callback.
 */
#include "shell/DialogHelpKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

CDialogHelpKey::CDialogHelpKey(std::function<void()> help, QObject* parent)
    : QObject(parent), openHelp(std::move(help)) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CDialogHelpKey::~CDialogHelpKey() {
    // The application object may already be gone when this one is destroyed.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool CDialogHelpKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !openHelp || !QApplication::activeModalWidget())
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (!key->matches(QKeySequence::HelpContents))
        return QObject::eventFilter(watched, event);
    // Taken at its first receiver, so it neither reaches the dialog nor comes here again.
    openHelp();
    return true;
}
