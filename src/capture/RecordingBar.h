#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QToolButton;

// The small bar over the live picture's top right corner while a recording runs: a red dot
// with the time recorded and a stop button. It follows its parent's size by itself.
class CRecordingBar : public QFrame {
    Q_OBJECT
public:
    explicit CRecordingBar(QWidget* parent);

    void SetTexts(const QString& stopText, const QString& stopTip);
    void SetTime(const QString& text);
    QString TimeText() const;
    QToolButton* StopButton() const { return stop; }

signals:
    void StopClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QLabel* time = nullptr;
    QToolButton* stop = nullptr;
};
