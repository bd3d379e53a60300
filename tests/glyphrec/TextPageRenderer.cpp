/*
 * Draws text as a white greyscale page, copies such a page into an engine image, and scores
 * recognised text against the reference by edit distance. The string that was drawn can thus serve
 * as the yardstick for what is read back. Drawing text needs a running QGuiApplication.
 */
#include "TextPageRenderer.h"

#include <QFont>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QTextOption>
#include <algorithm>
#include <cstring>
#include <vector>

QImage CTextPageRenderer::Render(const QString& text, const QString& family, int pixelSize,
                                 int width)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    const int margin = pixelSize * 2;
    // The height is far more than a page should need, so that measuring reports the full height of
    // the wrapped text.
    const QRect textArea(margin, margin, width - 2 * margin, 100000);
    QImage probe(1, 1, QImage::Format_Grayscale8);
    QRect used;
    {
        QPainter p(&probe);
        p.setFont(font);
        used = p.boundingRect(textArea, Qt::TextWordWrap | Qt::AlignLeft, text);
    }
    // used.bottom() already includes the top margin, so only the lower one is added. Drawing must
    // repeat the font, rectangle and flags used for measuring, or the text may wrap differently
    // and miss the page.
    QImage page(width, used.bottom() + margin, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(textArea, Qt::TextWordWrap | Qt::AlignLeft, text);
    return page;
}

GR_Image* CTextPageRenderer::ToEngineImage(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    GR_Image* image = nullptr;
    if (!GR_allocImage(nullptr, &image, grey.width(), grey.height(), 255))
        return nullptr;
    // QImage pads rows to a multiple of four bytes, so a width of 5 takes 8; copying row by row
    // leaves the padding out.
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(image->rows[y], grey.constScanLine(y), size_t(grey.width()));
    return image;
}

double WordAccuracy(const QString& reference, const QString& recognised, bool perCharacter)
{
    auto units = [perCharacter](const QString& text) {
        QStringList out;
        if (perCharacter) {
            for (const QChar c : text)
                if (!c.isSpace() && !c.isPunct())
                    out << QString(c);
        } else {
            for (QString word : text.split(QRegularExpression(QStringLiteral("\\s+")),
                                           Qt::SkipEmptyParts)) {
                word.remove(QRegularExpression(QStringLiteral("^[\\p{P}]+|[\\p{P}]+$")));
                if (!word.isEmpty())
                    out << word;
            }
        }
        return out;
    };
    const QStringList ref = units(reference), got = units(recognised);
    if (ref.isEmpty())
        return got.isEmpty() ? 1.0 : 0.0;
    // Two rows are enough for the edit distance, as each cell needs only its left, upper and
    // upper-left neighbours. After the last swap the result is in previous.
    std::vector<int> previous(size_t(got.size()) + 1), current(previous.size());
    for (size_t j = 0; j < previous.size(); ++j)
        previous[j] = int(j);
    for (int i = 1; i <= ref.size(); ++i) {
        current[0] = i;
        for (int j = 1; j <= got.size(); ++j)
            current[size_t(j)] = std::min({previous[size_t(j)] + 1, current[size_t(j) - 1] + 1,
                                           previous[size_t(j) - 1] + (ref[i - 1] == got[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    // Two errors in four reference units give 0.5. Extra units can push the result below 0: one
    // reference word against three that include it gives 1 - 2/1 = -1.
    return 1.0 - double(previous.back()) / ref.size();
}
