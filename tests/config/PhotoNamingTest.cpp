/*
 * Checks how a photograph gets its path: save folder, slash, base name, underscore, serial and
 * picture format, where the serial is a running counter or the date and time. The fixture puts raw
 * text settings into an in-memory configuration; a test then asks a CPhotoNaming for the next name
 * and compares the returned PhotoName with the counter in memory and in the saved file. Taking a
 * numbered name moves the counter on and saves it within the same call, so the order of calls in a
 * test matters.
 */
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "config/PhotoNaming.h"

#include "ConfigTestUtil.h"
#include "LockedFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <limits>

using namespace configtest;

namespace {

class PhotoNamingTest : public ::testing::Test {
protected:
    // None of the folders named here is created, so a test that finds one on disk knows the naming
    // code made it. Nomenclature is left unset, which gives date-time names until a test sets it
    // to "1".
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        configPath = dir.filePath("config.cfg");
        // The trailing slash is part of the value, because the expected folder is this text with
        // the save folder's name put straight after it.
        documents = dir.filePath("home/user/Documents") + "/";
        scans = dir.filePath("Scans");
        Set("fileName", "page");
        Set("pictureFormat", "jpg");
        Set("savePath", scans);
    }

    void Set(const QString& key, const QString& value) { config.SetString(CaptureKeys::kSection, key, value); }

    // The clock reads the fixture's time when it is called, not when the object is built, so a
    // test can move the time under a naming object it already holds.
    CPhotoNaming Naming() {
        return CPhotoNaming(config, configPath, documents, [this] { return now; });
    }

    // The counter as the saved file holds it, not as memory does.
    int SavedCounter() const {
        CConfigFile onDisk;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(onDisk.Load(configPath));
        return onDisk.GetInt(CaptureKeys::kSection, CaptureKeys::kInitialValue);
    }

    QTemporaryDir dir;
    CConfigFile config;
    QString configPath;
    QString documents;
    QString scans;
    QDateTime now{QDate(2009, 9, 17), QTime(15, 25, 2)};
};

TEST_F(PhotoNamingTest, NumberedUsesCounterAndSavesItAtOnce) {
    Set("nomenclature", "1");
    Set("initialValue", "7");
    Set("increment", "2");

    // The name takes the counter as it stands, 7, and the increment is added afterwards: 7 + 2 = 9
    // is what the next photograph would get.
    const PhotoName name = Naming().NextPhotoName();
    EXPECT_EQ(name.path, scans + "/page_7.jpg");
    EXPECT_EQ(name.serial, "7");
    EXPECT_EQ(config.GetInt(CaptureKeys::kSection, CaptureKeys::kInitialValue), 9);
    EXPECT_TRUE(name.counterSaved);
    EXPECT_EQ(SavedCounter(), 9);
    EXPECT_TRUE(name.folderReady);
    EXPECT_TRUE(QFileInfo(scans).isDir());
}

TEST_F(PhotoNamingTest, NumbersAreUsedUpEvenWhenACaptureIsAbandoned) {
    Set("nomenclature", "1");
    Set("initialValue", "0");
    Set("increment", "5");
    // One object serves all three captures, so the counter must run 0, 5, 10 and end at 15 with no
    // setting written in between.
    CPhotoNaming naming = Naming();

    EXPECT_EQ(naming.NextPhotoName().path, scans + "/page_0.jpg");
    EXPECT_EQ(SavedCounter(), 5);
    // The second capture meets an existing file and the user says no: nothing is written, but
    // its number is gone.
    const PhotoName second = naming.NextPhotoName();
    EXPECT_EQ(second.path, scans + "/page_5.jpg");
    ASSERT_TRUE(WriteBytes(second.path, "existing"));
    EXPECT_TRUE(CPhotoNaming::WouldReplaceFile(second.path));
    // The counter already moved from 5 to 10 when the second name was handed out, before anything
    // asked about replacing the file.
    EXPECT_EQ(SavedCounter(), 10);
    EXPECT_EQ(naming.NextPhotoName().path, scans + "/page_10.jpg");
    EXPECT_EQ(config.GetInt(CaptureKeys::kSection, CaptureKeys::kInitialValue), 15);
    EXPECT_EQ(SavedCounter(), 15);
}

TEST_F(PhotoNamingTest, DateAndTimeNamesLeaveTheCounterAlone) {
    Set("nomenclature", "0");
    Set("initialValue", "4");
    Set("increment", "1");
    CPhotoNaming naming = Naming();

    const PhotoName first = naming.NextPhotoName();
    EXPECT_EQ(first.path, scans + "/page_2009_09_17_15_25_02.jpg");
    // False here means that no save took place, as the missing file below shows. A numbered name
    // whose save failed also gives false, so the flag alone does not tell the two apart.
    EXPECT_FALSE(first.counterSaved);
    EXPECT_EQ(config.GetInt(CaptureKeys::kSection, CaptureKeys::kInitialValue), 4);
    EXPECT_FALSE(QFileInfo::exists(configPath)) << "a date-time photograph does not save the configuration";

    // Two photographs within one second get one name; the second must be asked about.
    ASSERT_TRUE(WriteBytes(first.path, "photo"));
    const PhotoName second = naming.NextPhotoName();
    EXPECT_EQ(second.path, first.path);
    EXPECT_TRUE(CPhotoNaming::WouldReplaceFile(second.path));

    // The same naming object must pick up the new time, turning the last field from 02 to 03.
    now = now.addSecs(1);
    EXPECT_EQ(naming.NextPhotoName().path, scans + "/page_2009_09_17_15_25_03.jpg");
}

TEST_F(PhotoNamingTest, DateTimeSerialPadsEveryField) {
    // Milliseconds are dropped, not rounded, so 23:59:59.999 stays in 1999, and a three-digit year
    // is padded to 0987.
    const std::pair<QDateTime, const char*> cases[] = {
        {QDateTime(QDate(2009, 9, 17), QTime(15, 25, 2)), "2009_09_17_15_25_02"},
        {QDateTime(QDate(2024, 1, 5), QTime(0, 0, 0)), "2024_01_05_00_00_00"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)), "1999_12_31_23_59_59"},
        {QDateTime(QDate(987, 6, 7), QTime(8, 9, 1)), "0987_06_07_08_09_01"},
    };
    for (const auto& [time, expected] : cases)
        EXPECT_EQ(CPhotoNaming::DateTimeSerial(time), QString(expected));
}

TEST_F(PhotoNamingTest, SaveFolderWithoutSlashLivesInDocuments) {
    struct Case {
        const char* savePath;
        const char* documents;
        const char* folder;
    };
    // A forward slash anywhere keeps the path as given, even a relative one such as "sub/dir". A
    // backslash does not count, so "C:\\Scans" is treated as a plain name and joined to the
    // documents folder.
    const Case cases[] = {
        {"Scans", "/home/u/Documents/", "/home/u/Documents/Scans"},
        {"/data/scans", "/home/u/Documents/", "/data/scans"},
        {"sub/dir", "/home/u/Documents/", "sub/dir"},
        {"", "/home/u/Documents/", "/home/u/Documents/"},
        {"C:\\Scans", "/home/u/Documents/", "/home/u/Documents/C:\\Scans"},
        {"Scans", "", "Scans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savePath);
        EXPECT_EQ(CPhotoNaming::ResolveSaveFolder(c.savePath, c.documents), QString(c.folder));
    }

    // Every missing level is created, and the adjusted path is not written back.
    Set("savePath", "Scans");
    // No initialValue is set, so the counter reads as 0 and the name below is page_0.
    Set("nomenclature", "1");
    const PhotoName name = Naming().NextPhotoName();
    EXPECT_EQ(name.folder, documents + "Scans");
    EXPECT_EQ(name.path, documents + "Scans/page_0.jpg");
    EXPECT_TRUE(name.folderReady);
    EXPECT_TRUE(QFileInfo(documents + "Scans").isDir());
    EXPECT_EQ(config.GetString(CaptureKeys::kSection, CaptureKeys::kSavePath), "Scans");
}

TEST_F(PhotoNamingTest, OutOfRangeCountersNeitherCrashNorRepeatSilently) {
    struct Case {
        const char* initialValue;
        const char* increment;
        const char* serial;
        int next;
    };
    // The sum wraps around instead of overflowing: 2147483647 + 1 becomes the smallest int. Text
    // that is no number reads as 0, so "x" with 70000 gives serial 0 and then 70000, while
    // 99999999999 is first held at 2147483647 and then wraps.
    const Case cases[] = {
        {"-3", "2", "-3", -1},
        {"2147483647", "1", "2147483647", std::numeric_limits<int>::min()},
        {"-2147483648", "-1", "-2147483648", std::numeric_limits<int>::max()},
        {"5", "0", "5", 5}, // increment 0 gives one name again and again: the overwrite question
        {"5", "", "5", 5},
        {"x", "70000", "0", 70000},
        {"99999999999", "1", "2147483647", std::numeric_limits<int>::min()},
    };
    Set("nomenclature", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initialValue);
        Set("initialValue", c.initialValue);
        Set("increment", c.increment);
        const PhotoName name = Naming().NextPhotoName();
        EXPECT_EQ(name.serial, QString(c.serial));
        EXPECT_EQ(config.GetInt(CaptureKeys::kSection, CaptureKeys::kInitialValue), c.next);
    }
}

TEST_F(PhotoNamingTest, UnsavableConfigurationStillNamesThePhotograph) {
    Set("nomenclature", "1");
    Set("initialValue", "3");
    Set("increment", "1");
    // The folder "missing" does not exist, so the save fails, while the counter in memory still
    // goes from 3 to 4.
    CPhotoNaming naming(config, dir.filePath("missing/config.cfg"), documents, [this] { return now; });
    const PhotoName name = naming.NextPhotoName();
    EXPECT_EQ(name.path, scans + "/page_3.jpg");
    EXPECT_FALSE(name.counterSaved);
    EXPECT_EQ(config.GetInt(CaptureKeys::kSection, CaptureKeys::kInitialValue), 4)
        << "the number is used up in memory so this run never repeats it";
}

TEST_F(PhotoNamingTest, UncreatableFolderIsReported) {
    // A plain file stands where a parent folder is needed, which makes the system answer ENOTDIR.
    // The path is still filled in, so a caller has to look at folderReady before writing to it.
    const QString blocker = dir.filePath("file");
    ASSERT_TRUE(WriteBytes(blocker, "not a folder"));
    Set("savePath", blocker + "/Scans");
    const PhotoName name = Naming().NextPhotoName();
    EXPECT_FALSE(name.folderReady);
    EXPECT_EQ(name.folderError, ENOTDIR);
    EXPECT_EQ(name.path, blocker + "/Scans/page_2009_09_17_15_25_02.jpg");
}

TEST_F(PhotoNamingTest, FolderUnderAParentThatTakesNoNewFoldersReportsTheRefusal) {
    const QString parent = dir.filePath("shared");
    ASSERT_TRUE(QDir().mkpath(parent));
    Set("savePath", parent + "/Scans/2026");
    // Declared outside the block so that the result outlives the lock. The CreateFolder calls
    // further down need the parent to take new folders again.
    PhotoName name;
    {
        const LockedFolder lock(parent);
        // Without a working lock the folders would simply be created and the checks below would
        // say nothing about a refusal.
        ASSERT_TRUE(lock.IsLocked());
        name = Naming().NextPhotoName();
    }
    EXPECT_FALSE(name.folderReady);
    EXPECT_EQ(name.folderError, EACCES) << std::strerror(name.folderError);
    EXPECT_FALSE(QFileInfo::exists(parent + "/Scans"));

    // Parents that are there already are passed over; the missing ones are made.
    EXPECT_EQ(CPhotoNaming::CreateFolder(parent + "/Scans/2026/"), 0);
    EXPECT_TRUE(QFileInfo(parent + "/Scans/2026").isDir());
    // A folder that already exists counts as success, with the same 0 as one just made.
    EXPECT_EQ(CPhotoNaming::CreateFolder(parent + "/Scans"), 0);
}

TEST_F(PhotoNamingTest, WouldReplaceOnlyFiles) {
    EXPECT_FALSE(CPhotoNaming::WouldReplaceFile(dir.filePath("missing.jpg")));
    // A folder may carry a picture's name; it exists, yet it must not lead to the overwrite
    // question.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    EXPECT_FALSE(CPhotoNaming::WouldReplaceFile(dir.filePath("folder.jpg")));
    ASSERT_TRUE(WriteBytes(dir.filePath("photo.jpg"), "x"));
    EXPECT_TRUE(CPhotoNaming::WouldReplaceFile(dir.filePath("photo.jpg")));
}

} // namespace
