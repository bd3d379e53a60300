/*
 * Keeps a list of ids in a text file, one to a line, and changes it by reading, editing and
 * rewriting the whole. Add and Remove only describe an edit; Update takes the lock, reads the
 * list, runs the edit and writes the result. Read on its own takes no lock.
 */
#include "capture/DeviceSwitchRecord.h"

#include "base/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace {
constexpr int kLockMilliseconds = 2000;

QStringList ParseLines(const QByteArray& data) {
    QStringList ids;
    for (const QByteArray& line : data.split('\n')) {
        const QString id = QString::fromUtf8(line).trimmed();
        // Blank lines and repeats are dropped, so the line break that ends the file does not come
        // back as an empty id.
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}
} // namespace

QStringList CDeviceSwitchRecord::Read() const {
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseLines(file.readAll());
}

bool CDeviceSwitchRecord::Add(const QString& instanceId) {
    // One id a line: an id with a line break in it could not be read back as itself.
    if (instanceId.contains(u'\n') || instanceId.contains(u'\r') || instanceId.trimmed().isEmpty())
        return false;
    return Update([&](QStringList& ids) {
        if (!ids.contains(instanceId))
            ids.append(instanceId);
    });
}

bool CDeviceSwitchRecord::Remove(const QStringList& instanceIds) {
    return Update([&](QStringList& ids) {
        for (const QString& id : instanceIds)
            ids.removeAll(id);
    });
}

bool CDeviceSwitchRecord::Update(const std::function<void(QStringList&)>& change) const {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.path()))
        return false;
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockMilliseconds))
        return false;
    // Read only once the lock is held: a list read before it could lack an entry another process
    // has just committed.
    QStringList ids = Read();
    const QStringList before = ids;
    change(ids);
    if (ids == before && (info.exists() || ids.isEmpty()))
        return true;
    // An empty list is stored as no file at all, and a file that is already gone counts as
    // success.
    if (ids.isEmpty())
        return QFile::remove(path) || !QFile::exists(path);
    CReplacingFile file(path);
    return file.Open() && file.Write(ids.join(u'\n').toUtf8() + '\n') && file.Commit();
}
