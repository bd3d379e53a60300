/*
 * Keeps one picture size per kind of camera as text in an INI profile. The file is opened anew on
 * each read or write, so no state is held between calls, and both sides build the same key.
 */
#include "capture/CameraFrameSizeStore.h"

#include <QSettings>

QString CCameraFrameSizeStore::Key(const QString& hardwareId) const {
    // The profile writes nested keys with backslashes, so the id reads in the file as it is.
    QString id = hardwareId.toLower();
    id.replace(u'\\', u'/');
    return kSection + u'/' + id;
}

QSize CCameraFrameSizeStore::Chosen(const QString& hardwareId) const {
    if (profilePath.isEmpty() || hardwareId.isEmpty())
        return {};
    const QSettings profile(profilePath, QSettings::IniFormat);
    return ParseSize(profile.value(Key(hardwareId)).toString());
}

bool CCameraFrameSizeStore::Choose(const QString& hardwareId, QSize size) const {
    if (profilePath.isEmpty() || hardwareId.isEmpty())
        return false;
    QSettings profile(profilePath, QSettings::IniFormat);
    // Automatic is stored as the absence of a key, so an empty size deletes the entry instead of
    // writing "0x0".
    if (size.isValid() && !size.isEmpty())
        profile.setValue(Key(hardwareId), SizeText(size));
    else
        profile.remove(Key(hardwareId));
    // Writing out now lets the status below tell whether the file took the change.
    profile.sync();
    return profile.status() == QSettings::NoError;
}

QString CCameraFrameSizeStore::SizeText(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QSize CCameraFrameSizeStore::ParseSize(const QString& text) {
    // "1920x1080" gives 1920 and 1080; "1920x" fails on its empty second part, and "1920X1080" is
    // not split at all.
    const QStringList parts = text.trimmed().split(u'x');
    if (parts.size() != 2)
        return {};
    bool wide = false;
    bool high = false;
    const int width = parts[0].toInt(&wide);
    const int height = parts[1].toInt(&high);
    if (!wide || !high || width <= 0 || height <= 0)
        return {};
    return {width, height};
}
