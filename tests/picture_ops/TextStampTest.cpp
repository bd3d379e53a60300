#include "document/picture/ops/TextStamp.h"

#include "PictureFixtures.h"

#include <QGuiApplication>
#include <QRect>

#include <gtest/gtest.h>

#include <set>

using namespace PictureOps;

namespace {

const QRgb kPaper = qRgb(250, 250, 250);

CPictureBuffer Paper(int width = 200, int height = 120, int bpp = 24)
{
    return MakePicture(width, height, bpp, [](int, int) { return kPaper; });
}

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
    EXPECT_EQ(settings.Text().size(), 4095);
    // A surrogate pair across the limit is dropped whole.
    settings.SetText(QString(4094, QLatin1Char('b')) + QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(settings.Text().size(), 4094);
    settings.SetText(QStringLiteral("short"));
    EXPECT_EQ(settings.Text(), QStringLiteral("short"));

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
        settings.backOpacity = opacity;
        const QSize extent = TextStampExtent(settings);
        ASSERT_TRUE(DrawTextStamp(picture, 50, 80, settings));
        const QRect box(50, 80 - extent.height(), extent.width(), extent.height());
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
    settings.backRound = 50;
    const QSize extent = TextStampExtent(settings);
    ASSERT_TRUE(DrawTextStamp(picture, 20, 20 + extent.height(), settings));
    EXPECT_EQ(At(picture, 20, 20), kPaper);
    EXPECT_EQ(At(picture, 20 + extent.width() - 1, 20 + extent.height() - 1), kPaper);
    EXPECT_EQ(At(picture, 20 + extent.width() / 2, 21), qRgb(0, 150, 0));

    CPictureBuffer outlined = Paper();
    settings.backRound = 0;
    settings.backOutline = 2;
    settings.textColor = RefFromColor(QColor(255, 0, 0));
    ASSERT_TRUE(DrawTextStamp(outlined, 20, 20 + extent.height(), settings));
    EXPECT_EQ(At(outlined, 20, 20), qRgb(255, 0, 0));
}

TEST(TextStamp, AlignmentPlacesShorterLines)
{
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
    ASSERT_TRUE(DrawTextStamp(picture, 500, 500, Stamp(QStringLiteral("Gone"))));
    const QRect ink = InkBox(picture);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_EQ(picture.AlphaRow(picture.Height() - 1 - ink.top())[ink.left()] == 255,
              At(picture, ink.left(), ink.top()) != kPaper);
    EXPECT_EQ(picture.AlphaRow(0)[59], 0);

    CPictureBuffer untouched = Paper(20, 20);
    ASSERT_TRUE(DrawTextStamp(untouched, 2, 18, TextStampSettings()));
    EXPECT_TRUE(InkBox(untouched).isEmpty());
    CPictureBuffer none;
    EXPECT_FALSE(DrawTextStamp(none, 0, 0, Stamp(QStringLiteral("x"))));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
