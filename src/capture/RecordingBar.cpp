/*
 * Builds a small bar over its parent widget and keeps it in the top right corner. Whatever can
 * change the bar's width or the parent's size ends in the same placing step: new texts, a new
 * time, or a resize or show event seen through an event filter. The bar starts hidden, and its
 * owner shows it.
 */
#include "capture/RecordingBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

CRecordingBar::CRecordingBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("recordingBar"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#recordingBar { background: rgba(0, 0, 0, 170); border-radius: 6px; }"
                                 "QLabel { color: white; font-weight: bold; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    auto* dot = new QLabel(QStringLiteral("\u25cf"), this);
    dot->setStyleSheet(QStringLiteral("color: #ff3030;"));
    time = new QLabel(this);
    stop = new QToolButton(this);
    stop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(dot);
    layout->addWidget(time);
    layout->addWidget(stop);
    connect(stop, &QToolButton::clicked, this, &CRecordingBar::StopClicked);
    // The parent is used unchecked here and when placing, so it must not be null.
    parent->installEventFilter(this);
    hide();
}

void CRecordingBar::SetTexts(const QString& stopText, const QString& stopTip) {
    stop->setText(QStringLiteral("\u25a0 ") + stopText);
    stop->setToolTip(stopTip);
    Place();
}

void CRecordingBar::SetTime(const QString& text) {
    time->setText(text);
    Place();
}

QString CRecordingBar::TimeText() const { return time->text(); }

bool CRecordingBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        Place();
    return QFrame::eventFilter(watched, event);
}

// The size is adjusted first because the position depends on it: a bar 150 wide in a parent 640
// wide goes to x = 478, and in too narrow a parent to 0.
void CRecordingBar::Place() {
    adjustSize();
    const QWidget* parent = parentWidget();
    move(std::max(0, parent->width() - width() - 12), 12);
    raise();
}
