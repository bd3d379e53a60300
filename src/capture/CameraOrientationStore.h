#pragma once

#include "capture/LiveOrientation.h"

#include <QString>

#include <utility>

// How the user turned and mirrored the live picture of a kind of camera, kept in the user's
// profile (an INI file) under [CameraOrientation], one key per hardware id, beside the frame
// size choice: a camera mounted the other way round is shown upright again whenever it is
// connected. No key: the picture as the camera sends it.
class CCameraOrientationStore {
public:
    static inline const QString kSection = QStringLiteral("CameraOrientation");

    // `profilePath` empty: nothing is kept, everything reads as the identity.
    explicit CCameraOrientationStore(QString profilePath) : profilePath(std::move(profilePath)) {}

    LiveOrientation Stored(const QString& hardwareId) const;
    // Stores `orientation` (the identity removes the key); false when the profile cannot be
    // written or there is no camera to keep it for.
    bool Store(const QString& hardwareId, const LiveOrientation& orientation) const;

private:
    QString Key(const QString& hardwareId) const;

    QString profilePath;
};
