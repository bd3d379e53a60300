/*
 * Checks the state behind the text stamp dialog without showing it. The rules object is built from
 * earlier settings, takes each user action as a call, and answers what the controls should show.
 * Accept combines that state with the text and the two check boxes passed to it, and returns new
 * settings while the held ones stay as they were. Calls on one object build on each other, so the
 * order of steps within a test matters.
 */
#include "document/doc/TextStampRules.h"

#include <gtest/gtest.h>

namespace {

using Slider = CTextStampRules::Slider;

// Gives the fields values that differ from a blank stamp, so a field lost on opening shows up in
// the tests.
TextStampSettings Chosen() {
    TextStampSettings settings;
    settings.SetText(QStringLiteral("earlier"));
    settings.textColor = RefFromColor(QColor(10, 20, 30));
    settings.backColor = RefFromColor(QColor(1, 2, 3));
    settings.align = 2;
    settings.opaque = true;
    settings.smooth = true;
    settings.backOpacity = 0.35f;
    settings.backRound = 20;
    return settings;
}

TEST(TextStampRules, OpeningTurnsTheBackgroundWhiteAndShowsTheRest) {
    const CTextStampRules rules(Chosen());
    // The earlier background (1, 2, 3) is dropped on opening, while the text colour is kept.
    EXPECT_EQ(rules.BackColor(), QColor(Qt::white));
    EXPECT_EQ(rules.TextColor(), QColor(10, 20, 30));
    EXPECT_EQ(rules.Align(), 2);
    EXPECT_TRUE(rules.OpaqueChecked());
    EXPECT_TRUE(rules.BoxControlsEnabled());
    // Opacity is stored as a fraction and shown in percent, 0.35 as 35; the rounding value is used
    // as it stands.
    EXPECT_EQ(rules.SliderPosition(Slider::Opacity), 35);
    EXPECT_EQ(rules.SliderPosition(Slider::Round), 20);
    EXPECT_EQ(rules.OpacityText(), QStringLiteral("35%"));
    EXPECT_EQ(rules.RoundText(), QStringLiteral("20%"));

    // The braces are needed: with round brackets this line would declare a function instead of an
    // object.
    const CTextStampRules fresh{TextStampSettings()};
    EXPECT_FALSE(fresh.BoxControlsEnabled());
    EXPECT_FALSE(fresh.EditShowsBackColor());
    EXPECT_EQ(fresh.SliderPosition(Slider::Opacity), 0);
    EXPECT_EQ(fresh.OpacityText(), QStringLiteral("0%"));
}

TEST(TextStampRules, SlidersChangeTheirFieldOnlyWhileDragged) {
    struct Case {
        Slider slider;
        int position;
        bool dragged;
        QString opacityText;
        QString roundText;
    };
    // Each row follows the one before.
    const Case steps[] = {
        {Slider::Opacity, 55, false, QStringLiteral("35%"), QStringLiteral("20%")}, // page step
        {Slider::Opacity, 45, true, QStringLiteral("45%"), QStringLiteral("20%")},
        {Slider::Opacity, 100, true, QStringLiteral("100%"), QStringLiteral("20%")},
        {Slider::Round, 30, false, QStringLiteral("100%"), QStringLiteral("20%")}, // arrow key
        {Slider::Round, 50, true, QStringLiteral("100%"), QStringLiteral("50%")},
        {Slider::Round, 80, true, QStringLiteral("100%"), QStringLiteral("50%")}, // held to the range
        {Slider::Opacity, 0, true, QStringLiteral("0%"), QStringLiteral("50%")},
    };
    // One object serves all rows, so a row that must be ignored shows the values left by the row
    // before it.
    CTextStampRules rules(Chosen());
    for (const Case& step : steps) {
        rules.SliderMoved(step.slider, step.position, step.dragged);
        EXPECT_EQ(rules.OpacityText(), step.opacityText) << step.position;
        EXPECT_EQ(rules.RoundText(), step.roundText) << step.position;
    }
    // A dragged position is divided by 100 on its way into the settings: 7 becomes 0.07. The
    // rounding stays at 50, where the drag to 80 was held.
    rules.SliderMoved(Slider::Opacity, 7, true);
    EXPECT_FLOAT_EQ(rules.Settings().backOpacity, 0.07f);
    EXPECT_EQ(rules.Settings().backRound, 50);
}

TEST(TextStampRules, FontColoursAlignAndTheBackgroundCheck) {
    CTextStampRules rules(Chosen());
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(31);
    font.setItalic(true);
    rules.FontChosen(font);
    EXPECT_EQ(rules.EditFont(), font);
    EXPECT_EQ(rules.TextColor(), QColor(10, 20, 30)) << "the font dialog keeps no colour";

    rules.TextColorChosen(QColor(200, 100, 50));
    rules.BackColorChosen(QColor(0, 0, 90));
    EXPECT_EQ(rules.EditTextColor(), QColor(200, 100, 50));
    EXPECT_EQ(rules.BackColor(), QColor(0, 0, 90));

    rules.OpaqueClicked(false);
    EXPECT_FALSE(rules.BoxControlsEnabled());
    EXPECT_FALSE(rules.EditShowsBackColor());
    rules.OpaqueClicked(true);
    EXPECT_TRUE(rules.BoxControlsEnabled());

    for (int align : {0, 1, 2}) {
        rules.AlignChosen(align);
        EXPECT_EQ(rules.Align(), align);
    }
    // The loop ends on 2, so still reading 2 here means the unknown value was ignored.
    rules.AlignChosen(7);
    EXPECT_EQ(rules.Align(), 2);
}

TEST(TextStampRules, OkTakesTheTextCutAndTheBoxes) {
    CTextStampRules rules(Chosen());
    rules.SliderMoved(Slider::Round, 5, true);
    // The held settings have both boxes checked, so false in the result shows that the arguments
    // decide, not the stored values.
    const TextStampSettings plain = rules.Accept(QStringLiteral("line one\nline two"), false, false);
    EXPECT_EQ(plain.Text(), QStringLiteral("line one\nline two"));
    EXPECT_FALSE(plain.opaque);
    EXPECT_FALSE(plain.smooth);
    EXPECT_EQ(plain.backRound, 5);
    // White comes from the opening step, since no background colour was chosen in this test.
    EXPECT_EQ(plain.backColor, RefFromColor(QColor(Qt::white)));
    EXPECT_EQ(plain.backOutline, 0);

    // Longer than the stamp can hold: the text is cut to one character less than the capacity
    // instead of being refused.
    const TextStampSettings boxed = rules.Accept(QString(5000, QLatin1Char('x')), true, true);
    EXPECT_EQ(boxed.Text().size(), TextStampSettings::kTextCapacity - 1);
    EXPECT_TRUE(boxed.opaque);
    EXPECT_TRUE(boxed.smooth);
    // Accepting does not change what the dialog holds.
    EXPECT_EQ(rules.Settings().Text(), QStringLiteral("earlier"));
}

} // namespace
