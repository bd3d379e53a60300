#pragma once

#include <QRect>
#include <QSize>

class QFontMetrics;

// Dialog units to pixels for a given dialog font: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its height.
class CDialogUnits {
public:
    CDialogUnits(int baseWidth, int baseHeight);
    explicit CDialogUnits(const QFontMetrics& metrics);

    int BaseWidth() const { return baseWidth; }
    int BaseHeight() const { return baseHeight; }

    int X(int dlu) const;
    int Y(int dlu) const;
    // Edges are converted one by one, so adjoining controls stay adjoined.
    QRect ToPixels(const QRect& dlu) const;
    QSize ToPixels(const QSize& dlu) const;

private:
    int baseWidth;
    int baseHeight;
};
