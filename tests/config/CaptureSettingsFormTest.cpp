/*
 * Tests the logic behind the capture settings dialog without any widgets. Open() turns stored text
 * into fields and list selections, a test edits the fields, and Store() either refuses the first
 * bad field with a failure or writes everything back. The tests check both directions, including
 * values edited by hand in the file, and look at the configuration after each Store(). They also
 * pin down that a running timed capture is restarted after the new settings are in place, and that
 * a refusal leaves both the settings and the capture alone.
 */
#include "config/CaptureSettings.h"
#include "config/CaptureSettingsForm.h"
#include "config/ConfigFile.h"
#include "config/LiveOutlineSetting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace CaptureSettingsIds;

namespace {

// Page sizes are stored by their names in this list, whatever the display language. The positions
// matter to the tests: "A4" is 2, "Letter" 8, "Legal" 9 and "Preinstall" 11.
const QString kPages = "All,A3,A4,A5,A6,B4,B5,B6,Letter,Legal,Card,Preinstall";
// Matched to the English list by position, not by text, so both have to keep the same order:
// "Karte" at 10 stands for "Card".
const QString kGerPages = "Alles,A3,A4,A5,A6,B4,B5,B6,Letter,Legal,Karte,Voreingestellter Bereich";

// Besides logging the calls, it looks into the configuration at the moment of the start, which
// shows whether Store() had written the values by then. The log alone could not tell. It keeps a
// reference, so the configuration has to outlive it.
class FakeTimedCapture : public CTimedCaptureControl {
public:
    explicit FakeTimedCapture(const CConfigFile& config) : config(config) {}
    bool IsTimedCaptureOn() const override { return on; }
    void StopTimedCapture() override {
        calls += "stop;";
        on = false;
    }
    void StartTimedCapture() override {
        // Starting takes a photograph at once: record the settings it would see.
        calls += "start;";
        on = true;
        intervalAtStart = config.GetInt(CaptureKeys::kSection, CaptureKeys::kInterval);
        nomenclatureAtStart = config.GetInt(CaptureKeys::kSection, CaptureKeys::kNomenclature);
    }

    const CConfigFile& config;
    bool on = false;
    std::string calls;
    // -1 stands for a capture that was never started, and neither setting has that value in these
    // tests.
    int intervalAtStart = -1;
    int nomenclatureAtStart = -1;
};

class CaptureSettingsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        documents = dir.filePath("Documents") + "/";
        // A complete and valid set of values. Opening it and storing it unchanged succeeds, so a
        // refusal in a test comes from what that test altered.
        const std::pair<const char*, QString> stored[] = {
            {"fileName", "page"},         {"nomenclature", "1"}, {"initialValue", "42"},
            {"increment", "2"},           {"pictureFormat", "jpg"}, {"sizePicture", "A4"},
            {"imageDirection", "1"},      {"savePath", dir.filePath("Scans")}, {"thumbnailNum", "3"},
            {"interval", "5"},            {"enPage", kPages},    {"gerPage", kGerPages},
            {"enImgDir", "None,Clockwise,Counter-clockwise"}, {"gerImgDir", "Keine,Rechts,Links"},
        };
        for (const auto& [key, value] : stored)
            config.SetString(CaptureKeys::kSection, key, value);
    }

    void Set(const QString& key, const QString& value) { config.SetString(CaptureKeys::kSection, key, value); }
    QString Get(const QString& key) const { return config.GetString(CaptureKeys::kSection, key); }

    // The settings are read here, so a test has to call Set() before it. The form is returned by
    // value and works on its own fields; later changes reach the configuration through Store()
    // alone.
    CCaptureSettingsForm Open(bool preset = false, const QString& language = "en") {
        CCaptureSettingsForm form;
        form.Open(config, language, preset, documents);
        return form;
    }

    QTemporaryDir dir;
    QString documents;
    CConfigFile config;
};

TEST_F(CaptureSettingsFormTest, OpeningShowsTheStoredSettings) {
    const CCaptureSettingsForm form = Open(false, "ger");
    const CaptureSettingsFields& f = form.Fields();
    EXPECT_EQ(f.fileName, "page");
    EXPECT_EQ(f.pictureFormat, "jpg");
    EXPECT_EQ(f.savePath, dir.filePath("Scans"));
    EXPECT_EQ(form.LoadedSaveFolder(), dir.filePath("Scans"));
    // Opening has a side effect on the disk, which is why the tests keep their folders under the
    // temporary directory.
    EXPECT_TRUE(QFileInfo(dir.filePath("Scans")).isDir()) << "the save folder is created at opening";
    EXPECT_EQ(f.increment, "2");
    EXPECT_EQ(f.thumbnailNum, "3");
    EXPECT_EQ(f.interval, "5");
    EXPECT_TRUE(f.numbered);
    EXPECT_EQ(form.ThumbnailsAtOpening(), 3);
    // "A4" is looked up in the English list, and its position 2 is then used for the German one.
    EXPECT_EQ(f.pageSelection, 2);
    EXPECT_EQ(f.directionSelection, 1);
    EXPECT_EQ(form.DirectionItems(), QStringList({"Keine", "Rechts", "Links"}));
    // The German display list without its preset item.
    QStringList expected = kGerPages.split(',');
    // The German preset item has a name of its own, so the form has to drop it by its position and
    // not by looking for "Preinstall".
    expected.removeLast();
    EXPECT_EQ(form.PageItems(), expected);
}

// Both forms are opened from the same stored "Preinstall", and the order of the stores matters:
// the one with the region writes it back unchanged, and the one without then replaces it by "All".
TEST_F(CaptureSettingsFormTest, PresetChoiceOnlyWithPresetRegion) {
    Set("sizePicture", "Preinstall");
    CCaptureSettingsForm without = Open(false);
    EXPECT_EQ(without.PageItems().size(), 11);
    EXPECT_FALSE(without.PageItems().contains("Preinstall"));
    EXPECT_EQ(without.Fields().pageSelection, 0) << "\"Preinstall\" without a region shows \"All\"";

    CCaptureSettingsForm with = Open(true);
    EXPECT_EQ(with.PageItems().size(), 12);
    // With nothing removed, the preset keeps its canonical position 11 as the last of 12 items.
    EXPECT_EQ(with.Fields().pageSelection, 11);
    ASSERT_FALSE(with.Store(config, nullptr).failure);
    EXPECT_EQ(Get("sizePicture"), "Preinstall");

    // Stored back without a region, the choice shown (All) is what gets stored.
    ASSERT_FALSE(without.Store(config, nullptr).failure);
    EXPECT_EQ(Get("sizePicture"), "All");
}

TEST_F(CaptureSettingsFormTest, PageSelectionEdgeCases) {
    struct Case {
        const char* stored;
        int selection;
    };
    // A selection of -1 means that no item is selected. Lookup ignores case, but the switch to
    // "All" is made for the exact spelling "Preinstall".
    const Case cases[] = {
        {"a4", 2},          // found regardless of case
        {"Tabloid", -1},    // not an item of the canonical list
        {"", -1},
        {"preinstall", -1}, // not the exact preset name, so it is not read as "All"; its item is gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Set("sizePicture", c.stored);
        CCaptureSettingsForm form = Open(false);
        EXPECT_EQ(form.Fields().pageSelection, c.selection);
        // No selection stores the empty text.
        ASSERT_FALSE(form.Store(config, nullptr).failure);
        // "a4" comes back as "A4", since the name is taken from the list and not from the old
        // value.
        EXPECT_EQ(Get("sizePicture"), c.selection < 0 ? QString() : QString("A4"));
    }

    // A display list shorter than the canonical one: a position past its end selects nothing.
    Set("sizePicture", "Legal");
    // Korean has no direction list here, and with the English one emptied too there is none that
    // could stand in for it.
    Set("enImgDir", "");
    config.SetString(CaptureKeys::kSection, "koPage", "전체,A3,A4");
    CCaptureSettingsForm shortList = Open(false, "ko");
    // "Legal" is at position 9 of the canonical list, but the Korean list ends at position 2.
    EXPECT_EQ(shortList.Fields().pageSelection, -1);
    EXPECT_EQ(shortList.Fields().directionSelection, -1) << "no direction list in this language";
}

// Removing the preset at position 11 moves "Extra" from 12 to 11. Store() has to undo that shift,
// because taking 11 directly from the full list would store "Preinstall".
TEST_F(CaptureSettingsFormTest, HandEditedListWithItemsAfterThePreset) {
    Set("enPage", kPages + ",Extra");
    Set("sizePicture", "Extra");
    CCaptureSettingsForm form = Open(false);
    ASSERT_EQ(form.PageItems().size(), 12);
    EXPECT_EQ(form.PageItems()[form.Fields().pageSelection], "Extra");
    ASSERT_FALSE(form.Store(config, nullptr).failure);
    EXPECT_EQ(Get("sizePicture"), "Extra") << "the item shown is the item stored";
}

// There are three directions, so 7 selects nothing and is stored as -1. For the naming scheme
// every number but 0 tested here means numbered, and storing tidies 5 into 1.
TEST_F(CaptureSettingsFormTest, DirectionAndSchemeFromHandEditedValues) {
    Set("imageDirection", "7");
    Set("nomenclature", "5");
    CCaptureSettingsForm form = Open();
    EXPECT_EQ(form.Fields().directionSelection, -1);
    EXPECT_TRUE(form.Fields().numbered);
    ASSERT_FALSE(form.Store(config, nullptr).failure);
    EXPECT_EQ(Get("imageDirection"), "-1");
    EXPECT_EQ(Get("nomenclature"), "1");

    Set("nomenclature", "0");
    form = Open();
    EXPECT_FALSE(form.Fields().numbered);
    ASSERT_FALSE(form.Store(config, nullptr).failure);
    EXPECT_EQ(Get("nomenclature"), "0");
}

// A bare name is taken as a folder within the documents folder. The documents path already ends in
// a slash, so the two are simply joined.
TEST_F(CaptureSettingsFormTest, SaveFolderWithoutSlashOpensInDocuments) {
    Set("savePath", "Scans");
    CCaptureSettingsForm form = Open();
    EXPECT_EQ(form.Fields().savePath, documents + "Scans");
    EXPECT_TRUE(QFileInfo(documents + "Scans").isDir());
    ASSERT_FALSE(form.Store(config, nullptr).failure);
    EXPECT_EQ(Get("savePath"), documents + "Scans") << "stored as the field shows it";
}

// Storing under the unchanged name comes first and must not touch the counter, so the second form
// still opens with 42 before the rename sets it to 0.
TEST_F(CaptureSettingsFormTest, NewNameRestartsNumbering) {
    CCaptureSettingsForm same = Open();
    ASSERT_FALSE(same.Store(config, nullptr).failure);
    EXPECT_EQ(Get("initialValue"), "42");

    CCaptureSettingsForm renamed = Open();
    renamed.Fields().fileName = "Page"; // differs only in case: still a new name
    ASSERT_FALSE(renamed.Store(config, nullptr).failure);
    EXPECT_EQ(Get("initialValue"), "0");
    EXPECT_EQ(Get("fileName"), "Page");
}

TEST_F(CaptureSettingsFormTest, TheLiveOutlineIsOnUnlessTheFileSaysZero) {
    // The missing key has to come first, because the later cases write it and nothing removes it
    // again. " 0" with its space still counts as zero.
    const std::pair<const char*, bool> cases[] = {{nullptr, true}, {"", true}, {"1", true}, {"2", true}, {"0", false}, {" 0", false}};
    for (const auto& [stored, shown] : cases) {
        if (stored)
            Set(LiveOutlineSetting::kKey, stored);
        EXPECT_EQ(Open().Fields().liveOutline, shown) << (stored ? stored : "(missing)");
    }
    CCaptureSettingsForm form = Open();
    form.Fields().liveOutline = true;
    ASSERT_FALSE(form.Store(config, nullptr).failure);
    EXPECT_EQ(Get(LiveOutlineSetting::kKey), "1");
    // The same form is stored twice, so it has to remain usable after a successful Store().
    form.Fields().liveOutline = false;
    ASSERT_FALSE(form.Store(config, nullptr).failure);
    EXPECT_EQ(Get(LiveOutlineSetting::kKey), "0");
    EXPECT_FALSE(LiveOutlineSetting::Shown(config));
}

// Every changed field gets a value unlike the stored one. The numbers are written in unusual but
// valid ways, with blanks or a plus sign, and come out in plain form: " 6 " as "6" and "+65535" as
// "65535".
TEST_F(CaptureSettingsFormTest, StoresEveryField) {
    CCaptureSettingsForm form = Open();
    // A reference into the form, so the assignments below edit what Store() will read.
    CaptureSettingsFields& f = form.Fields();
    f.pictureFormat = "png";
    f.pageSelection = 8;
    f.directionSelection = 2;
    f.savePath = "/data/photos";
    f.thumbnailNum = " 6 ";
    f.increment = "+65535";
    f.interval = "3";
    f.numbered = false;
    const auto result = form.Store(config, nullptr);
    ASSERT_FALSE(result.failure);
    EXPECT_TRUE(result.thumbnailsChanged);
    EXPECT_EQ(Get("pictureFormat"), "png");
    EXPECT_EQ(Get("sizePicture"), "Letter");
    EXPECT_EQ(Get("imageDirection"), "2");
    EXPECT_EQ(Get("savePath"), "/data/photos");
    EXPECT_EQ(Get("thumbnailNum"), "6");
    EXPECT_EQ(Get("increment"), "65535");
    EXPECT_EQ(Get("interval"), "3");
    EXPECT_EQ(Get("nomenclature"), "0");
    // The file name was not changed, so the counter stays although everything else did.
    EXPECT_EQ(Get("initialValue"), "42");

    // The same count as at opening is no change, however it is written.
    CCaptureSettingsForm again = Open();
    // "06" and the stored "6" are compared as numbers, which spares the panes a needless refresh.
    again.Fields().thumbnailNum = "06";
    EXPECT_FALSE(again.Store(config, nullptr).thumbnailsChanged);
}

TEST_F(CaptureSettingsFormTest, RefusedFieldsWithTheirMessages) {
    struct Case {
        const char* increment;
        const char* thumbnails;
        const char* interval;
        int control;
        int message;
        QStringList bounds;
    };
    // The increment allows a sign, so "-1" is an integer out of range, whereas "-2" thumbnails are
    // not an unsigned number. Twenty nines are too many for an integer type but still count as out
    // of range, not as text. The bounds are inclusive: 65536 fails and the other test stores
    // 65535.
    const Case cases[] = {
        {"0", "3", "5", kIncrement, kOutOfRange, {"1", "65535"}},
        {"65536", "3", "5", kIncrement, kOutOfRange, {"1", "65535"}},
        {"-1", "3", "5", kIncrement, kOutOfRange, {"1", "65535"}},
        {"99999999999999999999", "3", "5", kIncrement, kOutOfRange, {"1", "65535"}},
        {"abc", "3", "5", kIncrement, kNotAnInteger, {}},
        {"", "3", "5", kIncrement, kNotAnInteger, {}},
        {"1.5", "3", "5", kIncrement, kNotAnInteger, {}},
        {"1", "0", "5", kThumbnails, kOutOfRange, {"1", "6"}},
        {"1", "7", "5", kThumbnails, kOutOfRange, {"1", "6"}},
        {"1", "-2", "5", kThumbnails, kNotUnsigned, {}},
        {"1", "x", "5", kThumbnails, kNotUnsigned, {}},
        {"1", "3", "2", kInterval, kOutOfRange, {"3", "10"}},
        {"1", "3", "11", kInterval, kOutOfRange, {"3", "10"}},
        {"1", "3", "", kInterval, kNotUnsigned, {}},
        // Several bad fields: the first in transfer order wins.
        {"0", "0", "0", kIncrement, kOutOfRange, {"1", "65535"}},
        {"5", "9", "0", kThumbnails, kOutOfRange, {"1", "6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.increment) + "/" + c.thumbnails + "/" + c.interval);
        CCaptureSettingsForm form = Open();
        // The new name would be stored and reset the counter if the fields were written one by
        // one. Store() has to check all of them before it writes any.
        form.Fields().fileName = "changed";
        form.Fields().increment = c.increment;
        form.Fields().thumbnailNum = c.thumbnails;
        form.Fields().interval = c.interval;
        FakeTimedCapture timed(config);
        // Marked as running, so a refused Store() that restarted the capture would leave a trace
        // in the log.
        timed.on = true;
        const auto result = form.Store(config, &timed);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->controlId, c.control);
        EXPECT_EQ(result.failure->messageId, c.message);
        EXPECT_EQ(result.failure->arguments, c.bounds);
        // Nothing stored, nothing restarted.
        EXPECT_EQ(Get("fileName"), "page");
        EXPECT_EQ(Get("initialValue"), "42");
        EXPECT_TRUE(timed.calls.empty());
    }
}

TEST_F(CaptureSettingsFormTest, NameOrFolderThatTheFileCannotHoldIsRefused) {
    struct Case {
        const char* fileName;
        QString savePath;
        int control;
    };
    const QString folder = dir.filePath("Scans");
    // The characters are refused wherever they stand, at the start, in the middle or at the end,
    // and a lone carriage return counts as a line break too.
    const Case cases[] = {
        {"scan;2", folder, kFileName},
        {"scan\nsavePath = /elsewhere", folder, kFileName},
        {"scan\r\n", folder, kFileName},
        {"scan\r", folder, kFileName},
        {"scan", folder + ";old", kSavePath},
        {"scan", folder + "\nnext", kSavePath},
        {"scan", "\r" + folder, kSavePath},
        // Both wrong: the name comes first, as the fields transfer in that order.
        {"a;b", folder + ";c", kFileName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + " | " + c.savePath.toStdString());
        CCaptureSettingsForm form = Open();
        form.Fields().fileName = c.fileName;
        form.Fields().savePath = c.savePath;
        // A bad number after them is not reported first.
        form.Fields().interval = "0";
        // The interval set to "0" is invalid as well, so a text failure here also proves that the
        // texts are checked before the numbers.
        const auto result = form.Store(config, nullptr);
        ASSERT_TRUE(result.failure);
        EXPECT_EQ(result.failure->controlId, c.control);
        EXPECT_EQ(result.failure->messageId, kTextCannotBeStored);
        EXPECT_EQ(Get("fileName"), "page");
        EXPECT_EQ(Get("savePath"), folder);
    }

    // Other unusual characters are the file system's business, not the store's.
    CCaptureSettingsForm form = Open();
    // The equals sign, the hash, the comma, the brackets and the trailing tab have to come back
    // exactly as typed, without trimming.
    form.Fields().fileName = "scan = #1, [A4]\t";
    ASSERT_FALSE(form.Store(config, nullptr).failure);
    EXPECT_EQ(Get("fileName"), "scan = #1, [A4]\t");
}

TEST_F(CaptureSettingsFormTest, StoredFormatFindsTheItemOfItsType) {
    const QStringList items = {"bmp", "jpg", "png", "tif"};
    struct Case {
        const char* stored;
        int item;
    };
    // Matching ignores case and knows several spellings of one type: "jpe" and "jfif" find "jpg"
    // at 1, "tiff" finds "tif" at 3. It needs the whole word, so neither "jp" nor "xpng" finds
    // anything.
    const Case cases[] = {
        {"jpg", 1}, {"JPG", 1}, {"Jpg", 1}, {"jpeg", 1}, {"JPEG", 1}, {"jpe", 1}, {"jfif", 1},
        {"Png", 2}, {"PNG", 2}, {"tiff", 3}, {"TIF", 3},   {"bmp", 0},  {"BMP", 0},
        {"gif", -1}, {"", -1},  {"jp", -1},  {"xpng", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CCaptureSettingsForm::FormatItemFor(items, c.stored), c.item);
    }
    // The same text wins over an earlier item of the same type.
    EXPECT_EQ(CCaptureSettingsForm::FormatItemFor({"jpg", "jpeg"}, "jpeg"), 1);
    // An empty list is allowed and gives -1, like an unknown format.
    EXPECT_EQ(CCaptureSettingsForm::FormatItemFor({}, "jpg"), -1);
}

TEST_F(CaptureSettingsFormTest, ChosenFormatKeepsTheStoredSpelling) {
    const QStringList items = {"bmp", "jpg", "png", "tif"};
    struct Case {
        const char* current;
        int selected;
        const char* stored;
    };
    // The rule is whether the selected item is the one that the stored text would show. "jpeg"
    // shows item 1, so with 1 selected it is kept, and with 2 selected "png" is stored. An index
    // past the end, such as 9, counts as no selection.
    const Case cases[] = {
        {"jpeg", 1, "jpeg"}, // the item shown for it: kept as written
        {"JPG", 1, "JPG"},
        {"tiff", 3, "tiff"},
        {"jpeg", 2, "png"},  // another item chosen
        {"gif", 0, "bmp"},
        {"gif", -1, "gif"},  // nothing selected: the stored value stays
        {"", -1, ""},
        {"png", 9, "png"},   // not an item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " @ " + std::to_string(c.selected));
        EXPECT_EQ(CCaptureSettingsForm::ChosenFormat(items, c.selected, c.current), QString(c.stored));
    }
}

TEST_F(CaptureSettingsFormTest, RangeMessageCarriesTheBounds) {
    const CaptureSettingsFailure failure{kThumbnails, kOutOfRange, {"1", "6"}};
    EXPECT_EQ(failure.Message("Please enter an integer between %1 and %2."),
              "Please enter an integer between 1 and 6.");
    // The placeholders may appear in any order and more than once, which leaves translators free
    // to arrange the sentence.
    EXPECT_EQ(failure.Message("%2 .. %1 (%1)"), "6 .. 1 (1)");
    // A failure without arguments returns the text as it is.
    EXPECT_EQ(CaptureSettingsFailure{}.Message("Please enter an integer."), "Please enter an integer.");
}

// A restart before the write would run with the old interval 5 and scheme 1, so the values seen at
// the start are compared with the new ones, 8 and 0.
TEST_F(CaptureSettingsFormTest, RunningTimedCaptureRestartsWithTheNewSettings) {
    CCaptureSettingsForm form = Open();
    form.Fields().interval = "8";
    form.Fields().numbered = false;
    FakeTimedCapture timed(config);
    timed.on = true;
    ASSERT_FALSE(form.Store(config, &timed).failure);
    EXPECT_EQ(timed.calls, "stop;start;");
    EXPECT_EQ(timed.intervalAtStart, 8);
    EXPECT_EQ(timed.nomenclatureAtStart, 0) << "the photograph taken at the restart uses the new scheme";

    // A capture that is off must not be switched on by storing the settings.
    FakeTimedCapture idle(config);
    ASSERT_FALSE(Open().Store(config, &idle).failure);
    EXPECT_TRUE(idle.calls.empty());
}

// Typing changes the field but not the loaded folder. An empty choice leaves both alone, and a
// real one replaces both, which is what lets the dialog open the chosen folder before OK.
TEST_F(CaptureSettingsFormTest, BrowsedFolderReplacesTheShownOne) {
    CCaptureSettingsForm form = Open();
    form.Fields().savePath = "/typed/but/not/loaded";
    EXPECT_EQ(form.LoadedSaveFolder(), dir.filePath("Scans"));
    form.FolderChosen(QString()); // cancelled
    EXPECT_EQ(form.Fields().savePath, "/typed/but/not/loaded");
    form.FolderChosen("/chosen");
    EXPECT_EQ(form.Fields().savePath, "/chosen");
    EXPECT_EQ(form.LoadedSaveFolder(), "/chosen");
}

} // namespace
