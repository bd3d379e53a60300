#include "document/pdf/PdfTextLayer.h"

#include <QLineF>
#include <QPointF>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr unsigned kMaxCode = 0xFFFF; // two-byte codes of Identity-H
// The least gap between two words of a line, in font sizes: beyond the tenth of the font
// size at which text extraction (poppler's, pdf.js's) starts a new word.
constexpr double kMinWordGap = 0.15;
// The least rise over a whole line, in line heights, for which its words are laid turned.
constexpr double kMinSlantRise = 0.25;

// Characters a PDF text string cannot carry usefully: C0 and C1 controls, non-characters.
bool Showable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return false;
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE || c > 0x10FFFF)
        return false;
    return !(c >= 0xD800 && c <= 0xDFFF);
}

// Numbers of the content stream are kept in hundredths: two decimals are far finer than any
// viewer's selection, and comparing font sizes as integers tells when a new Tf is due.
long long Hundredths(double value) {
    // Beyond any page: keeps the rounding defined for absurd boxes.
    constexpr double kLimit = 1e13;
    const double clamped = std::clamp(value, -kLimit, kLimit);
    const double scaled = clamped * 100.0;
    long long rounded = std::llround(scaled); // halves away from zero
    // Where the product itself was rounded onto a half, the exact product decides the side,
    // so that the number is the value's exact decimal expansion rounded, halves away from zero.
    if (std::fabs(scaled - std::trunc(scaled)) == 0.5) {
        const double error = std::fma(clamped, 100.0, -scaled); // exact: clamped * 100 - scaled
        if (scaled > 0 && error < 0)
            --rounded;
        else if (scaled < 0 && error > 0)
            ++rounded;
    }
    return rounded;
}

// Appends the number with at most two decimals and no trailing zeros ("12.5", "3", "-0.25").
// Written by hand: a page formats three or four numbers per word, and a general conversion
// for each took a fifth of all the time the layer added to an export.
void AppendNumber(std::string& out, long long hundredths) {
    if (hundredths < 0) {
        out += '-';
        hundredths = -hundredths;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
    out.append(digits, end);
    const int fraction = static_cast<int>(hundredths % 100);
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            out += static_cast<char>('0' + fraction % 10);
    }
}

void AppendNumber(std::string& out, double value) { AppendNumber(out, Hundredths(value)); }

void AppendHex4(std::string& out, unsigned value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const char hex[4] = {kDigits[(value >> 12) & 0xF], kDigits[(value >> 8) & 0xF], kDigits[(value >> 4) & 0xF],
                         kDigits[value & 0xF]};
    out.append(hex, sizeof hex);
}

QByteArray Hex4(unsigned value) {
    std::string hex;
    AppendHex4(hex, value);
    return QByteArray(hex.data(), static_cast<qsizetype>(hex.size()));
}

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

// A lone surrogate reads as the replacement character, as a UCS-4 conversion gives it.
char32_t FirstCharacter(const QString& text) {
    if (text.isEmpty())
        return 0;
    const QChar first = text.front();
    if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(1));
    return first.isSurrogate() ? char32_t(QChar::ReplacementCharacter) : char32_t(first.unicode());
}

char32_t LastCharacter(const QString& text) {
    if (text.isEmpty())
        return 0;
    const QChar last = text.back();
    if (last.isLowSurrogate() && text.size() > 1 && text.at(text.size() - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(text.size() - 2), last);
    return last.isSurrogate() ? char32_t(QChar::ReplacementCharacter) : char32_t(last.unicode());
}

// Whether a space stands between two neighbouring words of a line in the text they belong to.
bool SpaceBetween(const RecognizedWord& word, const RecognizedWord& next) {
    return next.line == word.line && !WrittenWithoutSpaces(LastCharacter(word.text)) &&
           !WrittenWithoutSpaces(FirstCharacter(next.text));
}

// Appends a coefficient of a turned text matrix with at most five decimals: hundredths would
// turn a word of a line slanted by 3 degrees by 2.9, and put its end a point beside the line.
void AppendCoefficient(std::string& out, double value) {
    long long scaled = std::llround(std::clamp(value, -1.0, 1.0) * 100000.0);
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    out += static_cast<char>('0' + scaled / 100000);
    int fraction = static_cast<int>(scaled % 100000);
    if (fraction == 0)
        return;
    char digits[6] = {'.', '0', '0', '0', '0', '0'};
    for (int i = 5; i > 0; --i, fraction /= 10)
        digits[i] = static_cast<char>('0' + fraction % 10);
    int length = 6;
    while (digits[length - 1] == '0')
        --length;
    out.append(digits, static_cast<std::size_t>(length));
}

// A word's outline on the page: its corners in points from the page's bottom-left, the first
// two along its lower edge from its start to its end.
using Corners = std::array<QPointF, 4>;

Corners PageCorners(const RecognizedWord& word, double sx, double sy, double pageHeight) {
    Corners corners;
    const QLineF& edge = word.bottomEdge;
    if (word.outlineHeight > 0 && edge.length() > 0) {
        // Up from the lower edge, at right angles to it, in the picture's rows-down frame.
        const QPointF up = QPointF(edge.dy(), -edge.dx()) * (word.outlineHeight / edge.length());
        corners = {edge.p1(), edge.p2(), edge.p2() + up, edge.p1() + up};
    } else {
        const QRect& box = word.box;
        corners = {QPointF(box.left(), box.bottom() + 1), QPointF(box.right() + 1, box.bottom() + 1),
                   QPointF(box.right() + 1, box.top()), QPointF(box.left(), box.top())};
    }
    for (QPointF& corner : corners)
        corner = QPointF(corner.x() * sx, pageHeight - corner.y() * sy);
    return corners;
}

// A line of the layer: the direction its words run in on the page (c, s: cosine and sine of
// its angle from the page's horizontal, counter-clockwise), and the band it covers across
// that direction, from its lowest glyph to its highest.
struct LineFrame {
    double c = 1.0;
    double s = 0.0;
    bool level = true;
    double bottom = 0.0;
    double top = 0.0;
    double Along(const QPointF& p) const { return p.x() * c + p.y() * s; }
    double Across(const QPointF& p) const { return p.y() * c - p.x() * s; }
};

// Where a word lies along its line.
struct WordSpan {
    double left = 0.0;
    double right = 0.0;
};

} // namespace

unsigned CPdfTextLayer::CodeOf(char32_t c) {
    if (c < 0x10000) {
        if (basicCodes.empty())
            basicCodes.assign(0x10000, 0);
        if (basicCodes[c] != 0)
            return basicCodes[c];
    } else if (const auto it = otherCodes.find(c); it != otherCodes.end()) {
        return it->second;
    }
    if (characters.size() >= kMaxCode)
        return 0; // no code left: the character stays out of the layer
    characters.push_back(c);
    const auto code = static_cast<unsigned>(characters.size());
    if (c < 0x10000)
        basicCodes[c] = static_cast<std::uint16_t>(code);
    else
        otherCodes.emplace(c, code);
    return code;
}

int CPdfTextLayer::EncodeWord(const QString& text, std::string& hex) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (!Showable(c))
            continue; // a lone surrogate among them
        const unsigned code = CodeOf(c);
        if (code == 0)
            continue;
        AppendHex4(hex, code);
        ++count;
    }
    return count;
}

QByteArray CPdfTextLayer::PageContent(const std::vector<RecognizedWord>& words, QSizeF pictureSize, QSizeF pageSize,
                                      const QByteArray& fontName) {
    if (words.empty() || pictureSize.width() <= 0 || pictureSize.height() <= 0)
        return {};
    const double sx = pageSize.width() / pictureSize.width();
    const double sy = pageSize.height() / pictureSize.height();
    // All words of a line run along one baseline at the line's height, so that a viewer
    // reads them as one line whatever their own ascenders and descenders; on a page
    // photographed turned, the line is turned with it.
    std::vector<Corners> corners(words.size());
    std::map<int, QPointF> directions; // line -> sum of its words' lower edges
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].box.isEmpty())
            continue;
        corners[i] = PageCorners(words[i], sx, sy, pageSize.height());
        directions[words[i].line] += corners[i][1] - corners[i][0];
    }
    std::map<int, LineFrame> lines;
    for (const auto& [line, direction] : directions) {
        LineFrame frame;
        if (direction.y() != 0.0 && direction.x() > 0.0) {
            const double angle = std::atan2(direction.y(), direction.x());
            frame.c = std::cos(angle);
            frame.s = std::sin(angle);
            frame.level = false;
        }
        lines.emplace(line, frame);
    }
    std::vector<WordSpan> spans(words.size());
    // The words' spans and the lines' bands in the lines' frames.
    auto measure = [&] {
        std::map<int, WordSpan> lineSpans;
        for (auto& [line, frame] : lines) {
            frame.bottom = std::numeric_limits<double>::max();
            frame.top = std::numeric_limits<double>::lowest();
            lineSpans[line] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
        }
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i].box.isEmpty())
                continue;
            LineFrame& frame = lines.at(words[i].line);
            WordSpan& span = spans[i];
            span.left = std::numeric_limits<double>::max();
            span.right = std::numeric_limits<double>::lowest();
            for (const QPointF& corner : corners[i]) {
                const double along = frame.Along(corner), across = frame.Across(corner);
                span.left = std::min(span.left, along);
                span.right = std::max(span.right, along);
                frame.bottom = std::min(frame.bottom, across);
                frame.top = std::max(frame.top, across);
            }
            WordSpan& lineSpan = lineSpans.at(words[i].line);
            lineSpan.left = std::min(lineSpan.left, span.left);
            lineSpan.right = std::max(lineSpan.right, span.right);
        }
        return lineSpans;
    };
    // A line whose slant lifts its end by less than a quarter of its height is laid level:
    // its upright band then still stays clear of the lines above and below, and text
    // extraction that builds lines by their baselines (poppler's) breaks a word wherever
    // the baseline moves by half a point, which a turned line does every few glyphs.
    bool relaid = false;
    for (const auto& [line, span] : measure()) {
        LineFrame& frame = lines.at(line);
        if (!frame.level && (span.right - span.left) * std::fabs(frame.s) < kMinSlantRise * (frame.top - frame.bottom)) {
            frame = LineFrame{};
            relaid = true;
        }
    }
    if (relaid)
        measure();
    std::string content;
    content.reserve(words.size() * 96);
    content += "BT\n3 Tr\n";
    long long currentSize = -1; // in hundredths; sizes are at least 1
    bool any = false;
    std::string hex;
    std::string spaceHex;
    std::size_t previous = words.size(); // the last word shown
    for (std::size_t i = 0; i < words.size(); ++i) {
        const RecognizedWord& word = words[i];
        if (word.box.isEmpty())
            continue;
        hex.clear();
        const int count = EncodeWord(word.text, hex);
        if (count == 0)
            continue;
        const LineFrame& frame = lines.at(word.line);
        const double size = std::max(1.0, frame.top - frame.bottom);
        double left = spans[i].left;
        double width = spans[i].right - spans[i].left;
        // Text extraction tells words apart by the gap between them, not by spaces; words the
        // engine found touching (a box that took in the space) start a little later. It
        // measures the gap between the words' upright bounds, and on a turned line each
        // glyph's box leans into the gap by its height times the slant.
        if (previous < words.size() && SpaceBetween(words[previous], word)) {
            const double gap = left - spans[previous].right;
            const double minGap = size * (kMinWordGap + std::fabs(frame.s));
            if (gap < minGap) {
                const double shift = std::min(minGap - gap, width / 2);
                left += shift;
                width -= shift;
            }
        }
        const double natural = count * size * kGlyphWidth / 1000.0;
        const long long sizeHundredths = Hundredths(size);
        if (sizeHundredths != currentSize) {
            content += '/';
            content.append(fontName.constData(), static_cast<std::size_t>(fontName.size()));
            content += ' ';
            AppendNumber(content, sizeHundredths);
            content += " Tf\n";
            currentSize = sizeHundredths;
        }
        AppendNumber(content, std::max(0.01, 100.0 * width / natural));
        content += " Tz\n";
        // The word's start on the line's baseline.
        if (frame.level) {
            content += "1 0 0 1 ";
            AppendNumber(content, left);
            content += ' ';
            AppendNumber(content, frame.bottom);
        } else {
            AppendCoefficient(content, frame.c);
            content += ' ';
            AppendCoefficient(content, frame.s);
            content += ' ';
            AppendCoefficient(content, -frame.s);
            content += ' ';
            AppendCoefficient(content, frame.c);
            content += ' ';
            AppendNumber(content, left * frame.c - frame.bottom * frame.s);
            content += ' ';
            AppendNumber(content, left * frame.s + frame.bottom * frame.c);
        }
        content += " Tm\n<";
        content += hex;
        content += "> Tj\n";
        // A space after the word, squeezed into the gap before the next one, so that the words
        // of a line come out separated however close they stand, and copied text reads as
        // the page does. A space reaching into the next word would join the two instead.
        if (i + 1 < words.size() && SpaceBetween(word, words[i + 1]) && !words[i + 1].box.isEmpty()) {
            const double gap = spans[i + 1].left - spans[i].right;
            const double spaceWidth = size * kGlyphWidth / 1000.0;
            AppendNumber(content, std::max(1.0, 100.0 * gap / spaceWidth));
            content += " Tz <";
            if (spaceHex.empty()) // its code handed out on first use, as any character's
                EncodeWord(QStringLiteral(" "), spaceHex);
            content += spaceHex;
            content += "> Tj\n";
        }
        any = true;
        previous = i;
    }
    content += "ET\n";
    return any ? QByteArray(content.data(), static_cast<qsizetype>(content.size())) : QByteArray();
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
