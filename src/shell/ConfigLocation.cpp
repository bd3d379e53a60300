#include "shell/ConfigLocation.h"

#include "base/ReplacingFile.h"
#include "config/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The shipped settings, byte for byte, as the user's own: readable and writable by the user
// whatever the installed file allows, and never half a copy under the final name.
void SeedUserCopy(const QString& shipped, const QString& own) {
    QFile source(shipped);
    struct stat info {};
    if (!source.open(QIODevice::ReadOnly) || ::fstat(source.handle(), &info) != 0)
        return;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return;
    CReplacingFile copy(own);
    copy.SetNewFileMode((info.st_mode & 0777) | S_IRUSR | S_IWUSR);
    if (copy.Open() && copy.Write(bytes))
        copy.Commit();
}

const QString kRelativePath = QStringLiteral("config/config.cfg");

// The user's own copy when the program folder's file is not the one in use; empty otherwise.
QString OwnCopyPath(const QString& programFolder, const QString& userDataFolder) {
    // Asked with the rights the writes will have: QFileInfo::isWritable() asks with the real
    // user's, which for root include overrides this process may not hold.
    const bool writable =
        ::faccessat(AT_FDCWD, QFile::encodeName(programFolder).constData(), W_OK, AT_EACCESS) == 0;
    if (userDataFolder.isEmpty() || writable)
        return {};
    return QDir(userDataFolder).filePath(kRelativePath);
}

} // namespace

QString ConfigPathToRead(const QString& programFolder, const QString& userDataFolder) {
    const QString own = OwnCopyPath(programFolder, userDataFolder);
    return !own.isEmpty() && QFileInfo::exists(own) ? own : programFolder + kRelativePath;
}

QString ResolveConfigPath(const QString& programFolder, const QString& userDataFolder) {
    const QString shipped = programFolder + kRelativePath;
    const QString own = OwnCopyPath(programFolder, userDataFolder);
    if (own.isEmpty())
        return shipped;
    if (!QFileInfo::exists(own) && QFileInfo::exists(shipped)) {
        QDir().mkpath(QFileInfo(own).absolutePath());
        SeedUserCopy(shipped, own);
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
