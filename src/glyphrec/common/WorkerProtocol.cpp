/*
 * Turns requests, recognised lines, words and errors into flat byte payloads and back. Each Encode
 * appends fields to a CWireWriter, and the matching Decode pulls them through a CWireReader in the
 * same order. Nothing in the bytes names a field or a type, so both functions of a pair must
 * change together. A Decode returns false when bytes run short, a count is implausible or bytes
 * are left over, and its output may then be partly overwritten.
 */
#include "WorkerProtocol.h"

#include <cstring>

namespace glyphrec {

namespace {

// Integers go out low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
class CWireWriter {
public:
    void U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void F32(float value)
    {
        // The float travels as its bit pattern, so it arrives exactly: 1.0f is 0x3F800000, sent as
        // 00 00 80 3F.
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    void Str(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    std::vector<uint8_t> bytes;
};

// Keeps pos <= data.size(): each read checks the remaining bytes before it advances. The
// subtraction in those checks therefore cannot wrap, as pos + size could with a huge size.
class CWireReader {
public:
    explicit CWireReader(const std::vector<uint8_t>& payload) : data(payload) {}

    bool U32(uint32_t& value)
    {
        if (data.size() - pos < 4)
            return false;
        value = 0;
        // The cast comes before the shift because a byte promotes to signed int, where a value of
        // 0x80 or more shifted by 24 would reach the sign bit.
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(data[pos + i]) << (8 * i);
        pos += 4;
        return true;
    }
    bool I32(int32_t& value)
    {
        uint32_t raw;
        if (!U32(raw))
            return false;
        value = static_cast<int32_t>(raw);
        return true;
    }
    bool F32(float& value)
    {
        uint32_t raw;
        if (!U32(raw))
            return false;
        std::memcpy(&value, &raw, sizeof value);
        return true;
    }
    bool Str(std::string& text)
    {
        uint32_t size;
        // U32 runs first and moves pos past the prefix, so the remainder compared here is what
        // follows the length.
        if (!U32(size) || data.size() - pos < size)
            return false;
        text.assign(reinterpret_cast<const char*>(data.data() + pos), size);
        pos += size;
        return true;
    }
    bool Bytes(std::vector<uint8_t>& out, size_t size)
    {
        if (data.size() - pos < size)
            return false;
        out.assign(data.begin() + static_cast<std::ptrdiff_t>(pos),
                   data.begin() + static_cast<std::ptrdiff_t>(pos + size));
        pos += size;
        return true;
    }
    bool AtEnd() const { return pos == data.size(); }

private:
    // A reference, not a copy: the payload must outlive the reader.
    const std::vector<uint8_t>& data;
    size_t pos = 0;
};

} // namespace

std::vector<uint8_t> Encode(const RecognizeRequest& request)
{
    CWireWriter w;
    w.Str(request.dataPath);
    w.Str(request.languages);
    w.U32(static_cast<uint32_t>(request.variables.size()));
    for (const auto& [name, value] : request.variables) {
        w.Str(name);
        w.Str(value);
    }
    w.U32(request.pageSegMode);
    w.U32(request.flags);
    w.U32(request.resolution);
    w.U32(request.width);
    w.U32(request.height);
    w.bytes.reserve(w.bytes.size() + request.pixels.size());
    // The pixels carry no length of their own; Decode derives it from width and height, so
    // pixels.size() must equal their product.
    w.bytes.insert(w.bytes.end(), request.pixels.begin(), request.pixels.end());
    // A member of a local is not moved implicitly on return; without std::move the whole buffer
    // would be copied.
    return std::move(w.bytes);
}

bool Decode(const std::vector<uint8_t>& payload, RecognizeRequest& request)
{
    CWireReader r(payload);
    uint32_t count = 0;
    if (!r.Str(request.dataPath) || !r.Str(request.languages) || !r.U32(count))
        return false;
    // Bounds the loop before any variable is read; exactly 1000 still passes.
    if (count > 1000)
        return false;
    request.variables.clear();
    for (uint32_t i = 0; i < count; ++i) {
        std::string name, value;
        if (!r.Str(name) || !r.Str(value))
            return false;
        request.variables.emplace_back(std::move(name), std::move(value));
    }
    if (!r.U32(request.pageSegMode) || !r.U32(request.flags) || !r.U32(request.resolution) ||
        !r.U32(request.width) || !r.U32(request.height))
        return false;
    // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32. The check against the
    // payload size also keeps the later cast to size_t lossless.
    const uint64_t size = uint64_t{request.width} * request.height;
    if (size > payload.size())
        return false;
    // A 3 x 2 picture needs exactly 6 bytes here: with 5 Bytes fails, with 7 AtEnd does.
    return r.Bytes(request.pixels, static_cast<size_t>(size)) && r.AtEnd();
}

std::vector<uint8_t> Encode(const std::vector<RecognizedLine>& lines)
{
    CWireWriter w;
    w.U32(static_cast<uint32_t>(lines.size()));
    for (const RecognizedLine& line : lines) {
        w.U32(line.kind);
        w.Str(line.text);
        w.I32(line.left);
        w.I32(line.top);
        w.I32(line.right);
        w.I32(line.bottom);
        w.F32(line.confidence);
        w.U32(line.wordCount);
    }
    return std::move(w.bytes);
}

bool Decode(const std::vector<uint8_t>& payload, std::vector<RecognizedLine>& lines)
{
    CWireReader r(payload);
    uint32_t count = 0;
    // Each encoded line takes at least 32 bytes, so a count above the payload's byte size cannot
    // be genuine. Refusing it here keeps a corrupt count from driving the reserve below.
    if (!r.U32(count) || count > payload.size())
        return false;
    lines.clear();
    lines.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        RecognizedLine line;
        if (!r.U32(line.kind) || !r.Str(line.text) || !r.I32(line.left) || !r.I32(line.top) ||
            !r.I32(line.right) || !r.I32(line.bottom) || !r.F32(line.confidence) ||
            !r.U32(line.wordCount))
            return false;
        lines.push_back(std::move(line));
    }
    return r.AtEnd();
}

std::vector<uint8_t> Encode(const ErrorReply& error)
{
    CWireWriter w;
    w.U32(error.code);
    w.Str(error.message);
    return std::move(w.bytes);
}

bool Decode(const std::vector<uint8_t>& payload, ErrorReply& error)
{
    CWireReader r(payload);
    return r.U32(error.code) && r.Str(error.message) && r.AtEnd();
}

std::vector<uint8_t> Encode(const std::vector<RecognizedWord>& words)
{
    CWireWriter w;
    w.U32(static_cast<uint32_t>(words.size()));
    for (const RecognizedWord& word : words) {
        w.Str(word.text);
        w.I32(word.left);
        w.I32(word.top);
        w.I32(word.right);
        w.I32(word.bottom);
        w.F32(word.confidence);
        w.I32(word.lineIndex);
        // This order is part of the format: Decode reads the four baseline coordinates and then
        // the height.
        for (const float v : {word.baseX0, word.baseY0, word.baseX1, word.baseY1, word.height})
            w.F32(v);
    }
    return std::move(w.bytes);
}

bool Decode(const std::vector<uint8_t>& payload, std::vector<RecognizedWord>& words)
{
    CWireReader r(payload);
    uint32_t count = 0;
    // Same bound as for lines; a word takes at least 48 bytes, even with empty text.
    if (!r.U32(count) || count > payload.size())
        return false;
    words.clear();
    words.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        RecognizedWord word;
        if (!r.Str(word.text) || !r.I32(word.left) || !r.I32(word.top) || !r.I32(word.right) ||
            !r.I32(word.bottom) || !r.F32(word.confidence) || !r.I32(word.lineIndex) ||
            !r.F32(word.baseX0) || !r.F32(word.baseY0) || !r.F32(word.baseX1) || !r.F32(word.baseY1) ||
            !r.F32(word.height))
            return false;
        words.push_back(std::move(word));
    }
    return r.AtEnd();
}

} // namespace glyphrec
