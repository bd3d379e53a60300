/*
 * Describes how the camera picture is turned and mirrored for display, and maps points and
 * pictures accordingly. The order is fixed: quarter turns to the right first, then the left-right
 * mirror of the turned picture. ToShown and Apply follow that order and ToFrame undoes it
 * backwards, so the three must change together. The text form carries the same two values.
 */
#include "capture/LiveOrientation.h"

#include "document/picture/PictureBuffer.h"

#include <QStringList>

namespace {
// The remainder of a negative number is negative in C++: -1 gives -1, then 3 after adding 4, which
// is one turn to the left.
int Wrapped(int quarterTurns) { return ((quarterTurns % 4) + 4) % 4; }
} // namespace

LiveOrientation LiveOrientation::TurnedRight() const {
    // Mirrored, a turn to the right on the screen is a turn to the left of the camera's picture.
    return {Wrapped(quarterTurns + (mirrored ? -1 : 1)), mirrored};
}

LiveOrientation LiveOrientation::TurnedLeft() const { return {Wrapped(quarterTurns + (mirrored ? 1 : -1)), mirrored}; }

LiveOrientation LiveOrientation::Mirrored() const { return {Wrapped(quarterTurns), !mirrored}; }

QSize LiveOrientation::Shown(QSize frame) const { return quarterTurns % 2 == 0 ? frame : frame.transposed(); }

// Works on positions, not pixel indexes, so the far edge is h and not h - 1. In a 640 x 480 frame
// turned once, the corner (0, 0) moves to (480, 0), the top right.
QPointF LiveOrientation::ToShown(QPointF p, QSize frame) const {
    const double w = frame.width();
    const double h = frame.height();
    QPointF turned;
    switch (Wrapped(quarterTurns)) {
    case 1:
        turned = {h - p.y(), p.x()};
        break;
    case 2:
        turned = {w - p.x(), h - p.y()};
        break;
    case 3:
        turned = {p.y(), w - p.x()};
        break;
    default:
        turned = p;
        break;
    }
    if (mirrored)
        turned.setX(double(Shown(frame).width()) - turned.x());
    return turned;
}

// Takes pixel indexes, hence the - 1 in each reversal. With one turn of a 640 x 480 frame, shown
// pixel (479, 0) comes from frame pixel (0, 0).
QPoint LiveOrientation::ToFrame(QPoint shown, QSize frame) const {
    const int w = frame.width();
    const int h = frame.height();
    int u = shown.x();
    const int v = shown.y();
    // The mirror was applied last, so it is undone first, across the width of the turned picture.
    if (mirrored)
        u = Shown(frame).width() - 1 - u;
    switch (Wrapped(quarterTurns)) {
    case 1:
        return {v, h - 1 - u};
    case 2:
        return {w - 1 - u, h - 1 - v};
    case 3:
        return {w - 1 - v, u};
    default:
        return {u, v};
    }
}

bool LiveOrientation::Apply(CPictureBuffer& picture) const {
    if (IsIdentity() || !picture.IsValid())
        return false;
    bool changed = false;
    switch (Wrapped(quarterTurns)) {
    case 1:
        changed = picture.RotateRight();
        break;
    case 2:
        // A half turn is the same as reversing both axes, and it keeps the picture's size.
        changed = picture.Mirror() && picture.Flip();
        break;
    case 3:
        changed = picture.RotateLeft();
        break;
    default:
        break;
    }
    if (mirrored)
        changed = picture.Mirror() || changed;
    return changed;
}

QString LiveOrientation::ToText() const {
    return QStringLiteral("turn=%1,mirror=%2").arg(Degrees()).arg(mirrored ? 1 : 0);
}

// One bad part rejects the whole text and gives the default orientation: "turn=90,mirror=1" is one
// turn, mirrored, while "turn=45,mirror=1" loses the mirror as well. A key left out keeps its
// default, and of a repeated key the last one counts.
LiveOrientation LiveOrientation::FromText(const QString& text) {
    LiveOrientation result;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList pair = part.trimmed().split(u'=');
        if (pair.size() != 2)
            return {};
        bool ok = false;
        const int value = pair[1].trimmed().toInt(&ok);
        if (!ok)
            return {};
        const QString key = pair[0].trimmed();
        if (key == QLatin1String("turn") && value >= 0 && value < 360 && value % 90 == 0)
            result.quarterTurns = value / 90;
        else if (key == QLatin1String("mirror") && (value == 0 || value == 1))
            result.mirrored = value == 1;
        else
            return {};
    }
    return result;
}
