/*
 * Drives the capture settings dialog through its real controls and checks what ends up in the
 * configuration. The fixture fills a configuration with known values, loads the English resource
 * module and hands both to the dialog in a context whose callbacks record message boxes and folder
 * requests instead of showing them. A typical test builds the dialog, finds controls by id,
 * changes them, clicks OK or Cancel and then reads the same configuration back. The command that
 * runs the dialog modally is tested with an observer that logs its calls in order. A last test
 * builds the dialog once per language, and main creates the QApplication that the widgets need.
 */
#include "config/AutoCaptureSettings.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "config/ui/AutoCaptureGroup.h"
#include "config/ui/CaptureSettingsCommand.h"
#include "config/ui/CaptureSettingsDlg.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/ResourceModule.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <vector>

using namespace CaptureSettingsIds;

namespace {

// Each code names both a module file and the language handed to the dialog, so a code added here
// needs a matching .rcc file or the language test stops at its Load.
const QStringList kLanguages = {"en", "ch", "cht", "pg", "jp", "fre", "ger", "ko", "sp", "bas", "cata", "poli"};

// TESSEL_SETTINGS_MODULES has to be defined by the build as a string literal, since QStringLiteral
// accepts nothing else. With the code "en" the result is that folder followed by "/en.rcc".
QString ModulePath(const QString& code) {
    return QStringLiteral(TESSEL_SETTINGS_MODULES) + u'/' + code + QStringLiteral(".rcc");
}

// Stands in for the timed capture and keeps an ordered log. Stopping and starting also flip the
// state, so code that asks again between the two calls gets a consistent answer.
class FakeTimedCapture : public CTimedCaptureControl {
public:
    bool IsTimedCaptureOn() const override { return on; }
    void StopTimedCapture() override {
        calls += "stop;";
        on = false;
    }
    void StartTimedCapture() override {
        calls += "start;";
        on = true;
    }
    bool on = false;
    // Every entry ends in a semicolon, so one comparison with "stop;start;" checks the calls,
    // their order and their number together.
    std::string calls;
};

// Logs the refresh calls in the order they arrive. A test sets stripVisible before running the
// command, because the expected log depends on whether the thumbnail strip is showing.
class RecordingObserver : public CCaptureSettingsObserver {
public:
    void RecalcPaneLayout() override { calls += "layout;"; }
    bool IsThumbnailStripVisible() const override { return stripVisible; }
    void RefreshThumbnails() override { calls += "thumbnails;"; }
    void UpdateAllViews() override { calls += "views;"; }
    bool stripVisible = true;
    std::string calls;
};

// The dialog's context holds pointers to these members and callbacks that capture the fixture, so
// a dialog has to be a local of the test body, which ends before the fixture is destroyed.
class CaptureSettingsDlgTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs against a module
    // that did not load.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(module.Load(ModulePath("en"))) << ModulePath("en").toStdString();
        // The keys for the page look, the live outline and the automatic capture are left out, so
        // tests see their defaults until they store a value. The page size is "Preinstall"
        // although Context() defines no preset region, which exercises the fallback to "All".
        const std::pair<const char*, QString> stored[] = {
            {"fileName", "page"},
            {"nomenclature", "1"},
            {"initialValue", "42"},
            {"increment", "2"},
            {"pictureFormat", "jpg"},
            {"sizePicture", "Preinstall"},
            {"imageDirection", "2"},
            {"savePath", dir.filePath("Scans")},
            {"thumbnailNum", "3"},
            {"interval", "5"},
            {"enPage", "All,A3,A4,A5,A6,B4,B5,B6,Letter,Legal,Card,Preinstall"},
            {"enImgDir", "No rotation,90° clockwise,90° counter-clockwise"},
        };
        for (const auto& [key, value] : stored)
            config.SetString(CaptureKeys::kSection, key, value);
    }

    // Builds a fresh context on each call, so a test can alter its copy, for example the language
    // or the preset region, without affecting later dialogs. All the copies still share the
    // fixture's configuration, which is how one dialog sees what the previous one stored.
    CaptureSettingsContext Context() {
        CaptureSettingsContext c;
        c.config = &config;
        c.module = &module;
        c.languageCode = "en";
        c.presetRegionDefined = false;
        c.documentsFolder = dir.filePath("Documents") + "/";
        c.timedCapture = &timed;
        // Returning at once instead of showing a box keeps a refused OK from blocking the test,
        // and the saved text and type can be checked afterwards.
        c.messageBox = [this](const QString& text, unsigned type) {
            messages.push_back({text, type});
            return 1;
        };
        // Notes the folder the dialog asked to start from and replies with browseAnswer, so a test
        // sets that member before it clicks the browse button.
        c.browseForFolder = [this](QWidget*, const QString& initial, const QString&) {
            browseStartedAt = initial;
            return browseAnswer;
        };
        c.openFolder = [this](const QString& folder) { openedFolders.append(folder); };
        return c;
    }

    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    // A missing control is therefore reported with its id, and null is still returned to the
    // caller.
    template <class T>
    static T* Control(QWidget& dialog, int id) {
        T* control = FindControl<T>(&dialog, id);
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }

    // QAbstractButton::click() runs the connected slots before it returns, so the stored values
    // and the dialog result can be checked on the next line. The ASSERT leaves just this helper;
    // the calling test goes on after it.
    static void Click(QWidget& dialog, int id) {
        auto* button = FindControl<QAbstractButton>(&dialog, id);
        ASSERT_NE(button, nullptr) << "button " << id;
        button->click();
    }

    // Reads the configuration object that the dialogs write to, so it shows exactly what OK
    // stored, as text and before any conversion to a number.
    QString Get(const QString& key) const { return config.GetString(CaptureKeys::kSection, key); }

    struct Message {
        QString text;
        unsigned type;
    };

    QTemporaryDir dir;
    CResourceModule module;
    CConfigFile config;
    FakeTimedCapture timed;
    std::vector<Message> messages;
    QString browseStartedAt;
    // Empty by default, which stands for a folder dialog that the user cancelled.
    QString browseAnswer;
    QStringList openedFolders;
};

// Compares each control with the value stored in SetUp, without touching anything first, so a
// failure here points at the loading of the dialog and not at its storing.
TEST_F(CaptureSettingsDlgTest, OpensWithEveryControlFilledIn) {
    CCaptureSettingsDlg dialog(Context());
    ASSERT_TRUE(dialog.IsBuilt());
    EXPECT_EQ(dialog.windowTitle(), "Capture and Naming Settings");

    EXPECT_EQ(Control<QLineEdit>(dialog, kFileName)->text(), "page");
    EXPECT_EQ(Control<QLineEdit>(dialog, kSavePath)->text(), dir.filePath("Scans"));
    EXPECT_EQ(Control<QComboBox>(dialog, kFormat)->currentText(), "jpg");
    EXPECT_EQ(Control<QLineEdit>(dialog, kIncrement)->text(), "2");
    // The bar holds the number negated, so that its upper arrow counts up.
    EXPECT_EQ(Control<QScrollBar>(dialog, kIncrementSpin)->minimum(), -65535);
    // Negating the range 1 to 65535 swaps its ends: the smallest increment, 1, becomes the maximum
    // -1, and the largest becomes the minimum -65535. The stored increment 2 therefore puts the
    // bar at -2.
    EXPECT_EQ(Control<QScrollBar>(dialog, kIncrementSpin)->maximum(), -1);
    EXPECT_EQ(Control<QScrollBar>(dialog, kIncrementSpin)->value(), -2);
    EXPECT_EQ(Control<QLineEdit>(dialog, kThumbnails)->text(), "3");
    EXPECT_EQ(Control<QLineEdit>(dialog, kInterval)->text(), "5");
    EXPECT_TRUE(Control<QRadioButton>(dialog, kNumbered)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(dialog, kDateTime)->isChecked());
    EXPECT_TRUE(Control<QLineEdit>(dialog, kIncrement)->isEnabled());
    EXPECT_NE(Control<QAbstractButton>(dialog, kOpenFolder), nullptr);
    EXPECT_NE(Control<QAbstractButton>(dialog, kBrowseFolder), nullptr);
    EXPECT_NE(Control<QAbstractButton>(dialog, kNoAction), nullptr);

    auto* direction = Control<QComboBox>(dialog, kDirection);
    // The three items come from splitting enImgDir at its commas, and the stored "2" is a
    // zero-based position, so the last item is selected.
    EXPECT_EQ(direction->count(), 3);
    EXPECT_EQ(direction->currentIndex(), 2);

    // "Preinstall" without a preset region: "All" is selected and the preset item is gone.
    auto* pages = Control<QComboBox>(dialog, kPageSize);
    // The stored list has 12 entries and loses one, the preset item, which leaves 11.
    EXPECT_EQ(pages->count(), 11);
    EXPECT_EQ(pages->currentText(), "All");
    EXPECT_EQ(pages->findText("Preinstall"), -1);
}

// Item 1 is the fallback: it is shown when nothing is stored and also for "9", which is no item of
// the list. Each case first opens and cancels, then stores two other choices and reopens the
// dialog to see them again.
TEST_F(CaptureSettingsDlgTest, PageLookIsShownAndStored) {
    // stored value -> item shown; chosen item -> value stored
    const std::pair<const char*, int> cases[] = {{nullptr, 1}, {"0", 0}, {"2", 2}, {"9", 1}};
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored ? stored : "(empty)");
        // An empty value reads as a missing key does.
        config.SetString(CaptureKeys::kSection, CaptureKeys::kPageLook, stored ? stored : "");
        {
            // The inner block destroys this dialog before the loop below builds others on the same
            // configuration.
            CCaptureSettingsDlg dialog(Context());
            ASSERT_TRUE(dialog.IsBuilt());
            auto* look = Control<QComboBox>(dialog, kPageLook);
            ASSERT_NE(look, nullptr);
            ASSERT_EQ(look->count(), 3);
            EXPECT_EQ(look->itemText(0), "Original colours");
            EXPECT_EQ(look->itemText(1), "Document (even light, white paper)");
            EXPECT_EQ(look->itemText(2), "Black and white");
            EXPECT_EQ(look->currentIndex(), shown);
            EXPECT_EQ(Control<QLabel>(dialog, kPageLookLabel)->text(), "Page &look:");
            // Cancel keeps what was stored.
            dialog.reject();
            // Checks that cancelling does not write the fallback back: the stored "9" stays "9"
            // although item 1 was on show.
            EXPECT_EQ(Get(CaptureKeys::kPageLook), stored ? QString(stored) : QString());
        }
        // Items 2 and 0 are used because item 1 is also what an absent value shows, so storing it
        // would not prove that the reopened dialog read anything.
        for (int chosen : {2, 0}) {
            CCaptureSettingsDlg dialog(Context());
            Control<QComboBox>(dialog, kPageLook)->setCurrentIndex(chosen);
            Click(dialog, kOk);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(Get(CaptureKeys::kPageLook), QString::number(chosen));
            // Reads through CaptureSettings as well, so the number the dialog writes is known to
            // mean the same to the code that reads the settings.
            EXPECT_EQ(CaptureSettings::Read(config).pageLook, chosen);
            CCaptureSettingsDlg reopened(Context());
            EXPECT_EQ(Control<QComboBox>(reopened, kPageLook)->currentIndex(), chosen);
        }
    }
}

// The order false, true matters. The first pass finds no stored value, opens checked and stores
// "0"; the second then opens unchecked because of that "0" and stores "1".
TEST_F(CaptureSettingsDlgTest, TheOutlineBoxShowsAndStoresTheLiveOutlineSetting) {
    for (const bool shown : {false, true}) {
        CCaptureSettingsDlg dialog(Context());
        ASSERT_TRUE(dialog.IsBuilt());
        auto* box = Control<QCheckBox>(dialog, kLiveOutline);
        ASSERT_NE(box, nullptr);
        // Without this check a missing resource string would pass the next comparison, as both
        // texts would be empty.
        EXPECT_FALSE(module.String(kLiveOutlineText).isEmpty());
        EXPECT_EQ(box->text(), module.String(kLiveOutlineText));
        // Opened checked without a stored value, then as the last OK left it.
        EXPECT_EQ(box->isChecked(), !shown);
        box->setChecked(shown);
        Click(dialog, kOk);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Get("liveOutline"), shown ? "1" : "0");
    }
}

// The counterpart of the opening test: with a preset region defined, all 12 entries stay in the
// list and the stored "Preinstall" can be selected as it is.
TEST_F(CaptureSettingsDlgTest, PresetItemOfferedWithPresetRegion) {
    CaptureSettingsContext context = Context();
    context.presetRegionDefined = true;
    CCaptureSettingsDlg dialog(context);
    ASSERT_TRUE(dialog.IsBuilt());
    auto* pages = Control<QComboBox>(dialog, kPageSize);
    EXPECT_EQ(pages->count(), 12);
    EXPECT_EQ(pages->currentText(), "Preinstall");
}

// The increment has a meaning for numbered names, so its field follows the radio buttons at once,
// before OK. Going there and back shows that the field is enabled again and not just disabled
// once.
TEST_F(CaptureSettingsDlgTest, NamingSchemeSwitchesTheIncrement) {
    CCaptureSettingsDlg dialog(Context());
    ASSERT_TRUE(dialog.IsBuilt());
    auto* increment = Control<QLineEdit>(dialog, kIncrement);
    Click(dialog, kDateTime);
    EXPECT_FALSE(increment->isEnabled());
    Click(dialog, kNumbered);
    EXPECT_TRUE(increment->isEnabled());
    Click(dialog, kDateTime);
    Click(dialog, kOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The fixture stored "1", so reading "0" proves that the choice was written.
    EXPECT_EQ(Get("nomenclature"), "0");
}

// The counter is reset by a changed name and not by OK itself. The first dialog accepts "page"
// unchanged and 42 survives; the second changes it to "invoice" and the counter drops to 0.
TEST_F(CaptureSettingsDlgTest, NewNameRestartsTheCounterAtZero) {
    {
        CCaptureSettingsDlg dialog(Context());
        ASSERT_TRUE(dialog.IsBuilt());
        Click(dialog, kOk);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Get("initialValue"), "42") << "the same name keeps its counter";
    }
    CCaptureSettingsDlg dialog(Context());
    Control<QLineEdit>(dialog, kFileName)->setText("invoice");
    Click(dialog, kOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Get("fileName"), "invoice");
    EXPECT_EQ(Get("initialValue"), "0");
    EXPECT_TRUE(messages.empty());
}

// Puts one bad value at a time into an otherwise valid dialog and checks the message, the focus
// and that the configuration is untouched.
TEST_F(CaptureSettingsDlgTest, OutOfRangeValuesAreRefusedWithTheRightMessage) {
    struct Case {
        int control;
        const char* text;
        const char* message;
    };
    // The increment is read as a signed number and the other two as unsigned ones, hence the
    // different texts for input that is no number. A thumbnail count of "-3" is refused for its
    // sign before any range is looked at, while "0" reaches the range check and gets the bounds 1
    // and 6.
    const Case cases[] = {
        {kIncrement, "0", "Please enter an integer between 1 and 65535."},
        {kIncrement, "abc", "Please enter an integer."},
        {kThumbnails, "0", "Please enter an integer between 1 and 6."},
        {kThumbnails, "7", "Please enter an integer between 1 and 6."},
        {kThumbnails, "-3", "Please enter a positive integer."},
        {kInterval, "2", "Please enter an integer between 3 and 10."},
        {kInterval, "11", "Please enter an integer between 3 and 10."},
        {kInterval, "ten", "Please enter a positive integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " = " + c.text);
        messages.clear();
        CCaptureSettingsDlg dialog(Context());
        ASSERT_TRUE(dialog.IsBuilt());
        // The dialog has to be shown, otherwise the later check that it is still visible after the
        // refused OK could not hold.
        dialog.show();
        // A valid new name is entered as well, so that a partial store would be noticed: it would
        // change fileName and reset the counter from 42 to 0.
        Control<QLineEdit>(dialog, kFileName)->setText("renamed");
        auto* field = Control<QLineEdit>(dialog, c.control);
        field->setText(c.text);
        Click(dialog, kOk);

        // One message exactly, and an ASSERT because the lines below index the first element.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QString(c.message));
        EXPECT_EQ(messages[0].type, 0x30u) << "OK button with the exclamation icon";
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.focusWidget(), field);
        // The whole text is selected, so the user can type over the refused value straight away.
        EXPECT_EQ(field->selectedText(), field->text());
        EXPECT_EQ(Get("fileName"), "page") << "nothing is stored";
        EXPECT_EQ(Get("initialValue"), "42");
        dialog.reject();
    }
}

// The stored text is matched to a list item by picture type, and OK writes the item's text just
// when the user picked a different one. "jpeg" therefore shows "jpg" but is still "jpeg" after OK.
TEST_F(CaptureSettingsDlgTest, StoredFormatShowsTheItemOfItsTypeAndSurvivesOk) {
    struct Case {
        const char* stored;
        const char* shown; // "" = no item selected
        const char* afterOk;
    };
    const Case cases[] = {
        {"jpg", "jpg", "jpg"},   {"JPG", "jpg", "JPG"},   {"Png", "png", "Png"},
        {"jpeg", "jpg", "jpeg"}, {"tiff", "tif", "tiff"}, {"BMP", "bmp", "BMP"},
        // A format of no known type: nothing to select, and OK keeps it rather than erase it.
        {"gif", "", "gif"},      {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Replaces what the previous case left behind, so the cases do not depend on their order.
        config.SetString(CaptureKeys::kSection, CaptureKeys::kPictureFormat, c.stored);
        CCaptureSettingsDlg dialog(Context());
        ASSERT_TRUE(dialog.IsBuilt());
        auto* format = Control<QComboBox>(dialog, kFormat);
        EXPECT_EQ(format->currentText(), QString(c.shown));
        Click(dialog, kOk);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Get("pictureFormat"), QString(c.afterOk));
    }

    // Choosing another item stores that item.
    config.SetString(CaptureKeys::kSection, CaptureKeys::kPictureFormat, "jpeg");
    CCaptureSettingsDlg dialog(Context());
    // The stored "jpeg" selects "jpg" at opening, so moving to "png" is a real change of type and
    // the item's own text is stored.
    Control<QComboBox>(dialog, kFormat)->setCurrentIndex(Control<QComboBox>(dialog, kFormat)->findText("png"));
    Click(dialog, kOk);
    EXPECT_EQ(Get("pictureFormat"), "png");
}

// The values are stored as text in a line-based file, so a semicolon or line break could not be
// read back as typed. Two of the names continue after the break with text shaped like a savePath
// setting, and the final check confirms that savePath keeps its value.
TEST_F(CaptureSettingsDlgTest, NameOrFolderThatTheFileCannotHoldIsRefused) {
    struct Case {
        int control;
        QString text;
    };
    const Case cases[] = {
        {kFileName, "scan;2"},
        {kFileName, "scan\nsavePath = /elsewhere"},
        {kFileName, "scan\r\nsavePath = /elsewhere"},
        {kSavePath, dir.filePath("Scans;old")},
        {kSavePath, dir.filePath("Scans\nnext")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        messages.clear();
        CCaptureSettingsDlg dialog(Context());
        ASSERT_TRUE(dialog.IsBuilt());
        dialog.show();
        auto* field = Control<QLineEdit>(dialog, c.control);
        field->setText(c.text);
        Click(dialog, kOk);

        // As with the numbers, one message is expected, and it has to exist before its text is
        // read.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text,
                  QString("The file name and the save folder cannot contain a semicolon (;) or a line break."));
        EXPECT_EQ(messages[0].type, 0x30u) << "OK button with the exclamation icon";
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.focusWidget(), field);
        EXPECT_EQ(Get("fileName"), "page") << "nothing is stored";
        EXPECT_EQ(Get("savePath"), dir.filePath("Scans"));
        dialog.reject();
    }
}

// A name such as "scans/page" would point into a subfolder, which is the business of the save
// folder field. It is refused with its own message, apart from the one for text that the file
// cannot hold.
TEST_F(CaptureSettingsDlgTest, NameWithAFolderSeparatorIsRefused) {
    CCaptureSettingsDlg dialog(Context());
    ASSERT_TRUE(dialog.IsBuilt());
    dialog.show();
    auto* field = Control<QLineEdit>(dialog, kFileName);
    field->setText("scans/page");
    Click(dialog, kOk);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, module.String(kNameHasSeparator));
    // Comparing with the module string alone would also succeed if both were empty, so the text is
    // checked to exist.
    EXPECT_FALSE(messages[0].text.isEmpty());
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_EQ(dialog.focusWidget(), field);
    EXPECT_EQ(Get("fileName"), "page") << "nothing is stored";
    dialog.reject();
}

// The configuration may name the language in capitals; the lists are still filled and OK
// stores the chosen items, not empty ones.
TEST_F(CaptureSettingsDlgTest, LanguageCodeInCapitalsStillFillsTheLists) {
    // What one run of the dialog showed and stored, so that runs with different language codes can
    // be compared field by field.
    struct Shown {
        int pages = 0;
        int directions = 0;
        QString sizePicture;
        QString imageDirection;
    };
    // Opens the dialog with the given code, picks the third page size and accepts. The direction
    // is left alone, so its stored "2" survives if the list was filled and the item selected.
    // Results are returned by value, which is why the checks inside are EXPECTs.
    const auto openAndAccept = [this](const QString& code) {
        CaptureSettingsContext context = Context();
        context.languageCode = code;
        CCaptureSettingsDlg dialog(context);
        EXPECT_TRUE(dialog.IsBuilt());
        Shown shown;
        shown.pages = Control<QComboBox>(dialog, kPageSize)->count();
        shown.directions = Control<QComboBox>(dialog, kDirection)->count();
        Control<QComboBox>(dialog, kPageSize)->setCurrentIndex(2);
        Click(dialog, kOk);
        shown.sizePicture = Get("sizePicture");
        shown.imageDirection = Get("imageDirection");
        return shown;
    };
    const Shown english = openAndAccept("en");
    // The English run is the yardstick. These are ASSERTs because comparing the other codes with
    // empty lists would prove nothing.
    ASSERT_GT(english.pages, 0);
    ASSERT_EQ(english.directions, 3);
    EXPECT_EQ(english.sizePicture, "A4");
    EXPECT_EQ(english.imageDirection, "2");
    // "xx" is no known language at all, and the fixture stores lists for "en" alone, so equal
    // counts show that the English lists are used in its place.
    for (const QString& code : {QString("EN"), QString("xx")}) {
        SCOPED_TRACE(code.toStdString());
        const Shown shown = openAndAccept(code);
        EXPECT_EQ(shown.pages, english.pages);
        EXPECT_EQ(shown.directions, english.directions);
        EXPECT_EQ(shown.sizePicture, english.sizePicture);
        EXPECT_EQ(shown.imageDirection, english.imageDirection);
    }
}

// Follows one value through both controls. The edit shows n while the bar holds -n, so each change
// in one has to be negated for the other.
TEST_F(CaptureSettingsDlgTest, SpinAndEditStayTogether) {
    CCaptureSettingsDlg dialog(Context());
    ASSERT_TRUE(dialog.IsBuilt());
    auto* edit = Control<QLineEdit>(dialog, kIncrement);
    auto* spin = Control<QScrollBar>(dialog, kIncrementSpin);
    // The mouse clicks below are aimed by the bar's size, so the dialog is shown first to get its
    // layout.
    dialog.show();
    // The upper arrow counts up, the lower one down, as on any up-down control.
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, 2));
    // The increment starts at 2, so the bar goes from -2 to -3 and the edit shows 3.
    EXPECT_EQ(edit->text(), "3");
    // Two clicks near the bottom edge bring the number from 3 to 2 and then to 1; a third finds
    // the bar already at its maximum, -1, and changes nothing.
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, spin->height() - 3));
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, spin->height() - 3));
    EXPECT_EQ(edit->text(), "1");
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, spin->height() - 3));
    EXPECT_EQ(edit->text(), "1") << "the lowest increment is 1";
    edit->setText("250");
    // QLineEdit::setText() does not emit textEdited, so the signal is sent by hand to imitate
    // typing.
    emit edit->textEdited("250");
    // A single step down takes the bar from -250 to -251, which reads as 251 in the edit. This
    // works if the typed number has already moved the bar.
    spin->triggerAction(QAbstractSlider::SliderSingleStepSub); // the upper arrow
    EXPECT_EQ(edit->text(), "251") << "the arrows go on from a typed number";
    edit->setText("0");
    emit edit->textEdited("0");
    // 0 lies outside the bar's range, whose maximum is -1. The bar may not write its own nearest
    // value back into the edit, or the user's input would change while being typed.
    EXPECT_EQ(edit->text(), "0") << "an out-of-range number is left for OK to refuse";
    spin->triggerAction(QAbstractSlider::SliderToMinimum); // the top end
    Click(dialog, kOk);
    // The bar's minimum of -65535 is written to the edit as 65535, and that is the number OK
    // stores.
    EXPECT_EQ(Get("increment"), "65535");
}

// Two folders are involved: the one last loaded or chosen, which the open button uses, and the
// text in the field, from which browsing starts. They differ as soon as the user types, and
// choosing a folder brings them together again.
TEST_F(CaptureSettingsDlgTest, FolderButtons) {
    CCaptureSettingsDlg dialog(Context());
    ASSERT_TRUE(dialog.IsBuilt());
    auto* folder = Control<QLineEdit>(dialog, kSavePath);
    auto* name = Control<QLineEdit>(dialog, kFileName);

    folder->setText("/typed/only");
    Click(dialog, kOpenFolder);
    EXPECT_EQ(openedFolders, QStringList{dir.filePath("Scans") + "/"}) << "the folder as loaded, not as typed";

    // Cancelled: the typed folder stays.
    name->setText("typed name");
    // browseAnswer is still empty here, so the dialog takes this as a cancelled choice.
    Click(dialog, kBrowseFolder);
    EXPECT_EQ(browseStartedAt, "/typed/only");
    EXPECT_EQ(folder->text(), "/typed/only");

    browseAnswer = dir.filePath("Chosen");
    Click(dialog, kBrowseFolder);
    EXPECT_EQ(folder->text(), dir.filePath("Chosen"));
    EXPECT_EQ(name->text(), "typed name") << "refreshing the controls keeps what was typed elsewhere";
    // After a choice, the open button follows the new folder even though OK has not been clicked
    // yet.
    Click(dialog, kOpenFolder);
    EXPECT_EQ(openedFolders.last(), dir.filePath("Chosen") + "/");

    Click(dialog, kOk);
    EXPECT_EQ(Get("savePath"), dir.filePath("Chosen"));
}

// Changes a text, a number and a list selection to other valid values, so it is Cancel alone that
// keeps them from being stored.
TEST_F(CaptureSettingsDlgTest, CancelStoresNothing) {
    CCaptureSettingsDlg dialog(Context());
    ASSERT_TRUE(dialog.IsBuilt());
    Control<QLineEdit>(dialog, kFileName)->setText("other");
    Control<QLineEdit>(dialog, kThumbnails)->setText("5");
    Control<QComboBox>(dialog, kPageSize)->setCurrentIndex(2);
    Click(dialog, kCancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Get("fileName"), "page");
    EXPECT_EQ(Get("thumbnailNum"), "3");
    EXPECT_EQ(Get("sizePicture"), "Preinstall");
    EXPECT_TRUE(timed.calls.empty());
}

// The capture is marked as running before OK, so the dialog has to stop it and start it again.
// Page item 2 is "A4", which replaces the stored "Preinstall".
TEST_F(CaptureSettingsDlgTest, OkRestartsRunningTimedCapture) {
    timed.on = true;
    CCaptureSettingsDlg dialog(Context());
    ASSERT_TRUE(dialog.IsBuilt());
    Control<QLineEdit>(dialog, kInterval)->setText("9");
    Control<QComboBox>(dialog, kPageSize)->setCurrentIndex(2);
    Click(dialog, kOk);
    EXPECT_EQ(timed.calls, "stop;start;");
    EXPECT_EQ(Get("interval"), "9");
    EXPECT_EQ(Get("sizePicture"), "A4");
}

// The command runs the dialog in a modal loop, so a timer has to work the controls from inside
// that loop.
TEST_F(CaptureSettingsDlgTest, SettingsCommandRefreshesPanesOnlyForANewThumbnailSize) {
    struct Case {
        const char* thumbnails;
        bool stripVisible;
        const char* calls;
    };
    // The order of the cases matters, as each OK stores the count that the next one opens with: 3
    // becomes 5, then 5 becomes 4, then 4 stays 4. With the strip hidden the thumbnails are not
    // refreshed, but the layout and the views are.
    const Case cases[] = {
        {"5", true, "layout;thumbnails;views;"},
        {"4", false, "layout;views;"},
        {"4", true, ""}, // the same count as at opening
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thumbnails);
        RecordingObserver observer;
        observer.stripVisible = c.stripVisible;
        // Queued before the command is called and run once its modal loop handles events. The
        // captured locals stay valid because the command returns after the click made here has
        // closed the dialog.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            FindControl<QLineEdit>(modal, kThumbnails)->setText(c.thumbnails);
            FindControl<QAbstractButton>(modal, kOk)->click();
        });
        EXPECT_TRUE(RunCaptureSettingsCommand(Context(), &observer, nullptr));
        EXPECT_EQ(observer.calls, c.calls);
    }

    RecordingObserver observer;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        // 1 differs from the stored 4, so the empty log below is due to Cancel and not to an
        // unchanged count.
        FindControl<QLineEdit>(modal, kThumbnails)->setText("1");
        FindControl<QAbstractButton>(modal, kCancel)->click();
    });
    EXPECT_FALSE(RunCaptureSettingsCommand(Context(), &observer, nullptr));
    EXPECT_EQ(observer.calls, "");
}

// An empty module has no dialog template. The command then has to return false without entering a
// modal loop, because no timer is waiting here to close a dialog.
TEST_F(CaptureSettingsDlgTest, MissingTemplateIsNotShown) {
    CResourceModule empty;
    CaptureSettingsContext context = Context();
    context.module = &empty;
    CCaptureSettingsDlg dialog(context);
    EXPECT_FALSE(dialog.IsBuilt());
    RecordingObserver observer;
    EXPECT_FALSE(RunCaptureSettingsCommand(context, &observer, nullptr));
}

// The units and bases differ between control and storage. The still time is shown in seconds and
// stored in milliseconds, so 1500 appears as 1.5 and 0.8 is stored as 800. The sensitivity is
// stored one above its list position, so item 0 becomes "1", while the book spread stores the
// position itself.
TEST_F(CaptureSettingsDlgTest, HandsFreeSettingsAreShownAndStoredWithOk) {
    config.SetString(CaptureKeys::kSection, AutoCaptureSettings::kStillTimeKey, "1500");
    config.SetString(CaptureKeys::kSection, AutoCaptureSettings::kSensitivityKey, "3");
    config.SetString(CaptureKeys::kSection, AutoCaptureSettings::kSoundKey, "0");
    config.SetString(CaptureKeys::kSection, AutoCaptureSettings::kBookSpreadKey, "2");
    {
        CCaptureSettingsDlg dialog(Context());
        ASSERT_NE(dialog.AutoCapture(), nullptr);
        EXPECT_EQ(dialog.AutoCapture()->title(), "Automatic capture and book spreads");
        EXPECT_EQ(dialog.AutoCapture()->BookSpread()->currentText(), "Split, right page first");
        EXPECT_DOUBLE_EQ(dialog.AutoCapture()->StillTime()->value(), 1.5);
        EXPECT_EQ(dialog.AutoCapture()->Sensitivity()->currentText(), "High");
        EXPECT_FALSE(dialog.AutoCapture()->Sound()->isChecked());
        // These edits are made to be thrown away: the stored 1500 has to outlive the reject() that
        // follows.
        dialog.AutoCapture()->StillTime()->setValue(0.8);
        dialog.AutoCapture()->Sensitivity()->setCurrentIndex(0);
        dialog.AutoCapture()->Sound()->setChecked(true);
        // Cancel keeps what was stored.
        dialog.reject();
    }
    EXPECT_EQ(Get(AutoCaptureSettings::kStillTimeKey), "1500");
    // Opens again from the unchanged configuration and repeats the edits, this time ending in OK.
    CCaptureSettingsDlg dialog(Context());
    dialog.AutoCapture()->StillTime()->setValue(0.8);
    dialog.AutoCapture()->Sensitivity()->setCurrentIndex(0);
    dialog.AutoCapture()->Sound()->setChecked(true);
    dialog.AutoCapture()->BookSpread()->setCurrentIndex(1);
    Click(dialog, kOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Get(AutoCaptureSettings::kStillTimeKey), "800");
    EXPECT_EQ(Get(AutoCaptureSettings::kSensitivityKey), "1");
    EXPECT_EQ(Get(AutoCaptureSettings::kSoundKey), "1");
    EXPECT_EQ(Get(AutoCaptureSettings::kBookSpreadKey), "1");
}

// Does without the fixture because each language needs its own module. The context leaves the
// callbacks unset, which is enough as the dialogs are built and inspected but no button is
// clicked.
TEST(CaptureSettingsDlgLanguages, EveryLanguageGivesEveryTextAndMessage) {
    CConfigFile config;
    QTemporaryDir dir;
    // Opening the settings creates the save folder, so it is pointed into the temporary directory.
    config.SetString(CaptureKeys::kSection, CaptureKeys::kSavePath, dir.filePath("Scans"));
    for (const QString& code : kLanguages) {
        SCOPED_TRACE(code.toStdString());
        CResourceModule module;
        ASSERT_TRUE(module.Load(ModulePath(code)));
        EXPECT_TRUE(module.LoadWarnings().isEmpty()) << module.LoadWarnings().join("; ").toStdString();

        CaptureSettingsContext context;
        context.config = &config;
        context.module = &module;
        context.languageCode = code;
        CCaptureSettingsDlg dialog(context);
        ASSERT_TRUE(dialog.IsBuilt());
        EXPECT_FALSE(dialog.windowTitle().isEmpty());
        EXPECT_NE(dialog.windowTitle(), "133");

        // No label, button or group may still show its id, the template's stand-in text.
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            const int id = ControlIdOf(widget);
            QString text;
            if (auto* label = qobject_cast<QLabel*>(widget))
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                text = button->text();
            else if (auto* group = qobject_cast<QGroupBox*>(widget))
                text = group->title();
            else
                continue;
            EXPECT_FALSE(text.isEmpty()) << "control " << id;
            EXPECT_NE(text, QString::number(id)) << "control " << id << " has no text";
        }

        for (int id : {kNotAnInteger, kOutOfRange, kNotUnsigned, kTextCannotBeStored})
            EXPECT_FALSE(module.String(id).isEmpty()) << id;
        auto* look = FindControl<QComboBox>(&dialog, kPageLook);
        ASSERT_NE(look, nullptr);
        // Also makes sure that the loop below has items to check.
        ASSERT_EQ(look->count(), 3);
        for (int i = 0; i < look->count(); ++i)
            EXPECT_FALSE(look->itemText(i).isEmpty()) << i;
        // The bounds are put in place of %1 and %2. A translation may swap the two, but one that
        // lacks either would leave a bound out of the message.
        EXPECT_TRUE(module.String(kOutOfRange).contains("%1"));
        EXPECT_TRUE(module.String(kOutOfRange).contains("%2"));
    }
}

} // namespace

int main(int argc, char** argv) {
    // Has to exist before any widget is created. Qt takes its own options out of argc and argv
    // here, and the rest goes on to GoogleTest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
