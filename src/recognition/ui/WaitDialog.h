#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

class CResourceModule;
class QLabel;
class QPushButton;

// The small modal dialog shown while a worker runs: its static text grows by a dot every
// 200 ms and starts again past 40 characters; an optional second line tells which picture of
// how many is being worked on. Only the worker's end closes it, also when that end came
// before the dialog was shown. A dialog given a cancel button asks the worker to stop (the
// button, or Escape) and still waits for its end.
class CWaitDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRecognitionTemplate = 182;
    static constexpr int kRecognitionStatic = 1086;
    static constexpr int kRecognitionProgress = 1087;
    static constexpr int kOperationTemplate = 183;
    static constexpr int kOperationStatic = 1088;

    // `progressId` 0: the template has no progress line.
    CWaitDialog(const CResourceModule& module, int templateId, int staticId, int progressId = 0,
                QWidget* parent = nullptr);

    QString ShownText() const;
    QString ProgressText() const;
    // Replaces the template's waiting text, for a wait the template was not written for.
    void SetWaitingText(const QString& text);
    // Gives a template without a progress line one, `format` with %1 the step and %2 the
    // count. Before AddCancelButton.
    void AddProgressLine(const QString& format);
    // Adds the button that asks the worker to stop, labelled `text`.
    void AddCancelButton(const QString& text);
    QPushButton* CancelButton() const { return cancelButton; }

signals:
    // The user asked to stop the work; raised once.
    void CancelRequested();

public slots:
    // The worker has finished: close now, or as soon as the dialog is shown.
    void Finish();
    // Picture `number` (from 1) of `count` is being worked on.
    void SetProgress(int number, int count);
    // Escape and the window's close do not end the wait; Escape cancels where the button
    // would.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FitLongestText();
    void Tick();
    void RequestCancel();

    QLabel* staticText = nullptr;
    QLabel* progressLine = nullptr;
    QPushButton* cancelButton = nullptr;
    QString baseText;
    QString progressFormat;
    QTimer timer;
    bool finished = false;
};
