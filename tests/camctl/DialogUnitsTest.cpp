/*
 * Checks how rectangles in dialog units become pixels and which font supplies the base units. The
 * conversion tests pass fixed base units and so ignore the installed fonts; the font test measures
 * real ones, for which Qt needs the application object to exist.
 */
#include "DialogUnits.h"
#include "PanelFont.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

// The Song face at 9 points on a 96-dpi screen: 6 pixels average width, 12 pixels high.
TEST(DialogUnits, ConvertsLikeTheDialogManager) {
    const CDialogUnits units(6, 12);
    // Four horizontal units span one base width, eight vertical units one base height, and halves
    // round up: 417 * 6 / 4 = 625.5 becomes 626.
    EXPECT_EQ(units.ToPixels(QSize(417, 306)), QSize(626, 459));
    // "Far": 73,62 46x21 dialog units.
    EXPECT_EQ(units.ToPixels(QRect(73, 62, 46, 21)), QRect(110, 93, 69, 32));
    EXPECT_EQ(units.ToPixels(QRect(0, 0, 50, 25)), QRect(0, 0, 75, 38));
}

TEST(DialogUnits, ButtonsThatTouchInUnitsTouchInPixels) {
    // The recall browser's buttons sit edge to edge; odd base units must not open gaps.
    for (const auto& [w, h] : {std::pair{7, 17}, std::pair{5, 13}, std::pair{9, 19}}) {
        const CDialogUnits units(w, h);
        const QRect left = units.ToPixels(QRect(0, 0, 50, 25));
        const QRect middle = units.ToPixels(QRect(50, 0, 50, 25));
        const QRect below = units.ToPixels(QRect(0, 25, 50, 25));
        // QRect::right() and bottom() are inclusive, hence the + 1. At base width 7, unit 50 lies
        // at 87.5 pixels, and both edges there must land on 88.
        EXPECT_EQ(left.right() + 1, middle.left()) << w << "x" << h;
        EXPECT_EQ(left.bottom() + 1, below.top()) << w << "x" << h;
    }
}

TEST(DialogUnits, BaseUnitsComeFromTheFont) {
    QFont small = PanelFont(9);
    QFont large = PanelFont(18);
    const CDialogUnits smallUnits{QFontMetrics(small)};
    const CDialogUnits largeUnits{QFontMetrics(large)};
    EXPECT_EQ(smallUnits.BaseHeight(), QFontMetrics(small).height());
    EXPECT_GT(largeUnits.BaseWidth(), smallUnits.BaseWidth());
    EXPECT_GT(largeUnits.BaseHeight(), smallUnits.BaseHeight());
}

TEST(PanelFont, PrefersTheSongFaceThenACjkFace) {
    const QStringList chinese{"Droid Sans Fallback"};
    EXPECT_EQ(ChoosePanelFamily({"DejaVu Sans", "SimSun", "Noto Sans CJK SC"}, chinese), "SimSun");
    EXPECT_EQ(ChoosePanelFamily({"DejaVu Sans", "宋体"}, chinese), "宋体");
    // The serif face is listed first yet loses, so list position does not decide.
    EXPECT_EQ(ChoosePanelFamily({"DejaVu Sans", "Noto Serif CJK SC", "Noto Sans CJK SC"}, chinese),
              "Noto Sans CJK SC");
    EXPECT_EQ(ChoosePanelFamily({"DejaVu Sans", "Droid Sans Fallback"}, chinese),
              "Droid Sans Fallback");
    EXPECT_TRUE(ChoosePanelFamily({"DejaVu Sans"}, {}).isEmpty());
}
