/*
 * Checks the configuration file that ships with the program: its encoding and line ends, the
 * presence of its keys, the ranges of its values and the agreement between its lists. The fixture
 * loads the file afresh for each test from the folder named by an environment variable, and the
 * tests change nothing in it. One test reads the raw bytes, because a loaded store no longer shows
 * how the file was written; the others go through CConfigFile. The English page list is the
 * reference that the other languages' lists and the page sizes are held against.
 */
#include "config/ConfigFile.h"

#include "ConfigTestUtil.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace configtest;

namespace {

// Each code is a key prefix: "ger" stands for the keys gerPage and gerImgDir. A language missing
// from this list has its lists left unchecked.
const QStringList kLanguageCodes = {"en", "ch", "cht", "pg", "jp", "fre", "ger", "ko", "sp", "bas", "cata", "poli"};

class ShippedConfigTest : public ::testing::Test {
protected:
    // The variable has to be set before the run. A fatal failure here keeps the test body from
    // running, so no test works on an empty store.
    void SetUp() override {
        const QByteArray programDir = qgetenv("TESSEL_PROGRAM_DIR");
        ASSERT_FALSE(programDir.isEmpty());
        path = QString::fromLocal8Bit(programDir) + "/config/config.cfg";
        ASSERT_TRUE(config.Load(path)) << path.toStdString();
    }

    // A missing key is reported but does not stop the test; the caller goes on with a default-made
    // entry.
    ConfigEntry Entry(const QString& section, const QString& key) const {
        ConfigEntry entry;
        EXPECT_TRUE(config.GetEntry(section, key, entry)) << section.toStdString() << "/" << key.toStdString();
        return entry;
    }

    QString path;
    CConfigFile config;
};

TEST_F(ShippedConfigTest, IsUtf16WithMarkAndCrLfLines) {
    const QByteArray bytes = ReadBytes(path);
    // Two bytes for the mark and at least one two-byte unit after it, so that the arithmetic below
    // has text to work on.
    ASSERT_GE(bytes.size(), 4);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    ASSERT_EQ(bytes.size() % 2, 0);
    // Skips the mark and counts units, not bytes: a 10-byte file has 10 / 2 - 1 = 4 units of text.
    // The units are taken in the machine's own byte order, which suits this file on a
    // little-endian machine.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                            bytes.size() / 2 - 1);
    EXPECT_TRUE(text.endsWith("\r\n")) << "the last line must not be lost";
    // Both directions are checked, so a lone CR fails just as a lone LF does.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == u'\r') << "bare LF at unit " << i;
        }
        if (text[i] == u'\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == u'\n') << "bare CR at unit " << i;
        }
    }
    // Non-ASCII display names must come through the conversion intact.
    EXPECT_TRUE(text.contains(QString::fromUtf8("预设区域")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Całość")));
}

TEST_F(ShippedConfigTest, HoldsEveryKeyWithAValue) {
    // GetString gives an empty text for a missing key as well as for an empty value, so one check
    // covers both.
    const std::pair<const char*, QStringList> keys[] = {
        {"NORMAL", {"language", "pidVid", "Devcon", "URL", "Version", "tempPath"}},
        {"SKIN_PATH",
         {"SkinPath", "btnNormal", "btnSelected", "btnHover", "btnDisabled", "leftFormBack", "toolBarBack"}},
        {"OCR_INDENTIFY", {"DataPath", "ConfigPath"}},
        {"PDF_EXPORT", {"textLayer"}},
        {"TAKE_PHOTOS_SET",
         {"savePath", "thumbnailNum", "interval", "sizePicture", "fileName", "pictureFormat", "scanTempImg",
          "initialValue", "imageDirection", "increment", "nomenclature", "enPage"}},
    };
    for (const auto& [section, names] : keys)
        for (const QString& key : names)
            EXPECT_FALSE(config.GetString(section, key).isEmpty()) << section << "/" << key.toStdString();
    for (const QString& code : kLanguageCodes) {
        EXPECT_FALSE(config.GetString("TAKE_PHOTOS_SET", code + "Page").isEmpty()) << code.toStdString();
        EXPECT_FALSE(config.GetString("TAKE_PHOTOS_SET", code + "ImgDir").isEmpty()) << code.toStdString();
    }
    EXPECT_EQ(config.GetString("NORMAL", "language"), "en");
}

TEST_F(ShippedConfigTest, ValuesAreInTheirRanges) {
    const int thumbs = config.GetInt("TAKE_PHOTOS_SET", "thumbnailNum");
    EXPECT_TRUE(thumbs >= 1 && thumbs <= 6) << thumbs;
    const int interval = config.GetInt("TAKE_PHOTOS_SET", "interval");
    EXPECT_TRUE(interval >= 3 && interval <= 10) << interval;
    const int increment = config.GetInt("TAKE_PHOTOS_SET", "increment");
    EXPECT_TRUE(increment >= 1 && increment <= 65535) << increment;
    const int nomenclature = config.GetInt("TAKE_PHOTOS_SET", "nomenclature");
    EXPECT_TRUE(nomenclature == 0 || nomenclature == 1);
    const int direction = config.GetInt("TAKE_PHOTOS_SET", "imageDirection");
    EXPECT_TRUE(direction >= 0 && direction <= 2);
    EXPECT_EQ(config.GetString("TAKE_PHOTOS_SET", "pageLook"), "1") << "photographs come out as documents unless changed";
    EXPECT_EQ(config.GetInt("PDF_EXPORT", "textLayer"), 1) << "exported PDF files are searchable unless turned off";
    // The chosen size is compared with the English names, whatever the program's language is.
    EXPECT_TRUE(Entry("TAKE_PHOTOS_SET", "enPage").items.contains(config.GetString("TAKE_PHOTOS_SET", "sizePicture")));
    // Only the first three letters count, in either case: "TIFF" passes as "tif", but "jpeg" would
    // fail as "jpe".
    const QString format = config.GetString("TAKE_PHOTOS_SET", "pictureFormat").left(3).toLower();
    EXPECT_TRUE(QStringList({"bmp", "jpg", "png", "tif"}).contains(format)) << format.toStdString();
    EXPECT_FALSE(config.GetString("TAKE_PHOTOS_SET", "savePath").contains('/'))
        << "the shipped save folder lives in the user's documents folder";

    // Camera ids as the device manager builds hardware ids: lower case usb\vid_XXXX&pid_YYYY.
    const QRegularExpression hardwareId(R"(^usb\\vid_[0-9a-f]{4}&pid_[0-9a-f]{4}$)");
    const ConfigEntry pidVid = Entry("NORMAL", "pidVid");
    // With an empty list the loop below would pass without checking an id.
    EXPECT_GE(pidVid.ItemCount(), 1);
    for (const QString& id : pidVid.items)
        EXPECT_TRUE(hardwareId.match(id).hasMatch()) << id.toStdString();

    // Installed paths are relative to the program folder.
    for (const char* key : {"Devcon", "tempPath"})
        EXPECT_FALSE(config.GetString("NORMAL", key).startsWith('/')) << key;
    for (const char* key : {"DataPath", "ConfigPath"})
        EXPECT_FALSE(config.GetString("OCR_INDENTIFY", key).startsWith('/')) << key;
}

TEST_F(ShippedConfigTest, PageListsRunInParallelWithPresetLast) {
    const ConfigEntry canonical = Entry("TAKE_PHOTOS_SET", "enPage");
    // Fatal, because index 11 read next is the last entry only in a list of exactly 12.
    ASSERT_EQ(canonical.ItemCount(), 12);
    EXPECT_EQ(canonical.GetItem(11), "Preinstall");
    EXPECT_TRUE(canonical.items.contains("All"));
    QStringList unique = canonical.items;
    // removeDuplicates returns how many entries it took out, so 0 means that all names differ. It
    // works on a copy, as it changes the list.
    EXPECT_EQ(unique.removeDuplicates(), 0);

    for (const QString& code : kLanguageCodes) {
        SCOPED_TRACE(code.toStdString());
        const ConfigEntry pages = Entry("TAKE_PHOTOS_SET", code + "Page");
        // Entries are matched by position, so a list that is one short would shift the names
        // against the sizes. The count is compared here, not the translations.
        EXPECT_EQ(pages.ItemCount(), canonical.ItemCount());
        for (const QString& item : pages.items)
            EXPECT_EQ(item, item.trimmed()) << "a blank after a comma would show in the list";
        const ConfigEntry directions = Entry("TAKE_PHOTOS_SET", code + "ImgDir");
        // Three names, one for each imageDirection value from 0 to 2.
        EXPECT_EQ(directions.ItemCount(), 3);
        for (const QString& item : directions.items)
            EXPECT_EQ(item, item.trimmed());
    }
}

TEST_F(ShippedConfigTest, EveryPageHasItsSizeExceptAllAndPreset) {
    for (const QString& name : Entry("TAKE_PHOTOS_SET", "enPage").items) {
        SCOPED_TRACE(name.toStdString());
        ConfigEntry size;
        const bool found = config.GetEntry("PAGE_SIZE", name, size);
        if (name == "All" || name == "Preinstall") {
            // These two names have no fixed size. The entry may be absent, or present with at
            // least one side 0, such as "0,0".
            EXPECT_FALSE(found && size.GetItemInt(0) != 0 && size.GetItemInt(1) != 0);
            continue;
        }
        // Fatal, so a page without an entry is reported once instead of failing each size check
        // too.
        ASSERT_TRUE(found);
        EXPECT_EQ(size.ItemCount(), 2);
        EXPECT_GT(size.GetItemInt(0), 0);
        EXPECT_GT(size.GetItemInt(1), 0);
    }
    // A4 is 210 by 297 millimetres; a wrong unit or swapped list would show here.
    const ConfigEntry a4 = Entry("PAGE_SIZE", "A4");
    // The width comes first, then the height.
    EXPECT_EQ(a4.GetItemInt(0), 210);
    EXPECT_EQ(a4.GetItemInt(1), 297);
}

} // namespace
