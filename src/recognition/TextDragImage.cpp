/*
 * Draws the dragged text without smoothing into an image sized from its measured lines.
 */
#include "recognition/TextDragImage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace {
constexpr int kMaxLines = 100;
constexpr int kMargin = 5;
} // namespace

QImage BuildTextDragImage(const QString& text, const QFont& font) {
    QString plain = text;
    // Recognised lines end in "\r\n"; the carriage return would otherwise stay on each line after
    // the split.
    plain.remove(QLatin1Char('\r'));
    QStringList lines = plain.split(QLatin1Char('\n'));
    if (lines.size() > kMaxLines)
        lines = lines.mid(0, kMaxLines);
    const QFontMetrics metrics(font);
    int widest = 0;
    int linesBeforeEmpty = 0;
    bool emptySeen = false;
    for (const QString& line : lines) {
        // Lines after the first empty one still widen the image, though they no longer add height.
        widest = std::max(widest, metrics.horizontalAdvance(line));
        if (line.isEmpty())
            emptySeen = true;
        else if (!emptySeen)
            ++linesBeforeEmpty;
    }
    const int lineHeight = metrics.height();
    // With the lines "a", "b", "", "c" and a line height of 16, two lines count and the height is
    // 16 * 3 + 5 = 53; whatever is drawn below that is cut off.
    const QSize size(widest + kMargin, lineHeight * (linesBeforeEmpty + 1) + kMargin);
    QImage image(size, QImage::Format_RGB32);
    image.fill(kTextDragBackground);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(kTextDragInk));
    // Smoothing would blend red into green and leave a fringe that is neither colour.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QFont hard = font;
    hard.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(hard);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, lines.join(QLatin1Char('\n')));
    return image;
}
