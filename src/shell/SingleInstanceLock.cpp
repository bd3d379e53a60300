#include "shell/SingleInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString CSingleInstanceLock::DefaultFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty())
        return folder;
    // The shared temporary folder: a folder per user keeps the lock per user.
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("tessel-%1").arg(::getuid()));
    QDir().mkpath(own);
    return own;
}

CSingleInstanceLock::CSingleInstanceLock(QString folder) {
    if (folder.isEmpty())
        folder = DefaultFolder();
    path = QDir(folder).filePath(QLatin1String(kName));
}

CSingleInstanceLock::~CSingleInstanceLock() {
    if (fd >= 0)
        ::close(fd); // releases the lock
}

CSingleInstanceLock::Outcome CSingleInstanceLock::TryAcquire() {
    if (held)
        return Outcome::Acquired;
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
