#include "capture/ReplacingFileWrite.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

QString PartialPathFor(const QString& path) {
    // Short and of fixed length, so a photograph's name as long as the file system allows
    // still leaves room for it; derived from the name, so two photographs never share one.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(path.mid(slash + 1)), QCryptographicHash::Md5);
    QString name = QStringLiteral(".tsp");
    for (int i = 0; i < 6; ++i)
        name.append(QChar(u'a' + static_cast<unsigned char>(digest[i]) % 26));
    return path.left(slash + 1) + name;
}

bool WriteFileReplacing(const QString& path, const std::vector<std::uint8_t>& data, int& errorCode) {
    const QByteArray finalName = QFile::encodeName(path);
    const QByteArray partName = QFile::encodeName(PartialPathFor(path));
    errorCode = 0;
    const int fd = ::open(partName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        errorCode = errno;
        return false;
    }
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            errorCode = errno;
            break;
        }
        done += std::size_t(written);
    }
    // close reports a write the file system could not complete (a full disk on some).
    if (::close(fd) != 0 && errorCode == 0)
        errorCode = errno;
    if (errorCode == 0 && std::rename(partName.constData(), finalName.constData()) != 0)
        errorCode = errno;
    if (errorCode != 0) {
        ::unlink(partName.constData());
        return false;
    }
    return true;
}
