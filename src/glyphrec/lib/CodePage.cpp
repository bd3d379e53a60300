#include "CodePage.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace glyphrec {

namespace {

class CIconv {
public:
    CIconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~CIconv()
    {
        if (Valid())
            iconv_close(cd);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    bool Valid() const { return cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return cd; }

private:
    iconv_t cd;
};

// Length of the GB18030 character starting at p (at most the bytes left).
size_t Gb18030CharLength(const unsigned char* p, size_t left)
{
    if (p[0] < 0x80 || left < 2)
        return 1;
    if (p[1] >= 0x30 && p[1] <= 0x39)
        return left >= 4 ? 4 : left;
    return 2;
}

} // namespace

bool Utf8ToGb18030(const std::string& utf8, std::string& out)
{
    out.clear();
    if (utf8.empty())
        return true;
    CIconv conv("GB18030", "UTF-8");
    if (!conv.Valid())
        return false;
    std::string result(utf8.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = result.data();
    size_t outLeft = result.size();
    while (inLeft > 0) {
        if (iconv(conv.Get(), &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno == EILSEQ || errno == EINVAL) {
            // A malformed byte from the recogniser: keep the rest, mark the spot.
            ++in;
            --inLeft;
            if (outLeft == 0)
                return false;
            *outPtr++ = '?';
            --outLeft;
            continue;
        }
        return false;
    }
    result.resize(result.size() - outLeft);
    out = std::move(result);
    return true;
}

bool ConvertInPlace(char* text, int codeMode)
{
    if (!text || (codeMode != 1 && codeMode != 2))
        return false;
    if (codeMode == 1)
        return true;
    CIconv conv("BIG5-HKSCS", "GB18030");
    if (!conv.Valid())
        return false;
    // The whole text goes through one conversion that is flushed at the end: BIG5-HKSCS holds
    // some characters back ("ê", "Ê") until it knows whether a combining mark follows, so a
    // converter fed piece by piece, or never flushed, would drop them.
    const size_t length = std::strlen(text);
    std::string result(length + 8, '\0');
    char* in = text;
    size_t inLeft = length;
    char* outPtr = result.data();
    size_t outLeft = result.size();
    auto flush = [&] { iconv(conv.Get(), nullptr, nullptr, &outPtr, &outLeft); };
    while (inLeft > 0) {
        if (iconv(conv.Get(), &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            return false;
        // A character BIG5-HKSCS lacks: whatever is held back comes first, then the mark.
        flush();
        const size_t skip = Gb18030CharLength(reinterpret_cast<unsigned char*>(in), inLeft);
        in += skip;
        inLeft -= skip;
        if (outLeft == 0)
            return false;
        *outPtr++ = '?';
        --outLeft;
    }
    flush();
    const size_t produced = result.size() - outLeft;
    // No BIG5-HKSCS character is longer than its GB18030 form; the text is never written
    // past its terminating NUL all the same.
    if (produced > length)
        return false;
    std::memcpy(text, result.data(), produced);
    text[produced] = '\0';
    return true;
}

std::string TruncateGb18030(const std::string& text, size_t maxBytes)
{
    size_t pos = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    while (pos < text.size()) {
        const size_t next = pos + Gb18030CharLength(data + pos, text.size() - pos);
        if (next > maxBytes)
            break;
        pos = next;
    }
    return text.substr(0, pos);
}

std::string TruncateUtf8(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    size_t end = maxBytes;
    // Step back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace glyphrec
