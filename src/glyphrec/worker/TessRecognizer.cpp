/*
 * Turns a grey picture into lines and words of text with Tesseract. Recognize makes sure the
 * engine holds the request's language data, copies the pixels into a Leptonica picture, cleans,
 * straightens and enlarges it as the flags ask, then hands it to RecognizeAs. That method runs one
 * reading and takes the boxes back through the enlargement and the straightening to the caller's
 * picture. A poor automatic layout may be read again as one block, and the higher score wins. Each
 * reading overwrites the words member, so words and lines must be kept or replaced together.
 */
#include "TessRecognizer.h"

#include "../glyphrec.h"
#include "LeptHandle.h"
#include "LineWords.h"
#include "PageStraightening.h"
#include "ReadingPreparation.h"
#include "TextCleanup.h"
#include "UnderlineRemoval.h"

#include <cmath>
#include <cstring>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace glyphrec {

namespace {

// Joins folder, languages and name=value pairs with line ends into one string to compare. The
// order of the variables counts: the same ones in another order give another key and a reload.
std::string LoadKey(const RecognizeRequest& request)
{
    std::string key = request.dataPath + '\n' + request.languages;
    for (const auto& [name, value] : request.variables)
        key += '\n' + name + '=' + value;
    return key;
}

// The caller owns the returned picture and must destroy it; null means it could not be allocated.
Pix* MakeGreyPix(const RecognizeRequest& request)
{
    Pix* pix = pixCreate(static_cast<l_int32>(request.width), static_cast<l_int32>(request.height), 8);
    if (!pix)
        return nullptr;
    const int wpl = pixGetWpl(pix);
    l_uint32* data = pixGetData(pix);
    // The request's rows are packed at width bytes, while Leptonica pads a row to whole 32-bit
    // words: 10 pixels take 3 words, 12 bytes. Widening y first keeps the offset from wrapping at
    // 32 bits.
    for (uint32_t y = 0; y < request.height; ++y)
        RowToPix(request.pixels.data() + size_t{y} * request.width, data + y * wpl, static_cast<int>(request.width));
    pixSetResolution(pix, static_cast<l_int32>(request.resolution),
                     static_cast<l_int32>(request.resolution));
    return pix;
}

// Counts UTF-8 lead bytes, skipping continuation bytes (binary 10xxxxxx) and spaces: "é a" is four
// bytes but two characters.
size_t CountCharacters(const std::string& text)
{
    size_t characters = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80 && c != ' ')
            ++characters;
    return characters;
}

// An automatic layout that may have gone wrong: a mean confidence well below that of a page
// read cleanly, or a good share of lines that are mere fragments of one or two characters.
bool ReadsPoorly(const std::vector<RecognizedLine>& lines, int confidence)
{
    constexpr int kPoorConfidence = 80;
    int textLines = 0, fragments = 0;
    for (const RecognizedLine& line : lines) {
        // Paragraph separators, which RecognizeAs adds with kind 1, are not text and must not
        // dilute the share of fragments.
        if (line.kind != 0)
            continue;
        ++textLines;
        if (CountCharacters(line.text) <= 2)
            ++fragments;
    }
    // A page without text lines does not count as poor, so it is not read a second time.
    if (textLines == 0)
        return false;
    // The share must exceed a quarter: of 8 lines, 2 fragments pass (8 > 8 is false) and 3 do not
    // (12 > 8).
    return confidence < kPoorConfidence || fragments * 4 > textLines;
}

// How much text a reading found, and how surely: characters weighted by the square of their
// line's confidence, so that more text read well wins over little text or much guessing.
double ReadingScore(const std::vector<RecognizedLine>& lines)
{
    // For example, 100 characters at confidence 90 score 81, while 150 at confidence 60 score only
    // 54.
    double score = 0.0;
    for (const RecognizedLine& line : lines)
        if (line.kind == 0)
            score += double(CountCharacters(line.text)) * (line.confidence / 100.0) * (line.confidence / 100.0);
    return score;
}

uint32_t CountWords(const std::string& text)
{
    uint32_t words = 0;
    bool inWord = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\t';
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

} // namespace

CTessRecognizer::CTessRecognizer() = default;

// Defined here because the header only declares TessBaseAPI, and destroying the unique_ptr needs
// the complete type.
CTessRecognizer::~CTessRecognizer()
{
    if (api)
        api->End();
}

bool CTessRecognizer::EnsureLoaded(const RecognizeRequest& request, ErrorReply& error)
{
    const std::string key = LoadKey(request);
    if (api && key == loadedKey)
        return true;
    if (api)
        api->End();
    api = std::make_unique<tesseract::TessBaseAPI>();
    // Forgotten before Init and set again only after it succeeds, so the key never names data that
    // failed to load.
    loadedKey.clear();

    std::vector<std::string> names, values;
    for (const auto& [name, value] : request.variables) {
        names.push_back(name);
        values.push_back(value);
    }
    if (api->Init(request.dataPath.c_str(), request.languages.c_str(), tesseract::OEM_DEFAULT,
                  nullptr, 0, &names, &values, false) != 0) {
        api.reset();
        error = {GR_ERR_DATA, "Cannot load the language data \"" + request.languages +
                                  "\" from the folder " + request.dataPath +
                                  ": a language file is missing, unreadable or damaged."};
        return false;
    }
    loadedKey = key;
    return true;
}

// The error is dropped, but a failed load leaves no engine behind, so a later Recognize tries
// again and reports it.
bool CTessRecognizer::Load(const RecognizeRequest& request)
{
    ErrorReply ignored;
    return EnsureLoaded(request, ignored);
}

bool CTessRecognizer::Recognize(const RecognizeRequest& request,
                                std::vector<RecognizedLine>& lines, ErrorReply& error)
{
    lines.clear();
    words.clear();
    if (!EnsureLoaded(request, error))
        return false;

    Pix* pix = MakeGreyPix(request);
    if (!pix) {
        error = {GR_ERR_MEMORY, "Not enough memory for a picture of " +
                                    std::to_string(request.width) + " x " +
                                    std::to_string(request.height) + " pixels."};
        return false;
    }
    if (request.flags & kFlagRemoveUnderlines)
        RemoveUnderlines(pix);
    PageGeometry geometry;
    bool straightened = false;
    if (request.flags & kFlagStraightenPage) {
        if (Pix* page = StraightenPage(pix, geometry)) {
            pixDestroy(&pix);
            pix = page;
            straightened = true;
        }
    }
    double scale = 1.0;
    if (request.flags & (kFlagRemoveRules | kFlagEnlargeSmallPrint)) {
        // Measured once, before the rules are whitened; both the rule removal and the enlargement
        // work from this height.
        const int glyphHeight = MedianGlyphHeight(pix);
        if (request.flags & kFlagRemoveRules)
            RemoveRules(pix, glyphHeight);
        if (request.flags & kFlagEnlargeSmallPrint)
            scale = ReadingScale(glyphHeight, int(pixGetWidth(pix)), int(pixGetHeight(pix)));
        if (scale != 1.0) {
            // Without the memory for the enlarged copy the picture is read at its own size.
            if (Pix* enlarged = pixScaleGrayLI(pix, float(scale), float(scale))) {
                pixDestroy(&pix);
                pix = enlarged;
            } else {
                scale = 1.0;
            }
        }
    }
    // The resolution grows with the picture, so the print keeps its physical size: glyphs 9 pixels
    // high give scale 2, and 300 dpi becomes 600.
    const uint32_t resolution = uint32_t(std::lround(request.resolution * scale));

    tesseract::PageSegMode mode = static_cast<tesseract::PageSegMode>(request.pageSegMode);
    // Orientation detection overrides the requested layout, which also rules out the retry below,
    // as that needs PSM_AUTO.
    if (request.flags & kFlagDetectOrientation)
        mode = tesseract::PSM_AUTO_OSD;
    const Placement placement{scale, straightened, geometry, static_cast<int>(request.width),
                              static_cast<int>(request.height)};
    int confidence = 0;
    if (!RecognizeAs(pix, mode, resolution, placement, lines, confidence)) {
        pixDestroy(&pix);
        error = {GR_ERR_RECOGNITION, "The recognition of the picture failed."};
        return false;
    }
    if ((request.flags & kFlagRetryAsBlock) && mode == tesseract::PSM_AUTO && ReadsPoorly(lines, confidence)) {
        std::vector<RecognizedLine> block;
        // RecognizeAs clears the words member, so the first reading's words are set aside and put
        // back if the block reading fails or does not score higher. A tie keeps the first reading.
        std::vector<RecognizedWord> firstWords = std::move(words);
        int blockConfidence = 0;
        if (RecognizeAs(pix, tesseract::PSM_SINGLE_BLOCK, resolution, placement, block,
                        blockConfidence) &&
            ReadingScore(block) > ReadingScore(lines))
            lines = std::move(block);
        else
            words = std::move(firstWords);
    }
    pixDestroy(&pix);
    return true;
}

bool CTessRecognizer::RecognizeAs(Pix* pix, int pageSegMode, uint32_t resolution,
                                  const Placement& placement, std::vector<RecognizedLine>& lines,
                                  int& confidence)
{
    lines.clear();
    words.clear();
    api->SetPageSegMode(static_cast<tesseract::PageSegMode>(pageSegMode));
    api->SetImage(pix);
    // Must follow SetImage, since the resolution applies to the image already set.
    api->SetSourceResolution(static_cast<int>(resolution));
    if (api->Recognize(nullptr) != 0) {
        api->Clear();
        return false;
    }
    confidence = api->MeanTextConf();

    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    const auto level = tesseract::RIL_TEXTLINE;
    int textLines = 0;
    if (it && !it->Empty(level)) {
        do {
            // In a do-while loop, continue jumps to the condition, so a skipped line still
            // advances the iterator.
            if (it->Empty(level))
                continue;
            std::unique_ptr<char[]> raw(it->GetUTF8Text(level));
            if (!raw)
                continue;
            RecognizedLine line;
            line.text = RemoveSpacesBetweenIdeographs(TrimLineEnd(raw.get()));
            if (line.text.find_first_not_of(" \t") == std::string::npos)
                continue;
            // The separator goes between paragraphs, not before the first: two paragraphs of two
            // lines give five entries.
            if (it->IsAtBeginningOf(tesseract::RIL_PARA) && !lines.empty())
                lines.push_back(RecognizedLine{1, {}, 0, 0, 0, 0, 0, 0});
            int left = 0, top = 0, right = 0, bottom = 0;
            it->BoundingBox(level, &left, &top, &right, &bottom);
            // The enlargement came last, so it is undone first. At scale 2, edges 41 and 99 become
            // 20 and 50; the right edge is then stored as 49, the last pixel inside.
            UnscaleBox(placement.scale, left, top, right, bottom);
            line.left = left;
            line.top = top;
            line.right = right - 1;
            line.bottom = bottom - 1;
            if (placement.straightened)
                MapBoxToOriginal(placement.geometry, placement.width, placement.height, line.left,
                                 line.top, line.right, line.bottom);
            line.confidence = it->Confidence(level);
            line.wordCount = CountWords(line.text);
            lines.push_back(std::move(line));
            // textLines numbers the text lines alone, so it falls behind the index in lines once a
            // separator has been added.
            AppendLineWords(*it, textLines++, placement.scale, placement.straightened, placement.geometry,
                            placement.width, placement.height, words);
        } while (it->Next(level));
    }
    // The iterator points into results the engine holds, so it must go before Clear frees them.
    // The language data stays loaded.
    it.reset();
    api->Clear();
    return true;
}

} // namespace glyphrec
