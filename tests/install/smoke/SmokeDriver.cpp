/*
 * A timer calls Tick every 200 milliseconds, and each tick looks at what the program shows at that
 * moment, then sends a command, answers a dialog, moves to another step or simply waits. Steps
 * change through Advance, which restarts the step's clock and forgets the last command, so that
 * the new step can send its own at once. FileDialogStep keeps its progress between ticks in
 * `answered`, which Advance leaves alone. A step or session that overruns its limit ends in Fail,
 * which stops the process without returning to the event loop.
 */
#include "SmokeDriver.h"

#include "FileDialogAnswer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QStandardPaths>

#include <cstdlib>

namespace {

// The program's command ids, as its menus carry them.
constexpr int kSwitchViewOrTakePhoto = 32807; // from picture mode it first shows the camera
constexpr int kSwitchViewMode = 1000;
constexpr int kFileOpen = 57601;
constexpr int kRecogniseChosen = 32872; // the pictures chosen in the strip; the opened one is
constexpr int kSaveAsPdf = 32877;
constexpr int kAppExit = 57665;
constexpr const char* kCommandIdProperty = "tesselCommandId";

constexpr int kTickMilliseconds = 200;
constexpr qint64 kStepLimitMilliseconds = 120000;
// Counted from entry into TakePhoto, so a photograph asked for again after a message box waits the
// full eight seconds once more.
constexpr qint64 kCameraWarmUpMilliseconds = 8000;
constexpr qint64 kSettleMilliseconds = 1500;

} // namespace

CSmokeDriver::CSmokeDriver(QObject* parent)
    : QObject(parent), log(qEnvironmentVariable("TESSEL_SMOKE_LOG")) {
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        qWarning("smoke driver: cannot write the log named by TESSEL_SMOKE_LOG");
    Log(QStringLiteral("started"));
    overall.start();
    inStep.start();
    ticker.setInterval(kTickMilliseconds);
    connect(&ticker, &QTimer::timeout, this, &CSmokeDriver::Tick);
    ticker.start();
}

void CSmokeDriver::Log(const QString& line) {
    if (!log.isOpen())
        return;
    log.write(line.toUtf8() + '\n');
    // Flushed after each line because Fail leaves through std::_Exit, which neither runs
    // destructors nor empties QFile's buffer.
    log.flush();
}

void CSmokeDriver::Advance(Step next, const QString& note) {
    if (!note.isEmpty())
        Log(note);
    step = next;
    inStep.restart();
    commanded.invalidate();
}

void CSmokeDriver::Fail(const QString& why) {
    Log(QStringLiteral("FAILED ") + why);
    step = Step::Finished;
    ticker.stop();
    // Not through the event loops: a dialog may be in the middle of its own.
    std::_Exit(3);
}

QWidget* CSmokeDriver::MainWindow() const {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// True means that an action carrying the id was found and its signal queued, not that the command
// has had an effect; the steps look for that themselves in later ticks.
bool CSmokeDriver::Trigger(int commandId) {
    QWidget* window = MainWindow();
    if (!window)
        return false;
    for (QAction* action : window->findChildren<QAction*>()) {
        if (action->property(kCommandIdProperty).toInt() != commandId)
            continue;
        // Queued: a command that opens a dialog runs it outside this tick.
        QTimer::singleShot(0, action, [action] { emit action->triggered(false); });
        Log(QStringLiteral("command %1 (%2)").arg(commandId).arg(action->text()));
        return true;
    }
    return false;
}

bool CSmokeDriver::AnswerFileDialog(const QString& path) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog)
        return false;
    Log(QStringLiteral("file dialog \"%1\": %2").arg(dialog->windowTitle(), path));
    // As a user does; a dialog without a name field to type into takes the name directly.
    if (!::AnswerFileDialog(*dialog, path)) {
        dialog->selectFile(path);
        // Called by name because QFileDialog declares accept() protected, and queued so that the
        // dialog closes after this call has returned.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
    return true;
}

// Called on each tick of its step. With no dialog up and `answered` invalid it sends the command;
// with a file dialog up it fills in the path and starts `answered`; the first tick after that with
// nothing modal finds `answered` valid and reports the end.
bool CSmokeDriver::FileDialogStep(int commandId, const QString& path, bool modal) {
    // The dialog may take a moment to list its folder before it takes the name: answered
    // again until it has closed.
    if (qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        if (!answered.isValid() || answered.elapsed() > kSettleMilliseconds) {
            AnswerFileDialog(path);
            answered.restart();
        }
        return false;
    }
    if (modal)
        return false;
    if (answered.isValid()) {
        // Left valid after the photograph was opened, it would make SavePdf count as finished
        // before its own command was sent.
        answered.invalidate();
        return true;
    }
    // The first pass sends the command at once; if no dialog has come after 15 seconds it is sent
    // again.
    if (!commanded.isValid() || commanded.elapsed() > 10 * kSettleMilliseconds) {
        if (Trigger(commandId))
            commanded.restart();
    }
    return false;
}

bool CSmokeDriver::DismissMessageBoxes() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box)
        return false;
    // Whatever it asks, the answer that keeps nothing and changes nothing.
    QAbstractButton* answer = box->escapeButton();
    // A button with the No role wins over the escape button: of Yes, No and Cancel the answer is
    // No, since Cancel would normally call off the command that asked.
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QMessageBox::NoRole)
            answer = button;
    }
    if (!answer)
        answer = box->defaultButton();
    if (!answer && !box->buttons().isEmpty())
        answer = box->buttons().constFirst();
    QStringList texts;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts.append(label->text().simplified());
    }
    Log(QStringLiteral("message box \"%1\": %2 -> %3")
            .arg(box->windowTitle(), texts.join(QStringLiteral(" | ")),
                 answer ? answer->text() : QStringLiteral("(none)")));
    if (answer)
        answer->click();
    return true;
}

bool CSmokeDriver::PictureShown() const {
    QWidget* window = MainWindow();
    if (!window)
        return false;
    // The class is matched by its name at run time: after a rename this still compiles, but finds
    // nothing, and ShowPicture runs out of time.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->inherits("COrdaneView") && widget->isVisible())
            return true;
    }
    return false;
}

QString CSmokeDriver::NewestPhoto() const {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString newest;
    QDateTime newestTime;
    QDirIterator it(documents, {"*.jpg", "*.bmp", "*.png", "*.tif"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // A file of size 0 may still be being written and is passed over. The first candidate is
        // taken whatever its time, as newestTime is not yet valid.
        if (info.size() > 0 && (newest.isEmpty() || info.lastModified() > newestTime)) {
            newest = info.absoluteFilePath();
            newestTime = info.lastModified();
        }
    }
    return newest;
}

QString CSmokeDriver::RecognisedText() const {
    QWidget* window = MainWindow();
    if (!window)
        return {};
    for (const QPlainTextEdit* edit : window->findChildren<QPlainTextEdit*>()) {
        if (edit->isVisible() && !edit->toPlainText().trimmed().isEmpty())
            return edit->toPlainText();
    }
    for (const QTextEdit* edit : window->findChildren<QTextEdit*>()) {
        if (edit->isVisible() && !edit->toPlainText().trimmed().isEmpty())
            return edit->toPlainText();
    }
    return {};
}

void CSmokeDriver::Tick() {
    // This limit, 720 seconds, holds in Finished too, where the step limit does not, so a program
    // that will not close after the exit command still comes to an end.
    if (overall.elapsed() > 6 * kStepLimitMilliseconds)
        return Fail(QStringLiteral("the session took too long"));
    if (step != Step::Finished && inStep.elapsed() > kStepLimitMilliseconds)
        return Fail(QStringLiteral("step %1 did not finish").arg(int(step)));
    // Read before any message box is dismissed below, so in WaitForText, WaitForPdf and Quit a
    // tick that answers a box still counts as modal, and the step cannot move on before the next
    // one.
    const bool modal = QApplication::activeModalWidget() != nullptr;

    switch (step) {
    case Step::WaitForWindow:
        if (MainWindow() && !modal && inStep.elapsed() > kSettleMilliseconds) {
            // The newest picture from before the session; WaitForPhoto takes a different path as
            // the sign of a new photograph.
            existingPhoto = NewestPhoto();
            Advance(Step::ShowCamera, QStringLiteral("main window shown"));
        }
        break;
    case Step::ShowCamera:
        if (!modal && Trigger(kSwitchViewOrTakePhoto))
            Advance(Step::TakePhoto);
        break;
    case Step::TakePhoto:
        if (!modal && inStep.elapsed() > kCameraWarmUpMilliseconds &&
            Trigger(kSwitchViewOrTakePhoto))
            Advance(Step::WaitForPhoto);
        break;
    case Step::WaitForPhoto: {
        // A camera still starting up has no frame to save yet: it says so, and is asked again.
        if (DismissMessageBoxes()) {
            // Going back restarts the step's clock, so repeated refusals are bounded by the
            // session limit rather than the step limit.
            Advance(Step::TakePhoto);
            break;
        }
        const QString newest = NewestPhoto();
        if (!newest.isEmpty() && newest != existingPhoto &&
            inStep.elapsed() > kSettleMilliseconds) {
            photo = newest;
            Advance(Step::OpenPhoto, QStringLiteral("photograph %1").arg(photo));
        }
        break;
    }
    case Step::OpenPhoto:
        if (FileDialogStep(kFileOpen, photo, modal))
            Advance(Step::ShowPicture);
        break;
    case Step::ShowPicture:
        // Opening a file keeps the camera on screen; recognition runs only with the pictures
        // shown, and a disabled command does nothing, as in a menu.
        if (modal)
            break;
        if (PictureShown()) {
            if (inStep.elapsed() > kSettleMilliseconds)
                Advance(Step::Recognise, QStringLiteral("picture shown"));
        } else if (!commanded.isValid() || commanded.elapsed() > 10 * kSettleMilliseconds) {
            if (Trigger(kSwitchViewMode))
                commanded.restart();
        }
        break;
    case Step::Recognise:
        if (!modal && inStep.elapsed() > kSettleMilliseconds && Trigger(kRecogniseChosen))
            Advance(Step::WaitForText);
        break;
    case Step::WaitForText: {
        DismissMessageBoxes();
        const QString text = RecognisedText();
        if (!modal && !text.isEmpty()) {
            pdfPath = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
                      QStringLiteral("/export.pdf");
            Advance(Step::SavePdf,
                    QStringLiteral("recognised: %1").arg(text.simplified().left(80)));
        }
        break;
    }
    case Step::SavePdf:
        if (FileDialogStep(kSaveAsPdf, pdfPath, modal))
            Advance(Step::WaitForPdf);
        break;
    case Step::WaitForPdf:
        DismissMessageBoxes();
        // QFileInfo gives size 0 for a path that does not exist, so one test covers a missing file
        // and an empty one.
        if (!modal && QFileInfo(pdfPath).size() > 0 && inStep.elapsed() > kSettleMilliseconds)
            Advance(Step::Quit, QStringLiteral("saved %1").arg(pdfPath));
        break;
    case Step::Quit:
        DismissMessageBoxes();
        // "done" is logged when the exit command is queued, not when the program has closed; the
        // ticker runs on in Finished to answer what is asked then.
        if (!modal && Trigger(kAppExit))
            Advance(Step::Finished, QStringLiteral("done"));
        break;
    case Step::Finished:
        DismissMessageBoxes(); // questions at closing
        break;
    }
}
