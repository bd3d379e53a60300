/*
 * Checks how the path of a skin image is put together from the configuration, and how loading a
 * bitmap file replaces or clears the image it is given.
 */
#include "config/ConfigFile.h"
#include "views/SkinPaths.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The program folder brings its own trailing slash, and one more goes between skin folder and
// name: "/opt/tessel/" + "skin" + "/" + "btn.bmp".
TEST(SkinImagePath, JoinsProgramFolderSkinFolderAndName) {
    CConfigFile config;
    config.SetString("SKIN_PATH", "SkinPath", "skin");
    config.SetString("SKIN_PATH", "btnNormal", "btn.bmp");
    EXPECT_EQ(SkinImagePath("/opt/tessel/", config, "btnNormal"), "/opt/tessel/skin/btn.bmp");
    config.SetString("SKIN_PATH", "SkinPath", "");
    EXPECT_EQ(SkinImagePath("/opt/tessel/", config, "btnNormal"), "/opt/tessel//btn.bmp");
    EXPECT_EQ(SkinImagePath("/opt/tessel/", config, "missingKey"), "/opt/tessel//");
}

TEST(LoadBitmapFile, ReplacesPictureAndStaysEmptyOnFailure) {
    QTemporaryDir dir;
    QImage source(3, 2, QImage::Format_RGB32);
    source.fill(Qt::red);
    const QString path = dir.filePath("back.bmp");
    ASSERT_TRUE(source.save(path));

    QImage bitmap(10, 10, QImage::Format_RGB32);
    LoadBitmapFile(bitmap, path);
    EXPECT_EQ(bitmap.size(), QSize(3, 2));

    LoadBitmapFile(bitmap, dir.filePath("missing.bmp"));
    EXPECT_TRUE(bitmap.isNull());

    QFile garbage(dir.filePath("garbage.bmp"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("BM\x01\x02 not really");
    garbage.close();
    // Filled again because the missing file left it null; otherwise the last check would pass even
    // if the load did nothing.
    bitmap = source;
    LoadBitmapFile(bitmap, garbage.fileName());
    EXPECT_TRUE(bitmap.isNull());
}
