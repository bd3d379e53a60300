#include "DocumentFakes.h"
#include "capture/BookSpread.h"
#include "capture/PhotoTaker.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/PictureTypes.h"
#include "document/doc/OrdaneDoc.h"
#include "document/picture/PictureBuffer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An open book on a dark desk: two pages side by side, the gutter a dark fold at `gutter`
// (a share of the frame's width; negative: one sheet without a fold). The left page is
// slightly darker paper than the right one, so the pages can be told apart after the cut.
CPictureBuffer Spread(int width, int height, double gutter, bool paper = true) {
    CPictureBuffer frame;
    EXPECT_TRUE(frame.Create(width, height, 24));
    const int fold = gutter < 0 ? -1 : int(gutter * width);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            QRgb colour = qRgb(30, 30, 35);
            if (paper && x >= width / 10 && x < width * 9 / 10 && y >= height / 8 && y < height * 7 / 8) {
                colour = fold >= 0 && x < fold ? qRgb(215, 215, 210) : qRgb(250, 250, 248);
                if (fold >= 0 && std::abs(x - fold) < width / 80)
                    colour = qRgb(120, 118, 112);
            }
            frame.SetPixelColor(x, y, colour);
        }
    return frame;
}

double MeanLevel(const QString& path) {
    CPictureBuffer picture;
    if (!picture.Load(path, kPictureTypeJpg) || !picture.ConvertTo24Bits())
        return -1.0;
    double sum = 0.0;
    for (int y = picture.Height() / 4; y < picture.Height() * 3 / 4; ++y)
        for (int x = picture.Width() / 4; x < picture.Width() * 3 / 4; ++x)
            sum += qGray(picture.PixelColor(x, y));
    return sum / (picture.Width() / 2 * (picture.Height() / 2 + 1));
}

} // namespace

TEST(BookSpread, FindsTheGutterOrTheMiddleOfThePaper) {
    const struct {
        const char* name;
        double gutter;
        bool paper;
        double expected; // share of the width; negative: none found
    } cases[] = {
        {"gutter in the middle", 0.5, true, 0.5},
        {"gutter off the middle", 0.44, true, 0.44},
        {"one sheet, no fold", -1.0, true, 0.5},
        {"empty desk", -1.0, false, -1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int found = BookSpread::FindGutter(Spread(800, 600, c.gutter, c.paper));
        if (c.expected < 0)
            EXPECT_EQ(found, -1);
        else
            EXPECT_NEAR(found, c.expected * 800, 10);
    }
}

TEST(BookSpread, StoresThePagesInReadingOrderEachWithItsOwnNumber) {
    for (const auto order : {BookSpread::kLeftPageFirst, BookSpread::kRightPageFirst}) {
        SCOPED_TRACE(int(order));
        QTemporaryDir folder;
        CConfigFile config;
        using namespace CaptureKeys;
        config.SetString(kSection, kFileName, QStringLiteral("Page"));
        config.SetInt(kSection, kNomenclature, 1);
        config.SetInt(kSection, kInitialValue, 7);
        config.SetInt(kSection, kIncrement, 1);
        config.SetString(kSection, kPictureFormat, QStringLiteral("jpg"));
        config.SetString(kSection, kSizePicture, QStringLiteral("All"));
        config.SetString(kSection, kSavePath, folder.filePath(QStringLiteral("photos")));
        config.SetString(kSection, kScanTempImg, QStringLiteral("scan.bmp"));
        // Original colours: the pages are told apart by their grey, which the document look
        // would even out to white paper.
        config.SetInt(kSection, kPageLook, CaptureSettings::kLookOriginal);
        config.SetString(QStringLiteral("NORMAL"), QStringLiteral("tempPath"), QStringLiteral("temp"));
        COrdaneDoc doc;
        CFakeStrip strip;
        doc.AttachThumbnailStrip(&strip);
        CFakeMessageBoxes boxes;
        PhotoTakerContext context;
        context.config = &config;
        context.configPath = folder.filePath(QStringLiteral("config.cfg"));
        context.programFolder = folder.path() + u'/';
        context.messageBoxes = &boxes;
        CPhotoTaker taker(context);

        const CPictureBuffer frame = Spread(800, 600, 0.5);
        const auto outcomes = BookSpread::TakeSpread(taker, doc, frame, 800, order, 0, false);
        ASSERT_EQ(outcomes.size(), 2u);
        EXPECT_EQ(outcomes[0], CPhotoTaker::Outcome::Stored);
        EXPECT_EQ(outcomes[1], CPhotoTaker::Outcome::Stored);
        const QString first = folder.filePath(QStringLiteral("photos/Page_7.jpg"));
        const QString second = folder.filePath(QStringLiteral("photos/Page_8.jpg"));
        EXPECT_EQ(strip.paths, (QStringList{first, second}));
        EXPECT_EQ(config.GetInt(kSection, kInitialValue), 9);
        // Each page alone: no wider than half the spread, and the left page is the darker one.
        CPictureBuffer page;
        ASSERT_TRUE(page.Load(first, kPictureTypeJpg));
        EXPECT_LE(page.Width(), 410);
        const bool leftFirst = MeanLevel(first) < MeanLevel(second);
        EXPECT_EQ(leftFirst, order == BookSpread::kLeftPageFirst);
    }
}
