#include "shell/ConfigLocation.h"

#include "config/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString ResolveConfigPath(const QString& programFolder, const QString& userDataFolder) {
    const QString relative = QStringLiteral("config/config.cfg");
    const QString shipped = programFolder + relative;
    // Asked with the rights the writes will have: QFileInfo::isWritable() asks with the real
    // user's, which for root include overrides this process may not hold.
    const bool writable =
        ::faccessat(AT_FDCWD, QFile::encodeName(programFolder).constData(), W_OK, AT_EACCESS) == 0;
    if (userDataFolder.isEmpty() || writable)
        return shipped;
    const QString own = QDir(userDataFolder).filePath(relative);
    if (!QFileInfo::exists(own) && QFileInfo::exists(shipped)) {
        QDir().mkpath(QFileInfo(own).absolutePath());
        if (QFile::copy(shipped, own))
            QFile::setPermissions(own, QFile::permissions(own) | QFile::WriteOwner | QFile::ReadOwner);
    } else if (QFileInfo::exists(own) && QFileInfo::exists(shipped)) {
        // An update may ship new keys: the user's copy gains them and keeps its own values.
        CConfigFile ownFile;
        CConfigFile shippedFile;
        if (ownFile.Load(own) && shippedFile.Load(shipped) && ownFile.AddMissingFrom(shippedFile))
            ownFile.Save(own);
    }
    return own;
}

int ConfigWriteError(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    // Neither truncated nor created; O_NONBLOCK keeps a FIFO in its place from blocking.
    const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}
