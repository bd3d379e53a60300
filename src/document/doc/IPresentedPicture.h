#pragma once

#include <QRect>

#include <cstdint>

class QPainter;

// A picture shown on a screen of its own (full screen on a projector): what the upper right
// pane shows, the live picture or the picture, fitted into the screen.
class IPresentedPicture {
public:
    virtual ~IPresentedPicture() = default;
    // Paints the picture fitted into `area` (its own aspect kept), what lies beside it black.
    virtual void PaintPresented(QPainter& painter, const QRect& area) = 0;
    // Changes whenever there is something new to paint (a frame, a turn, a frozen picture).
    virtual std::uint64_t PresentedVersion() const = 0;
    // How often it is worth asking for a new version, in milliseconds.
    virtual int PresentedPollMilliseconds() const = 0;
};
