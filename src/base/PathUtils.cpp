#include "base/PathUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

bool EnsureFolder(const QString& path) {
    const qsizetype separator = path.lastIndexOf(u'/');
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    const bool exists = !native.isEmpty() && ::stat(native.constData(), &info) == 0;
    if (separator < 0 || exists)
        return true;
    if (!EnsureFolder(path.left(separator)))
        return false;
    return ::mkdir(native.constData(), 0777) == 0;
}

QString DocumentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        return {};
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString CleanAbsolutePath(const QString& path) {
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool SplitPath(const QString& path, QString& folder, QString& fileName) {
    const qsizetype separator = path.lastIndexOf(u'/');
    if (separator < 0) {
        folder.clear();
        fileName.clear();
        return false;
    }
    folder = path.left(separator);
    fileName = path.mid(separator + 1);
    return true;
}
