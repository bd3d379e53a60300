/*
 * Checks the helpers that make an entry from a path, list a folder's pictures and pack paths into
 * drag data. The tests need no document and share no state. Only the listing test touches the
 * disk, with empty files, so names alone decide what is listed.
 */
#include "document/doc/FileDragData.h"
#include "document/doc/FolderListing.h"
#include "document/doc/PictureEntry.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

TEST(PictureEntry, NameIsTheTextAfterTheLastSlash) {
    EXPECT_EQ(PictureEntry::FromPath(QStringLiteral("/home/ann/p 1.jpg")).name, QStringLiteral("p 1.jpg"));
    // Without a slash there is no text after one, so a bare file name gives an empty name.
    EXPECT_EQ(PictureEntry::FromPath(QStringLiteral("p.jpg")).name, QString());
    EXPECT_EQ(PictureEntry::FromPath(QStringLiteral("/home/ann/")).name, QString());
    EXPECT_FALSE(PictureEntry::FromPath(QStringLiteral("/a/b.png")).flag);
}

TEST(FolderListing, ListsFilesWhoseNameEndsInAPictureType) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // "scanjpeg" is listed although it has no dot, while the hidden file and the directory named
    // like a bitmap are left out. Upper case sorts before lower case.
    for (const char* name : {"B.JPG", "a.png", "scanjpeg", "notes.txt", "photo.gif", ".hidden.png", "c.tiff"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));

    const std::vector<PictureEntry> entries = ListPictureFiles(dir.path());
    QStringList names;
    for (const PictureEntry& entry : entries) {
        names.append(entry.name);
        EXPECT_EQ(entry.path, dir.filePath(entry.name));
        EXPECT_TRUE(QFile::exists(entry.path)) << entry.path.toStdString(); // letter case kept
    }
    EXPECT_EQ(names, (QStringList{"B.JPG", "a.png", "c.tiff", "scanjpeg"}));
    EXPECT_TRUE(ListPictureFiles(dir.filePath(QStringLiteral("missing"))).empty());
}

TEST(FileDragData, OneFileUrlPerPath) {
    // The empty path is skipped: three paths go in and two URLs come out.
    const auto data = BuildFileDragData({QStringLiteral("/tmp/a b.jpg"), QString(), QStringLiteral("/tmp/ü.png")});
    ASSERT_TRUE(data->hasUrls());
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].toLocalFile(), QStringLiteral("/tmp/a b.jpg"));
    EXPECT_EQ(urls[1].toLocalFile(), QStringLiteral("/tmp/ü.png"));
    EXPECT_TRUE(data->formats().contains(QStringLiteral("text/uri-list")));
}
