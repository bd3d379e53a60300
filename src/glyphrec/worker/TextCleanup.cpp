/*
 * Tidies UTF-8 text. Space removal splits the string into code points that remember their byte
 * offset and length, then copies the kept ones from the original bytes, so nothing is re-encoded.
 * Line-end trimming works directly on bytes.
 */
#include "TextCleanup.h"

#include <vector>

namespace glyphrec {

namespace {

bool IsIdeographic(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF)     // radicals
        || (c >= 0x3000 && c <= 0x30FF)     // CJK punctuation, kana
        || (c >= 0x3100 && c <= 0x31FF)     // bopomofo, kana extensions
        || (c >= 0x3400 && c <= 0x4DBF)     // extension A
        || (c >= 0x4E00 && c <= 0x9FFF)     // unified ideographs
        || (c >= 0xF900 && c <= 0xFAFF)     // compatibility ideographs
        || (c >= 0xFF00 && c <= 0xFFEF)     // full-width forms
        || (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

// Decodes leniently: a malformed byte stands for itself so nothing is lost on re-encoding.
struct CodePoint {
    char32_t value;
    size_t offset;
    size_t length;
};

std::vector<CodePoint> Split(const std::string& s)
{
    std::vector<CodePoint> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length, and the mask 0x7F >> len strips its marker bits: E4 B8
        // AD has length 3, starts as 4, grows to 0x138, then to 0x4E2D.
        size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the string becomes single bytes, so the loop below
        // stays inside the string.
        if (i + len > s.size())
            len = 1;
        char32_t value = len == 1 ? b : b & (0x7F >> len);
        for (size_t k = 1; k < len; ++k)
            value = (value << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back({value, i, len});
        i += len;
    }
    return out;
}

} // namespace

std::string RemoveSpacesBetweenIdeographs(const std::string& utf8)
{
    const std::vector<CodePoint> points = Split(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].value == U' ') {
            // Each space of a run finds the same two neighbours, so the run goes or stays as a
            // whole; at either end of the text a neighbour is missing and it stays.
            size_t before = i, after = i;
            while (before > 0 && points[before - 1].value == U' ')
                --before;
            while (after + 1 < points.size() && points[after + 1].value == U' ')
                ++after;
            if (before > 0 && after + 1 < points.size() && IsIdeographic(points[before - 1].value)
                && IsIdeographic(points[after + 1].value))
                continue;
        }
        out.append(utf8, points[i].offset, points[i].length);
    }
    return out;
}

std::string TrimLineEnd(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' '))
        --end;
    return text.substr(0, end);
}

} // namespace glyphrec
