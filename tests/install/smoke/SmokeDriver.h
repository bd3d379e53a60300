#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

class QAction;
class QWidget;

// Walks the running program through a short session, as a user would, by its own commands and
// dialogs: show the camera, take a photograph, open it through the open dialog, recognise it,
// save it as PDF and quit.
// Every step and its outcome goes to the log named by TESSEL_SMOKE_LOG; the last line is
// "done" when every step succeeded, "FAILED ..." otherwise (and the program then ends with
// exit status 3).
class CSmokeDriver : public QObject {
    Q_OBJECT
public:
    explicit CSmokeDriver(QObject* parent);

private:
    enum class Step {
        WaitForWindow,
        ShowCamera,
        TakePhoto,
        WaitForPhoto,
        OpenPhoto,
        ShowPicture,
        Recognise,
        WaitForText,
        SavePdf,
        WaitForPdf,
        Quit,
        Finished
    };

    void Tick();
    void Advance(Step next, const QString& note = {});
    void Fail(const QString& why);
    void Log(const QString& line);
    bool Trigger(int commandId);
    bool AnswerFileDialog(const QString& path);
    // Runs `commandId` and answers its file dialog with `path`; true once the dialog has closed.
    bool FileDialogStep(int commandId, const QString& path, bool modal);
    // Answers a message box, if one is up; true when there was one.
    bool DismissMessageBoxes();
    QWidget* MainWindow() const;
    // True while the picture view, not the camera, fills the centre.
    bool PictureShown() const;
    QString NewestPhoto() const;
    // The text of the recognition pane; empty while nothing has been recognised.
    QString RecognisedText() const;

    QTimer ticker;
    QElapsedTimer inStep;
    QElapsedTimer overall;
    QElapsedTimer commanded; // when the step's command last ran
    QElapsedTimer answered;  // when its file dialog was last answered
    Step step = Step::WaitForWindow;
    QFile log;
    QString photo;
    QString existingPhoto;
    QString pdfPath;
};
