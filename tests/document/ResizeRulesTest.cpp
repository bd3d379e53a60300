// How the resize dialog's fields follow each other, without the dialog.
#include "document/doc/ResizeRules.h"

#include <gtest/gtest.h>

namespace {

// The dialog starts in scale mode, with sizes that agree with a scale of 1.
TEST(ResizeRulesTest, OpensByScaleOneWithThePicturesSize) {
    const ResizeFields fields = CResizeRules(4000, 3000).Opening();
    EXPECT_EQ(fields.scale, QStringLiteral("1"));
    EXPECT_EQ(fields.width, QStringLiteral("4000"));
    EXPECT_EQ(fields.height, QStringLiteral("3000"));
    EXPECT_TRUE(fields.byScale);
    EXPECT_FALSE(fields.keepRatio);
}

// Typing a scale recomputes the sizes at once, but only for text that looks complete. "1." and
// "1.50" are left alone because a trailing dot or a zero after the dot may still be followed by
// digits, while "10" counts as finished. The range runs from 0.1 to 10, both included: 0.333 gives
// 4000 x 0.333 = 1332.
TEST(ResizeRulesTest, ScaleSetsTheSizeOnceItIsAFinishedNumberInRange) {
    const CResizeRules rules(4000, 3000);
    struct Case {
        const char* scale;
        const char* width;
        const char* height;
    };
    // Unchanged sizes stay "1" x "1": the rule did not write.
    const Case cases[] = {
        {"0.5", "2000", "1500"}, {"2", "8000", "6000"},  {"0.333", "1332", "999"}, {"10", "40000", "30000"},
        {"1.", "1", "1"},        {"1.50", "1", "1"},     {"1.0", "1", "1"},        {"10.5", "1", "1"},
        {"0.05", "1", "1"},      {"abc", "1", "1"},      {"20", "1", "1"},         {"0.1", "400", "300"},
    };
    for (const Case& c : cases) {
        ResizeFields fields;
        fields.scale = QString::fromLatin1(c.scale);
        fields.width = QStringLiteral("1");
        fields.height = QStringLiteral("1");
        // Starts as false, because any non-empty text, even "abc", must select scale mode although
        // it writes no size.
        fields.byScale = false;
        rules.ScaleEdited(fields);
        EXPECT_EQ(fields.width, QString::fromLatin1(c.width)) << c.scale;
        EXPECT_EQ(fields.height, QString::fromLatin1(c.height)) << c.scale;
        EXPECT_TRUE(fields.byScale) << c.scale;
    }
    ResizeFields empty;
    empty.byScale = false;
    rules.ScaleEdited(empty);
    EXPECT_FALSE(empty.byScale); // an empty scale changes nothing
}

// Editing a size leaves scale mode in either case; the other side is recomputed only while the
// ratio is kept.
TEST(ResizeRulesTest, WidthAndHeightFollowEachOtherOnlyWithKeepAspectRatio) {
    const CResizeRules rules(4000, 3000);
    ResizeFields fields = rules.Opening();
    fields.width = QStringLiteral("1000");
    rules.WidthEdited(fields);
    EXPECT_EQ(fields.height, QStringLiteral("3000"));
    EXPECT_FALSE(fields.byScale);

    fields.keepRatio = true;
    // Set again by hand, so that the check below shows this edit clearing it and not the earlier
    // one.
    fields.byScale = true;
    rules.WidthEdited(fields); // also what clicking keep aspect ratio does
    EXPECT_EQ(fields.height, QStringLiteral("750"));
    EXPECT_FALSE(fields.byScale);

    fields.height = QStringLiteral("101");
    fields.byScale = true;
    rules.HeightEdited(fields);
    EXPECT_EQ(fields.width, QStringLiteral("135")); // 101 * 4/3 = 134.67, rounded
    EXPECT_FALSE(fields.byScale);

    // Text that is no number leaves the other side at its last good value.
    fields.height = QStringLiteral("x");
    rules.HeightEdited(fields);
    EXPECT_EQ(fields.width, QStringLiteral("135"));
}

TEST(ResizeRulesTest, OkNeedsTwoNonZeroSizes) {
    const CResizeRules rules(640, 480);
    struct Case {
        const char* width;
        const char* height;
        bool accepted;
    };
    // Each side is checked by itself, with no limit on their product. The largest accepted side is
    // 4294967295, the highest value of a 32-bit unsigned; one more no longer fits and is refused.
    const Case cases[] = {
        {"320", "240", true}, {"0", "240", false}, {"320", "0", false}, {"", "240", false},
        {"-5", "240", false}, {"65536", "4096", true}, {"4294967295", "1", true}, {"4294967296", "1", false},
    };
    for (const Case& c : cases) {
        ResizeFields fields = rules.Opening();
        // With scale mode left on, the opening scale of 1 would decide and the table's sizes would
        // be ignored.
        fields.byScale = false;
        fields.width = QString::fromLatin1(c.width);
        fields.height = QString::fromLatin1(c.height);
        unsigned w = 7;
        unsigned h = 7;
        EXPECT_EQ(rules.Accept(fields, w, h), c.accepted) << c.width << " x " << c.height;
        if (c.accepted) {
            EXPECT_EQ(QString::number(w), QString::fromLatin1(c.width));
            EXPECT_EQ(QString::number(h), QString::fromLatin1(c.height));
        }
    }
}

// By scale the scale decides, not what an earlier keystroke left in the size fields.
TEST(ResizeRulesTest, OkByScaleNeedsAScaleInRangeAndTakesTheSizeFromIt) {
    const CResizeRules rules(2592, 1944);
    using Refusal = CResizeRules::Refusal;
    struct Case {
        const char* scale;
        Refusal refusal;
        unsigned width;
        unsigned height;
    };
    // Judge is more lenient than ScaleEdited: "1.50" is complete once OK is pressed and gives 2592
    // x 1.5 = 3888. The range is the same, so "20" and "0.05" are refused.
    const Case cases[] = {
        {"20", Refusal::Scale, 0, 0},   {"abc", Refusal::Scale, 0, 0},     {"", Refusal::Scale, 0, 0},
        {"0.05", Refusal::Scale, 0, 0}, {"-2", Refusal::Scale, 0, 0},      {"1.50", Refusal::None, 3888, 2916},
        {"2", Refusal::None, 5184, 3888}, {"0.1", Refusal::None, 259, 194}, {"10", Refusal::None, 25920, 19440},
    };
    for (const Case& c : cases) {
        ResizeFields fields = rules.Opening();
        fields.scale = QString::fromLatin1(c.scale);
        // Both leftover sizes are valid in themselves, so a Judge that looked at them would
        // wrongly accept "20".
        fields.width = QStringLiteral("5184"); // what the keystroke "2" of "20" made
        fields.height = QStringLiteral("3888");
        unsigned w = 7;
        unsigned h = 7;
        EXPECT_EQ(rules.Judge(fields, w, h), c.refusal) << c.scale;
        if (c.refusal == Refusal::None) {
            EXPECT_EQ(w, c.width) << c.scale;
            EXPECT_EQ(h, c.height) << c.scale;
        } else {
            // A refused scale must leave the caller's width as it was, here the 7 set above.
            EXPECT_EQ(w, 7u) << c.scale;
        }
    }
    // A scale that makes a side of no pixel is a zero size.
    ResizeFields tiny = CResizeRules(5, 5).Opening();
    // 0.1 is within the range, but 5 x 0.1 = 0.5 comes out as no pixel instead of being rounded up
    // to 1. The refusal therefore names the size and not the scale.
    tiny.scale = QStringLiteral("0.1");
    unsigned w = 0;
    unsigned h = 0;
    EXPECT_EQ(CResizeRules(5, 5).Judge(tiny, w, h), Refusal::Size);
}

} // namespace
