/*
 * Answers a modal Qt file dialog by filling in its own widgets. A timer looks for the active modal
 * dialog, notes the file it proposed and hands it to the function that types the path and queues
 * the button press. The dialog's accepted signal ends the polling with success, and a dialog
 * without the expected widgets is rejected and ends it with failure.
 */
#include "FileDialogAnswer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kPollMilliseconds = 20;
// Polls before an open dialog is answered again.
constexpr int kPollsBeforeRepeat = 25;

} // namespace

bool AnswerFileDialog(QFileDialog& dialog, const QString& path) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!name || !buttons)
        return false;
    QPushButton* button = buttons->button(QDialogButtonBox::Open);
    if (!button)
        button = buttons->button(QDialogButtonBox::Save);
    if (!button)
        return false;
    name->setText(path);
    QTimer::singleShot(0, button, &QPushButton::click);
    return true;
}

FileDialogAnswerer::FileDialogAnswerer(QString answer) : path(std::move(answer)) {
    poll.setInterval(kPollMilliseconds);
    connect(&poll, &QTimer::timeout, this, &FileDialogAnswerer::Poll);
    poll.start();
}

void FileDialogAnswerer::Poll() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog)
        return;
    // A dialog already answered is left alone for 25 polls of 20 ms, about half a second.
    if (dialog == answered && ++pollsSinceAnswer < kPollsBeforeRepeat)
        return;
    // Done once per dialog: a repeat would read back the typed answer as the proposal and connect
    // the signal twice.
    if (dialog != answered) {
        proposed = dialog->selectedFiles().value(0);
        answered = dialog;
        connect(dialog, &QDialog::accepted, this, [this] {
            accepted = true;
            poll.stop();
        });
    }
    pollsSinceAnswer = 0;
    if (!AnswerFileDialog(*dialog, path)) {
        failed = true;
        poll.stop();
        dialog->reject();
    }
}
