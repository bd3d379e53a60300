#include "capture/CameraOrientationStore.h"

#include <QSettings>

QString CCameraOrientationStore::Key(const QString& hardwareId) const {
    // As the frame size's keys: the profile writes nested keys with backslashes, so the id reads
    // in the file as it is.
    QString id = hardwareId.toLower();
    id.replace(u'\\', u'/');
    return kSection + u'/' + id;
}

LiveOrientation CCameraOrientationStore::Stored(const QString& hardwareId) const {
    if (profilePath.isEmpty() || hardwareId.isEmpty())
        return {};
    const QSettings profile(profilePath, QSettings::IniFormat);
    return LiveOrientation::FromText(profile.value(Key(hardwareId)).toString());
}

bool CCameraOrientationStore::Store(const QString& hardwareId, const LiveOrientation& orientation) const {
    if (profilePath.isEmpty() || hardwareId.isEmpty())
        return false;
    // QSettings writes the profile through a file beside it that replaces the old one whole.
    QSettings profile(profilePath, QSettings::IniFormat);
    if (orientation.IsIdentity())
        profile.remove(Key(hardwareId));
    else
        profile.setValue(Key(hardwareId), orientation.ToText());
    profile.sync();
    return profile.status() == QSettings::NoError;
}
