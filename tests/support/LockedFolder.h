#pragma once

#include <QString>

// Makes a folder take no new files while the files already in it stay writable through their
// own permission bits: the folder loses its write permission, and when the test runs as root,
// which passes permission checks through its override capabilities, the calling thread drops
// those capabilities for the object's lifetime. Creating a file in the folder then fails with
// "permission denied" for root as well. Everything is restored on destruction.
class LockedFolder {
public:
    explicit LockedFolder(const QString& folder);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    // Creating a file in the folder really fails: false when the system would not let the
    // test take its rights away (a test then skips rather than pass on nothing).
    bool IsLocked() const { return locked; }

private:
    QString folder;
    bool capabilitiesDropped = false;
    bool locked = false;
};
