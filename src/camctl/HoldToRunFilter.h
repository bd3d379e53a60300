#pragma once

#include <QHash>
#include <QObject>

#include <cstdint>
#include <functional>

class QAbstractButton;

// Turns holding a focus or zoom button into a start byte and a stop byte. The events are
// watched before the button sees them, so the button still looks pressed and released as
// usual. Every start is paired with exactly one stop, also when the button loses the mouse
// or the keyboard focus while held, so the head never keeps moving on its own.
class CHoldToRunFilter : public QObject {
    Q_OBJECT
public:
    using Sender = std::function<void(int code)>;

    CHoldToRunFilter(std::uint8_t stopCode, Sender send, QObject* parent = nullptr);

    void Watch(QAbstractButton* button, std::uint8_t startCode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Start(QObject* button);
    void Stop(QObject* button);

    std::uint8_t stopCode;
    Sender send;
    QHash<QObject*, std::uint8_t> startCodes;
    QObject* held = nullptr;
};
