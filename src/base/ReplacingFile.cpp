#include "base/ReplacingFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNameAttempts = 100;

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray RandomName() {
    QByteArray name = QByteArrayLiteral(".tsl");
    while (name.size() < CReplacingFile::kTemporaryNameLength)
        name.append(char('a' + QRandomGenerator::global()->bounded(26)));
    return name;
}

} // namespace

int CFileOperations::Open(const char* path, int flags, unsigned mode) const { return ::open(path, flags, mode); }

qint64 CFileOperations::Write(int fd, const void* data, std::size_t size) const { return ::write(fd, data, size); }

int CFileOperations::Sync(int fd) const { return ::fsync(fd); }

int CFileOperations::Close(int fd) const { return ::close(fd); }

int CFileOperations::Rename(const char* from, const char* to) const { return std::rename(from, to); }

const CFileOperations& CFileOperations::System() {
    static const CFileOperations system;
    return system;
}

CReplacingFile::CReplacingFile(const QString& path, const CFileOperations* operations)
    : ops(operations ? *operations : CFileOperations::System()), target(QFile::encodeName(path)) {}

CReplacingFile::~CReplacingFile() { Discard(); }

QString CReplacingFile::ErrorString() const { return errorCode ? qt_error_string(errorCode) : QString(); }

QString CReplacingFile::TemporaryPath() const { return QFile::decodeName(temporary); }

void CReplacingFile::Fail(int code) {
    if (errorCode == 0)
        errorCode = code;
}

void CReplacingFile::Discard() {
    if (fd >= 0)
        ops.Close(fd);
    fd = -1;
    if (!temporary.isEmpty())
        ::unlink(temporary.constData());
    temporary.clear();
}

bool CReplacingFile::Open() {
    Discard();
    errorCode = 0;
    direct = false;
    if (target.isEmpty()) {
        Fail(ENOENT);
        return false;
    }
    struct stat existing {};
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        Fail(EISDIR);
        return false;
    }
    // Asked with the rights the write would have (root's overrides included), as the
    // system would answer an open of the file itself. A link is asked about its target.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM)) {
        Fail(errno);
        return false;
    }
    const QByteArray folder = FolderOf(target);
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    int created = -1;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray name = prefix + RandomName();
        created = ops.Open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode);
        if (created >= 0) {
            temporary = name;
            break;
        }
        if (errno != EEXIST)
            break;
    }
    if (created < 0) {
        const int code = errno;
        const bool refusedFolder = code == EACCES || code == EPERM || code == EROFS;
        if (!(directFallback && refusedFolder && exists && S_ISREG(existing.st_mode))) {
            Fail(code);
            return false;
        }
        // The folder takes no new file, but the file itself may be writable.
        created = ops.Open(target.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0);
        if (created < 0) {
            Fail(errno);
            return false;
        }
        direct = true;
    } else if (exists && S_ISREG(existing.st_mode)) {
        // The replacement keeps what the old file allowed.
        ::fchmod(created, existing.st_mode & 07777);
    }
    fd = created;
    return true;
}

bool CReplacingFile::Write(const void* data, qint64 size) {
    if (fd < 0) {
        Fail(EBADF);
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    qint64 done = 0;
    while (done < size) {
        const qint64 written = ops.Write(fd, bytes + done, std::size_t(size - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // Nothing good can come of the rest: the temporary goes at once, not only when
            // the object does.
            Fail(errno);
            Discard();
            return false;
        }
        done += written;
    }
    return true;
}

bool CReplacingFile::Commit() {
    if (fd < 0) {
        Fail(EBADF);
        return false;
    }
    bool ok = errorCode == 0;
    if (ok && ops.Sync(fd) != 0) {
        Fail(errno);
        ok = false;
    }
    // close reports a write the file system could not complete (a full disk on some).
    if (ops.Close(fd) != 0 && ok) {
        Fail(errno);
        ok = false;
    }
    fd = -1;
    if (direct) {
        direct = false;
        return ok;
    }
    if (ok && ops.Rename(temporary.constData(), target.constData()) != 0) {
        Fail(errno);
        ok = false;
    }
    if (ok)
        temporary.clear();
    else
        Discard();
    return ok;
}
