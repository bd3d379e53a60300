#pragma once

#include <QEvent>

class QObject;

// The two "finished" messages that worker threads post to the user-interface thread.
namespace AppEvent {
constexpr QEvent::Type OperationDone = static_cast<QEvent::Type>(2025);   // image operation
constexpr QEvent::Type RecognitionDone = static_cast<QEvent::Type>(2026); // recognition batch
} // namespace AppEvent

class COperationDoneEvent : public QEvent {
public:
    explicit COperationDoneEvent(int finishedCommand) : QEvent(AppEvent::OperationDone), commandId(finishedCommand) {}
    int commandId;
};

// Safe from any thread: the event is handled on the thread of `app`.
void PostOperationDone(QObject* app, int finishedCommand);
void PostRecognitionDone(QObject* app);
