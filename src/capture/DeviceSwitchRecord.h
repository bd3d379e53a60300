#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The devices this user's Tessel switched off and has not switched on again, kept in a small
// file that outlives the process. A run that ends without its exit step (an engine fault, a
// failed restart, a crash, a kill) leaves them listed, and the next start finds them there.
// The file is replaced as a whole (written beside it, then renamed), under a lock file, so a
// copy that is closing and one that is starting never lose each other's entries.
class CDeviceSwitchRecord {
public:
    // An empty path records nothing.
    explicit CDeviceSwitchRecord(QString path) : path(std::move(path)) {}

    // The instance ids listed; empty when there is no file.
    QStringList Read() const;
    bool Add(const QString& instanceId);
    // Takes the ids out; the file goes when nothing is left in it.
    bool Remove(const QStringList& instanceIds);

private:
    bool Update(const std::function<void(QStringList&)>& change) const;
    QString path;
};
