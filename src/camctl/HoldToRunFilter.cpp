/*
 * Sends a button's start code when a hold begins and the stop code when it ends. Watch registers a
 * button, after which Qt routes its events through eventFilter to Start or Stop. Both work on
 * `held`, the one button now running, so a start is followed by at most one stop.
 */
#include "HoldToRunFilter.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>

CHoldToRunFilter::CHoldToRunFilter(std::uint8_t stopCode, Sender send, QObject* parent)
    : QObject(parent), stopCode(stopCode), send(std::move(send)) {}

void CHoldToRunFilter::Watch(QAbstractButton* button, std::uint8_t startCode) {
    startCodes.insert(button, startCode);
    button->installEventFilter(this);
    // Dropping the entry keeps a later object at the same address from inheriting this start code.
    connect(button, &QObject::destroyed, this, [this](QObject* gone) {
        startCodes.remove(gone);
        if (held == gone)
            held = nullptr;
    });
}

bool CHoldToRunFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A fast second click arrives as a double click; it starts the movement all the same.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Start(watched);
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Stop(watched);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Holding Space on a focused button runs the head like holding the mouse button.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat delivers release and press pairs while Space stays down; acting on them
        // would stop and restart the movement.
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress)
                Start(watched);
            else
                Stop(watched);
        }
        break;
    }
    // After these the button may never see its release, so the hold ends here. A release that
    // still arrives finds `held` cleared and sends nothing.
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        Stop(watched);
        break;
    default:
        break;
    }
    // The button still handles the event itself.
    return false;
}

void CHoldToRunFilter::Start(QObject* button) {
    const auto code = startCodes.constFind(button);
    if (code == startCodes.constEnd() || held != nullptr)
        return;
    held = button;
    send(*code);
}

void CHoldToRunFilter::Stop(QObject* button) {
    if (held != button)
        return;
    held = nullptr;
    send(stopCode);
}
