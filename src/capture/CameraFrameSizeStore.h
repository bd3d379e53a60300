#pragma once

#include <QSize>
#include <QString>

#include <utility>

// The picture size the user chose for a kind of camera, kept in the user's profile (an INI
// file) under [CameraFrameSize], one key per hardware id (usb\vid_xxxx&pid_yyyy), so that it
// holds for every camera of that kind and outlives the run. No key: the automatic choice.
class CCameraFrameSizeStore {
public:
    static inline const QString kSection = QStringLiteral("CameraFrameSize");

    // `profilePath` empty: nothing is kept, everything reads as automatic.
    explicit CCameraFrameSizeStore(QString profilePath) : profilePath(std::move(profilePath)) {}

    // An invalid size when the camera has no choice of its own or the stored one is unreadable.
    QSize Chosen(const QString& hardwareId) const;
    // Stores `size`, or the automatic choice for an invalid one; false when the profile cannot
    // be written.
    bool Choose(const QString& hardwareId, QSize size) const;

    // "1920x1080"; parsing gives an invalid size for anything else.
    static QString SizeText(QSize size);
    static QSize ParseSize(const QString& text);

private:
    QString Key(const QString& hardwareId) const;

    QString profilePath;
};
