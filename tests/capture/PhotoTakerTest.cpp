/*
 * Takes whole photographs from a made-up camera frame and follows them to real files in a
 * temporary folder. Each test sets the configuration, takes a picture and compares the outcome
 * with the file, the document's entries, the thumbnail strip, the message boxes and the counter
 * saved on disk. The order of work shows in what a failure leaves behind. The number is used up
 * and the document entry made before the overwrite question, the frame is fetched only after it,
 * and the thumbnail comes last, once the file is written. A photograph that fails or is refused
 * therefore keeps its number and entry but has no thumbnail.
 */
#include "DocumentFakes.h"
#include "FaultyFileOperations.h"
#include "LockedFolder.h"

#include "capture/BmpFrameFile.h"
#include "capture/PhotoFrameSource.h"
#include "capture/PhotoTaker.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/PictureTypes.h"
#include "document/doc/OrdaneDoc.h"
#include "base/MessageBoxTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// A camera whose current frame is a light page on a dark desk.
class CSyntheticFrames : public IPhotoFrameSource {
public:
    CSyntheticFrames(int width, int height) {
        frame.Create(width, height, 24);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The paper covers two thirds of the width and three quarters of the height. At
                // 640 x 480 that is columns 106 to 532 and rows 60 to 419.
                const bool paper = x >= width / 6 && x < width * 5 / 6 && y >= height / 8 && y < height * 7 / 8;
                frame.SetPixelColor(x, y, paper ? qRgb(235, 235, 230) : qRgb(30, 30, 35));
            }
        }
    }
    bool SaveCurrentFrameAsBmp(const QString& path) override {
        // Counted before the failure switch is looked at, so this is the number of requests. A
        // count of 0 proves the camera was never asked.
        ++saves;
        if (failSave)
            return false;
        CaptureFrame view{frame.Bits(), frame.EffWidth(), frame.Width(), frame.Height()};
        return SaveFrameAsBmp(path, view);
    }
    int VideoWidth() const override { return frame.Width(); }

    // Open to the tests, which repaint it to change what the camera sees.
    CPictureBuffer frame;
    bool failSave = false;
    int saves = 0;
};

// Puts the string's number in the text, so a test can tell which message was shown without
// depending on its wording.
QString EnglishText(int id) { return QStringLiteral("string %1").arg(id); }

// What a failed or finished write may have left in a folder besides the photographs: the
// writer's temporaries are hidden files.
QStringList HiddenFilesIn(const QString& folder) {
    // QDir leaves dot files out of a listing unless Hidden is asked for, and the check would then
    // pass whatever was left behind.
    QStringList hidden;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (name.startsWith(u'.'))
            hidden << name;
    return hidden;
}

class PhotoTakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        using namespace CaptureKeys;
        config.SetString(kSection, kFileName, QStringLiteral("Page"));
        config.SetInt(kSection, kNomenclature, 1);
        // With an increment of 1 the first photograph is Page_7 and the second Page_8. The saved
        // counter names the next number, so it reads 8 after the first.
        config.SetInt(kSection, kInitialValue, 7);
        config.SetInt(kSection, kIncrement, 1);
        config.SetString(kSection, kPictureFormat, QStringLiteral("jpg"));
        config.SetString(kSection, kSizePicture, QStringLiteral("All"));
        config.SetInt(kSection, kImageDirection, 0);
        // The photos folder is not made here. The first photograph has to create it.
        config.SetString(kSection, kSavePath, folder.filePath(QStringLiteral("photos")));
        config.SetString(kSection, kScanTempImg, QStringLiteral("scan.bmp"));
        config.SetString(QStringLiteral("NORMAL"), QStringLiteral("tempPath"), QStringLiteral("temp"));
        config.SetString(kPageSizeSection, QStringLiteral("A5"), QStringLiteral("210,148"));
        config.SetString(kPageSizeSection, QStringLiteral("All"), QStringLiteral("0,0"));
        doc.AttachThumbnailStrip(&strip);
        context.config = &config;
        context.configPath = folder.filePath(QStringLiteral("config.cfg"));
        context.programFolder = folder.path() + u'/';
        context.messageBoxes = &boxes;
        context.loadString = &EnglishText;
        // Built only when the context is complete. A test that changes the context later has to
        // build a new taker for the change to count.
        taker = std::make_unique<CPhotoTaker>(context);
    }
    // From now on photographs reach the disk through `operations` (null: the system's).
    void WriteThrough(const CFileOperations* operations) {
        // Only the pointer is kept, so the operations must live as long as photographs are taken
        // through them.
        context.fileOperations = operations;
        taker = std::make_unique<CPhotoTaker>(context);
    }

    QString PhotoPath(int number) const {
        return folder.filePath(QStringLiteral("photos/Page_%1.jpg").arg(number));
    }
    CPhotoTaker::Outcome Take(int model = 0, bool presetDefined = false, bool noSave = false) {
        return taker->TakePhoto(doc, frames, model, presetDefined, noSave);
    }
    // Reads the configuration file afresh, so the answer is what reached the disk and not the
    // value in memory. A file that cannot be loaded gives -1.
    int SavedCounter() const {
        CConfigFile saved;
        return saved.Load(folder.filePath(QStringLiteral("config.cfg")))
                   ? saved.GetInt(CaptureKeys::kSection, CaptureKeys::kInitialValue)
                   : -1;
    }

    QTemporaryDir folder;
    PhotoTakerContext context;
    CConfigFile config;
    COrdaneDoc doc;
    CFakeStrip strip;
    CFakeMessageBoxes boxes;
    CSyntheticFrames frames{640, 480};
    // Declared last and so destroyed first, while the configuration and message boxes its context
    // points to still exist.
    std::unique_ptr<CPhotoTaker> taker;
};

TEST_F(PhotoTakerTest, StoresNamedStraightenedPhotographAndSelectsItsThumbnail) {
    ASSERT_EQ(Take(), CPhotoTaker::Outcome::Stored);
    const QString path = PhotoPath(7);
    EXPECT_EQ(SavedCounter(), 8); // saved before the frame was taken
    ASSERT_EQ(doc.allPictures.size(), 1u);
    EXPECT_EQ(doc.allPictures[0].path, path);
    EXPECT_EQ(strip.paths, QStringList{path});
    EXPECT_EQ(strip.selectCalls, std::vector<int>{0});
    EXPECT_TRUE(boxes.shown.empty());

    CPictureBuffer stored;
    ASSERT_TRUE(stored.Load(path, kTypeJpg));
    EXPECT_EQ(stored.XDpi(), 300); // 640 wide: neither 2592 nor 1600
    // Trimmed to the light page, which is smaller than the frame.
    EXPECT_LT(stored.Width(), 640);
    EXPECT_LT(stored.Height(), 480);
    EXPECT_TRUE(HiddenFilesIn(QFileInfo(path).path()).isEmpty());

    // The second photograph takes the next number without the configuration being touched, and its
    // thumbnail, at index 1, becomes the selected one.
    ASSERT_EQ(Take(), CPhotoTaker::Outcome::Stored);
    EXPECT_EQ(strip.paths.value(1), PhotoPath(8));
    EXPECT_EQ(strip.selectCalls.back(), 1);
}

TEST_F(PhotoTakerTest, PageLookSettingFinishesThePhotograph) {
    // A lamp on the left: the paper falls from 235 to 165 across the page.
    for (int y = 0; y < frames.frame.Height(); ++y)
        for (int x = 0; x < frames.frame.Width(); ++x)
            if (qRed(frames.frame.PixelColor(x, y)) > 100) {
                // In whole numbers the paper starts at 235 - 11 = 224 in column 106 and ends at
                // 235 - 58 = 177 in column 532, a fall of 47.
                const int level = 235 - 70 * x / frames.frame.Width();
                frames.frame.SetPixelColor(x, y, qRgb(level, level, level - 4));
            }
    struct Case {
        const char* stored;
        bool even;  // the paper comes out white on both sides
        bool twoLevels;
    };
    const Case cases[] = {{"0", false, false}, {"1", true, false}, {"2", true, true}, {"", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        config.SetString(CaptureKeys::kSection, CaptureKeys::kPageLook, QString::fromLatin1(c.stored));
        // Nothing is written with noSave, so the result is examined in memory. A JPEG would blur
        // pure black and white and spoil the two-level check.
        ASSERT_EQ(Take(0, false, true), CPhotoTaker::Outcome::Kept);
        const CPictureBuffer& still = *taker->LastStill();
        const int y = still.Height() / 2;
        const int left = qGreen(still.PixelColor(still.Width() / 10, y));
        const int right = qGreen(still.PixelColor(still.Width() * 9 / 10, y));
        if (c.even) {
            EXPECT_GE(left, 248);
            EXPECT_GE(right, 248);
        } else {
            // The samples lie a tenth in from either side and so see about four fifths of the fall
            // of 47, roughly 38.
            EXPECT_GT(left - right, 30); // as the camera saw it
        }
        bool onlyTwo = true;
        // Every seventh pixel in both directions is enough: a single sample that is neither black
        // nor white settles the answer.
        for (int yy = 0; yy < still.Height(); yy += 7)
            for (int x = 0; x < still.Width(); x += 7) {
                const QRgb v = still.PixelColor(x, yy);
                onlyTwo = onlyTwo && (v == qRgb(0, 0, 0) || v == qRgb(255, 255, 255));
            }
        EXPECT_EQ(onlyTwo, c.twoLevels);
    }
}

TEST_F(PhotoTakerTest, TemporaryBitmapGoesToTheDataFolderWhenOneIsGiven) {
    // An installed copy: the program folder cannot be written, the user's data folder can.
    QTemporaryDir data;
    // This folder does not exist, so a photograph can only succeed if the temporary bitmap is
    // written somewhere else.
    context.programFolder = QStringLiteral("/nonexistent/program/");
    context.dataFolder = data.path() + u'/';
    taker = std::make_unique<CPhotoTaker>(context);
    ASSERT_EQ(Take(), CPhotoTaker::Outcome::Stored);
    // The path is the data folder, then the configured tempPath, then the configured name of the
    // scan bitmap.
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("temp/scan.bmp"))));
    EXPECT_TRUE(boxes.shown.empty());
}

// The width alone decides: 2592 gives 400 dpi, 1600 gives 200, and the other widths listed here
// give 300.
TEST_F(PhotoTakerTest, ResolutionFollowsFrameWidth) {
    const std::pair<int, int> widths[] = {{2592, 400}, {1600, 200}, {2048, 300}, {1280, 300}, {640, 300},
                                          {1920, 300}, {3264, 300}, {3840, 300}};
    for (const auto& [width, dpi] : widths)
        EXPECT_EQ(CPhotoTaker::ResolutionForWidth(width), dpi) << width;
}

TEST_F(PhotoTakerTest, PhotographsAtEveryFrameSizeAreCutToThePaper) {
    // The page takes the middle two thirds of the width and three quarters of the height. A
    // model and size the field-of-view tables do not name are cut by the page outline alone.
    struct Case {
        int width;
        int height;
        int model;
        int dpi;
        bool byOutline;
    };
    const Case cases[] = {
        {1920, 1080, 0, 300, true}, {1920, 1080, 1, 300, false}, {1920, 1080, 4, 300, true},
        {3264, 2448, 4, 300, true}, {3264, 2448, 2, 300, false}, {3840, 2160, 3, 300, true},
        {640, 480, 4, 300, true},   {2592, 1944, 4, 400, false},
    };
    config.SetString(CaptureKeys::kSection, CaptureKeys::kSizePicture, QStringLiteral("A5"));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " model " << c.model);
        CSyntheticFrames sized(c.width, c.height);
        // One taker and one document serve all sizes. Each photograph takes the next number, so no
        // overwrite question comes up, and LastPath tells which file to load.
        ASSERT_EQ(taker->TakePhoto(doc, sized, c.model, false, false), CPhotoTaker::Outcome::Stored);
        CPictureBuffer stored;
        ASSERT_TRUE(stored.Load(taker->LastPath(), kTypeJpg));
        EXPECT_EQ(stored.XDpi(), c.dpi);
        EXPECT_LT(stored.Width(), c.width);
        EXPECT_LT(stored.Height(), c.height);
        if (c.byOutline) {
            // For 1920 x 1080 the paper is 1280 x 810, and the result may be off by 38 columns and
            // 21 rows, a fiftieth of each side.
            EXPECT_NEAR(stored.Width(), c.width * 2 / 3, c.width / 50);
            EXPECT_NEAR(stored.Height(), c.height * 3 / 4, c.height / 50);
        }
    }
}

TEST_F(PhotoTakerTest, RefusalAtOverwriteQuestionUsesNumberAndKeepsEntry) {
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("photos"))));
    QFile existing(PhotoPath(7));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();

    // Answers are used up in the order the boxes appear, so this one goes to the overwrite
    // question.
    boxes.answers = {MessageBox::IdNo};
    EXPECT_EQ(Take(), CPhotoTaker::Outcome::Refused);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, PhotoPath(7) + QStringLiteral(" string 61831"));
    EXPECT_EQ(boxes.shown[0].type, MessageBox::YesNo | MessageBox::IconQuestion);
    EXPECT_EQ(SavedCounter(), 8);
    ASSERT_EQ(doc.allPictures.size(), 1u);
    EXPECT_EQ(doc.allPictures[0].path, PhotoPath(7));
    // The question comes before the camera is asked for a frame, so a refusal costs no capture.
    EXPECT_EQ(frames.saves, 0);
    EXPECT_TRUE(strip.paths.isEmpty());
    QFile check(PhotoPath(7));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("old"));

    // The same name again, now accepted: the user is told the file is replaced.
    config.SetInt(CaptureKeys::kSection, CaptureKeys::kInitialValue, 7);
    boxes.shown.clear();
    // Two boxes this time: Yes to the question, then OK to the notice that the file is replaced.
    boxes.answers = {MessageBox::IdYes, MessageBox::IdOk};
    EXPECT_EQ(Take(), CPhotoTaker::Outcome::Stored);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("string 61830"));
    EXPECT_EQ(boxes.shown[1].type, MessageBox::Ok | MessageBox::IconInformation);
    // Just one thumbnail after two attempts, as the refused one added none.
    EXPECT_EQ(strip.paths, QStringList{PhotoPath(7)});
}

TEST_F(PhotoTakerTest, WriteFailureShowsSystemErrorAndAddsNoThumbnail) {
    // A folder standing where the photograph should go: the rename over it fails for every
    // user, root included, and the overwrite question does not apply to folders.
    ASSERT_TRUE(QDir().mkpath(PhotoPath(7)));
    EXPECT_EQ(Take(), CPhotoTaker::Outcome::WriteFailed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // Only the start of the message is compared, since the number depends on which error the
    // system reports for the failed rename.
    EXPECT_TRUE(boxes.shown[0].text.startsWith(PhotoPath(7) + QStringLiteral("\n\rError code: 0x")))
        << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].type, MessageBox::Ok | MessageBox::IconError);
    EXPECT_TRUE(strip.paths.isEmpty());
    EXPECT_EQ(doc.allPictures.size(), 1u); // the entry and the used number stay
    EXPECT_EQ(SavedCounter(), 8);
    // The photograph had already been written to a temporary when the rename failed, so that
    // temporary must be removed again.
    EXPECT_TRUE(HiddenFilesIn(folder.filePath(QStringLiteral("photos"))).isEmpty());
}

// The first three cases fail through real folder rights or a file standing in the way. The other
// four have a chosen step of the writing report the error code. All of them must end the same way:
// an error message, a used number, an entry without a thumbnail, no temporary, and any older
// photograph unchanged.
TEST_F(PhotoTakerTest, UnwritableFoldersAndAFullDiskAreReportedAndLoseNothing) {
    // Each case prepares the save folder for the photograph about to be named `file` and
    // returns it.
    struct Case {
        const char* name;
        std::function<QString(const QString& file)> prepare;
        unsigned errorCode;
        QByteArray previous; // a photograph already under the name, replaced after the question
        bool locked = false; // the folder takes no new files while the photograph is taken
        CFaultyFileOperations::Step failing = CFaultyFileOperations::Step::None; // with errorCode
    };
    const QString root = folder.path();
    // Declared outside the cases because the preparing function sets the lock and it must still
    // hold while the photograph is taken.
    std::unique_ptr<LockedFolder> locked; // held for one case, for root as well
    const Case cases[] = {
        {"subfolder under a parent that takes no new folders",
         [&](const QString&) {
             const QString parent = root + QStringLiteral("/shared");
             QDir().mkpath(parent);
             locked = std::make_unique<LockedFolder>(parent);
             if (locked->IsLocked())
                 return parent + QStringLiteral("/photos");
             locked.reset();
             return QString();
         },
         EACCES, {}},
        {"folder cannot be created: a file stands in its path",
         [&](const QString&) {
             QFile blocker(root + QStringLiteral("/blocker"));
             blocker.open(QIODevice::WriteOnly);
             // A path that runs through an ordinary file fails with ENOTDIR whatever the user's
             // rights are.
             return root + QStringLiteral("/blocker/photos");
         },
         ENOTDIR, {}},
        {"folder without write access",
         [&](const QString&) {
             const QString path = root + QStringLiteral("/locked");
             QDir().mkpath(path);
             return path;
         },
         EACCES, {}, true},
        {"full disk",
         [&](const QString&) {
             const QString path = root + QStringLiteral("/full");
             QDir().mkpath(path);
             return path;
         },
         ENOSPC, {}, false, CFaultyFileOperations::Step::PartialWrite},
        {"full disk while replacing a photograph",
         [&](const QString& file) {
             const QString path = root + QStringLiteral("/fullagain");
             QDir().mkpath(path);
             // The old photograph must have exactly the name about to be used, or nothing would be
             // replaced. That is why the file name is passed in.
             QFile old(path + u'/' + file);
             old.open(QIODevice::WriteOnly);
             old.write("old photograph");
             return path;
         },
         ENOSPC, "old photograph", false, CFaultyFileOperations::Step::PartialWrite},
        {"the disk fails while the photograph is synced",
         [&](const QString& file) {
             const QString path = root + QStringLiteral("/syncfails");
             QDir().mkpath(path);
             QFile old(path + u'/' + file);
             old.open(QIODevice::WriteOnly);
             old.write("old photograph");
             return path;
         },
         EIO, "old photograph", false, CFaultyFileOperations::Step::Sync},
        {"the photograph cannot be renamed over the old one",
         [&](const QString& file) {
             const QString path = root + QStringLiteral("/renamefails");
             QDir().mkpath(path);
             QFile old(path + u'/' + file);
             old.open(QIODevice::WriteOnly);
             old.write("old photograph");
             return path;
         },
         EBUSY, "old photograph", false, CFaultyFileOperations::Step::Rename},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew in each round, as a failed photograph also uses up its number: the seven cases
        // run from Page_7 to Page_13.
        const int number = config.GetInt(CaptureKeys::kSection, CaptureKeys::kInitialValue);
        const QString file = QStringLiteral("Page_%1.jpg").arg(number);
        const QString saveFolder = c.prepare(file);
        const CFaultyFileOperations faulty(c.failing, int(c.errorCode));
        WriteThrough(&faulty);
        // Lives to the end of the round, so the folder stays locked through the photograph and is
        // freed before the next case.
        std::optional<LockedFolder> lock;
        if (c.locked) {
            lock.emplace(saveFolder);
            ASSERT_TRUE(lock->IsLocked()) << "the system does not let the test take away its rights";
        }
        config.SetString(CaptureKeys::kSection, CaptureKeys::kSavePath, saveFolder);
        const QString path = saveFolder + u'/' + file;
        boxes.shown.clear();
        // A case with an older photograph shows three boxes: question, notice and error. The
        // others show only the error, so the error is the last box in either case.
        boxes.answers = {MessageBox::IdYes, MessageBox::IdOk, MessageBox::IdOk};
        const std::size_t entries = doc.allPictures.size();

        EXPECT_EQ(Take(), CPhotoTaker::Outcome::WriteFailed);
        locked.reset();
        ASSERT_FALSE(boxes.shown.empty());
        const QString error = boxes.shown.back().text;
        // The code is written in lower-case hexadecimal without padding: ENOSPC, 28 on Linux,
        // appears as 0x1c.
        EXPECT_TRUE(error.startsWith(path + QStringLiteral("\n\rError code: 0x") + QString::number(c.errorCode, 16) +
                                     QStringLiteral("\n\r")))
            << error.toStdString();
        EXPECT_TRUE(strip.paths.isEmpty());
        EXPECT_EQ(doc.allPictures.size(), entries + 1);
        EXPECT_EQ(SavedCounter(), number + 1);
        // Where the folder itself could not be created there is nothing to list.
        if (QFileInfo(saveFolder).isDir()) {
            EXPECT_TRUE(HiddenFilesIn(saveFolder).isEmpty());
        }
        QFile kept(path);
        if (c.previous.isEmpty()) {
            EXPECT_FALSE(kept.exists());
        } else {
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), c.previous) << "the photograph it was to replace is untouched";
        }
    }
}

TEST_F(PhotoTakerTest, FailuresBeforeWritingStoreNothing) {
    frames.failSave = true;
    // The camera fails after the number and the entry are taken, so both remain. Together with the
    // second failure below this makes two entries and a saved counter of 9.
    EXPECT_EQ(Take(), CPhotoTaker::Outcome::FrameNotSaved);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("string 61806"));
    EXPECT_EQ(doc.allPictures.size(), 1u);

    frames.failSave = false;
    boxes.shown.clear();
    config.SetString(CaptureKeys::kSection, CaptureKeys::kPictureFormat, QStringLiteral("xyz"));
    EXPECT_EQ(Take(), CPhotoTaker::Outcome::NotAPictureType);
    EXPECT_TRUE(boxes.shown.empty()); // no message for a format that names no picture type
    ASSERT_NE(taker->LastStill(), nullptr);
    // The full 640 columns show that the unknown format stops the work before the picture is
    // straightened and trimmed.
    EXPECT_EQ(taker->LastStill()->Width(), 640); // the bitmap as read back
    EXPECT_TRUE(strip.paths.isEmpty());
    EXPECT_EQ(doc.allPictures.size(), 2u);
    EXPECT_EQ(SavedCounter(), 9);
}

TEST_F(PhotoTakerTest, PresetWithoutRegionIsTheWholePicture) {
    // An A5 photograph first, so the remembered page is A5.
    config.SetString(CaptureKeys::kSection, CaptureKeys::kSizePicture, QStringLiteral("A5"));
    ASSERT_EQ(Take(1, false, true), CPhotoTaker::Outcome::Kept);
    // The configured size "210,148" is read as vertical first, then horizontal.
    EXPECT_EQ(doc.rememberedPageSize.vertical, 210);
    EXPECT_EQ(doc.rememberedPageSize.horizontal, 148);
    EXPECT_FALSE(QFile::exists(PhotoPath(7))); // noSave keeps the result in memory

    // Model 0 never crops: the reference size of the whole frame, straightened and trimmed.
    config.SetString(CaptureKeys::kSection, CaptureKeys::kSizePicture, QStringLiteral("All"));
    ASSERT_EQ(Take(0, false, true), CPhotoTaker::Outcome::Kept);
    const int wholeWidth = taker->LastStill()->Width();
    const int wholeHeight = taker->LastStill()->Height();

    // The A5 page is put back and a region of 50 x 30 set, both of which would give a much smaller
    // picture if the preset used them. With presetDefined false it must use neither.
    doc.rememberedPageSize = PageSize{210, 148};
    doc.presetRegion = QRect(QPoint(0, 0), QPoint(49, 29));
    config.SetString(CaptureKeys::kSection, CaptureKeys::kSizePicture, QStringLiteral("Preinstall"));
    // Taken with model 1, which does crop to a known page, so equal sizes below show that no page
    // was applied.
    ASSERT_EQ(Take(1, false, true), CPhotoTaker::Outcome::Kept);
    EXPECT_FALSE(doc.rememberedPageSize.HasDimensions()); // "All" was read in its place
    EXPECT_EQ(taker->LastStill()->Width(), wholeWidth);
    EXPECT_EQ(taker->LastStill()->Height(), wholeHeight);
}

TEST_F(PhotoTakerTest, PresetAfterA5CropsToPageThenTurnsThenToRegion) {
    config.SetString(CaptureKeys::kSection, CaptureKeys::kSizePicture, QStringLiteral("A5"));
    // Stored as a file so that its trimmed size can serve as the measure for the preset photograph
    // that follows.
    ASSERT_EQ(Take(1), CPhotoTaker::Outcome::Stored);
    CPictureBuffer a5;
    ASSERT_TRUE(a5.Load(PhotoPath(7), kTypeJpg));
    // Cut to the 303 x 420 page before trimming.
    EXPECT_LE(a5.Width(), 303);
    EXPECT_LE(a5.Height(), 420);

    config.SetString(CaptureKeys::kSection, CaptureKeys::kSizePicture, QStringLiteral("Preinstall"));
    config.SetInt(CaptureKeys::kSection, CaptureKeys::kImageDirection, 1);
    // QRect includes both corners: this is columns 10 to 1009 and rows 0 to 99, or 1000 x 100. The
    // part beyond the picture's right edge is cut off.
    doc.presetRegion = QRect(QPoint(10, 0), QPoint(1009, 99)); // wider than the turned page
    doc.zoom = 1.0f;
    ASSERT_EQ(Take(1, true), CPhotoTaker::Outcome::Stored);
    EXPECT_EQ(doc.rememberedPageSize.vertical, 210); // unchanged by a preset capture
    CPictureBuffer preset;
    ASSERT_TRUE(preset.Load(PhotoPath(8), kTypeJpg));
    // Turned a quarter: the page's height became the width, then the region cut 10 columns
    // off the left and kept the top 100 rows.
    EXPECT_EQ(preset.Width(), a5.Height() - 10);
    EXPECT_EQ(preset.Height(), 100);
}

} // namespace
