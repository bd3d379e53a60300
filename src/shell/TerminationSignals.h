#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGTERM (log-out, `kill`), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal
// closed) into a signal of the user-interface thread, so the program ends through its normal
// exit step (devices switched on again, settings saved) instead of dying on the spot. The
// handler only writes the signal number into a pipe, the one thing that is safe there; the
// pipe's read end is watched by the event loop. One watcher at a time: the handler needs the
// pipe's write end in a process-wide slot, and the destructor puts the previous handlers back.
class CTerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit CTerminationSignals(QObject* parent = nullptr);
    ~CTerminationSignals() override;
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    // False when the pipe or the handlers could not be set up (the signals then keep their
    // default effect), or when another watcher exists.
    bool IsWatching() const { return watching; }

signals:
    void Received(int signalNumber);

private:
    void OnReadable();

    struct sigaction previous[3] = {}; // SIGTERM, SIGINT, SIGHUP as they were before
    int readEnd = -1;
    int writeEnd = -1;
    bool watching = false;
    QSocketNotifier* notifier = nullptr;
};
