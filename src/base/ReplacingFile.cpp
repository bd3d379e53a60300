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

CReplacingFile::CReplacingFile(const QString& path) : target(QFile::encodeName(path)) {}

CReplacingFile::~CReplacingFile() { Discard(); }

QString CReplacingFile::ErrorString() const { return errorCode ? qt_error_string(errorCode) : QString(); }

QString CReplacingFile::TemporaryPath() const { return QFile::decodeName(temporary); }

void CReplacingFile::Fail(int code) {
    if (errorCode == 0)
        errorCode = code;
}

void CReplacingFile::Discard() {
    if (fd >= 0)
        ::close(fd);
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
    const QByteArray folder = FolderOf(target);
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    int created = -1;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QByteArray name = prefix + RandomName();
        created = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode);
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
        created = ::open(target.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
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
        const ssize_t written = ::write(fd, bytes + done, std::size_t(size - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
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
    if (ok && ::fsync(fd) != 0) {
        Fail(errno);
        ok = false;
    }
    // close reports a write the file system could not complete (a full disk on some).
    if (::close(fd) != 0 && ok) {
        Fail(errno);
        ok = false;
    }
    fd = -1;
    if (direct) {
        direct = false;
        return ok;
    }
    if (ok && std::rename(temporary.constData(), target.constData()) != 0) {
        Fail(errno);
        ok = false;
    }
    if (ok)
        temporary.clear();
    else
        Discard();
    return ok;
}
