/*
 * Loads built language modules and checks the answers by resource number, then makes sure that
 * damaged files are turned away. A module is loaded first and queried afterwards; after an unload
 * or a failed load it answers with empty values. The refusal tests take the bytes of the English
 * module, cut or alter them, and pass them either through Load as files or straight to
 * IsWellFormedRcc. That check has to come before registration, because Qt follows the offsets in
 * the data without testing them.
 */
#include "LanguageModules.h"
#include "platform/resources/RccImage.h"
#include "platform/resources/ResourceModule.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so callers first
// assert a size or a well-formed image.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QFile closes on return, which flushes the bytes before the caller opens the path. EXPECT is
// used because the ASSERT macros return without a value and do not compile in a function that
// returns a QString.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(ResourceModule, LoadsTheEnglishModuleAndAnswersByNumber) {
    CResourceModule module;
    ASSERT_TRUE(module.Load(ModulePath("enResDll")));
    EXPECT_TRUE(module.IsLoaded());
    EXPECT_EQ(module.LanguageCode(), "en");
    EXPECT_EQ(module.String(57344), "Tessel");
    EXPECT_TRUE(module.HasString(61810));
    EXPECT_FALSE(module.HasString(1));
    // An unknown number gives an empty string, so only HasString tells a missing string from one
    // that is really empty.
    EXPECT_TRUE(module.String(1).isEmpty());
    EXPECT_TRUE(module.Menu(128).has_value());
    EXPECT_FALSE(module.Menu(4242).has_value());
    EXPECT_FALSE(module.Bitmap(162).isNull());
    EXPECT_TRUE(module.Bitmap(4242).isNull());
    EXPECT_FALSE(module.Icon(128).isNull());
    EXPECT_FALSE(module.Icon(128).availableSizes().isEmpty());
    EXPECT_TRUE(module.Cursor(175).has_value());
    EXPECT_FALSE(module.Cursor(4242).has_value());
    EXPECT_FALSE(module.DialogTemplatePath(130).isEmpty());
    EXPECT_TRUE(module.DialogTemplatePath(4242).isEmpty());
    EXPECT_TRUE(module.DialogTexts(4242).empty());
}

TEST(ResourceModule, EscapesInStringsAreResolved) {
    CResourceModule module;
    ASSERT_TRUE(module.Load(ModulePath("enResDll")));
    // The restart question has two lines; command strings carry "status\ntool tip".
    EXPECT_TRUE(module.String(61459).contains(u'\n'));
    EXPECT_FALSE(module.String(61459).contains(QStringLiteral("\\n")));
    // section with start 1 returns everything after the first line feed, here the tool tip.
    EXPECT_EQ(module.String(57601).section(u'\n', 1), "Open");
}

TEST(ResourceModule, CursorKeepsItsHotSpot) {
    CResourceModule module;
    ASSERT_TRUE(module.Load(ModulePath("enResDll")));
    const auto cursor = module.Cursor(175);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->hotSpot(), QPoint(15, 15));
}

TEST(ResourceModule, TwoModulesCanBeLoadedAtOnce) {
    CResourceModule english, german;
    ASSERT_TRUE(english.Load(ModulePath("enResDll")));
    ASSERT_TRUE(german.Load(ModulePath("GerResDll")));
    // Both modules hold the same numbers, so each answer has to come from the module that was
    // asked and not from whichever was loaded last.
    EXPECT_EQ(english.String(61809), "&No");
    EXPECT_EQ(german.String(61809), "&Nein");
    const auto englishTexts = english.DialogTexts(181);
    const auto germanTexts = german.DialogTexts(181);
    ASSERT_FALSE(englishTexts.empty());
    EXPECT_NE(englishTexts, germanTexts);

    german.Unload();
    EXPECT_FALSE(german.IsLoaded());
    EXPECT_TRUE(german.String(61809).isEmpty());
    EXPECT_TRUE(german.DialogTemplatePath(130).isEmpty());
    // Unloading one leaves the other intact.
    EXPECT_EQ(english.String(61809), "&No");
    EXPECT_FALSE(english.DialogTemplatePath(130).isEmpty());
}

TEST(ResourceModule, ReloadingReplacesTheModule) {
    CResourceModule module;
    ASSERT_TRUE(module.Load(ModulePath("enResDll")));
    // Load on a loaded module drops the old contents first; no Unload is needed in between.
    ASSERT_TRUE(module.Load(ModulePath("FreResDll")));
    EXPECT_EQ(module.LanguageCode(), "fre");
    EXPECT_EQ(module.String(61808), "&Oui");
    // A failed load leaves nothing half-loaded behind.
    EXPECT_FALSE(module.Load(ModuleFolder() + "missing.rcc"));
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_TRUE(module.String(61808).isEmpty());
}

TEST(ResourceModule, RefusesFilesThatAreNotLanguageModules) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray good = ReadAll(ModulePath("enResDll"));
    // Catches a module that could not be read, and makes the access to byte 8 below valid.
    ASSERT_GT(good.size(), 1000);
    QByteArray flipped = good;
    // Bytes 8 to 11 hold the tree offset with the highest byte first, so 0x7f here makes it at
    // least 0x7f000000, about 2.1 billion.
    flipped[8] = char(0x7f); // tree offset far beyond the end

    // The cases go from no file at all to a nearly complete one. The magic-only bytes are given
    // with their length of 8, since a zero-terminated reading would stop after qres. The last
    // fixture is refused for its missing index, not for damage.
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing", dir.filePath("absent.rcc")},
        {"empty", WriteFile(dir, "empty.rcc", QByteArray())},
        {"garbage", WriteFile(dir, "garbage.rcc", QByteArray(4096, 'G'))},
        {"magic only", WriteFile(dir, "magic.rcc", QByteArray("qres\0\0\0\3", 8))},
        {"half", WriteFile(dir, "half.rcc", good.left(good.size() / 2))},
        {"one byte short", WriteFile(dir, "short.rcc", good.chopped(1))},
        {"bad tree offset", WriteFile(dir, "flipped.rcc", flipped)},
        {"no index", QStringLiteral(TESSEL_LANG_FIXTURES "/lacks_index.rcc")},
    };
    for (const auto& c : cases) {
        CResourceModule module;
        EXPECT_FALSE(module.Load(c.path)) << c.name;
        EXPECT_FALSE(module.IsLoaded()) << c.name;
    }
}

TEST(RccImage, EveryTruncationIsRefused) {
    // Qt trusts the offsets of registered data, so no cut may slip through the check.
    const QByteArray good = ReadAll(ModulePath("enResDll"));
    // Without this a check that refuses everything would pass the test.
    ASSERT_TRUE(IsWellFormedRcc(good));
    // Steps of 37 sample the cuts from the empty file upwards to keep the run short; the smallest
    // cut, one byte, is tested separately because the steps may miss it.
    for (qsizetype length = 0; length < good.size(); length += 37)
        EXPECT_FALSE(IsWellFormedRcc(QByteArrayView(good).first(length))) << length;
    EXPECT_FALSE(IsWellFormedRcc(good.chopped(1)));
}

TEST(RccImage, DamagedHeadersAndTreesAreRefused) {
    const QByteArray good = ReadAll(ModulePath("enResDll"));
    ASSERT_TRUE(IsWellFormedRcc(good));
    // Changing any header or tree byte either leaves a consistent file or is caught; it
    // must never make the check read outside the data (the sanitizer build watches).
    const qsizetype treeAt = (uchar(good[8]) << 24) | (uchar(good[9]) << 16) |
                             (uchar(good[10]) << 8) | uchar(good[11]);
    for (qsizetype at = 0; at < good.size(); ++at) {
        // Bytes from 24 up to the tree are skipped; only the header and everything from the tree
        // onwards is damaged.
        if (at >= 24 && at < treeAt)
            continue;
        QByteArray damaged = good;
        // Inverting all bits guarantees a different value at each position, whatever the byte was.
        damaged[at] = char(~damaged[at]);
        const bool accepted = IsWellFormedRcc(damaged);
        // The first four bytes are the magic qres, where a change can never be valid. For later
        // bytes either verdict is accepted and only the memory accesses count.
        if (at < 4) {
            EXPECT_FALSE(accepted) << at;
        }
    }
    QByteArray version = good;
    // Byte 7 is the lowest byte of the version number in bytes 4 to 7, so the file now claims
    // version 9.
    version[7] = 9;
    EXPECT_FALSE(IsWellFormedRcc(version));
}

TEST(ResourceModule, PicturesOutliveTheModule) {
    QIcon icon;
    QImage bitmap;
    {
        // The inner scope destroys the module before the pictures are used. An icon that still
        // read its pixels from the module on demand would have no pixmap to give below.
        CResourceModule module;
        ASSERT_TRUE(module.Load(ModulePath("enResDll")));
        icon = module.Icon(128);
        bitmap = module.Bitmap(162);
    }
    EXPECT_EQ(icon.availableSizes().size(), 7);
    EXPECT_EQ(icon.pixmap(48, 48).size(), QSize(48, 48));
    EXPECT_FALSE(bitmap.isNull());
}
