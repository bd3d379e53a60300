#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

class CPictureBuffer;

// How the live picture is shown when the camera stands another way round than the desk: turned
// clockwise by a number of quarter turns, then, when mirrored, flipped left-right as seen on
// the screen. The frames themselves stay as the camera sends them (the page marker is painted
// into them in the camera's own coordinates); the picture on the screen, the page outline
// over it and each photograph are turned the same way.
struct LiveOrientation {
    int quarterTurns = 0; // clockwise, 0 to 3
    bool mirrored = false;

    bool IsIdentity() const { return quarterTurns == 0 && !mirrored; }
    int Degrees() const { return quarterTurns * 90; }
    // The next state of the turn and mirror commands. A turn keeps what is mirrored on the
    // screen mirrored: the picture turns as the user sees it.
    LiveOrientation TurnedRight() const;
    LiveOrientation TurnedLeft() const;
    LiveOrientation Mirrored() const;

    // The size of a frame of `frame` once turned.
    QSize Shown(QSize frame) const;
    // A point of the frame (from its top-left corner, y down, in pixels as a continuous
    // measure) on the turned picture.
    QPointF ToShown(QPointF framePoint, QSize frame) const;
    // The frame pixel (from its top-left corner) that pixel `shown` of the turned picture shows.
    QPoint ToFrame(QPoint shown, QSize frame) const;

    // Turns and mirrors a whole picture the same way; false when the picture was left alone
    // (nothing to do, or the operation failed).
    bool Apply(CPictureBuffer& picture) const;

    // "turn=90,mirror=1"; reading gives the identity for anything it does not understand.
    QString ToText() const;
    static LiveOrientation FromText(const QString& text);

    friend bool operator==(const LiveOrientation&, const LiveOrientation&) = default;
};
