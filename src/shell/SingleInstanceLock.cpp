#include "shell/SingleInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

QString CSingleInstanceLock::DefaultFolder(QString* refused) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty())
        return folder;
    // The shared temporary folder: a folder per user keeps the lock per user.
    QString unsafe;
    const QString own = OwnFolderIn(QDir::tempPath(), QStringLiteral("tessel-%1").arg(::getuid()), unsafe);
    if (refused)
        *refused = unsafe;
    return own;
}

QString CSingleInstanceLock::OwnFolderIn(const QString& parent, const QString& name, QString& refused) {
    refused.clear();
    const QString folder = QDir(parent).filePath(name);
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // Checked on the opened folder itself, so that a link or a swap after the check changes
    // nothing; O_NOFOLLOW refuses a link planted at the name.
    const int dir = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    const bool own = dir >= 0 && ::fstat(dir, &info) == 0 && S_ISDIR(info.st_mode) &&
                     info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    if (own && (info.st_mode & 07777) != 0700)
        ::fchmod(dir, 0700);
    if (dir >= 0)
        ::close(dir);
    if (!own) {
        refused = folder;
        return {};
    }
    return folder;
}

CSingleInstanceLock::CSingleInstanceLock(QString folder) {
    if (folder.isEmpty())
        folder = DefaultFolder(&refusedFolder);
    if (!folder.isEmpty())
        path = QDir(folder).filePath(QLatin1String(kName));
}

CSingleInstanceLock::~CSingleInstanceLock() {
    if (fd >= 0)
        ::close(fd); // releases the lock
}

CSingleInstanceLock::Outcome CSingleInstanceLock::TryAcquire() {
    if (held)
        return Outcome::Acquired;
    if (path.isEmpty())
        return Outcome::Unavailable;
    if (fd < 0) {
        // Close-on-exec: programs we start must not keep the lock alive after we end.
        const QByteArray native = QFile::encodeName(path);
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return Outcome::Unavailable;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    held = rc == 0;
    return held ? Outcome::Acquired : Outcome::HeldElsewhere;
}
