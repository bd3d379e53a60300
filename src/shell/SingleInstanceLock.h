#pragma once

#include <QString>

// The per-user lock that keeps the program single-instance: a lock file in the user's
// runtime folder, held with flock for as long as this object lives (and so at the latest
// until the process ends). A second lock on the same file fails even inside one process.
class CSingleInstanceLock {
public:
    static constexpr const char* kName = "orvik20090917152502";

    // `folder` empty: the user's runtime folder, or a folder of the user's own in the shared
    // temporary folder when there is none.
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
    // The folder that was not used because it is not safely the user's own; empty otherwise.
    // The lock is then Unavailable.
    QString RefusedFolder() const { return refusedFolder; }

    // Empty, with the folder in `refused`, when the temporary folder's one is not safe.
    static QString DefaultFolder(QString* refused = nullptr);

    // The folder `name` in `parent` for this user alone. A missing one is created with mode
    // 0700. Another user who creates it first would receive the pictures handed over and
    // could keep the program from starting, so an existing one is taken only when it is a
    // real folder (no link) of this user that nobody else may write to; its mode is then
    // narrowed to 0700. Otherwise empty, with the folder's path in `refused`.
    static QString OwnFolderIn(const QString& parent, const QString& name, QString& refused);

private:
    QString path;
    QString refusedFolder;
    int fd = -1;
    bool held = false;
};
