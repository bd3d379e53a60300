#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace glyphrec {

// Messages between the engine library and its helper process. Both sides are built from the
// same source, so the encoding only needs to be unambiguous and bounds-checked.
enum MessageType : uint32_t {
    kRecognizeRequest = 1,
    kRecognizeReply = 2,
    kErrorReply = 3,
    // Follows every kRecognizeReply: the words of the same recognition with their boxes.
    kWordsReply = 4,
    // A RecognizeRequest without a picture: load its language data now, so that the
    // pictures that follow find it loaded. Never answered; a failure to load is told by the
    // recognition that follows, which tries again.
    kLoadRequest = 5
};

// Bits of RecognizeRequest::flags.
enum RequestFlag : uint32_t {
    kFlagDetectOrientation = 1,
    kFlagRemoveUnderlines = 2,
    kFlagStraightenPage = 4, // find a turned page on a dark desk and straighten it first
    kFlagRetryAsBlock = 8,   // read an automatic layout's poor result again as one block
    kFlagRemoveRules = 16,   // whiten the rules of tables and frames before reading
    kFlagEnlargeSmallPrint = 32 // read small print from an enlarged copy
};

struct RecognizeRequest {
    std::string dataPath;
    std::string languages; // Tesseract language names joined by '+'
    std::vector<std::pair<std::string, std::string>> variables;
    uint32_t pageSegMode = 3;
    uint32_t flags = 0;
    uint32_t resolution = 300;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // width * height bytes, rows from the top
};

struct RecognizedLine {
    uint32_t kind = 0; // 0 text line, 1 paragraph break
    std::string text;  // UTF-8
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    float confidence = 0;
    uint32_t wordCount = 0;
};

struct RecognizedWord {
    std::string text; // UTF-8
    int32_t left = 0, top = 0, right = 0, bottom = 0; // inclusive, in the request's picture
    float confidence = 0;
    int32_t lineIndex = 0; // position of the word's line among the text lines of the reply
    // The word as it stands on its line, turned with it: a rectangle whose lower edge runs
    // from (baseX0, baseY0) to (baseX1, baseY1) along the line's slant, at the bottom of the
    // word's lowest glyph, and which reaches `height` pixels above that edge at right angles.
    // Pixel edges in the request's picture (pixel x spans x .. x + 1). height 0: none known.
    float baseX0 = 0, baseY0 = 0, baseX1 = 0, baseY1 = 0, height = 0;
};

struct ErrorReply {
    uint32_t code = 0;
    std::string message;
};

std::vector<uint8_t> Encode(const RecognizeRequest& request);
std::vector<uint8_t> Encode(const std::vector<RecognizedLine>& lines);
std::vector<uint8_t> Encode(const ErrorReply& error);
std::vector<uint8_t> Encode(const std::vector<RecognizedWord>& words);

bool Decode(const std::vector<uint8_t>& payload, RecognizeRequest& request);
bool Decode(const std::vector<uint8_t>& payload, std::vector<RecognizedLine>& lines);
bool Decode(const std::vector<uint8_t>& payload, ErrorReply& error);
bool Decode(const std::vector<uint8_t>& payload, std::vector<RecognizedWord>& words);

} // namespace glyphrec
