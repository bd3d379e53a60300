/*
 * Checks that DrawTextStamp places and colours text, and its optional box, as TextStampSettings
 * asks. Expected positions come from TextStampExtent and TextStampLineHeight instead of fixed
 * numbers, because glyph sizes depend on the installed fonts. The y passed to DrawTextStamp is the
 * lower edge of the first line, so a block that should start at row t is drawn at t plus the line
 * height. TextStampDragImage is tested against the drawn result. Fonts need a running
 * QGuiApplication, which is why main creates one before the tests.
 */
#include "document/picture/ops/TextStamp.h"

#include "PictureFixtures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRect>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace PictureOps;

namespace {

const QRgb kPaper = qRgb(250, 250, 250);

CPictureBuffer Paper(int width = 200, int height = 120, int bpp = 24)
{
    return MakePicture(width, height, bpp, [](int, int) { return kPaper; });
}

// The font size is set in pixels, not points, so that it does not vary with the screen's
// resolution. Everything else keeps its default: black, left aligned, not smoothed, no box.
TextStampSettings Stamp(const QString& text)
{
    TextStampSettings settings;
    settings.SetText(text);
    settings.font = QFont(QStringLiteral("DejaVu Sans"));
    settings.font.setPixelSize(20);
    return settings;
}

// Bounding box (top-down) of the pixels that differ from the paper; empty when none.
QRect InkBox(const CPictureBuffer& picture, QRgb paper = kPaper)
{
    // A default QRect is null, and uniting it with a pixel's rectangle gives just that rectangle.
    // The box therefore starts at the first differing pixel instead of being stretched to the
    // origin.
    QRect box;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (At(picture, x, y) != paper)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(TextStampSettings, StartsEmptyBlackLeftAndPlainAndCutsLongText)
{
    const TextStampSettings fresh;
    EXPECT_TRUE(fresh.Text().isEmpty());
    EXPECT_EQ(fresh.textColor, 0u);
    EXPECT_EQ(fresh.align, 0);
    EXPECT_FALSE(fresh.smooth);
    EXPECT_FALSE(fresh.opaque);
    EXPECT_EQ(fresh.backOutline, 0);
    EXPECT_EQ(fresh.backRound, 0);

    TextStampSettings settings;
    settings.SetText(QString(5000, QLatin1Char('a')));
    // The limit counts UTF-16 units, not characters. In the next case 4094 letters plus a two-unit
    // emoji make 4096; a plain cut at 4095 would leave half of the pair behind.
    EXPECT_EQ(settings.Text().size(), 4095);
    // A surrogate pair across the limit is dropped whole.
    settings.SetText(QString(4094, QLatin1Char('b')) + QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(settings.Text().size(), 4094);
    settings.SetText(QStringLiteral("short"));
    EXPECT_EQ(settings.Text(), QStringLiteral("short"));

    // The packed form holds red in the lowest byte, the reverse of QRgb: 1 + 2 * 256 + 3 * 65536 =
    // 0x030201. Settings therefore need RefFromColor, not a qRgb value.
    EXPECT_EQ(RefFromColor(QColor(1, 2, 3)), 0x030201u);
    EXPECT_EQ(ColorFromRef(0x030201u), QColor(1, 2, 3));
}

TEST(TextStamp, InkLiesInTheBlockWhoseFirstLineEndsAtY)
{
    CPictureBuffer picture = Paper();
    TextStampSettings settings = Stamp(QStringLiteral("Tessel"));
    settings.textColor = RefFromColor(QColor(200, 0, 0));
    const QSize extent = TextStampExtent(settings);
    const int line = TextStampLineHeight(settings);
    ASSERT_GT(extent.width(), 20);
    ASSERT_EQ(extent.height(), line);
    // Passing 40 + line as the lower edge of the first line puts the top of the block at row 40,
    // which the containment check below relies on.
    ASSERT_TRUE(DrawTextStamp(picture, 30, 40 + line, settings));
    const QRect ink = InkBox(picture);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(30, 40, extent.width(), extent.height()).contains(ink)) << ink.x() << "," << ink.y();
    // Not smoothed: every changed pixel is exactly the text colour.
    std::set<QRgb> colors;
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = ink.left(); x <= ink.right(); ++x)
            colors.insert(At(picture, x, y));
    EXPECT_EQ(colors, (std::set<QRgb>{kPaper, qRgb(200, 0, 0)}));
}

TEST(TextStamp, SmoothingBlendsTheEdges)
{
    CPictureBuffer picture = Paper();
    TextStampSettings settings = Stamp(QStringLiteral("Oslo"));
    settings.smooth = true;
    ASSERT_TRUE(DrawTextStamp(picture, 10, 60, settings));
    int between = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const int level = qRed(At(picture, x, y));
            // Black ink on paper of level 250 gives only 0 and 250 when unsmoothed, so a level
            // strictly between them comes from a blended edge. Each such pixel adds 1.
            between += level > 0 && level < 250;
        }
    }
    EXPECT_GT(between, 10);
}

TEST(TextStamp, OpaqueBoxSolidOrBlendedByOpacity)
{
    for (float opacity : {0.0f, 1.0f, 0.25f}) {
        CPictureBuffer picture = Paper();
        TextStampSettings settings = Stamp(QStringLiteral("Box"));
        settings.opaque = true;
        settings.backColor = RefFromColor(QColor(0, 0, 200));
        // backOpacity is the share of the picture that stays visible, not the strength of the box.
        // At 0.25 red becomes 250 * 0.25 = 62.5 and blue 62.5 + 150 = 212.5. Both 0 and 1 mean a
        // solid box.
        settings.backOpacity = opacity;
        const QSize extent = TextStampExtent(settings);
        ASSERT_TRUE(DrawTextStamp(picture, 50, 80, settings));
        const QRect box(50, 80 - extent.height(), extent.width(), extent.height());
        // The box colour differs from the paper at every opacity used here, so the changed area
        // must be exactly the extent, with nothing drawn outside it.
        EXPECT_EQ(InkBox(picture), box);
        // The box's top-left pixel carries no ink.
        const QRgb corner = At(picture, box.left(), box.top());
        if (opacity == 0.25f) {
            EXPECT_NEAR(qRed(corner), 250 * 0.25, 1);
            EXPECT_NEAR(qBlue(corner), 250 * 0.25 + 200 * 0.75, 1);
        } else {
            EXPECT_EQ(corner, qRgb(0, 0, 200)) << opacity;
        }
    }
}

TEST(TextStamp, RoundedBoxLeavesTheCornersAndOutlineUsesTextColour)
{
    CPictureBuffer picture = Paper();
    TextStampSettings settings = Stamp(QStringLiteral("Round box"));
    settings.opaque = true;
    settings.backColor = RefFromColor(QColor(0, 150, 0));
    // 50 percent of the height is the largest useful radius: it turns the short sides into half
    // circles, so the corner pixels keep the paper colour.
    settings.backRound = 50;
    const QSize extent = TextStampExtent(settings);
    ASSERT_TRUE(DrawTextStamp(picture, 20, 20 + extent.height(), settings));
    EXPECT_EQ(At(picture, 20, 20), kPaper);
    EXPECT_EQ(At(picture, 20 + extent.width() - 1, 20 + extent.height() - 1), kPaper);
    EXPECT_EQ(At(picture, 20 + extent.width() / 2, 21), qRgb(0, 150, 0));

    CPictureBuffer outlined = Paper();
    settings.backRound = 0;
    // With the rounding off, the corner belongs to the outline, and the red text colour must
    // replace the green of the box there.
    settings.backOutline = 2;
    settings.textColor = RefFromColor(QColor(255, 0, 0));
    ASSERT_TRUE(DrawTextStamp(outlined, 20, 20 + extent.height(), settings));
    EXPECT_EQ(At(outlined, 20, 20), qRgb(255, 0, 0));
}

TEST(TextStamp, AlignmentPlacesShorterLines)
{
    // Draws two lines and returns the leftmost inked column of the second one together with the
    // block width, or -1 if that line has no ink. Columns form the outer loop, so the first hit is
    // the leftmost. The checks inside use EXPECT because gtest's ASSERT macros need a function
    // that returns void.
    auto firstInkColumnOfLastLine = [](int align) {
        CPictureBuffer picture = Paper(300, 120);
        TextStampSettings settings = Stamp(QStringLiteral("A rather long line\nIt"));
        settings.align = align;
        const int line = TextStampLineHeight(settings);
        const QSize extent = TextStampExtent(settings);
        EXPECT_EQ(extent.height(), 2 * line);
        EXPECT_TRUE(DrawTextStamp(picture, 10, 10 + line, settings));
        for (int x = 0; x < 300; ++x)
            for (int y = 10 + line; y < 10 + 2 * line; ++y)
                if (At(picture, x, y) != kPaper)
                    return std::make_pair(x, extent.width());
        return std::make_pair(-1, extent.width());
    };
    // Alignments 0, 1 and 2 mean left, centre and right. The second line is much shorter than the
    // first, so its ink starts near the left edge, in the middle third or in the last third of the
    // block.
    const auto [left, width] = firstInkColumnOfLastLine(0);
    const auto centre = firstInkColumnOfLastLine(1).first;
    const auto right = firstInkColumnOfLastLine(2).first;
    EXPECT_LT(left, 10 + 5);
    EXPECT_GT(centre, 10 + width / 3);
    EXPECT_LT(centre, 10 + 2 * width / 3);
    EXPECT_GT(right, 10 + 2 * width / 3);
}

TEST(TextStamp, PalettePicturesClippingAndAlpha)
{
    CPictureBuffer bw = MakeIndexed(100, 40, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, [](int, int) { return 1; });
    TextStampSettings settings = Stamp(QStringLiteral("Ink"));
    settings.textColor = RefFromColor(QColor(40, 40, 40));
    ASSERT_TRUE(DrawTextStamp(bw, 5, 30, settings));
    EXPECT_EQ(bw.Bpp(), 1);
    EXPECT_FALSE(InkBox(bw, qRgb(255, 255, 255)).isEmpty()); // drawn in the nearest entry, black

    CPictureBuffer picture = Paper(60, 30);
    picture.AlphaCreate(0);
    // Mostly outside: only the part on the picture is drawn, nothing breaks.
    ASSERT_TRUE(DrawTextStamp(picture, -30, 10, Stamp(QStringLiteral("Clipped text"))));
    // A stamp wholly off the picture still counts as success and changes nothing, so the ink
    // examined below comes from the clipped stamp alone.
    ASSERT_TRUE(DrawTextStamp(picture, 500, 500, Stamp(QStringLiteral("Gone"))));
    const QRect ink = InkBox(picture);
    ASSERT_FALSE(ink.isEmpty());
    // The top-left corner of the ink box need not be inked itself, so the check is an equivalence:
    // alpha is 255 exactly where the colour changed. AlphaRow counts rows from the bottom, hence
    // the flip.
    EXPECT_EQ(picture.AlphaRow(picture.Height() - 1 - ink.top())[ink.left()] == 255,
              At(picture, ink.left(), ink.top()) != kPaper);
    EXPECT_EQ(picture.AlphaRow(0)[59], 0);

    CPictureBuffer untouched = Paper(20, 20);
    // Default settings hold no text, which is a success with nothing drawn; an empty picture is a
    // failure.
    ASSERT_TRUE(DrawTextStamp(untouched, 2, 18, TextStampSettings()));
    EXPECT_TRUE(InkBox(untouched).isEmpty());
    CPictureBuffer none;
    EXPECT_FALSE(DrawTextStamp(none, 0, 0, Stamp(QStringLiteral("x"))));
}

// The box keeps exactly backOpacity of the picture under it: no 8-bit rounding of the weight.
TEST(TextStamp, BlendedBoxFollowsTheWeightExactly)
{
    struct Case {
        float opacity;
        int picture;
        int back;
        int expected;
    };
    const Case cases[] = {
        {0.3f, 101, 200, 170},  // 30.3 + 140
        {0.2f, 50, 250, 210},   // 10 + 200
        {0.75f, 200, 0, 150},   // 150 + 0
        {0.6f, 7, 130, 56},     // 4.2 + 52
        {0.4f, 100, 200, 160},  // 40 + 120
        {0.5f, 255, 0, 128},    // 127.5 rounds up; an 8-bit alpha of 128 would give 127
        {0.0f, 90, 17, 17},     // solid
        {1.0f, 90, 17, 17},     // exactly 1 is solid too
    };
    for (const Case& c : cases) {
        CPictureBuffer picture = MakePicture(120, 60, 24, [&](int, int) { return qRgb(c.picture, c.picture, c.picture); });
        // Underscores sit low in the line, which keeps the top-left corner of the box free of ink
        // for the measurement.
        TextStampSettings settings = Stamp(QStringLiteral("__"));
        settings.textColor = RefFromColor(QColor(c.back, c.back, c.back));
        settings.opaque = true;
        // Red and blue get opposite box levels, so one drawing tests the same weight on two
        // values. In the first case red is 30.3 + 140 = 170.3, giving 170, and blue is 30.3 + 38.5
        // = 68.8, giving 69.
        settings.backColor = RefFromColor(QColor(c.back, 0, 255 - c.back));
        settings.backOpacity = c.opacity;
        const int line = TextStampLineHeight(settings);
        ASSERT_TRUE(DrawTextStamp(picture, 10, 5 + line, settings));
        // The top-left corner of the box carries no ink.
        const QRgb boxed = At(picture, 10, 5);
        EXPECT_EQ(qRed(boxed), c.expected) << c.opacity << " " << c.picture << " " << c.back;
        const double other = c.opacity > 0.0f && c.opacity < 1.0f
                                 ? c.picture * double(c.opacity) + (255 - c.back) * (1.0 - double(c.opacity))
                                 : 255 - c.back;
        EXPECT_EQ(qBlue(boxed), int(std::lround(other))) << c.opacity;
        EXPECT_EQ(At(picture, 9, 5), qRgb(c.picture, c.picture, c.picture)) << "left of the box";
    }
}

// Rounding cuts the corners by a share of the box height; none leaves square corners.
TEST(TextStamp, RoundingCutsCornersByShareOfHeight)
{
    for (int round : {0, 10, 30, 50}) {
        CPictureBuffer picture = Paper(300, 120);
        TextStampSettings settings = Stamp(QStringLiteral("Rounded corner box"));
        settings.font.setPixelSize(40);
        settings.opaque = true;
        settings.backColor = RefFromColor(QColor(0, 150, 0));
        settings.backRound = std::uint8_t(round);
        const QSize extent = TextStampExtent(settings);
        ASSERT_TRUE(DrawTextStamp(picture, 10, 10 + TextStampLineHeight(settings), settings));
        // Along the top row the first box pixel lies about the radius in from the left.
        int first = -1;
        for (int x = 10; x < 10 + extent.width() && first < 0; ++x)
            if (At(picture, x, 10) == qRgb(0, 150, 0))
                first = x - 10;
        // backRound is the radius as a percentage of the box height. For a box 48 rows high, 50
        // gives a radius of 24, so the first full box pixel must lie between 24 - 4.9 - 1.5 = 17.6
        // and 25 columns in.
        const double radius = extent.height() * round / 100.0;
        // A circle of radius r meets the top row about r - sqrt(r) from the corner.
        EXPECT_GE(first, radius - std::sqrt(radius) - 1.5) << round;
        EXPECT_LE(first, radius + 1.0) << round;
        EXPECT_NE(At(picture, 10 + extent.width() / 2, 10), kPaper) << round;
    }
}

TEST(TextStamp, EmptyTextDrawsNothingAndHasNoDragImage)
{
    // A null and an empty QString must behave alike. The extent is empty for both, so even the
    // requested red box is not drawn, yet the call succeeds.
    for (const QString& text : {QString(), QStringLiteral("")}) {
        CPictureBuffer picture = Paper(40, 30);
        TextStampSettings settings = Stamp(text);
        settings.opaque = true;
        settings.backColor = RefFromColor(QColor(255, 0, 0));
        EXPECT_TRUE(TextStampExtent(settings).isEmpty());
        EXPECT_TRUE(DrawTextStamp(picture, 5, 20, settings));
        EXPECT_TRUE(InkBox(picture).isEmpty());
        EXPECT_TRUE(TextStampDragImage(settings).isNull());
    }
}

// Palette and grey pictures keep their depth and palette; drawn pixels take the nearest entry
// and nothing outside the stamp changes. Pictures with alpha become opaque where drawn only.
TEST(TextStamp, EveryDepthIsDrawnWithoutCorruption)
{
    for (int bpp : {1, 4, 8, 24}) {
        CPictureBuffer picture;
        ASSERT_TRUE(picture.Create(90, 40, bpp)); // grey ramp palette for 1, 4 and 8 bits
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 90; ++x)
                picture.SetPixelColor(x, y, qRgb(255, 255, 255));
        // Starting fully transparent makes every drawn pixel visible in the alpha plane, including
        // those whose colour the palette could not change.
        picture.AlphaCreate(0);
        const std::vector<QRgb> palette = picture.Palette();
        TextStampSettings settings = Stamp(QStringLiteral("Ink"));
        settings.opaque = true;
        settings.backColor = RefFromColor(QColor(0, 0, 0));
        settings.textColor = RefFromColor(QColor(255, 255, 255));
        settings.backOpacity = 0.25f;
        const QSize extent = TextStampExtent(settings);
        ASSERT_TRUE(DrawTextStamp(picture, 20, 5 + TextStampLineHeight(settings), settings)) << bpp;
        EXPECT_EQ(picture.Bpp(), bpp);
        EXPECT_EQ(picture.Palette(), palette) << bpp;
        const QRect box(20, 5, extent.width(), extent.height());
        EXPECT_TRUE(box.contains(InkBox(picture, qRgb(255, 255, 255)))) << bpp;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 90; ++x) {
                const bool inside = box.contains(x, y);
                const int alpha = picture.AlphaRow(picture.Height() - 1 - y)[x];
                // Inside the box every pixel was blended, so every one is drawn and opaque.
                EXPECT_EQ(alpha, inside ? 255 : 0) << bpp << " at " << x << "," << y;
            }
        }
        // A quarter of white under black is grey 64, or the palette's nearest entry to it.
        const int nearest = bpp == 1 ? 0 : bpp == 4 ? 68 : 64;
        EXPECT_EQ(qRed(At(picture, box.left(), box.top())), nearest) << bpp;
    }
}

// The drag image looks as the stamp will: laid over the picture it gives the drawn pixels.
TEST(TextStampDragImage, HasTheExtentAndTheLookOfTheDrawnStamp)
{
    struct Case {
        bool opaque;
        float opacity;
        int round;
        int align;
    };
    // The cases cover bare text, a solid box, a half transparent box and a rounded one, and run
    // through all three alignments on the way.
    const Case cases[] = {{false, 0.0f, 0, 0}, {true, 0.0f, 0, 1}, {true, 0.5f, 0, 2}, {true, 0.0f, 50, 0}};
    for (const Case& c : cases) {
        TextStampSettings settings = Stamp(QStringLiteral("Drag me\nalong"));
        settings.textColor = RefFromColor(QColor(200, 30, 30));
        settings.opaque = c.opaque;
        settings.backColor = RefFromColor(QColor(20, 40, 240));
        settings.backOpacity = c.opacity;
        settings.backRound = std::uint8_t(c.round);
        settings.align = c.align;
        const QImage image = TextStampDragImage(settings);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), TextStampExtent(settings));
        EXPECT_TRUE(image.hasAlphaChannel());

        CPictureBuffer picture = Paper(image.width() + 20, image.height() + 20);
        // Drawn this way, the stamp's top-left corner lands on (10, 10), so drag image pixel (x,
        // y) corresponds to picture pixel (x + 10, y + 10).
        ASSERT_TRUE(DrawTextStamp(picture, 10, 10 + TextStampLineHeight(settings), settings));
        QImage over(image.size(), QImage::Format_RGB32);
        over.fill(kPaper);
        {
            // The inner block ends the painter before the pixels of over are read.
            QPainter painter(&over);
            painter.drawImage(0, 0, image);
        }
        int different = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb drawn = At(picture, x + 10, y + 10);
                const QRgb shown = over.pixel(x, y);
                // The painter's 8-bit alpha may be one level off the exact blend.
                different += std::abs(qRed(drawn) - qRed(shown)) > 1 || std::abs(qGreen(drawn) - qGreen(shown)) > 1 ||
                             std::abs(qBlue(drawn) - qBlue(shown)) > 1;
            }
        }
        EXPECT_EQ(different, 0) << c.opaque << " " << c.opacity << " " << c.round;
        // Without a box the picture shows around the text; a solid square box hides it.
        const int cornerAlpha = qAlpha(image.pixel(0, 0));
        if (!c.opaque || c.round > 0)
            EXPECT_EQ(cornerAlpha, 0);
        else if (c.opacity == 0.0f)
            EXPECT_EQ(cornerAlpha, 255);
        else
            EXPECT_NEAR(cornerAlpha, 128, 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before a test measures or draws text, and it lives until
    // the last test has run.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
