#include "document/pdf/PdfTextLayer.h"


#include <QList>
#include <QStringView>

#include <algorithm>

namespace {

constexpr unsigned kMaxCode = 0xFFFF; // two-byte codes of Identity-H
// The least gap between two words of a line, in font sizes: beyond the tenth of the font
// size at which text extraction (poppler's, pdf.js's) starts a new word.
constexpr double kMinWordGap = 0.15;

// Characters a PDF text string cannot carry usefully: C0 and C1 controls, non-characters.
bool Showable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return false;
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE || c > 0x10FFFF)
        return false;
    return !(c >= 0xD800 && c <= 0xDFFF);
}

QByteArray Number(double value) {
    QByteArray text = QByteArray::number(value, 'f', 2);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    if (text == "-0")
        text = "0";
    return text;
}

QByteArray Hex4(unsigned value) { return QByteArray::number(value, 16).toUpper().rightJustified(4, '0'); }

// The character as UTF-16 code units in hexadecimal, for the CMap.
QByteArray Utf16Hex(char32_t c) {
    if (c < 0x10000)
        return Hex4(c);
    const char32_t v = c - 0x10000;
    return Hex4(0xD800 + (v >> 10)) + Hex4(0xDC00 + (v & 0x3FF));
}

// Scripts written without spaces between words: Chinese, Japanese and the full-width forms.
// Korean separates its words by spaces like the alphabets do.
bool WrittenWithoutSpaces(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

char32_t FirstCharacter(const QString& text) { return text.isEmpty() ? 0 : QStringView(text).toUcs4().value(0); }

char32_t LastCharacter(const QString& text) {
    const QList<uint> all = QStringView(text).toUcs4();
    return all.isEmpty() ? 0 : all.last();
}

// Whether a space stands between two neighbouring words of a line in the text they belong to.
bool SpaceBetween(const RecognizedWord& word, const RecognizedWord& next) {
    return next.line == word.line && !WrittenWithoutSpaces(LastCharacter(word.text)) &&
           !WrittenWithoutSpaces(FirstCharacter(next.text));
}

struct LineBand {
    int top = 0;
    int bottom = -1;
};

} // namespace

QByteArray CPdfTextLayer::EncodeWord(const QString& text, int& count) {
    QByteArray hex;
    count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (!Showable(c))
            continue; // a lone surrogate among them
        auto it = codes.find(c);
        if (it == codes.end()) {
            if (characters.size() >= kMaxCode)
                continue; // no code left: the character stays out of the layer
            characters.push_back(c);
            it = codes.emplace(c, static_cast<unsigned>(characters.size())).first;
        }
        hex += Hex4(it->second);
        ++count;
    }
    return hex;
}

QByteArray CPdfTextLayer::PageContent(const std::vector<RecognizedWord>& words, QSizeF pictureSize, QSizeF pageSize,
                                      const QByteArray& fontName) {
    if (words.empty() || pictureSize.width() <= 0 || pictureSize.height() <= 0)
        return {};
    const double sx = pageSize.width() / pictureSize.width();
    const double sy = pageSize.height() / pictureSize.height();
    // All words of a line stand on the line's baseline at the line's height, so that a viewer
    // reads them as one line whatever their own ascenders and descenders.
    std::map<int, LineBand> lines;
    for (const RecognizedWord& word : words) {
        if (word.box.isEmpty())
            continue;
        auto [it, fresh] = lines.try_emplace(word.line, LineBand{word.box.top(), word.box.bottom()});
        if (!fresh) {
            it->second.top = std::min(it->second.top, word.box.top());
            it->second.bottom = std::max(it->second.bottom, word.box.bottom());
        }
    }
    QByteArray content;
    content.reserve(static_cast<qsizetype>(words.size()) * 48);
    content += "BT\n3 Tr\n";
    QByteArray currentSize;
    bool any = false;
    const RecognizedWord* previous = nullptr; // the last word shown
    for (std::size_t i = 0; i < words.size(); ++i) {
        const RecognizedWord& word = words[i];
        if (word.box.isEmpty())
            continue;
        int count = 0;
        const QByteArray hex = EncodeWord(word.text, count);
        if (count == 0)
            continue;
        const LineBand& band = lines.at(word.line);
        const double size = std::max(1.0, (band.bottom - band.top + 1) * sy);
        double left = word.box.left() * sx;
        double width = word.box.width() * sx;
        // Text extraction tells words apart by the gap between them, not by spaces; words the
        // engine found touching (a box that took in the space) start a little later.
        if (previous && SpaceBetween(*previous, word)) {
            const double gap = (word.box.left() - previous->box.right() - 1) * sx;
            const double minGap = size * kMinWordGap;
            if (gap < minGap) {
                const double shift = std::min(minGap - gap, width / 2);
                left += shift;
                width -= shift;
            }
        }
        const double natural = count * size * kGlyphWidth / 1000.0;
        const double baseline = pageSize.height() - (band.bottom + 1) * sy;
        const QByteArray sizeText = Number(size);
        if (sizeText != currentSize) {
            content += '/' + fontName + ' ' + sizeText + " Tf\n";
            currentSize = sizeText;
        }
        content += Number(std::max(0.01, 100.0 * width / natural)) + " Tz\n";
        content += "1 0 0 1 " + Number(left) + ' ' + Number(baseline) + " Tm\n";
        content += '<' + hex + "> Tj\n";
        // A space after the word, squeezed into the gap before the next one, so that the words
        // of a line come out separated however close they stand, and copied text reads as
        // the page does. A space reaching into the next word would join the two instead.
        if (i + 1 < words.size() && SpaceBetween(word, words[i + 1])) {
            int spaces = 0;
            const QByteArray space = EncodeWord(QStringLiteral(" "), spaces);
            const double gap = (words[i + 1].box.left() - word.box.right() - 1) * sx;
            const double spaceWidth = size * kGlyphWidth / 1000.0;
            content += Number(std::max(1.0, 100.0 * gap / spaceWidth)) + " Tz <" + space + "> Tj\n";
        }
        any = true;
        previous = &word;
    }
    content += "ET\n";
    return any ? content : QByteArray();
}

QByteArray CPdfTextLayer::ToUnicodeCMap() const {
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n"
                      "12 dict begin\n"
                      "begincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n"
                      "/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // At most 100 entries per block.
    for (std::size_t first = 0; first < characters.size(); first += 100) {
        const std::size_t last = std::min(characters.size(), first + 100);
        cmap += QByteArray::number(static_cast<qulonglong>(last - first)) + " beginbfchar\n";
        for (std::size_t i = first; i < last; ++i)
            cmap += '<' + Hex4(static_cast<unsigned>(i + 1)) + "> <" + Utf16Hex(characters[i]) + ">\n";
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\n"
            "CMapName currentdict /CMap defineresource pop\n"
            "end\n"
            "end\n";
    return cmap;
}

QByteArray CPdfTextLayer::CidToGidMap() const {
    QByteArray map(static_cast<qsizetype>((characters.size() + 1) * 2), '\0');
    for (std::size_t code = 1; code <= characters.size(); ++code)
        map[static_cast<qsizetype>(code * 2 + 1)] = 1;
    return map;
}
