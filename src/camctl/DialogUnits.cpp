#include "DialogUnits.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// a * b / c rounded half away from zero, for the non-negative values used here.
int MulDivRounded(int a, int b, int c) {
    const long long n = static_cast<long long>(a) * b;
    return static_cast<int>((n + (n >= 0 ? c / 2 : -(c / 2))) / c);
}

// The average width is measured over the 52 Latin letters, as dialog managers do, rather
// than taken from the font's own average, which CJK faces set to the full-width glyphs.
int AverageLetterWidth(const QFontMetrics& metrics) {
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
}

} // namespace

CDialogUnits::CDialogUnits(int baseWidth, int baseHeight)
    : baseWidth(std::max(1, baseWidth)), baseHeight(std::max(1, baseHeight)) {}

CDialogUnits::CDialogUnits(const QFontMetrics& metrics)
    : CDialogUnits(AverageLetterWidth(metrics), metrics.height()) {}

int CDialogUnits::X(int dlu) const {
    return MulDivRounded(dlu, baseWidth, 4);
}

int CDialogUnits::Y(int dlu) const {
    return MulDivRounded(dlu, baseHeight, 8);
}

QRect CDialogUnits::ToPixels(const QRect& dlu) const {
    const int left = X(dlu.x());
    const int top = Y(dlu.y());
    return QRect(left, top, X(dlu.x() + dlu.width()) - left, Y(dlu.y() + dlu.height()) - top);
}

QSize CDialogUnits::ToPixels(const QSize& dlu) const {
    return QSize(X(dlu.width()), Y(dlu.height()));
}
