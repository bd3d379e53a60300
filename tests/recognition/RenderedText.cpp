/*
 * Draws known text as clean or camera-like page pictures and scores how close a recognised text
 * comes to the original. Render makes the page, Photograph turns it onto a larger dark picture,
 * and ToPicture converts either one to the program's own picture type. Photograph and its callers
 * share PhotographPlacement, so a point of the page can be followed to where it was painted.
 * Accuracy splits both texts into units and turns their edit distance into a share of the
 * reference.
 */
#include "RenderedText.h"

#include "document/picture/PictureImage.h"

#include <QFontDatabase>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <vector>

namespace RenderedText {

QImage Render(const QString& text, const QString& family, int pixelSize, int width) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    const int margin = pixelSize * 2;
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    // The page height depends on how the text wraps, so the text is measured first with a painter
    // on a one-pixel picture of the same format.
    QImage probe(1, 1, QImage::Format_RGB32);
    QRectF bounds;
    {
        QPainter painter(&probe);
        painter.setFont(font);
        bounds = painter.boundingRect(QRectF(0, 0, width - 2 * margin, 100000), text, option);
    }
    QImage image(width, int(bounds.height()) + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Uses the same width, font and wrap option as the measurement; otherwise the lines could
    // break differently and outgrow the picture.
    painter.drawText(QRectF(margin, margin, width - 2 * margin, bounds.height() + 1), text, option);
    return image;
}

namespace {

constexpr int kPhotographBorder = 80;

} // namespace

QTransform PhotographPlacement(const QImage& page, double degrees) {
    QTransform placement;
    // Qt applies the last call to a point first: the page centre moves to the origin, is turned
    // there, then moves to the photo's centre. For a page 1800 wide, centre x 900 lands at 980.
    placement.translate(page.width() / 2.0 + kPhotographBorder, page.height() / 2.0 + kPhotographBorder);
    placement.rotate(degrees);
    placement.translate(-page.width() / 2.0, -page.height() / 2.0);
    return placement;
}

QImage Photograph(const QImage& page, double degrees) {
    QImage photo(page.width() + 2 * kPhotographBorder, page.height() + 2 * kPhotographBorder, QImage::Format_RGB32);
    photo.fill(QColor(45, 40, 38));
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(PhotographPlacement(page, degrees));
        painter.drawImage(QPointF(0, 0), page);
    }
    // Light falling off to one side, and sensor noise.
    QRandomGenerator random(20240601);
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // Brightness rises from 0.78 at the left edge to just under 0.98 at the right. White
            // at x = 0 becomes 198, then 192 to 204 with the noise of -6 to 6.
            const double light = 0.78 + 0.2 * double(x) / photo.width();
            // One draw serves all three channels, so the noise is grey. The fixed seed makes
            // repeated runs give the same picture.
            const int noise = int(random.bounded(13)) - 6;
            auto level = [&](int v) { return std::clamp(int(v * light) + noise, 0, 255); };
            row[x] = qRgb(level(qRed(row[x])), level(qGreen(row[x])), level(qBlue(row[x])));
        }
    }
    return photo;
}

CPictureBuffer ToPicture(const QImage& image) {
    CPictureBuffer picture;
    PictureFromImage(image, picture);
    return picture;
}

namespace {

template <class T>
int EditDistance(const std::vector<T>& a, const std::vector<T>& b) {
    // Two rows of the edit distance table are enough, since a cell needs its left, upper and
    // upper-left neighbours.
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (size_t j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    // The swap has moved the last finished row here; with an empty `a` it still holds the starting
    // row, giving b.size().
    return previous[b.size()];
}

std::vector<QString> Units(const QString& text, bool perCharacter) {
    std::vector<QString> units;
    if (perCharacter) {
        for (const QChar c : text)
            if (!c.isSpace())
                units.emplace_back(c);
        return units;
    }
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString& word : text.split(space, Qt::SkipEmptyParts))
        units.push_back(word);
    return units;
}

} // namespace

double Accuracy(const QString& reference, const QString& recognised, bool perCharacter) {
    const auto want = Units(reference, perCharacter);
    const auto got = Units(recognised, perCharacter);
    if (want.empty())
        return got.empty() ? 1.0 : 0.0;
    // Falls below zero when far too much was read: two wanted words against five different ones
    // give 1 - 5/2 = -1.5.
    return 1.0 - double(EditDistance(want, got)) / double(want.size());
}

bool HasFont(const QString& family) { return QFontDatabase::families().contains(family); }

} // namespace RenderedText
