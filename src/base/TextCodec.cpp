#include "base/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

const char* CharsetOf(unsigned codePage) {
    switch (codePage) {
    case CodePage::SimplifiedChinese: return "GB18030";
    case CodePage::TraditionalChinese: return "BIG5-HKSCS";
    default: return nullptr; // UTF-8, done by Qt
    }
}

// A conversion descriptor that is closed again on every path.
class CIconv {
public:
    CIconv(const char* to, const char* from) : handle(::iconv_open(to, from)) {}
    ~CIconv() {
        if (IsOpen())
            ::iconv_close(handle);
    }
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    bool IsOpen() const { return handle != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `input`; an input sequence that cannot be converted is skipped by
    // `skip(position)` bytes and `replacement` (already in the target charset) is written
    // instead.
    template <typename SkipFn>
    QByteArray Convert(const QByteArray& input, SkipFn skip, const QByteArray& replacement) {
        QByteArray output;
        output.resize(input.size() * 2 + 16);
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        char* out = output.data();
        size_t outLeft = static_cast<size_t>(output.size());
        auto grow = [&] {
            const qsizetype used = out - output.data();
            output.resize(output.size() * 2 + 16);
            out = output.data() + used;
            outLeft = static_cast<size_t>(output.size() - used);
        };
        while (inLeft > 0) {
            if (::iconv(handle, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG) {
                grow();
            } else if (errno == EILSEQ || errno == EINVAL) {
                const size_t step = std::min(inLeft, skip(in, inLeft));
                in += step;
                inLeft -= step;
                while (outLeft < static_cast<size_t>(replacement.size()))
                    grow();
                memcpy(out, replacement.constData(), static_cast<size_t>(replacement.size()));
                out += replacement.size();
                outLeft -= static_cast<size_t>(replacement.size());
            } else {
                break;
            }
        }
        // Flush any shift state.
        while (::iconv(handle, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1) && errno == E2BIG)
            grow();
        output.resize(out - output.data());
        return output;
    }

private:
    iconv_t handle;
};

} // namespace

QByteArray ToAnsi(const QString& text, unsigned codePage) {
    const char* charset = CharsetOf(codePage);
    if (!charset)
        return text.toUtf8();
    CIconv converter(charset, "UTF-16LE");
    if (!converter.IsOpen())
        return text.toUtf8();
    // Lone surrogates cannot be converted: replace them first so that every input step is a
    // whole UTF-16 unit or pair.
    QString clean = text;
    for (qsizetype i = 0; i < clean.size(); ++i) {
        const QChar c = clean[i];
        if (c.isHighSurrogate() && i + 1 < clean.size() && clean[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            clean[i] = u'?';
        }
    }
    const QByteArray utf16(reinterpret_cast<const char*>(clean.utf16()), clean.size() * 2);
    // An unconvertible character is skipped whole: one unit, or two for a surrogate pair.
    auto skipCodePoint = [](const char* at, size_t left) -> size_t {
        const auto high = static_cast<unsigned char>(at[1]);
        return (left >= 4 && high >= 0xD8 && high <= 0xDB) ? 4 : 2;
    };
    return converter.Convert(utf16, skipCodePoint, QByteArrayLiteral("?"));
}

QString FromAnsi(const QByteArray& text, unsigned codePage) {
    const char* charset = CharsetOf(codePage);
    if (!charset)
        return QString::fromUtf8(text);
    CIconv converter("UTF-16LE", charset);
    if (!converter.IsOpen())
        return QString::fromUtf8(text);
    const QByteArray utf16 = converter.Convert(text, [](const char*, size_t) -> size_t { return 1; },
                                               QByteArrayLiteral("\xFD\xFF"));
    return QString(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
}
