#pragma once

#include <QString>

// What taking a photograph needs of the running camera: the current frame written as a
// 24-bit BMP file, and the frame width that decides the photograph's resolution.
class IPhotoFrameSource {
public:
    virtual ~IPhotoFrameSource() = default;
    virtual bool SaveCurrentFrameAsBmp(const QString& path) = 0;
    virtual int VideoWidth() const = 0;
};
