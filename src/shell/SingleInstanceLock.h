#pragma once

#include <QString>

// The per-user lock that keeps the program single-instance: a lock file in the user's
// runtime folder, held with flock for as long as this object lives (and so at the latest
// until the process ends). A second lock on the same file fails even inside one process.
class CSingleInstanceLock {
public:
    static constexpr const char* kName = "orvik20090917152502";

    // `folder` empty: the user's runtime folder, or the temporary folder when there is none.
    explicit CSingleInstanceLock(QString folder = {});
    ~CSingleInstanceLock();
    CSingleInstanceLock(const CSingleInstanceLock&) = delete;
    CSingleInstanceLock& operator=(const CSingleInstanceLock&) = delete;

    enum class Outcome { Acquired, HeldElsewhere, Unavailable };

    // Acquired when this object now holds the lock; HeldElsewhere while another holder has
    // it; Unavailable when the lock file cannot be opened (no single-instance guarantee).
    Outcome TryAcquire();
    bool IsHeld() const { return held; }
    QString Path() const { return path; }

    static QString DefaultFolder();

private:
    QString path;
    int fd = -1;
    bool held = false;
};
