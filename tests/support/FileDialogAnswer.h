#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

// Answers a file dialog as a user does: the name typed into its name field, then its Open or
// Save button pressed (queued, so that a caller inside the dialog's own event loop returns
// first). The dialog's own accept then checks the name and adds its default suffix.
// QFileDialog::selectFile() is not a substitute: the dialog ignores it while its name field has
// the keyboard focus. False when the dialog has no name field or no such button (a native
// dialog); nothing is done then.
bool AnswerFileDialog(QFileDialog& dialog, const QString& path);

// Answers the next modal file dialog with `path`, for as long as the object lives. A dialog
// still open a moment after an answer (it may have been listing its folder) is answered
// again.
class FileDialogAnswerer : public QObject {
public:
    explicit FileDialogAnswerer(QString path);

    // A dialog it answered was accepted.
    bool Accepted() const { return accepted; }
    // The dialog had no name field or button to answer with.
    bool Failed() const { return failed; }
    // The file the dialog proposed before it was answered.
    QString Proposed() const { return proposed; }

private:
    void Poll();

    QString path;
    QTimer poll;
    QString proposed;
    QPointer<QFileDialog> answered;
    int pollsSinceAnswer = 0;
    bool accepted = false;
    bool failed = false;
};
