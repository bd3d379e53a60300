/*
 * Checks how capture settings come out of a CConfigFile, through CaptureSettings::Read for the
 * whole set and through static helpers for page look, page name, timer period, page size and
 * language lists. The tests fill a store in memory with SetString, so no file is read or written.
 * Reading passes odd numbers through as they are, while the helpers turn unusable input into a
 * usable fallback or an empty result. The stores are local to their tests, so the order in which
 * the tests run does not matter.
 */
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using K = CaptureSettings;

// A store without sections must still be readable, since absent keys give empty strings and zeros
// instead of an error. The page look has its own default, kLookDocument, and its own test below.
TEST(CaptureSettingsTest, MissingKeysReadAsEmptyAndZero) {
    const CConfigFile empty;
    const CaptureSettings s = CaptureSettings::Read(empty);
    EXPECT_TRUE(s.fileName.isEmpty());
    EXPECT_TRUE(s.pictureFormat.isEmpty());
    EXPECT_TRUE(s.sizePicture.isEmpty());
    EXPECT_TRUE(s.savePath.isEmpty());
    EXPECT_TRUE(s.scanTempImg.isEmpty());
    EXPECT_EQ(s.nomenclature, 0);
    EXPECT_FALSE(s.IsNumbered());
    EXPECT_EQ(s.initialValue, 0);
    EXPECT_EQ(s.increment, 0);
    EXPECT_EQ(s.imageDirection, 0);
    EXPECT_EQ(s.thumbnailNum, 0);
    EXPECT_EQ(s.interval, 0);
    EXPECT_TRUE(CaptureSettings::CanonicalPages(empty).isEmpty());
    EXPECT_TRUE(CaptureSettings::DisplayPages(empty, "en").isEmpty());
}

TEST(CaptureSettingsTest, HandEditedValuesReadAsStored) {
    // Values the dialog would refuse still read as their leading decimal number; the users of
    // each key decide what an out-of-range value means.
    CConfigFile config;
    // The key names are spelled out here, so a changed key constant makes the value read as
    // missing and the test fail.
    const std::pair<const char*, const char*> stored[] = {
        {"fileName", "scan"},   {"nomenclature", "7"},  {"initialValue", "-12"}, {"increment", "12abc"},
        {"imageDirection", "9"}, {"thumbnailNum", "99"}, {"interval", "-4"},      {"pictureFormat", "JPEG"},
        {"sizePicture", "nonsense"}, {"savePath", "x/y"},
    };
    for (const auto& [key, value] : stored)
        config.SetString(CaptureKeys::kSection, key, value);
    const CaptureSettings s = CaptureSettings::Read(config);
    EXPECT_EQ(s.fileName, "scan");
    EXPECT_TRUE(s.IsNumbered()) << "any non-zero scheme is the running number";
    EXPECT_EQ(s.initialValue, -12);
    EXPECT_EQ(s.increment, 12);
    EXPECT_EQ(s.imageDirection, 9);
    EXPECT_EQ(s.thumbnailNum, 99);
    EXPECT_EQ(s.interval, -4);
    EXPECT_EQ(s.pictureFormat, "JPEG");
    EXPECT_EQ(s.sizePicture, "nonsense");
    EXPECT_EQ(s.savePath, "x/y");

    // Overwrites the "7" from the table. "date" has no leading digits, so it reads as 0, the one
    // scheme that is not numbered.
    config.SetString(CaptureKeys::kSection, CaptureKeys::kNomenclature, "date");
    EXPECT_FALSE(CaptureSettings::Read(config).IsNumbered());
}

TEST(CaptureSettingsTest, PageLookReadsAsStoredOrAsADocument) {
    // A file from before the setting, or a value of no look, gives even, white pages.
    const std::pair<const char*, int> cases[] = {
        {nullptr, K::kLookDocument}, {"0", K::kLookOriginal}, {"1", K::kLookDocument},
        {"2", K::kLookBlackAndWhite}, {" 2 ", K::kLookBlackAndWhite}, {"3", K::kLookDocument},
        {"-1", K::kLookDocument}, {"bw", K::kLookDocument}, {"", K::kLookDocument},
    };
    for (const auto& [stored, look] : cases) {
        SCOPED_TRACE(stored ? stored : "(missing)");
        CConfigFile config;
        // A null pointer leaves the key out altogether, which is a different case from storing an
        // empty string, although both must give kLookDocument.
        if (stored)
            config.SetString(CaptureKeys::kSection, CaptureKeys::kPageLook, QString::fromUtf8(stored));
        EXPECT_EQ(CaptureSettings::ReadPageLook(config), look);
        // The look can be reached in two ways, and both must apply the same fallback.
        EXPECT_EQ(CaptureSettings::Read(config).pageLook, look);
    }
}

TEST(CaptureSettingsTest, PresetReadsAsWholePictureWithoutRegion) {
    struct Case {
        const char* stored;
        bool presetDefined;
        const char* effective;
    };
    // Only the exact name "Preinstall" without a defined region turns into "All". The lower-case
    // spelling and the empty name pass through unchanged.
    const Case cases[] = {
        {"Preinstall", false, "All"}, {"Preinstall", true, "Preinstall"}, {"A4", false, "A4"},
        {"All", true, "All"},         {"preinstall", false, "preinstall"}, {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CaptureSettings::EffectivePageName(c.stored, c.presetDefined), QString(c.effective));
    }
}

TEST(CaptureSettingsTest, TimedCapturePeriodNeverBackToBackNorOverflowing) {
    // Zero and negative periods are raised to one second. At the top, 3000000 s would be
    // 3000000000 ms, more than an int holds (2147483647), so the result stops at the maximum.
    const std::pair<int, int> cases[] = {
        {3, 3000}, {10, 10000}, {1, 1000}, {0, 1000}, {-4, 1000},
        {std::numeric_limits<int>::min(), 1000},
        {3000000, std::numeric_limits<int>::max()},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
    };
    for (const auto& [seconds, ms] : cases)
        EXPECT_EQ(CaptureSettings::TimedCaptureMilliseconds(seconds), ms) << seconds;
}

TEST(CaptureSettingsTest, PageDimensionsInStoredOrder) {
    CConfigFile config;
    const std::pair<const char*, const char*> sizes[] = {
        {"A4", "210,297"}, {"Zero", "0,297"}, {"Half", "210"}, {"Text", "abc,def"}, {"Negative", "-5,10"},
        {"All", "0,0"},
    };
    for (const auto& [name, value] : sizes)
        config.SetString(CaptureKeys::kPageSizeSection, name, value);

    // The first stored number is the vertical side: "210,297" gives vertical 210 and horizontal
    // 297.
    const PageSize a4 = CaptureSettings::PageDimensions(config, "A4");
    EXPECT_EQ(a4.vertical, 210);
    EXPECT_EQ(a4.horizontal, 297);
    EXPECT_TRUE(a4.HasDimensions());

    // One side that is zero, negative, absent or not a number is enough to fail. "a4" fails
    // because key lookup is case-sensitive, and "Missing" and "Preinstall" have no entry.
    for (const char* name : {"Zero", "Half", "Text", "Negative", "All", "Missing", "Preinstall", "a4"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CaptureSettings::PageDimensions(config, name).HasDimensions());
    }
    // The side that could be read is kept even though the size as a whole does not count, so
    // callers have to ask HasDimensions() before using either number.
    EXPECT_EQ(CaptureSettings::PageDimensions(config, "Half").vertical, 210);
    EXPECT_EQ(CaptureSettings::PageDimensions(config, "Half").horizontal, 0);
}

TEST(CaptureSettingsTest, ListsFollowTheRunningLanguage) {
    CConfigFile config;
    // List keys are the language code followed by "Page" or "ImgDir". Values split at commas only,
    // not at spaces, so "Voreingestellter Bereich" stays one item.
    config.SetString(CaptureKeys::kSection, "enPage", "All,A4,Preinstall");
    config.SetString(CaptureKeys::kSection, "gerPage", "Alles,A4,Voreingestellter Bereich");
    config.SetString(CaptureKeys::kSection, "gerImgDir", "Keine Drehung,Rechts,Links");
    EXPECT_EQ(CaptureSettings::CanonicalPages(config), QStringList({"All", "A4", "Preinstall"}));
    EXPECT_EQ(CaptureSettings::DisplayPages(config, "en"), CaptureSettings::CanonicalPages(config));
    EXPECT_EQ(CaptureSettings::DisplayPages(config, "ger"), QStringList({"Alles", "A4", "Voreingestellter Bereich"}));
    EXPECT_EQ(CaptureSettings::DisplayDirections(config, "ger"), QStringList({"Keine Drehung", "Rechts", "Links"}));
    // No "enImgDir" was stored, and English has no further language to fall back on.
    EXPECT_TRUE(CaptureSettings::DisplayDirections(config, "en").isEmpty());
    // A code written in capitals finds the lower-case keys; an unknown one shows the English
    // lists rather than none.
    EXPECT_EQ(CaptureSettings::DisplayPages(config, "Ger"), CaptureSettings::DisplayPages(config, "ger"));
    EXPECT_EQ(CaptureSettings::DisplayDirections(config, "GER"), CaptureSettings::DisplayDirections(config, "ger"));
    EXPECT_EQ(CaptureSettings::DisplayPages(config, "xx"), CaptureSettings::DisplayPages(config, "en"));
    // Added last because it changes what "Ger" finds: before this line the lookup reaches
    // "gerPage", afterwards both keys exist and the exact spelling wins.
    config.SetString(CaptureKeys::kSection, "GerPage", "Written,As,Such");
    EXPECT_EQ(CaptureSettings::DisplayPages(config, "Ger"), QStringList({"Written", "As", "Such"}))
        << "a key written as the code is taken first";
}

} // namespace
