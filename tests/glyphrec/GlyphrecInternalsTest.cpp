/*
 * Checks the pieces around a recognition one at a time, from text conversion and configuration to
 * worker messages and machine limits, without running a recognition. Text goes from UTF-8 to
 * GB18030, is converted in place as a caller's buffer would be, and is read back with iconv
 * directly, so the library is not measured against itself. Messages are encoded, decoded and also
 * cut short, to show that damaged input is refused. The machine limits are read below a folder the
 * test makes, so the results do not depend on the computer. Each test builds its own objects, so
 * the order they run in does not matter.
 */
#include "common/WorkerProtocol.h"
#include "lib/CodePage.h"
#include "lib/EngineConfig.h"
#include "lib/LanguageData.h"
#include "lib/MachineLimits.h"
#include "lib/ResultList.h"
#include "worker/TextCleanup.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iconv.h>
#include <vector>

using namespace glyphrec;

namespace {

// Converts a whole text in one call. A conversion that stops early returns what was written up to
// there, so the comparison in the calling test fails instead of passing unnoticed.
std::string Iconv(const std::string& text, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    // Four bytes out for each byte in covers the encodings used here, and the extra four keep the
    // buffer non-empty for an empty text.
    std::string out(text.size() * 4 + 4, '\0');
    // iconv takes a non-const pointer to its input but only moves the pointer, so the caller's
    // text stays unchanged.
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size(), outLeft = out.size();
    char* o = out.data();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // iconv counts outLeft down as it writes, so the difference is the number of bytes produced.
    // Without this cut the zero filling would stay in the string and no comparison could match.
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

// ConvertInPlace gets only a pointer, so the room it may use is the text and its terminator. Mode
// 1 leaves the GB18030 text as it is, and mode 2 turns it into Big5, which must fit in the same
// bytes.
TEST(GlyphrecCodePage, TextKeepsEveryCharacterAndNeverGrowsInPlace)
{
    // The scripts are chosen for their GB18030 lengths: ASCII takes one byte, Chinese characters
    // two, and Hangul and the emoji four. The empty sample leaves nothing but the terminator to
    // work on.
    const std::string samples[] = {
        "plain ASCII", "Größe, Straße, Köln", "文字识别", "繁體中文測試", "日本語のテキスト",
        "한국어 문장", "Zażółć gęślą jaźń", "", "emoji \xF0\x9F\x98\x80 end",
    };
    for (const std::string& utf8 : samples) {
        SCOPED_TRACE(utf8);
        std::string gb;
        ASSERT_TRUE(Utf8ToGb18030(utf8, gb));
        EXPECT_EQ(Iconv(gb, "UTF-8", "GB18030"), utf8); // mode 1 loses nothing
        for (int mode : {1, 2}) {
            // "plain ASCII" has 11 bytes, so its terminator is at index 11 and the guard at index
            // 12. A converter that writes one byte too many hits the guard.
            std::vector<char> buffer(gb.begin(), gb.end());
            buffer.push_back('\0');
            buffer.push_back('X'); // a guard byte that must stay untouched
            ASSERT_TRUE(ConvertInPlace(buffer.data(), mode));
            EXPECT_EQ(buffer.back(), 'X');
            // The length alone would miss a stray write behind the terminator, and the guard alone
            // would miss a lost terminator, so both are checked.
            EXPECT_LE(std::strlen(buffer.data()), gb.size());
            if (mode == 1) {
                EXPECT_EQ(std::string(buffer.data()), gb);
            }
        }
    }
    std::string gb;
    ASSERT_TRUE(Utf8ToGb18030("繁體中文 text", gb));
    std::vector<char> buffer(gb.begin(), gb.end());
    buffer.push_back('\0');
    ASSERT_TRUE(ConvertInPlace(buffer.data(), 2));
    // The buffer is passed as a C string, so the read-back also depends on the terminator being
    // moved to the end of the new text.
    EXPECT_EQ(Iconv(buffer.data(), "UTF-8", "BIG5-HKSCS"), "繁體中文 text");
    // Characters Big5 lacks become '?' rather than garbage.
    ASSERT_TRUE(Utf8ToGb18030("a\xF0\x9F\x98\x80" "b", gb));
    buffer.assign(gb.begin(), gb.end());
    buffer.push_back('\0');
    ASSERT_TRUE(ConvertInPlace(buffer.data(), 2));
    // Six GB18030 bytes, 1 + 4 + 1, become three: the emoji gives one '?' as a character, not one
    // for each of its four bytes.
    EXPECT_STREQ(buffer.data(), "a?b");
    // The buffer still holds the valid text "a?b", so it is the unknown mode alone that causes the
    // refusal.
    EXPECT_FALSE(ConvertInPlace(buffer.data(), 3));
    EXPECT_FALSE(ConvertInPlace(nullptr, 1));
}

// BIG5-HKSCS has "ê" and "Ê" (0x88A7, 0x8866) but iconv holds them back, waiting for a
// combining mark that would make them another character; a text converted piecemeal or never
// flushed loses them. Whole texts, in every position, and the pairs with the marks.
TEST(GlyphrecCodePage, Big5KeepsCharactersHeldForACombiningMark)
{
    // A letter at the very end comes out only through a final flush, while one before a Chinese
    // character, a line feed or a second letter must come out ahead of it. \xCC\x84 and \xCC\x8C
    // are the combining macron and caron, which join the held letter into a single Big5 character.
    const std::string cases[] = {
        "\xC3\xAA", "\xC3\x8A", "t\xC3\xAAte", "F\xC3\x8AT\xC3\x8A", "\xC3\xAA\xC3\xAA\xC3\x8A",
        "\xC3\xAA\xE4\xB8\xAD", "\xC3\xAA\n", "\xC3\xAA\xCC\x84", "\xC3\x8A\xCC\x8C x",
        "\xC3\xAA\xF0\x9F\x98\x80",
    };
    for (const std::string& utf8 : cases) {
        SCOPED_TRACE(utf8);
        std::string gb;
        ASSERT_TRUE(Utf8ToGb18030(utf8, gb));
        std::vector<char> buffer(gb.begin(), gb.end());
        buffer.push_back('\0');
        buffer.push_back('X');
        ASSERT_TRUE(ConvertInPlace(buffer.data(), 2));
        EXPECT_EQ(buffer.back(), 'X');
        const std::string back = Iconv(buffer.data(), "UTF-8", "BIG5-HKSCS");
        // 0xF0 starts a four-byte UTF-8 sequence, and among these cases only the emoji has one.
        // There the held letter must still be written before the '?' that replaces the emoji.
        if (utf8.find("\xF0") == std::string::npos) {
            EXPECT_EQ(back, utf8);
        } else {
            EXPECT_EQ(back, "\xC3\xAA?"); // the emoji alone has no BIG5 form
        }
    }
}

TEST(GlyphrecCodePage, TruncationKeepsWholeCharacters)
{
    std::string gb;
    ASSERT_TRUE(Utf8ToGb18030("ab文字\xF0\x9F\x98\x80", gb)); // 1+1+2+2+4 bytes
    // With room for 3 bytes, the third would be the first half of a two-byte character, so the cut
    // moves back to 2. With room for 9, the emoji in bytes 7 to 10 does not fit and 6 bytes stay.
    EXPECT_EQ(TruncateGb18030(gb, 3), "ab");
    EXPECT_EQ(TruncateGb18030(gb, 6).size(), 6u);
    EXPECT_EQ(TruncateGb18030(gb, 9).size(), 6u);
    EXPECT_EQ(TruncateGb18030(gb, 10), gb);

    const std::string utf8 = "ab\u6587\u5b57\U0001F600"; // 1+1+3+3+4 bytes
    // The characters end after bytes 1, 2, 5, 8 and 12, and each cut falls on the last end that
    // fits. Room 4 therefore keeps 2 bytes and room 11 keeps 8, while a room beyond the length
    // keeps the whole text.
    const struct {
        size_t room;
        size_t kept;
    } cases[] = {{0, 0}, {2, 2}, {4, 2}, {5, 5}, {7, 5}, {8, 8}, {11, 8}, {12, 12}, {40, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(TruncateUtf8(utf8, c.room), utf8.substr(0, c.kept)) << c.room;
}

TEST(GlyphrecConfig, LanguagesPerModeAndUiLanguage)
{
    EngineConfig config;
    std::string error;
    // The text starts with a UTF-8 byte order mark, which must be skipped or the first line would
    // not be recognised as a comment.
    ASSERT_TRUE(ParseEngineConfig("\xEF\xBB\xBF# comment\n"
                                  "languages.en = eng\n"
                                  "languages.ger = deu+eng  # trailing comment\n"
                                  "mode2.languages = eng+fra\n"
                                  "mode2.layout = sparse\n"
                                  "timeout = 5\n"
                                  "tesseract.preserve_interword_spaces = 1\n",
                                  config, error))
        << error;
    EXPECT_EQ(config.LanguagesFor(1, "ger"), "deu+eng");
    EXPECT_EQ(config.LanguagesFor(1, "GER"), "deu+eng");
    // An unconfigured code still gets a language to read with. KnowsUiLanguage below tells such a
    // fallback apart from a code that has its own entry.
    EXPECT_EQ(config.LanguagesFor(1, "xx"), "eng");
    EXPECT_TRUE(config.KnowsUiLanguage("GER"));
    EXPECT_FALSE(config.KnowsUiLanguage("xx"));
    EXPECT_FALSE(config.KnowsUiLanguage(""));
    // A list set for a mode takes the place of the interface language's own list, so "ger" no
    // longer brings in deu here.
    EXPECT_EQ(config.LanguagesFor(2, "ger"), "eng+fra");
    // The array counts from 0, so index 1 belongs to mode 2. The value 11 is what "sparse" is
    // stored as.
    EXPECT_EQ(config.modePageSegMode[1], 11);
    EXPECT_EQ(config.timeoutSeconds, 5);
    ASSERT_EQ(config.variables.size(), 1u);
    // The "tesseract." prefix marks the line as an engine variable and is removed before the name
    // is stored.
    EXPECT_EQ(config.variables[0].first, "preserve_interword_spaces");
}

// The word "ui" in a mode's list stands for the list of the current interface language and is
// expanded when the languages are asked for, so one configuration serves them all.
TEST(GlyphrecConfig, ModeListsMayNameTheUiLanguages)
{
    EngineConfig config;
    std::string error;
    ASSERT_TRUE(ParseEngineConfig("languages.en = eng\n"
                                  "languages.ger = deu+eng\n"
                                  "languages.cht = chi_tra+eng\n"
                                  "mode1.languages = ui\n"
                                  "mode2.languages = chi_tra+ui\n",
                                  config, error))
        << error;
    // For mode 2 and "cht", chi_tra+ui expands to chi_tra+chi_tra+eng, and the repeat is dropped
    // with the first place kept. "xx" has no entry, so "ui" becomes the fallback eng.
    const struct {
        int mode;
        const char* ui;
        const char* languages;
    } cases[] = {
        {2, "en", "chi_tra+eng"}, {2, "ger", "chi_tra+deu+eng"}, {2, "cht", "chi_tra+eng"}, // read once
        {2, "xx", "chi_tra+eng"}, {1, "ger", "deu+eng"},         {1, "cht", "chi_tra+eng"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config.LanguagesFor(c.mode, c.ui), c.languages) << c.mode << " " << c.ui;

    // The shipped file: the traditional-Chinese commands read traditional Chinese whatever
    // the interface language.
    EngineConfig shipped;
    ASSERT_TRUE(LoadEngineConfig(std::string(GLYPHREC_SOURCE_DIR) + "/Tracer_pc.cfg", shipped, error)) << error;
    for (const char* ui : {"en", "ch", "cht", "jp", "ger", "ko", "poli"}) {
        const std::string languages = shipped.LanguagesFor(2, ui);
        // A match at position 0 means that chi_tra comes first. The order matters because the
        // first language also selects a layout set per language.
        EXPECT_EQ(languages.rfind("chi_tra", 0), 0u) << ui << ": " << languages;
        // Takes the first language of the mode 1 list, the part before '+', or the whole list when
        // there is no '+', and requires it in the mode 2 list. The interface language is thus
        // still read beside traditional Chinese.
        EXPECT_NE(languages.find(shipped.LanguagesFor(1, ui).substr(0, shipped.LanguagesFor(1, ui).find('+'))),
                  std::string::npos)
            << ui << ": " << languages;
    }
}

// The time allowed is the base plus a share for each megapixel, cut at the timeout. Fractions of a
// megapixel count, and the result is in milliseconds although the settings are in seconds.
TEST(GlyphrecConfig, PictureTimeGrowsWithItsSizeUpToTheTimeout)
{
    EngineConfig config;
    std::string error;
    ASSERT_TRUE(ParseEngineConfig("timeout = 100\ntimeout.base = 20\ntimeout.per_megapixel = 10\n", config, error))
        << error;
    // 2592 x 1944 is 5,038,848 pixels, so at 10 seconds a megapixel it adds 50,388 ms to the base
    // of 20,000, with the fraction dropped. The largest picture would come to about 2,700 seconds
    // without the cap.
    const struct {
        int width, height;
        long long milliseconds;
    } cases[] = {
        {0, 0, 20000},         {100, 100, 20100},     {1000, 1000, 30000},
        {2592, 1944, 70388},   {4000, 3000, 100000},  {16383, 16383, 100000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config.PictureTimeout(c.width, c.height).count(), c.milliseconds) << c.width << " x " << c.height;
    EngineConfig defaults;
    EXPECT_EQ(defaults.PictureTimeout(1000, 1000).count(), 40000);
    // A base of zero is refused, as are a negative rate and a value that is not a number.
    for (const char* bad : {"timeout.base = 0\n", "timeout.per_megapixel = -1\n", "timeout.base = x\n"}) {
        EngineConfig rejected;
        EXPECT_FALSE(ParseEngineConfig(bad, rejected, error)) << bad;
    }
}

// A layout set for a language goes before the mode's own layout, and the mode's layout before the
// default. Only the first language of the list is looked up.
TEST(GlyphrecConfig, LayoutAndStraighteningPerModeAndLanguage)
{
    EngineConfig defaults;
    EXPECT_EQ(defaults.PageSegModeFor(1, "kor+eng"), 3);
    EXPECT_EQ(defaults.PageSegModeFor(2, "kor+eng"), 6);
    EngineConfig config;
    std::string error;
    ASSERT_TRUE(ParseEngineConfig("mode1.layout = auto\n"
                                  "mode2.layout = block\n"
                                  "mode1.layout.kor = block\n"
                                  "mode2.layout.chi_tra = column\n"
                                  "mode1.layout.jpn_vert = sparse\n"
                                  "mode1.straighten = no\n"
                                  "mode2.straighten = no\n",
                                  config, error))
        << error;
    // The layouts are stored as 3 for auto, 4 for column, 6 for block and 11 for sparse. "jpn+eng"
    // gets 3 because the entry is for jpn_vert, and "chi_tra+eng" gets 4 only in mode 2, where its
    // entry was made.
    const struct {
        int mode;
        const char* languages;
        int pageSegMode;
    } cases[] = {
        {1, "kor+eng", 6},     {1, "kor", 6},        {2, "kor+eng", 6},    // Korean: block in both
        {1, "eng+kor", 3},                                                 // only the first decides
        {1, "chi_tra+eng", 3}, {2, "chi_tra+eng", 4},                      // one mode only
        {1, "jpn_vert+jpn", 11}, {1, "jpn+eng", 3},                        // whole names, not prefixes
        {1, "deu+eng", 3},     {2, "deu+eng", 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(config.PageSegModeFor(c.mode, c.languages), c.pageSegMode) << c.mode << " " << c.languages;
    // Index 0 is mode 1 and index 1 is mode 2. Straightening is on unless the configuration turns
    // it off, as the defaults below show.
    EXPECT_FALSE(config.modeStraighten[0]);
    EXPECT_FALSE(config.modeStraighten[1]);
    EXPECT_TRUE(defaults.modeStraighten[0]);
    EXPECT_TRUE(defaults.modeStraighten[1]);
}

TEST(GlyphrecConfig, InvalidLinesAreRejectedWithTheirNumber)
{
    // Refused are language names that hold a path, an empty name between plus signs, numbers
    // outside their range and unknown keys or words. A layout key must name exactly one language,
    // so "kor+eng" is not accepted there, and mode 3 does not exist.
    const char* bad[] = {
        "novalue\n", "languages.en = ../secret\n", "languages.en = eng++deu\n",
        "mode1.layout = diagonal\n", "timeout = 0\n", "parallel = -1\n", "parallel = 65\n", "helper.memory = 0\n", "colour = blue\n",
        "mode1.languages = /etc/passwd\n", "mode1.layout.kor = upside\n", "mode2.layout.kor+eng = block\n",
        "mode1.layout. = block\n", "mode1.layout.../x = block\n", "mode3.layout.kor = block\n",
        "mode1.straighten = maybe\n", "mode2.straighten =\n",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EngineConfig config;
        std::string error;
        EXPECT_FALSE(ParseEngineConfig(std::string("\n") + text, config, error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST(GlyphrecConfig, LocaleNamesMapToUiLanguages)
{
    // Chinese needs the region as well as the language, since zh_CN and zh_TW lead to different
    // codes. An encoding such as ".UTF-8" is ignored, and the C locale and an empty name give
    // English.
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "ger"}, {"zh_CN.UTF-8", "ch"}, {"zh_TW", "cht"}, {"ja_JP", "jp"},
        {"pt_BR", "pg"}, {"eu_ES", "bas"}, {"ca_ES", "cata"}, {"pl_PL", "poli"},
        {"C", "en"}, {"", "en"},
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(UiLanguageFromLocale(locale), code) << locale;
}

TEST(GlyphrecLanguageData, HeaderCheck)
{
    // Builds a header of a 32-bit count followed by 64-bit offsets. The count is given apart from
    // the offsets, so a header can promise more entries than it holds.
    auto header = [](int32_t count, std::vector<int64_t> offsets) {
        std::string h(4 + offsets.size() * 8, '\0');
        std::memcpy(h.data(), &count, 4);
        // The data pointer of an empty vector may be null, and memcpy must not be given null even
        // for zero bytes.
        if (!offsets.empty())
            std::memcpy(h.data() + 4, offsets.data(), offsets.size() * 8);
        return h;
    };
    // Two entries make a header of 4 + 2 * 8 = 20 bytes, so the offset 20 points just behind it.
    // An offset of -1 marks an absent part.
    EXPECT_TRUE(LooksLikeTrainedData(header(2, {20, -1}), 1000));
    EXPECT_FALSE(LooksLikeTrainedData(header(2, {20, 5000}), 1000)); // truncated file
    EXPECT_FALSE(LooksLikeTrainedData(header(2, {-1, -1}), 1000));   // nothing inside
    EXPECT_FALSE(LooksLikeTrainedData(header(0, {}), 1000));
    // The count of 5000 has only one offset behind it, so the header is refused before the missing
    // ones could be read.
    EXPECT_FALSE(LooksLikeTrainedData(header(5000, {20}), 1000));
    EXPECT_FALSE(LooksLikeTrainedData("ab", 2));
}

TEST(GlyphrecProtocol, MessagesSurviveTheWireAndTruncationIsCaught)
{
    RecognizeRequest request;
    request.dataPath = "/data";
    request.languages = "deu+eng";
    request.variables = {{"a", "1"}, {"b", "two"}};
    request.pageSegMode = 6;
    request.flags = kFlagRemoveUnderlines;
    request.width = 3;
    request.height = 2;
    // The picture has one byte for each pixel, so 3 x 2 needs exactly these six.
    request.pixels = {1, 2, 3, 4, 5, 6};
    const std::vector<uint8_t> bytes = Encode(request);
    RecognizeRequest back;
    ASSERT_TRUE(Decode(bytes, back));
    EXPECT_EQ(back.languages, "deu+eng");
    EXPECT_EQ(back.variables, request.variables);
    EXPECT_EQ(back.pixels, request.pixels);
    // Tries every shorter length, from no bytes at all to one byte missing, so the message is cut
    // inside each of its fields as well as between them.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> partial(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(Decode(partial, back)) << cut;
    }
    std::vector<RecognizedLine> lines{{0, "Zeile", 1, 2, 3, 4, 91.5f, 1}, {1, "", 0, 0, 0, 0, 0, 0}};
    std::vector<RecognizedLine> linesBack;
    ASSERT_TRUE(Decode(Encode(lines), linesBack));
    ASSERT_EQ(linesBack.size(), 2u);
    EXPECT_EQ(linesBack[0].text, "Zeile");
    EXPECT_FLOAT_EQ(linesBack[0].confidence, 91.5f);
    // A count promising more lines than the bytes could hold is refused, not allocated.
    std::vector<uint8_t> lying{0xFF, 0xFF, 0xFF, 0x7F};
    // Read in little-endian order, the count is 2,147,483,647, with no bytes left for even one
    // line.
    EXPECT_FALSE(Decode(lying, linesBack));

    // The left edge of -3 shows that coordinates travel as signed numbers. The second word leaves
    // out its last five values, which C++ sets to zero, and the check on its height expects that
    // zero back.
    const std::vector<RecognizedWord> words{{"Wörter", -3, 2, 40, 19, 88.5f, 0, -3.f, 20.f, 41.f, 18.5f, 17.25f},
                                            {"中文", 50, 2, 90, 20, 71.f, 3}};
    const std::vector<uint8_t> wordBytes = Encode(words);
    std::vector<RecognizedWord> wordsBack;
    ASSERT_TRUE(Decode(wordBytes, wordsBack));
    ASSERT_EQ(wordsBack.size(), 2u);
    EXPECT_EQ(wordsBack[0].text, "Wörter");
    EXPECT_EQ(wordsBack[0].left, -3);
    EXPECT_EQ(wordsBack[0].bottom, 19);
    EXPECT_FLOAT_EQ(wordsBack[0].confidence, 88.5f);
    EXPECT_FLOAT_EQ(wordsBack[0].baseX0, -3.f);
    EXPECT_FLOAT_EQ(wordsBack[0].baseY0, 20.f);
    EXPECT_FLOAT_EQ(wordsBack[0].baseX1, 41.f);
    EXPECT_FLOAT_EQ(wordsBack[0].baseY1, 18.5f);
    EXPECT_FLOAT_EQ(wordsBack[0].height, 17.25f);
    EXPECT_FLOAT_EQ(wordsBack[1].height, 0.f);
    EXPECT_EQ(wordsBack[1].text, "中文");
    EXPECT_EQ(wordsBack[1].lineIndex, 3);
    for (size_t cut = 0; cut < wordBytes.size(); ++cut) {
        std::vector<uint8_t> partial(wordBytes.begin(), wordBytes.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(Decode(partial, wordsBack)) << cut;
    }
    EXPECT_FALSE(Decode(lying, wordsBack));
}

// The nodes keep the order of the lines, and an empty line becomes a paragraph break with an empty
// text. With false as the fourth argument the text is GB18030.
TEST(GlyphrecResultList, NodesCarryConvertedTextAndImageCoordinates)
{
    const std::vector<RecognizedLine> lines{
        {0, "Größe", 0, 0, 9, 9, 90, 1}, {1, "", 0, 0, 0, 0, 0, 0}, {0, "中文", 5, 5, 20, 15, 80, 1}};
    bool ok = false;
    GR_ResultNode* list = BuildResultList(lines, 100, 200, false, ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Iconv(list->text, "UTF-8", "GB18030"), "Größe");
    EXPECT_EQ(list->left, 100);
    // The picture's origin of (100, 200) is added to each box, so the bottom edge 9 becomes 209.
    EXPECT_EQ(list->bottom, 209);
    ASSERT_NE(list->next, nullptr);
    EXPECT_EQ(list->next->kind, GR_NODE_PARAGRAPH_BREAK);
    EXPECT_STREQ(list->next->text, "");
    ASSERT_NE(list->next->next, nullptr);
    EXPECT_EQ(list->next->next->lineIndex, 1);
    EXPECT_EQ(list->next->next->next, nullptr);
    // One call on the first node releases the whole list, so no node may be used after it.
    FreeResultList(list);
    // No lines give a null list with ok still true. A caller must therefore look at ok, not at the
    // pointer, to tell a failure from an empty page.
    EXPECT_EQ(BuildResultList({}, 0, 0, false, ok), nullptr);
    EXPECT_TRUE(ok);
}

TEST(GlyphrecResultList, Utf8NodesKeepEveryCharacter)
{
    const std::string text = "\u20ac \u00a9 \u2122 \u00e4 \u0142 \u00df \ud55c \u8fd9";
    const std::vector<RecognizedLine> lines{{0, text, 0, 0, 9, 9, 90, 7}};
    bool ok = false;
    GR_ResultNode* list = BuildResultList(lines, 0, 0, true, ok);
    ASSERT_TRUE(ok);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(list->text), text);
    // JoinedText puts a line feed after the line, even though it is the last one.
    EXPECT_EQ(JoinedText(list), text + "\n");
    FreeResultList(list);
}

TEST(GlyphrecTextCleanup, SpacesBetweenIdeographsOnly)
{
    EXPECT_EQ(RemoveSpacesBetweenIdeographs("文 字 识 别"), "文字识别");
    // Kana count like ideographs here, so the space before の goes. Hangul does not, because Korean
    // separates its words with spaces, and a space with a Latin letter on one side stays too.
    EXPECT_EQ(RemoveSpacesBetweenIdeographs("日本 語 の"), "日本語の");
    EXPECT_EQ(RemoveSpacesBetweenIdeographs("Tessel 文字 OCR"), "Tessel 文字 OCR");
    EXPECT_EQ(RemoveSpacesBetweenIdeographs("한국어 문장"), "한국어 문장");
    EXPECT_EQ(RemoveSpacesBetweenIdeographs("a  b"), "a  b");
    EXPECT_EQ(TrimLineEnd("line \n"), "line");
}

namespace {

// A folder laid out like the system's /proc and /sys/fs/cgroup, made by the test and removed
// with it.
class FakeRoot {
public:
    // mkdtemp writes the real name over the six X characters, so it needs the string's own buffer.
    // If it fails, root stays empty and the tests can see that.
    FakeRoot()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "glyphrec-limits-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root = pattern;
    }
    ~FakeRoot()
    {
        std::error_code ignored;
        // Only a folder this object made is removed. The error code form keeps remove_all from
        // throwing file system errors out of the destructor.
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }
    // The path must be relative: joining a path that starts with '/' would drop the root and write
    // to the real system folder.
    void Write(const std::string& path, const std::string& text) const
    {
        const std::filesystem::path file = std::filesystem::path(root) / path;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // file before the limits are read.
        std::ofstream(file) << text;
    }
    std::string root;
};

// The 64-bit type matters, because 20000 * kMiB is about 21 thousand million and would not fit in
// 32 bits.
constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;

} // namespace

TEST(GlyphrecMachineLimits, MeminfoAndControlGroupTextsAreRead)
{
    EXPECT_EQ(MemAvailableBytes("MemTotal:       32000000 kB\nMemFree: 1 kB\nMemAvailable:   20799736 kB\n"),
              std::uint64_t(20799736) * 1024);
    EXPECT_FALSE(MemAvailableBytes("MemTotal: 32000000 kB\n")); // kernels before 3.14
    EXPECT_FALSE(MemAvailableBytes("MemAvailable: lots kB\n"));

    EXPECT_FALSE(CgroupMemoryRoom("max\n", "1000\n"));
    // The number is the largest signed 64-bit value rounded down to a multiple of 4096. Taken as a
    // real limit it would report a huge room instead of none being set.
    EXPECT_FALSE(CgroupMemoryRoom("9223372036854771712\n", "18625044480\n")); // v1's "no limit"
    EXPECT_EQ(CgroupMemoryRoom("1000\n", "400\n"), 600u);
    // Use can exceed the limit, and the unsigned difference 1000 - 1200 would wrap to an enormous
    // room, so it is held at 0.
    EXPECT_EQ(CgroupMemoryRoom("1000", "1200"), 0u);

    EXPECT_FALSE(CgroupCpuCores("max 100000\n"));
    // 150000 of 100000 microseconds is one and a half cores and is rounded up to 2. In the same
    // way the half core further down gives 1, never 0.
    EXPECT_EQ(CgroupCpuCores("150000 100000\n"), 2);
    EXPECT_EQ(CgroupCpuCores("200000 100000"), 2);
    EXPECT_FALSE(CgroupCpuCores("-1\n", "100000\n"));
    EXPECT_EQ(CgroupCpuCores("50000\n", "100000\n"), 1);
}

TEST(GlyphrecMachineLimits, TheTightestOfMemoryControlGroupsAndCoresHolds)
{
    {
        SCOPED_TRACE("cgroup v2: a limit on a parent group holds for its children");
        FakeRoot fake;
        ASSERT_FALSE(fake.root.empty());
        fake.Write("proc/meminfo", "MemAvailable: 2097152 kB\n");
        fake.Write("proc/self/cgroup", "0::/box/job\n");
        fake.Write("sys/fs/cgroup/box/memory.max", std::to_string(1024 * kMiB) + "\n");
        fake.Write("sys/fs/cgroup/box/memory.current", std::to_string(124 * kMiB) + "\n");
        fake.Write("sys/fs/cgroup/box/job/memory.max", "max\n");
        fake.Write("sys/fs/cgroup/box/job/memory.current", "0\n");
        fake.Write("sys/fs/cgroup/box/job/cpu.max", "300000 100000\n");
        // The memory file offers 2048 MiB and the job's own group sets no limit, but its parent
        // leaves 1024 - 124 = 900 MiB, the smallest. The quota of 300000 / 100000 gives 3 cores,
        // fewer than the 8 passed in.
        const MachineLimits limits = ReadMachineLimits(fake.root, 8);
        EXPECT_EQ(limits.availableBytes, 900 * kMiB);
        EXPECT_EQ(limits.cores, 3);
    }
    {
        SCOPED_TRACE("cgroup v1 mounted at the container's own group");
        FakeRoot fake;
        fake.Write("proc/meminfo", "MemAvailable: 2097152 kB\n");
        // The group's path does not exist below the fake memory folder, because a container sees
        // its own group at the top of the mount. The reader has to find the limit files there
        // instead.
        fake.Write("proc/self/cgroup", "4:memory:/process_api/abc\n1:cpu,cpuacct:/\n0::/\n");
        fake.Write("sys/fs/cgroup/memory/memory.limit_in_bytes", std::to_string(600 * kMiB));
        fake.Write("sys/fs/cgroup/memory/memory.usage_in_bytes", std::to_string(300 * kMiB));
        fake.Write("sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n");
        fake.Write("sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n");
        const MachineLimits limits = ReadMachineLimits(fake.root, 15);
        EXPECT_EQ(limits.availableBytes, 300 * kMiB);
        EXPECT_EQ(limits.cores, 15);
    }
    {
        SCOPED_TRACE("nothing readable: the cores alone");
        FakeRoot fake;
        const MachineLimits limits = ReadMachineLimits(fake.root, 2);
        // The largest value stands for memory without a known bound, so that taking the smaller of
        // two limits still works.
        EXPECT_EQ(limits.availableBytes, UINT64_MAX);
        EXPECT_EQ(limits.cores, 2);
    }
}

TEST(GlyphrecMachineLimits, HelpersAtOnceOnePerCoreAsMemoryAllowsUnderTheCap)
{
    struct Case {
        // A configured count of 0 means automatic. The result is the smallest of the cores, the
        // helpers that fit in memory, the ceiling and the configured count if there is one, but at
        // least 1.
        int configured, cores;
        std::uint64_t available;
        int expected;
    } cases[] = {
        {0, 15, 20000 * kMiB, 15}, // automatic: every core
        {0, 2, 20000 * kMiB, 2},
        {0, 15, 150 * kMiB, 2},    // the memory holds two helpers of 60 MB
        {0, 15, 10 * kMiB, 1},     // always at least one
        {4, 15, 20000 * kMiB, 4},  // an explicit cap
        {4, 2, 20000 * kMiB, 2},   // which never exceeds the cores
        {4, 15, 130 * kMiB, 2},    // nor the memory
        {0, 200, UINT64_MAX, 64},  // the ceiling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.configured) + " " + std::to_string(c.cores) + " " + std::to_string(c.available));
        // Each helper is reckoned at 60 MiB: 150 MiB holds two with 30 left over, and 10 MiB holds
        // none, which is raised to one. The last argument is the ceiling that brings 200 cores
        // down to 64.
        EXPECT_EQ(HelpersAtOnce(c.configured, MachineLimits{c.cores, c.available}, 60 * kMiB, 64), c.expected);
    }
}
