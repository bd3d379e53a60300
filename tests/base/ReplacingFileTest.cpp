// Files replaced through a short temporary beside them: names as long as the file system
// allows, permissions, links, folders that take no new files, and a failure at every step.
#include "FaultyFileOperations.h"
#include "LockedFolder.h"

#include "config/ConfigFile.h"
#include "document/picture/PictureBuffer.h"
#include "base/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so compare with text that is not empty.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The steps are chained, so the first failure skips the rest, and the file object is destroyed
// without a finished commit. A null operations pointer is what CReplacingFile gets when no faults
// are wanted.
bool WriteReplacing(const QString& path, const QByteArray& data, bool fallback = false,
                    const CFileOperations* operations = nullptr) {
    CReplacingFile file(path, operations);
    file.SetDirectWriteFallback(fallback);
    return file.Open() && file.Write(data) && file.Commit();
}

// lstat looks at a link itself, not at its target. A failure gives 0, which differs from the modes
// expected in these tests.
unsigned ModeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

class ReplacingFileTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // Hidden and system entries are included so that a leftover temporary with a leading dot, or a
    // dangling link, shows up too.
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
    // Pictures and configurations are saved through their own classes, so each has to cope with
    // the long names as well.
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
            // 244 or 251 letters plus the four of .png give 248 or 255; all are ASCII, so
            // characters equal bytes.
            const QString name = QString(length - 4, u'n') + QStringLiteral(".png");
            const QString path = folder.filePath(name);
            // The first write meets no file, the second replaces the one just made.
            ASSERT_TRUE(writer.write(path)) << "new";
            ASSERT_TRUE(writer.write(path)) << "replaced";
            EXPECT_EQ(Entries(), QStringList{name}); // no temporary left behind
            // Makes room for the next round, which expects its own file to be the sole entry.
            ASSERT_TRUE(QFile::remove(path));
        }
    }
}

TEST_F(ReplacingFileTest, TheTemporaryIsShortAndBesideTheTarget) {
    const QString path = folder.filePath(QString(200, u'x'));
    // No operations are passed, so this runs against the real file system.
    CReplacingFile file(path);
    ASSERT_TRUE(file.Open());
    const QFileInfo temporary(file.TemporaryPath());
    EXPECT_EQ(temporary.absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_EQ(temporary.fileName().size(), CReplacingFile::kTemporaryNameLength);
    EXPECT_TRUE(temporary.exists());
    EXPECT_FALSE(QFileInfo::exists(path)); // nothing under the final name before the commit
    ASSERT_TRUE(file.Write("abc", 3));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Contents(path), QByteArray("abc"));
    EXPECT_FALSE(QFileInfo::exists(file.TemporaryPath()));
    // Uses the name noted before the commit, whatever TemporaryPath() returns now. The static call
    // asks the file system again, while the temporary object may still hold the answer it cached
    // above.
    EXPECT_FALSE(QFileInfo::exists(temporary.filePath()));
}

TEST_F(ReplacingFileTest, AnUncommittedFileLeavesTheOldOneAndNoTemporary) {
    const QString path = folder.filePath(QStringLiteral("kept.txt"));
    ASSERT_TRUE(WriteReplacing(path, "old"));
    {
        // The block ends the object's life without a commit, which has to discard the four bytes
        // and the temporary.
        CReplacingFile file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half", 4));
    }
    EXPECT_EQ(Contents(path), QByteArray("old"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("kept.txt")});

    // The temporary goes beside the target, so a missing parent folder already fails Open().
    CReplacingFile missing(folder.filePath(QStringLiteral("no/such/folder/file")));
    EXPECT_FALSE(missing.Open());
    EXPECT_EQ(missing.ErrorCode(), ENOENT);
    EXPECT_FALSE(missing.ErrorString().isEmpty());
}

TEST_F(ReplacingFileTest, AReplacedFileKeepsItsModeAndANewOneGetsTheChosenMode) {
    const QString path = folder.filePath(QStringLiteral("mode.txt"));
    ASSERT_TRUE(WriteReplacing(path, "old"));
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so the check
    // below shows that the mode came from the old file.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(WriteReplacing(path, "new"));
    EXPECT_EQ(ModeOf(path), 0640u);

    const QString privatePath = folder.filePath(QStringLiteral("private.png"));
    CReplacingFile file(privatePath);
    // Chosen before Open(), which makes the file.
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
    // A rename onto a link replaces the link itself; opening the path for writing would have
    // changed elsewhere.txt.
    ASSERT_TRUE(WriteReplacing(link, "mine"));
    EXPECT_EQ(Contents(elsewhere), QByteArray("not mine"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Contents(link), QByteArray("mine"));
}

TEST_F(ReplacingFileTest, AFolderThatTakesNoNewFilesIsWrittenInPlaceOnlyWhenAllowed) {
    const QString path = folder.filePath(QStringLiteral("config.cfg"));
    ASSERT_TRUE(WriteReplacing(path, "old"));
    LockedFolder lock(folder.path());
    // Without the lock in force, the refusals below would prove nothing.
    ASSERT_TRUE(lock.IsLocked());
    // The old file could be written, but no temporary can be made beside it, and writing in place
    // was not allowed.
    EXPECT_FALSE(WriteReplacing(path, "refused"));
    EXPECT_EQ(Contents(path), QByteArray("old"));
    EXPECT_TRUE(WriteReplacing(path, "in place", true));
    EXPECT_EQ(Contents(path), QByteArray("in place"));
    // The fallback needs an existing file: a new name would need a new entry in the locked folder.
    EXPECT_FALSE(WriteReplacing(folder.filePath(QStringLiteral("new.cfg")), "new", true));
}

using Step = CFaultyFileOperations::Step;

// Whatever step fails, the file that was there stays as it was, nothing is left beside it and
// the caller learns the system's reason.
TEST_F(ReplacingFileTest, AFailureAtAnyStepKeepsTheOldFileAndTellsWhy) {
    struct Case {
        const char* what;
        Step step;
        int error;
        bool fallback;
    };
    // The last case allows direct writing but fails after the temporary was made: the fallback
    // must not touch the old file then, or a full disk would destroy it.
    const Case cases[] = {
        {"the temporary cannot be made", Step::Create, EMFILE, false},
        {"nothing written after the temporary was made", Step::FirstWrite, EIO, false},
        {"the disk fills up half way", Step::PartialWrite, ENOSPC, false},
        {"the disk is full from the first byte", Step::FirstWrite, ENOSPC, false},
        {"the data cannot be synced", Step::Sync, EIO, false},
        {"close reports a lost write", Step::Close, EDQUOT, false},
        {"the rename fails", Step::Rename, EXDEV, false},
        {"the fallback is allowed but not needed", Step::PartialWrite, ENOSPC, true},
    };
    const QByteArray data(64 * 1024, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(QStringLiteral("kept.txt"));
        // Written without faults, so that each case starts from the same old content.
        ASSERT_TRUE(WriteReplacing(path, "old"));
        // Declared before the file so that it outlives it; the file holds a pointer to it until
        // its own destructor has run.
        const CFaultyFileOperations faulty(c.step, c.error);
        CReplacingFile file(path, &faulty);
        file.SetDirectWriteFallback(c.fallback);
        EXPECT_FALSE(file.Open() && file.Write(data) && file.Commit());
        // Cleaning up after the failure must not replace the first error with a later one.
        EXPECT_EQ(file.ErrorCode(), c.error);
        EXPECT_EQ(file.ErrorString(), qt_error_string(c.error));
        EXPECT_EQ(Contents(path), QByteArray("old"));
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("kept.txt")});
        EXPECT_FALSE(QFileInfo::exists(file.TemporaryPath()));
    }
}

// A real limit, not a simulated one: the child may write no file larger than a few bytes,
// as if the disk had filled up, and the system's own error comes back.
TEST_F(ReplacingFileTest, AFileSizeLimitOfTheSystemKeepsTheOldFile) {
    const QString path = folder.filePath(QStringLiteral("kept.txt"));
    ASSERT_TRUE(WriteReplacing(path, "old"));
    // The limit goes into a child because it covers the whole process, and an unprivileged process
    // cannot raise its hard limit again.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal ends the process; once it is ignored, the write fails with EFBIG
        // instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 8 bytes, far below the 4096 written.
        const rlimit limit{8, 8};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(2);
        int result = 1;
        {
            // _exit runs no destructors, so the block destroys the file first; otherwise its
            // temporary would stay behind and fail the parent's check of the folder.
            CReplacingFile file(path);
            const bool written = file.Open() && file.Write(QByteArray(4096, 'n')) && file.Commit();
            if (!written && file.ErrorCode() == EFBIG)
                result = 0;
        }
        ::_exit(result);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written or another error; 2: no limit could be set";
    EXPECT_EQ(Contents(path), QByteArray("old"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("kept.txt")});
}

// Someone who may write the folder plants links at the names the temporary may get: none is
// followed, the file they point to stays as it was, and the links stay theirs.
TEST_F(ReplacingFileTest, ALinkPlantedAtTheTemporaryNameIsNeverFollowed) {
    const QString path = folder.filePath(QStringLiteral("page.txt"));
    const QString victim = folder.filePath(QStringLiteral("victim.txt"));
    ASSERT_TRUE(WriteReplacing(victim, "victim"));
    // With one name taken, another must be tried and the write succeeds; with a link at each name
    // tried, it must give up and keep the old file.
    for (const bool everyName : {false, true}) {
        SCOPED_TRACE(everyName ? "a link at every name tried" : "a link at the first name tried");
        ASSERT_TRUE(WriteReplacing(path, "old"));
        QStringList planted;
        // No step is made to fail; the object serves just for its hook, which runs before a
        // temporary is created.
        CFaultyFileOperations faulty(Step::None, 0);
        faulty.beforeCreate = [&](const std::string& name) {
            // planted stays empty until a link has been made, so the first round plants a single
            // one.
            if (everyName || planted.isEmpty()) {
                const QString link = QFile::decodeName(QByteArray::fromStdString(name));
                if (QFile::link(victim, link))
                    planted << link;
            }
        };
        CReplacingFile file(path, &faulty);
        const bool written = file.Open() && file.Write("new", 3) && file.Commit();
        EXPECT_EQ(written, !everyName);
        EXPECT_EQ(Contents(path), everyName ? QByteArray("old") : QByteArray("new"));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        if (everyName) {
            // The last refusal is what the caller learns: the name was already there.
            EXPECT_EQ(file.ErrorCode(), EEXIST);
            EXPECT_FALSE(file.ErrorString().isEmpty());
        }
        EXPECT_EQ(Contents(victim), QByteArray("victim"));
        // If the hook had not run, the loop below would check nothing and the test would pass
        // without a link.
        ASSERT_FALSE(planted.isEmpty());
        for (const QString& link : planted) {
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            // Cleared away so that the next round starts without old links.
            QFile::remove(link);
        }
    }
}

// A file its owner made read-only is not replaced behind their back (root too, once it gives
// up the overrides that let it write anything).
TEST_F(ReplacingFileTest, AFileThisProcessMayNotWriteIsRefused) {
    const QString path = folder.filePath(QStringLiteral("readonly.txt"));
    ASSERT_TRUE(WriteReplacing(path, "old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    QTemporaryDir other;
    // The lock is on another folder and is wanted for the rights it gives up. The target's folder
    // stays writable, so the refusal comes from the file's own mode.
    LockedFolder dropRights(other.path());
    ASSERT_TRUE(dropRights.IsLocked());
    for (const bool fallback : {false, true}) {
        CReplacingFile file(path);
        file.SetDirectWriteFallback(fallback);
        // A rename needs write permission on the folder alone and would succeed here, so Open()
        // itself has to refuse, with the fallback or without.
        EXPECT_FALSE(file.Open());
        EXPECT_EQ(file.ErrorCode(), EACCES);
    }
    EXPECT_EQ(Contents(path), QByteArray("old"));
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("readonly.txt")});
}

} // namespace
