// Files replaced through a short temporary beside them: names as long as the file system
// allows, permissions, links and folders that take no new files.
#include "LockedFolder.h"

#include "config/ConfigFile.h"
#include "document/picture/PictureBuffer.h"
#include "base/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty, just like one with no bytes in it, so the tests
// compare against bytes that are never empty.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs one whole write and stops at the first step that fails; the file object then goes out of
// scope uncommitted. The fallback is chosen before Open and is off unless a test asks for it.
bool WriteReplacing(const QString& path, const QByteArray& data, bool fallback = false) {
    CReplacingFile file(path);
    file.SetDirectWriteFallback(fallback);
    return file.Open() && file.Write(data) && file.Commit();
}

// lstat does not follow a link, so the mode is that of the entry at the path itself. The mask
// drops the file type bits, and a failed call gives 0, which matches none of the expected modes.
unsigned ModeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

class ReplacingFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // Hidden and system entries are listed too, so a leftover temporary shows up even if its name
    // starts with a dot.
    QStringList Entries() const {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    QTemporaryDir folder;
};

// A temporary that added its bytes to the name would not fit beside a name of 248 to 255 bytes.
TEST_F(ReplacingFileTest, NamesAsLongAsTheFileSystemAllowsAreWrittenAndReplaced) {
    struct Writer {
        const char* what;
        std::function<bool(const QString& path)> write;
    };
    // Each writer saves through a different class and gets the same path twice: first with nothing
    // there, then over its own file.
    const Writer writers[] = {
        {"plain file", [](const QString& path) { return WriteReplacing(path, "new"); }},
        {"picture",
         [](const QString& path) {
             CPictureBuffer picture;
             return picture.Create(4, 4, 24) && picture.Save(path, kPictureTypePng);
         }},
        {"configuration",
         [](const QString& path) {
             CConfigFile config;
             config.SetString(QStringLiteral("NORMAL"), QStringLiteral("language"), QStringLiteral("en"));
             return config.Save(path);
         }},
    };
    for (const Writer& writer : writers) {
        for (const int length : {248, 255}) {
            SCOPED_TRACE(std::string(writer.what) + " " + std::to_string(length));
            // The name is plain ASCII, so characters equal bytes: for 255 it is 251 letters plus
            // the four of ".png". 255 bytes is the usual limit for one name on Linux file systems.
            const QString name = QString(length - 4, u'n') + QStringLiteral(".png");
            const QString path = folder.filePath(name);
            ASSERT_TRUE(writer.write(path)) << "new";
            ASSERT_TRUE(writer.write(path)) << "replaced";
            EXPECT_EQ(Entries(), QStringList{name}); // no temporary left behind
            // The next writer uses the same names, so without this its first write would already
            // be a replacement, and the listing would hold more than one entry.
            ASSERT_TRUE(QFile::remove(path));
        }
    }
}

TEST_F(ReplacingFileTest, TheTemporaryIsShortAndBesideTheTarget) {
    const QString path = folder.filePath(QString(200, u'x'));
    CReplacingFile file(path);
    ASSERT_TRUE(file.Open());
    // Taken before the commit, so the name used for writing can still be checked once the file
    // object is done with it.
    const QFileInfo temporary(file.TemporaryPath());
    EXPECT_EQ(temporary.absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_EQ(temporary.fileName().size(), CReplacingFile::kTemporaryNameLength);
    EXPECT_TRUE(temporary.exists());
    EXPECT_FALSE(QFileInfo::exists(path)); // nothing under the final name before the commit
    ASSERT_TRUE(file.Write("abc", 3));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Contents(path), QByteArray("abc"));
    EXPECT_FALSE(QFileInfo::exists(file.TemporaryPath()));
    // The static call asks the file system afresh, where the QFileInfo object may answer from what
    // it cached above.
    EXPECT_FALSE(QFileInfo::exists(temporary.filePath()));
}

TEST_F(ReplacingFileTest, AnUncommittedFileLeavesTheOldOneAndNoTemporary) {
    const QString path = folder.filePath(QStringLiteral("kept.txt"));
    ASSERT_TRUE(WriteReplacing(path, "old"));
    {
        // Leaving this block destroys the object with four bytes written and no Commit.
        CReplacingFile file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half", 4));
    }
    EXPECT_EQ(Contents(path), QByteArray("old"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("kept.txt")});

    // The temporary belongs beside the target, so a missing parent folder already fails Open,
    // before any data is written.
    CReplacingFile missing(folder.filePath(QStringLiteral("no/such/folder/file")));
    EXPECT_FALSE(missing.Open());
    EXPECT_EQ(missing.ErrorCode(), ENOENT);
    EXPECT_FALSE(missing.ErrorString().isEmpty());
}

TEST_F(ReplacingFileTest, AReplacedFileKeepsItsModeAndANewOneGetsTheChosenMode) {
    const QString path = folder.filePath(QStringLiteral("mode.txt"));
    ASSERT_TRUE(WriteReplacing(path, "old"));
    // The mode is set by hand because a umask of 022 would give new files 0644; keeping 0640 then
    // shows that the replacement took over the old file's mode.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(WriteReplacing(path, "new"));
    EXPECT_EQ(ModeOf(path), 0640u);

    const QString privatePath = folder.filePath(QStringLiteral("private.png"));
    CReplacingFile file(privatePath);
    file.SetNewFileMode(0600);
    ASSERT_TRUE(file.Open() && file.Write("x", 1) && file.Commit());
    EXPECT_EQ(ModeOf(privatePath), 0600u);
}

// A link at the target is replaced by the new file; the file it pointed to is not written.
TEST_F(ReplacingFileTest, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.txt"));
    ASSERT_TRUE(WriteReplacing(elsewhere, "not mine"));
    const QString link = folder.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(elsewhere, link));
    ASSERT_TRUE(WriteReplacing(link, "mine"));
    EXPECT_EQ(Contents(elsewhere), QByteArray("not mine"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Contents(link), QByteArray("mine"));
}

TEST_F(ReplacingFileTest, AFolderThatTakesNoNewFilesIsWrittenInPlaceOnlyWhenAllowed) {
    const QString path = folder.filePath(QStringLiteral("config.cfg"));
    ASSERT_TRUE(WriteReplacing(path, "old"));
    LockedFolder lock(folder.path());
    // If the folder still took new files, the refusals below would prove nothing.
    ASSERT_TRUE(lock.IsLocked());
    EXPECT_FALSE(WriteReplacing(path, "refused"));
    EXPECT_EQ(Contents(path), QByteArray("old"));
    // With the fallback on, the existing file is written directly, since that needs no new entry
    // in the folder.
    EXPECT_TRUE(WriteReplacing(path, "in place", true));
    EXPECT_EQ(Contents(path), QByteArray("in place"));
    // The fallback cannot help here: creating the target is itself a new entry in the locked
    // folder.
    EXPECT_FALSE(WriteReplacing(folder.filePath(QStringLiteral("new.cfg")), "new", true));
}

} // namespace
