#include "document/picture/PictureBuffer.h"
#include "document/picture/ReducedPictureLoad.h"
#include "views/ThumbnailCache.h"
#include "views/ThumbnailRender.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ThumbnailRenderTest : public ::testing::Test {
protected:
    // A picture of one colour, saved with the given type.
    QString MakePicture(const QString& name, int type, int width, int height, QRgb colour = qRgb(200, 30, 30)) {
        CPictureBuffer picture;
        EXPECT_TRUE(picture.Create(width, height, 24));
        // With one colour throughout, a single pixel tells whether a point lies on the picture, a
        // bar or the frame.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetPixelColor(x, y, colour);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(picture.Save(path, type));
        return path;
    }
    // Writes the bytes unchanged under any name, so a file's extension and its content can be made
    // to disagree. The file is closed on return, which flushes it before the path is used.
    QString WriteBytes(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir folder;
};

// These limits leave room for JPEG loss and smoothing: the default colour (200, 30, 30) lies well
// inside the reddish range.
bool IsWhite(QRgb pixel) { return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245; }
bool IsReddish(QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }

// The picture is fitted whole into the box. 100 x 300 in 200 x 150 becomes about 50 x 150, from x
// = 75 to 125, so x = 30 is on a bar and x = 100 on the picture. 400 x 100 becomes about 200 x 50,
// from y = 50 to 100, so y = 20 is on the upper bar.
TEST_F(ThumbnailRenderTest, TallAndWidePicturesSitCentredBetweenWhiteBarsInAGreyFrame) {
    const QSize box(200, 150);
    struct Case {
        QString name;
        int type;
        QSize size;
        QPoint bar;     // a point on a white bar
        QPoint picture; // a point inside the picture
    };
    const Case cases[] = {
        {QStringLiteral("tall.png"), kPictureTypePng, QSize(100, 300), QPoint(30, 75), QPoint(100, 75)},
        {QStringLiteral("wide.bmp"), kPictureTypeBmp, QSize(400, 100), QPoint(100, 20), QPoint(100, 75)},
        {QStringLiteral("tall.jpg"), kPictureTypeJpg, QSize(600, 1800), QPoint(170, 75), QPoint(100, 75)},
    };
    for (const Case& c : cases) {
        const QImage thumbnail = RenderThumbnail(MakePicture(c.name, c.type, c.size.width(), c.size.height()), box);
        // The thumbnail has the size of the box, not of the fitted picture, because bars and frame
        // are part of it.
        ASSERT_EQ(thumbnail.size(), box) << c.name.toStdString();
        EXPECT_TRUE(IsWhite(thumbnail.pixel(c.bar))) << c.name.toStdString();
        EXPECT_TRUE(IsReddish(thumbnail.pixel(c.picture))) << c.name.toStdString();
        // Opposite corners: the frame has to reach the first and the last pixel.
        EXPECT_EQ(thumbnail.pixel(0, 0), qRgb(192, 192, 192)) << c.name.toStdString();
        EXPECT_EQ(thumbnail.pixel(199, 149), qRgb(192, 192, 192)) << c.name.toStdString();
    }
}

TEST_F(ThumbnailRenderTest, BadFilesGiveNoThumbnail) {
    const QSize box(200, 150);
    const QString good = MakePicture(QStringLiteral("good.jpg"), kPictureTypeJpg, 640, 480);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();
    QByteArray damaged = bytes;
    // The first 200 bytes stay intact, so the file still starts like a JPEG and the damage comes
    // later.
    for (qsizetype i = 200; i < damaged.size(); i += 7)
        damaged[i] = char(0xFF);
    // "damaged.png" and "notype.txt" hold intact JPEG data: a wrong or unknown extension is enough
    // to get no thumbnail. The last path is never written.
    const QString cases[] = {
        WriteBytes(QStringLiteral("empty.jpg"), QByteArray()),
        WriteBytes(QStringLiteral("truncated.jpg"), bytes.left(bytes.size() / 3)),
        WriteBytes(QStringLiteral("damaged.png"), bytes),
        WriteBytes(QStringLiteral("notype.txt"), bytes),
        folder.filePath(QStringLiteral("gone.jpg")),
    };
    for (const QString& path : cases)
        EXPECT_TRUE(RenderThumbnail(path, box).isNull()) << path.toStdString();
    // A scrambled body may still decode to garbage, but never crashes or hangs.
    RenderThumbnail(WriteBytes(QStringLiteral("scrambled.jpg"), damaged), box);
    // Even a good picture gives nothing for an invalid box.
    EXPECT_TRUE(RenderThumbnail(good, QSize()).isNull());
}

// The steps are 1/8, 1/4, 1/2 and whole. For 640 x 480 in a 300 x 225 box, 1/4 gives 160 x 120,
// which is too small, and 1/2 gives 320 x 240, which covers it. For a 400 x 300 box 320 is too
// narrow, so the picture is decoded whole.
TEST_F(ThumbnailRenderTest, JpegDecodesAtTheSmallestDctStepCoveringTheBox) {
    struct Case {
        QSize picture;
        QSize box;
        QSize decoded;
    };
    // Sizes that do not divide evenly are rounded up: 601 / 8 is 75.1, which gives 76.
    const Case cases[] = {
        {QSize(2592, 1944), QSize(200, 150), QSize(324, 243)}, // 1/8
        {QSize(2592, 1944), QSize(400, 300), QSize(648, 486)}, // 1/4: 1/8 is too small
        {QSize(640, 480), QSize(300, 225), QSize(320, 240)},   // 1/2
        {QSize(640, 480), QSize(400, 300), QSize(640, 480)},   // whole
        {QSize(601, 2000), QSize(200, 150), QSize(76, 250)},   // tall: only the fitted 45 x 150 must be covered
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, so the picture must be loaded before the next one is
        // made.
        const QString path = MakePicture(QStringLiteral("p.jpg"), kPictureTypeJpg, c.picture.width(), c.picture.height());
        CPictureBuffer picture;
        ASSERT_TRUE(LoadReducedPicture(path, kPictureTypeJpg, c.box, picture));
        EXPECT_EQ(QSize(picture.Width(), picture.Height()), c.decoded) << c.picture.width() << " in " << c.box.width();
    }
    // Other types decode whole.
    const QString png = MakePicture(QStringLiteral("p.png"), kPictureTypePng, 640, 480);
    CPictureBuffer picture;
    ASSERT_TRUE(LoadReducedPicture(png, kPictureTypePng, QSize(100, 75), picture));
    // The 640 pixels stay although the box is only 100 wide.
    EXPECT_EQ(picture.Width(), 640);
}

TEST_F(ThumbnailRenderTest, ShrinkingIsSmoothNotAliased) {
    // One-pixel black and white stripes average to grey; a nearest-pixel shrink would give
    // pure black or white columns.
    QImage stripes(800, 600, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    // 800 to 200 is a shrink of four to one, so each result pixel covers two black and two white
    // columns and should come out near 127. Both shapes are 4:3, so no white bars disturb the
    // samples.
    const QImage thumbnail = RenderThumbnailImage(stripes, QSize(200, 150));
    // Starting at 10 and ending before 190 keeps clear of the frame, and the odd step reaches even
    // and odd columns alike.
    for (int x = 10; x < 190; x += 17) {
        const int grey = qGray(thumbnail.pixel(x, 75));
        EXPECT_GT(grey, 90) << x;
        EXPECT_LT(grey, 165) << x;
    }
}

// A flat-coloured picture of 1 bit a pixel stays flat when shrunk, straight from the file and
// through the cache's large thumbnail, instead of being dithered into its two colours.
TEST_F(ThumbnailRenderTest, OneBitPictureShrinksWithoutDithering) {
    QImage page(800, 600, QImage::Format_Mono);
    page.setColorTable({qRgb(220, 20, 20), qRgb(255, 255, 255)});
    page.fill(0);
    const QString path = folder.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(page.save(path));
    ASSERT_EQ(QImage(path).depth(), 1) << "the fixture is a 1-bit file";
    const QImage fromFile = RenderThumbnail(path, QSize(200, 150));
    const QImage fromLarge = RenderThumbnailImage(CThumbnailCache::LargeThumbnail(page, 128), QSize(200, 150));
    for (const QImage* thumbnail : {&fromFile, &fromLarge}) {
        ASSERT_FALSE(thumbnail->isNull());
        int notRed = 0;
        for (int y = 5; y < 145; ++y)
            for (int x = 5; x < 195; ++x)
                notRed += IsReddish(thumbnail->pixel(x, y)) ? 0 : 1;
        EXPECT_EQ(notRed, 0);
    }
}

} // namespace

namespace {

TEST_F(ThumbnailRenderTest, CacheKeepsLargeThumbnailsByUriAndModificationTime) {
    const CThumbnailCache cache(folder.filePath(QStringLiteral("thumbnails")));
    const QString path = MakePicture(QStringLiteral("photo.jpg"), kPictureTypeJpg, 1200, 900);
    EXPECT_TRUE(cache.Lookup(path).isNull());
    const QImage first = RenderThumbnailCached(path, QSize(200, 150), cache);
    ASSERT_FALSE(first.isNull());
    // A "large" PNG named after the MD5 of the file URI, with the URI and the time inside.
    const QString stored = cache.CachePath(path);
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    EXPECT_EQ(QFileInfo(stored).fileName(),
              QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png");
    const QImage large(stored);
    EXPECT_EQ(large.size(), QSize(256, 192));
    EXPECT_EQ(large.text(QStringLiteral("Thumb::URI")), QString::fromLatin1(uri));
    EXPECT_EQ(large.text(QStringLiteral("Thumb::MTime")), QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch()));
    EXPECT_EQ(QFileInfo(stored).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_EQ(QDir(QFileInfo(stored).path()).entryList(QDir::Files).size(), 1); // no temporary left behind

    // The picture's file is damaged but keeps its time: the thumbnail comes from the cache.
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a picture any more");
        // Flushed first: bytes still buffered at the close would give the file a new time.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(RenderThumbnailCached(path, QSize(200, 150), cache).isNull());
    // A newer version of the file is not served from the cache.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.setFileTime(modified.addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(cache.Lookup(path).isNull());
    EXPECT_TRUE(RenderThumbnailCached(path, QSize(200, 150), cache).isNull());
    // Boxes larger than 256 pixels are drawn from the 512-pixel size; larger ones bypass the cache.
    const QString other = MakePicture(QStringLiteral("other.png"), kPictureTypePng, 1500, 1000);
    EXPECT_EQ(RenderThumbnailCached(other, QSize(300, 225), cache).size(), QSize(300, 225));
    EXPECT_TRUE(cache.Lookup(other).isNull());
    EXPECT_EQ(cache.Lookup(other, CThumbnailCache::kExtraLargeSize).size(), QSize(512, 341));
    EXPECT_TRUE(cache.CachePath(other, CThumbnailCache::kExtraLargeSize).contains(QStringLiteral("/x-large/")));
    const QString big = MakePicture(QStringLiteral("big.png"), kPictureTypePng, 1500, 1000);
    EXPECT_EQ(RenderThumbnailCached(big, QSize(600, 450), cache).size(), QSize(600, 450));
    EXPECT_FALSE(QFileInfo::exists(cache.CachePath(big, CThumbnailCache::kExtraLargeSize)));
}

} // namespace
