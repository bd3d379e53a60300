// The text dialog built from the English module: what it opens with, the background box's
// controls, the sliders that follow only a dragged thumb, the font and colour buttons and OK.
#include "AppFixture.h"

#include "document/doc/ui/TextDlg.h"
#include "platform/resources/DialogTemplate.h"
#include "platform/resources/ResourceModule.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Answers the font and colour dialogs from its fields instead of opening them.
class CAnsweringTextDlg : public CTextDlg {
public:
    using CTextDlg::CTextDlg;
    // The answer for the next font dialog; a test sets it before clicking the button.
    QFont font;
    // Both colour buttons are answered from this one field, so a test changes it between clicks.
    // Until it is set it is an invalid colour.
    QColor color;
    int fontDialogs = 0;
    QFont fontOpenedWith;

protected:
    // The argument carries the current font in and the choice out, so it has to be recorded before
    // it is overwritten. Returning true stands for a dialog closed with OK.
    bool ChooseFont(QFont& chosen) override {
        ++fontDialogs;
        fontOpenedWith = chosen;
        chosen = font;
        return true;
    }
    bool ChooseColor(QColor& chosen) override {
        chosen = color;
        return true;
    }
};

class TextDlgTest : public ::testing::Test {
protected:
    // The text and the black background differ from what a dialog for a new text shows, so the
    // tests can tell which settings are taken over and which are not. An opacity of 0.4 appears as
    // 40 on its slider, and an alignment of 1 is the centre button.
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid()) << "the language modules are not built";
        ASSERT_TRUE(module.Load(folder.ModulePath("enResDll")));
        settings.SetText(QStringLiteral("placed before"));
        settings.backColor = RefFromColor(QColor(0, 0, 0));
        settings.textColor = RefFromColor(QColor(0, 0, 200));
        settings.backOpacity = 0.4f;
        settings.backRound = 10;
        settings.align = 1;
    }
    template <class T>
    T* Control(QWidget& dialog, int id) {
        // A missing control is reported with its id and null is still returned, because the fatal
        // ASSERT macros work only in functions that return void.
        T* control = FindControl<T>(&dialog, id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // Drags the slider's thumb with the mouse to about `fraction` of its groove.
    static void DragThumb(QSlider* slider, double fraction) {
        // The option is filled by hand from the slider's public state, since the slider's own
        // method for it is protected. The style needs it to work out where the thumb is drawn.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.tickPosition = slider->tickPosition();
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        // The press must land on the thumb itself; a press on the groove would not start a drag.
        const QPoint from = handle.center();
        // A fraction of 0.0 or 1.0 aims at the very edge of the widget, beyond the thumb's centre
        // at either end of its travel, so the slider stops at its minimum or maximum.
        const QPoint to(int(fraction * slider->width()), from.y());
        QTest::mousePress(slider, Qt::LeftButton, {}, from);
        // The event names no button as its cause but the left one as held, as in a real drag. It
        // is sent directly, so the slider has handled it before the release.
        QMouseEvent move(QEvent::MouseMove, to, slider->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(slider, &move);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
    }

    CProgramFolder folder;
    CResourceModule module;
    TextStampSettings settings;
};

TEST_F(TextDlgTest, OpensEmptyOnAWhiteBoxWithTheOtherSettings) {
    // Without the third argument the dialog is for a new text: the stored words and the black
    // background are passed over, while alignment, opacity and rounding come from the settings.
    CTextDlg dialog(module, settings);
    ASSERT_TRUE(dialog.IsBuilt());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Place Text"));
    EXPECT_TRUE(Control<QPlainTextEdit>(dialog, CTextDlg::kText)->toPlainText().isEmpty());
    EXPECT_EQ(dialog.Rules().BackColor(), QColor(Qt::white));
    EXPECT_TRUE(Control<QRadioButton>(dialog, CTextDlg::kAlignCentre)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dialog, CTextDlg::kOpaque)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(dialog, CTextDlg::kSmooth)->isChecked());

    // The expected set-up of one slider; `statics` is the id of the label that shows its value.
    struct SliderCase {
        int id;
        int statics;
        int maximum;
        int tick;
        int line;
        int page;
        int value;
        QString text;
    };
    // The opacity fraction is scaled to percent, 0.4 to 40, while the rounding of 10 is used as it
    // is on a range that ends at 50.
    for (const SliderCase& c : {SliderCase{CTextDlg::kOpacity, CTextDlg::kOpacityText, 100, 5, 10, 20, 40, "40%"},
                                SliderCase{CTextDlg::kRound, CTextDlg::kRoundText, 50, 5, 5, 10, 10, "10%"}}) {
        auto* slider = Control<QSlider>(dialog, c.id);
        ASSERT_TRUE(slider);
        EXPECT_EQ(slider->minimum(), 0);
        EXPECT_EQ(slider->maximum(), c.maximum);
        EXPECT_EQ(slider->tickInterval(), c.tick);
        EXPECT_EQ(slider->singleStep(), c.line);
        EXPECT_EQ(slider->pageStep(), c.page);
        EXPECT_EQ(slider->value(), c.value);
        EXPECT_EQ(Control<QLabel>(dialog, c.statics)->text(), c.text);
    }
}

TEST_F(TextDlgTest, EditingAPlacedTextShowsItAsItWasPlaced) {
    settings.opaque = true;
    // The third argument opens the dialog on a text already placed, so the words and the
    // background colour are now kept as well.
    CTextDlg dialog(module, settings, true);
    ASSERT_TRUE(dialog.IsBuilt());
    EXPECT_EQ(Control<QPlainTextEdit>(dialog, CTextDlg::kText)->toPlainText(), QStringLiteral("placed before"));
    EXPECT_EQ(dialog.Rules().BackColor(), QColor(0, 0, 0));
    EXPECT_TRUE(Control<QCheckBox>(dialog, CTextDlg::kOpaque)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, CTextDlg::kAlignCentre)->isChecked());
    EXPECT_EQ(Control<QSlider>(dialog, CTextDlg::kOpacity)->value(), 40);
    // OK unchanged gives the placed text back as it was.
    dialog.accept();
    // Nothing was touched, so the text and colour have to survive the way into the controls and
    // back.
    EXPECT_EQ(dialog.Result().Text(), QStringLiteral("placed before"));
    EXPECT_EQ(dialog.Result().backColor, settings.backColor);
}

TEST_F(TextDlgTest, TheBackgroundCheckEnablesTheBoxControls) {
    CTextDlg dialog(module, settings);
    ASSERT_TRUE(dialog.IsBuilt());
    // The two value labels are switched together with the button and the sliders.
    const int boxControls[] = {CTextDlg::kBackColor, CTextDlg::kOpacity, CTextDlg::kOpacityText, CTextDlg::kRound,
                               CTextDlg::kRoundText};
    for (int id : boxControls)
        EXPECT_FALSE(Control<QWidget>(dialog, id)->isEnabled()) << id;
    auto* opaque = Control<QCheckBox>(dialog, CTextDlg::kOpaque);
    dialog.show();
    QTest::mouseClick(opaque, Qt::LeftButton);
    for (int id : boxControls)
        EXPECT_TRUE(Control<QWidget>(dialog, id)->isEnabled()) << id;
    // The edit shows the white box while the box is drawn.
    EXPECT_EQ(Control<QPlainTextEdit>(dialog, CTextDlg::kText)->palette().color(QPalette::Base), QColor(Qt::white));
    // A second click has to undo the first, so the controls follow the state of the check box in
    // both directions.
    QTest::mouseClick(opaque, Qt::LeftButton);
    for (int id : boxControls)
        EXPECT_FALSE(Control<QWidget>(dialog, id)->isEnabled()) << id;
}

TEST_F(TextDlgTest, KeysMoveTheThumbOnlyAndADragChangesTheField) {
    // With the background off the sliders would be disabled and take neither keys nor mouse.
    settings.opaque = true;
    CTextDlg dialog(module, settings);
    ASSERT_TRUE(dialog.IsBuilt());
    dialog.show();
    // The drags below depend on the sliders' real size, which is settled only once the window has
    // been laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* opacity = Control<QSlider>(dialog, CTextDlg::kOpacity);
    auto* opacityText = Control<QLabel>(dialog, CTextDlg::kOpacityText);
    auto* round = Control<QSlider>(dialog, CTextDlg::kRound);
    auto* roundText = Control<QLabel>(dialog, CTextDlg::kRoundText);

    opacity->setFocus();
    QTest::keyClick(opacity, Qt::Key_Right);
    QTest::keyClick(opacity, Qt::Key_PageUp);
    // From 40, the right arrow adds a line of 10 and Page Up a page of 20, giving 70. The label
    // still says 40% because key steps do not reach the field.
    EXPECT_EQ(opacity->value(), 70);
    EXPECT_EQ(opacityText->text(), QStringLiteral("40%"));
    round->setFocus();
    QTest::keyClick(round, Qt::Key_Right);
    // One line of 5 on top of 10.
    EXPECT_EQ(round->value(), 15);
    EXPECT_EQ(roundText->text(), QStringLiteral("10%"));

    // The drag starts wherever the keys left the thumb, here at 70, and this time the label
    // follows.
    DragThumb(opacity, 0.0);
    EXPECT_EQ(opacity->value(), 0);
    EXPECT_EQ(opacityText->text(), QStringLiteral("0%"));
    DragThumb(round, 1.0);
    EXPECT_EQ(round->value(), 50);
    EXPECT_EQ(roundText->text(), QStringLiteral("50%"));

    dialog.accept();
    // Opacity goes back to a fraction, while rounding stays a whole number on the slider's own
    // scale.
    EXPECT_FLOAT_EQ(dialog.Result().backOpacity, 0.0f);
    EXPECT_EQ(dialog.Result().backRound, 50);
}

TEST_F(TextDlgTest, FontAndColourButtonsAndOk) {
    CAnsweringTextDlg dialog(module, settings);
    ASSERT_TRUE(dialog.IsBuilt());
    dialog.show();
    auto* edit = Control<QPlainTextEdit>(dialog, CTextDlg::kText);
    // Set after construction, so the dialog still holds the font from the settings when the button
    // is clicked; that is the one the font dialog must open with.
    dialog.font = QFont(QStringLiteral("DejaVu Serif"), 27);
    QTest::mouseClick(Control<QAbstractButton>(dialog, CTextDlg::kFont), Qt::LeftButton);
    EXPECT_EQ(dialog.fontDialogs, 1);
    EXPECT_EQ(dialog.fontOpenedWith, settings.font);
    EXPECT_EQ(edit->font(), dialog.font);

    dialog.color = QColor(0, 128, 0);
    QTest::mouseClick(Control<QAbstractButton>(dialog, CTextDlg::kTextColor), Qt::LeftButton);
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0, 128, 0));
    // The background has to be switched on first, since its colour button is disabled until then
    // and would ignore the click.
    QTest::mouseClick(Control<QCheckBox>(dialog, CTextDlg::kOpaque), Qt::LeftButton);
    dialog.color = QColor(250, 240, 0);
    QTest::mouseClick(Control<QAbstractButton>(dialog, CTextDlg::kBackColor), Qt::LeftButton);
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(250, 240, 0));

    QTest::mouseClick(Control<QRadioButton>(dialog, CTextDlg::kAlignRight), Qt::LeftButton);
    QTest::mouseClick(Control<QCheckBox>(dialog, CTextDlg::kSmooth), Qt::LeftButton);
    // Five characters more than the result keeps: 4100 go in and 4095 come out.
    edit->setPlainText(QString(4100, QLatin1Char('y')));
    QTest::mouseClick(Control<QAbstractButton>(dialog, CTextDlg::kOk), Qt::LeftButton);
    // The lower-case call is Qt's closing code; the settings come from the capitalised one below.
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const TextStampSettings& result = dialog.Result();
    EXPECT_EQ(result.Text().size(), 4095);
    EXPECT_EQ(result.font, dialog.font);
    EXPECT_EQ(ColorFromRef(result.textColor), QColor(0, 128, 0));
    EXPECT_EQ(ColorFromRef(result.backColor), QColor(250, 240, 0));
    // Right is 2, one past the centre value of 1 that the settings started with.
    EXPECT_EQ(result.align, 2);
    EXPECT_TRUE(result.opaque);
    EXPECT_TRUE(result.smooth);
}

TEST_F(TextDlgTest, CancelGivesNothingBack) {
    CAnsweringTextDlg dialog(module, settings);
    ASSERT_TRUE(dialog.IsBuilt());
    Control<QPlainTextEdit>(dialog, CTextDlg::kText)->setPlainText(QStringLiteral("typed"));
    QTest::mouseClick(Control<QAbstractButton>(dialog, CTextDlg::kCancel), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // After Cancel the result is still the settings passed in, old text included, although the
    // edit itself opened empty and then held "typed".
    EXPECT_EQ(dialog.Result().Text(), QStringLiteral("placed before"));
}

} // namespace
