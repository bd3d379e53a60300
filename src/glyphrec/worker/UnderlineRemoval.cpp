/*
 * Erases long, thin dark strokes from a grey picture by comparing two closed copies of it and
 * painting the lighter value back into the original.
 */
#include "UnderlineRemoval.h"

#include <leptonica/allheaders.h>

namespace glyphrec {

namespace {
// A closing keeps a dark run that its window fits into: runs of 61 pixels or more survive the
// horizontal pass, and strokes of up to 8 rows vanish in the vertical one. Leptonica wants both
// sizes odd.
constexpr int kMinRuleLength = 61; // longer than any letter of body text
constexpr int kMaxRuleThickness = 9;
constexpr int kMinContrast = 48;
} // namespace

void RemoveUnderlines(Pix* grey)
{
    if (!grey || pixGetDepth(grey) != 8)
        return;
    Pix* rules = pixCloseGray(grey, kMinRuleLength, 1);
    Pix* background = rules ? pixCloseGray(rules, 1, kMaxRuleThickness) : nullptr;
    if (background) {
        const int width = pixGetWidth(grey);
        const int height = pixGetHeight(grey);
        const int wpl = pixGetWpl(grey);
        l_uint32* dst = pixGetData(grey);
        const l_uint32* ruleData = pixGetData(rules);
        const l_uint32* bgData = pixGetData(background);
        for (int y = 0; y < height; ++y) {
            l_uint32* line = dst + y * wpl;
            const l_uint32* ruleLine = ruleData + y * pixGetWpl(rules);
            const l_uint32* bgLine = bgData + y * pixGetWpl(background);
            for (int x = 0; x < width; ++x) {
                const int bg = GET_DATA_BYTE(bgLine, x);
                // With background 250 and rule 40 the difference is 210, so 250 is written; a
                // difference of exactly 48 changes nothing. Letter pixels inside the rule are
                // overwritten too.
                if (bg - static_cast<int>(GET_DATA_BYTE(ruleLine, x)) > kMinContrast)
                    SET_DATA_BYTE(line, x, bg);
            }
        }
    }
    pixDestroy(&background);
    pixDestroy(&rules);
}

} // namespace glyphrec
