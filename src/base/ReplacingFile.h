#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// The system calls that put a replacing file on disk, each answering like the call it stands
// for (-1 and errno on failure). The writer goes through them so that a test can make any
// step fail the way a full disk, a broken device or a planted link would; the program only
// ever uses System().
class CFileOperations {
public:
    virtual ~CFileOperations() = default;
    virtual int Open(const char* path, int flags, unsigned mode) const;
    virtual qint64 Write(int fd, const void* data, std::size_t size) const;
    virtual int Sync(int fd) const;
    virtual int Close(int fd) const;
    virtual int Rename(const char* from, const char* to) const;

    static const CFileOperations& System();
};

// A file written beside its target and renamed over it in one step, so a reader never sees
// half a file and a failed write keeps the old one. The temporary name is short and fixed in
// length (".tsl" and six random letters in the target's folder), so a target whose name is
// as long as the file system allows can still be written. The temporary is made new and
// exclusively and a link in its place is never followed; a link at the target is replaced,
// not written through. A replaced file keeps its permission bits; a new one gets 0666 less
// the umask unless told otherwise. An existing file this process may not write is refused,
// not replaced behind its owner's back.
class CReplacingFile {
public:
    // `operations` null: the system's.
    explicit CReplacingFile(const QString& path, const CFileOperations* operations = nullptr);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // In a folder that takes no new files, a writable existing file is overwritten in place
    // instead (not atomic: for files whose loss would be worse than a torn write).
    void SetDirectWriteFallback(bool on) { directFallback = on; }
    // Permission bits of a file that did not exist before (before the umask).
    void SetNewFileMode(unsigned mode) { newFileMode = mode; }

    bool Open();
    // A failed write drops the temporary at once; a later Commit fails with the same error.
    bool Write(const void* data, qint64 size);
    bool Write(const QByteArray& data) { return Write(data.constData(), data.size()); }
    // Finishes the file and puts it in place; false (and the old file kept) on any failure.
    bool Commit();

    // The system's error number and its text after a failure.
    int ErrorCode() const { return errorCode; }
    QString ErrorString() const;
    // The temporary's path while the file is open; empty when writing in place.
    QString TemporaryPath() const;

    // The temporary's name is this long, whatever the target's.
    static constexpr int kTemporaryNameLength = 10;

private:
    void Fail(int code);
    void Discard();

    const CFileOperations& ops;
    QByteArray target;
    QByteArray temporary;
    unsigned newFileMode = 0666;
    bool directFallback = false;
    bool direct = false;
    int fd = -1;
    int errorCode = 0;
};
