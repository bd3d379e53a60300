/*
 * Exports small drawn pictures to PDF in temporary folders and checks the result from outside:
 * page sizes, embedded JPEG bytes, error values, permissions and the files left in the folder.
 * WritePicture makes the input, ReadAll and FilesIn look at the disk, and InspectPdf and PdfTools
 * read the finished document. Most tests go through ExportPicturesToPdf; one drives CStreamedPdf
 * directly, in the order Open, AddJpegPage, Finish, with file operations that fail on demand. The
 * failure tests share one pattern: keep the old bytes or the file count, make the export fail,
 * then compare.
 */
#include "FaultyFileOperations.h"
#include "LockedFolder.h"
#include "PdfInspector.h"
#include "PdfTools.h"

#include "document/pdf/JpegPassThrough.h"
#include "document/pdf/PdfExport.h"
#include "document/pdf/StreamedPdf.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// With no format given, Qt picks one from the suffix of the name, and quality -1 means its
// default. A failed save is only an EXPECT, so the path comes back either way and the test runs
// on.
QString WritePicture(const QTemporaryDir& dir, const QString& name, int w, int h,
                     const char* format = nullptr, int quality = -1) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A block of colour in the middle half of a white picture: for 640 x 480 it starts at (160,
    // 120) and is 320 x 240.
    painter.fillRect(w / 4, h / 4, w / 2, h / 2, QColor(30, 90, 200));
    // The painter has to let go of the image before it is saved, as Qt wants no other use of an
    // image while it is being painted on.
    painter.end();
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format, quality));
    return path;
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same
// here; tests that care ask QFile::exists as well.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files count too, so a leftover temporary file with a leading dot is noticed. Sub-folders
// are not counted.
int FilesIn(const QString& folder) {
    return static_cast<int>(QDir(folder).entryList(QDir::Files | QDir::Hidden).size());
}

} // namespace

TEST(PdfExport, PagesTakeThePictureSizeInOrderAndOpenOnTheLastPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three formats and three sizes, so a page in the wrong order or with another picture's size
    // shows up in the checks below.
    const QStringList pictures = {
        WritePicture(dir, QStringLiteral("wide.jpg"), 2592, 1944, "JPEG", 90),
        WritePicture(dir, QStringLiteral("small.png"), 640, 480),
        WritePicture(dir, QStringLiteral("tall.bmp"), 1944, 2592),
    };
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    PdfExportError error;
    ASSERT_TRUE(ExportPicturesToPdf(pictures, target, &error)) << error.path.toStdString();
    EXPECT_EQ(error.failure, PdfExportFailure::None);

    PdfSummary pdf;
    ASSERT_TRUE(InspectPdf(ReadAll(target), pdf));
    // An ASSERT, since the lines below index the pages and would read past the end of a shorter
    // list.
    ASSERT_EQ(pdf.pages.size(), 3u);
    EXPECT_DOUBLE_EQ(pdf.pages[0].width, 2592);
    EXPECT_DOUBLE_EQ(pdf.pages[0].height, 1944);
    EXPECT_DOUBLE_EQ(pdf.pages[1].width, 640);
    EXPECT_DOUBLE_EQ(pdf.pages[1].height, 480);
    EXPECT_DOUBLE_EQ(pdf.pages[2].width, 1944);
    EXPECT_DOUBLE_EQ(pdf.pages[2].height, 2592);
    EXPECT_EQ(pdf.imageCount, 3);
    // Pages count from 0 here, so 2 is the last of three.
    EXPECT_EQ(pdf.openActionPage, 2);
    // The destination's top is the library's default page height (A4, 841.89 points),
    // which it writes without decimals.
    EXPECT_NEAR(pdf.openActionTop, 841.89, 1.0);
    EXPECT_DOUBLE_EQ(pdf.openActionZoom, 1);
    // Only the PDF was added: no temporary JPEG stays beside the pictures.
    EXPECT_EQ(FilesIn(dir.path()), 4);
}

TEST(PdfExport, EmbedsAJpegUnchanged) {
    QTemporaryDir dir;
    const QString jpeg = WritePicture(dir, QStringLiteral("page.jpeg"), 300, 200, "JPEG", 75);
    // Makes sure the picture is one that may be embedded as it is; otherwise the check on the
    // bytes below would not be about embedding.
    ASSERT_TRUE(IsEmbeddableJpeg(jpeg));
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(ExportPicturesToPdf({jpeg}, target));
    // The whole JPEG file, headers included, must appear as one unbroken run of bytes, so neither
    // re-encoding nor a further filter over the data would pass.
    EXPECT_TRUE(ReadAll(target).contains(ReadAll(jpeg)));
}

TEST(PdfExport, EmptyChoiceSucceedsWithoutAFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    // An empty list is a success, not an error, so a caller cannot take true to mean that a file
    // exists.
    EXPECT_TRUE(ExportPicturesToPdf({}, target));
    EXPECT_FALSE(QFile::exists(target));
}

TEST(PdfExport, StepsHearEveryPageAndAStopLeavesNoFileAndKeepsAnOldOne) {
    QTemporaryDir dir;
    const QStringList pictures = {WritePicture(dir, QStringLiteral("a.png"), 40, 30),
                                  WritePicture(dir, QStringLiteral("b.jpg"), 30, 40, "JPEG", 80),
                                  WritePicture(dir, QStringLiteral("c.bmp"), 20, 20)};
    // Made without steps, this file is first the reference for the run with steps and later the
    // old file that a stopped export must not touch.
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(ExportPicturesToPdf(pictures, plain));

    // Heard, not stopped: the same file as without steps.
    QList<QPair<int, int>> pages;
    PdfExportSteps steps;
    steps.page = [&](int number, int count) { pages.append({number, count}); };
    steps.cancelled = [] { return false; };
    const QString heard = dir.filePath(QStringLiteral("heard.pdf"));
    ASSERT_TRUE(ExportPicturesToPdf(pictures, heard, nullptr, nullptr, &steps));
    // Page numbers given to the callback start at 1, and the count stays the full number of
    // pictures.
    EXPECT_EQ(pages, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    // Equal byte for byte, which also means that two exports of the same pictures must not differ,
    // for example by a time of writing.
    EXPECT_EQ(ReadAll(heard), ReadAll(plain));

    // Stopped after each page in turn, and just before the file is written.
    for (int stopAfter = 0; stopAfter <= 3; ++stopAfter) {
        SCOPED_TRACE(stopAfter);
        const QString target = dir.filePath(QStringLiteral("stopped.pdf"));
        QFile::remove(target);
        // The callback counts pages and the stop looks at that count. With stopAfter 0 the export
        // stops before page 1 is announced; with 2 it announces pages 1 and 2 and no third; with 3
        // all pages are announced, and the stop must still be heard before the file appears.
        int made = 0;
        steps.page = [&](int, int) { ++made; };
        steps.cancelled = [&] { return made >= stopAfter; };
        PdfExportError error;
        EXPECT_FALSE(ExportPicturesToPdf(pictures, target, &error, nullptr, &steps));
        EXPECT_EQ(error.failure, PdfExportFailure::Cancelled);
        EXPECT_EQ(made, stopAfter);
        EXPECT_FALSE(QFile::exists(target));
        // The module offers a text for any number, so an empty message can only come from the
        // failure being Cancelled.
        EXPECT_TRUE(PdfExportMessage(error, [](int) { return QStringLiteral("text"); }).isEmpty())
            << "the user stopped it: nothing to tell";
    }
    // Counted after the loop, whose last round left no file, so any file more than this comes from
    // the export below.
    const int before = FilesIn(dir.path());
    steps.cancelled = [] { return true; };
    EXPECT_FALSE(ExportPicturesToPdf(pictures, plain, nullptr, nullptr, &steps));
    EXPECT_EQ(ReadAll(plain), ReadAll(heard)) << "the old file stays whole";
    EXPECT_EQ(FilesIn(dir.path()), before);
}

TEST(PdfExport, FailuresLeaveNoFileAndKeepAnOldOne) {
    QTemporaryDir dir;
    const QString good = WritePicture(dir, QStringLiteral("good.png"), 64, 48);
    QFile corrupt(dir.filePath(QStringLiteral("corrupt.jpg")));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("\xFF\xD8\xFF\xC0\x00\x11garbage that is not a jpeg");
    corrupt.close();
    QFile notPicture(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    // Opened and closed without writing: an empty file whose name has no picture suffix.
    notPicture.close();
    // A PDF page is at most 14400 points wide.
    const QString huge = WritePicture(dir, QStringLiteral("huge.png"), 14500, 4);

    // Only a path; no file is written there.
    const QString gone = dir.filePath(QStringLiteral("gone.png"));
    // The good picture comes first in each case, so the failure strikes when a page has already
    // been made and there is something to clean up.
    const struct {
        const char* what;
        QStringList pictures;
        PdfExportFailure failure;
        QString path; // the picture the failure names
        bool detail;  // whether a reason comes with it
    } cases[] = {
        {"unknown type", {good, notPicture.fileName()}, PdfExportFailure::NotAPicture, notPicture.fileName(), false},
        {"corrupt picture", {good, corrupt.fileName()}, PdfExportFailure::CannotRead, corrupt.fileName(), true},
        {"page too large for PDF", {good, huge}, PdfExportFailure::LibraryError, huge, false},
        {"missing file", {good, gone}, PdfExportFailure::CannotRead, gone, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = dir.filePath(QStringLiteral("out.pdf"));
        // Removed before counting, so that the count and the check for no file do not depend on
        // the round before.
        QFile::remove(target);
        const int before = FilesIn(dir.path());
        PdfExportError error;
        EXPECT_FALSE(ExportPicturesToPdf(c.pictures, target, &error));
        EXPECT_EQ(error.failure, c.failure);
        EXPECT_EQ(error.path, c.path);
        EXPECT_EQ(!error.detail.isEmpty(), c.detail) << error.detail.toStdString();
        // The library's code is set for the library's own failures and must stay 0 for the others,
        // so a caller can tell them apart.
        EXPECT_EQ(error.libraryCode != 0, c.failure == PdfExportFailure::LibraryError);
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(FilesIn(dir.path()), before);
    }

    const QString kept = dir.filePath(QStringLiteral("kept.pdf"));
    ASSERT_TRUE(ExportPicturesToPdf({good}, kept));
    const QByteArray old = ReadAll(kept);
    // The first picture is fine and the second fails, so the old file would be lost if the export
    // wrote to it page by page.
    EXPECT_FALSE(ExportPicturesToPdf({good, huge}, kept));
    EXPECT_EQ(ReadAll(kept), old);
}

TEST(PdfExport, UnwritableTargetFails) {
    QTemporaryDir dir;
    const QString good = WritePicture(dir, QStringLiteral("good.png"), 64, 48);
    // The parent folders do not exist and the export must not make them. The error names the
    // target, not a picture.
    const QString target = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
    PdfExportError error;
    EXPECT_FALSE(ExportPicturesToPdf({good}, target, &error));
    EXPECT_EQ(error.failure, PdfExportFailure::CannotWrite);
    EXPECT_EQ(error.path, target);
    EXPECT_FALSE(error.detail.isEmpty());
}

TEST(PdfExport, MessagesComeFromTheLanguageModule) {
    // A module whose texts name their string and show where each argument goes.
    const auto module = [](int id) { return QStringLiteral("<%1> ").arg(id) + QStringLiteral("%1|%2|%3"); };
    // Place holders left over in the expected text show which arguments a message fills. Picture
    // and target failures put the path in %1 and leave %2 and %3; a library error fills all three,
    // with 0x1017 written in hex as 1017, then the detail code 3, then the path. A reason, if
    // there is one, follows on a new line. None gives no text even with a path and a reason set.
    const struct {
        PdfExportFailure failure;
        QString path, detail;
        unsigned long code, codeDetail;
        QString expected;
    } cases[] = {
        {PdfExportFailure::None, "/p/a.png", "why", 0, 0, ""},
        {PdfExportFailure::NotAPicture, "/p/notes", "", 0, 0, "<62450> /p/notes|%2|%3"},
        {PdfExportFailure::CannotRead, "/p/a.png", "truncated", 0, 0, "<62451> /p/a.png|%2|%3\ntruncated"},
        {PdfExportFailure::NoTemporaryFile, "", "disk full", 0, 0, "<62452> %1|%2|%3\ndisk full"},
        {PdfExportFailure::CannotWrite, "/p/out.pdf", "", 0, 0, "<62453> /p/out.pdf|%2|%3"},
        {PdfExportFailure::CannotWrite, "/p/out.pdf", "Permission denied", 0, 0,
         "<62453> /p/out.pdf|%2|%3\nPermission denied"},
        // A name holding a place holder stays as it is.
        {PdfExportFailure::LibraryError, "/p/%1.png", "", 0x1017, 3, "<62454> 1017|3|/p/%1.png"},
        {PdfExportFailure::NoDocument, "", "", 0, 0, "<62455> %1|%2|%3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // The error is filled by position, so changing the order of its members changes what these
        // cases pass.
        EXPECT_EQ(PdfExportMessage(PdfExportError{c.failure, c.path, c.detail, c.code, c.codeDetail}, module), c.expected);
    }
}

TEST(PdfExport, NewFileGetsTheUsersUsualPermissionsAndAReplacedOneKeepsItsOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = WritePicture(dir, QStringLiteral("good.png"), 64, 48);
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    // Any new file of the user: 0666 less the umask.
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(002)}) {
        SCOPED_TRACE(mask);
        // Without this the second round would replace a file and see the old permissions kept, not
        // those of a new file.
        QFile::remove(target);
        const mode_t previous = umask(mask);
        const bool exported = ExportPicturesToPdf({good}, target);
        // The umask belongs to the whole process, so it is put back before the ASSERT, which could
        // leave the test with the changed one still set.
        umask(previous);
        ASSERT_TRUE(exported);
        struct stat info {};
        ASSERT_EQ(stat(QFile::encodeName(target).constData(), &info), 0);
        // For example, mask 027 gives 0666 & ~027 = 0640, and 022 gives 0644.
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    }

    // None of the masks above yields 0604, so finding it after the export shows that it was
    // carried over from the replaced file.
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0604), 0);
    ASSERT_TRUE(ExportPicturesToPdf({good, good}, target));
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, mode_t(0604));
}

TEST(PdfExport, FolderThatTakesNoNewFilesIsWrittenInPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = WritePicture(dir, QStringLiteral("good.png"), 64, 48);
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/out.pdf");
    // The target must exist before the folder is locked, since only an existing file can then
    // still be written.
    ASSERT_TRUE(ExportPicturesToPdf({good}, target));

    // Declared after dir, so it is destroyed first, before the temporary folder is removed.
    const LockedFolder lock(folder);
    // Taking away the write permission does not stop every user; root, for one, can still create
    // files.
    if (!lock.IsLocked())
        GTEST_SKIP() << "the system does not let the test take away its right to create files";
    PdfExportError error;
    EXPECT_TRUE(ExportPicturesToPdf({good, good}, target, &error)) << error.detail.toStdString();
    PdfSummary pdf;
    ASSERT_TRUE(InspectPdf(ReadAll(target), pdf));
    EXPECT_EQ(pdf.pages.size(), 2u);
    // Writing in place needs a file that is already there; a new name in the same folder must fail
    // and leave nothing.
    EXPECT_FALSE(ExportPicturesToPdf({good}, folder + QStringLiteral("/new.pdf")));
    EXPECT_EQ(FilesIn(folder), 1);

    // The file is written in place only once the whole document stands ready elsewhere: a
    // stop or a failure half-way keeps it whole.
    const QByteArray old = ReadAll(target);
    // Stops once two of three pages have been announced, so the export is well under way when it
    // ends.
    int made = 0;
    PdfExportSteps steps;
    steps.page = [&](int, int) { ++made; };
    steps.cancelled = [&] { return made >= 2; };
    EXPECT_FALSE(ExportPicturesToPdf({good, good, good}, target, &error, nullptr, &steps));
    EXPECT_EQ(error.failure, PdfExportFailure::Cancelled);
    EXPECT_EQ(ReadAll(target), old);
    // Written to the outer folder, as the locked one takes no new files.
    const QString huge = WritePicture(dir, QStringLiteral("huge.png"), 14500, 4);
    EXPECT_FALSE(ExportPicturesToPdf({good, huge}, target, &error));
    EXPECT_EQ(error.failure, PdfExportFailure::LibraryError);
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(FilesIn(folder), 1);
}

TEST(PdfExport, EachPageIsInTheFileBeforeTheNextIsMade) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList pictures = {WritePicture(dir, QStringLiteral("a.jpg"), 120, 90, "JPEG", 90),
                                  WritePicture(dir, QStringLiteral("b.png"), 90, 120),
                                  WritePicture(dir, QStringLiteral("c.jpg"), 100, 100, "JPEG", 70),
                                  WritePicture(dir, QStringLiteral("d.jpg"), 80, 60, "JPEG", 95)};
    // A folder of its own for the output, so that the pictures do not count among the files seen
    // during the export.
    const QString folder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/out.pdf");
    // Before each page: the file being written, beside the target, and which JPEGs it holds.
    QList<int> temporaries;
    QList<qint64> sizes;
    QList<int> jpegsHeld;
    PdfExportSteps steps;
    // Called before a page is made, so each call sees the file as the pages before it left it. If
    // there is not exactly one file in the folder, the size is noted as 0 and no JPEG counts as
    // held.
    steps.page = [&](int, int) {
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        temporaries.append(static_cast<int>(names.size()));
        const QByteArray sofar = names.size() == 1 ? ReadAll(folder + QLatin1Char('/') + names.first()) : QByteArray();
        sizes.append(sofar.size());
        int held = 0;
        for (const QString& picture : pictures)
            held += picture.endsWith(QStringLiteral(".jpg")) && sofar.contains(ReadAll(picture)) ? 1 : 0;
        jpegsHeld.append(held);
    };
    ASSERT_TRUE(ExportPicturesToPdf(pictures, target, nullptr, nullptr, &steps));
    EXPECT_EQ(temporaries, (QList<int>{1, 1, 1, 1}));
    // Before page 1 nothing is held; before page 2, a.jpg. The PNG on page 2 adds no JPEG, so the
    // count stays at 1 before page 3, and c.jpg makes it 2 before page 4. d.jpg is on the last
    // page, so no call sees it.
    EXPECT_EQ(jpegsHeld, (QList<int>{0, 1, 1, 2}));
    // The sizes also cover the PNG page, which the count of JPEGs cannot show.
    for (qsizetype i = 1; i < sizes.size(); ++i)
        EXPECT_GT(sizes[i], sizes[i - 1]) << "page " << i << " is not in the file yet";
    // The temporary file must not stay beside the finished one.
    EXPECT_EQ(FilesIn(folder), 1);
    QString check;
    EXPECT_TRUE(PdfTools::Check(target, check)) << check.toStdString();
    EXPECT_EQ(PdfTools::RenderedPages(target), 4);
    PdfSummary pdf;
    ASSERT_TRUE(InspectPdf(ReadAll(target), pdf));
    EXPECT_EQ(pdf.pages.size(), 4u);
    EXPECT_EQ(pdf.openActionPage, 3);
}

TEST(StreamedPdf, AWriteThatFailsAtAnyStepOrPageLeavesNoFileAndTheOldOneWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = WritePicture(dir, QStringLiteral("a.jpg"), 64, 48, "JPEG", 90);
    const QString b = WritePicture(dir, QStringLiteral("b.jpg"), 48, 64, "JPEG", 90);
    const QString folder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/out.pdf");
    ASSERT_TRUE(ExportPicturesToPdf({a}, target));
    const QByteArray old = ReadAll(target);
    using Step = CFaultyFileOperations::Step;
    // Faults from the start hit the opening, the first page or the finishing; those from page 2
    // strike when one page has already been added without a fault.
    const struct {
        Step step;
        int failingPage; // from which page on the step fails; 0: from the start
    } cases[] = {{Step::Create, 0},       {Step::FirstWrite, 0}, {Step::PartialWrite, 0}, {Step::FirstWrite, 2},
                 {Step::PartialWrite, 2}, {Step::Sync, 0},       {Step::Close, 0},        {Step::Rename, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.step) << " from page " << c.failingPage);
        // For a fault on page 2 the operations start without one, and FailAt below sets it after
        // the first page.
        CFaultyFileOperations operations(c.failingPage == 0 ? c.step : Step::None, ENOSPC);
        bool ok = false;
        {
            // The inner block destroys the document before the folder is checked, so whatever it
            // cleans up at its end is included. The operations are declared outside it because the
            // document holds a pointer to them and must not outlive them.
            CStreamedPdf pdf(target, &operations);
            ok = pdf.Open() && pdf.AddJpegPage(a);
            if (c.failingPage == 2)
                operations.FailAt(c.step, ENOSPC);
            // The chain stops at the first false, so later steps are not tried after a failure.
            // Whichever step failed, the failure and the system's text for ENOSPC must be the
            // same.
            ok = ok && pdf.AddJpegPage(b) && pdf.Finish();
            EXPECT_EQ(pdf.LastFailure(), CStreamedPdf::Failure::CannotWrite);
            EXPECT_EQ(pdf.FailureDetail(), qt_error_string(ENOSPC));
            EXPECT_FALSE(pdf.AddJpegPage(a)) << "a failed document takes no more pages";
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(ReadAll(target), old);
        EXPECT_EQ(FilesIn(folder), 1);
    }
    // The same document without faults: both pages.
    CFaultyFileOperations none(Step::None, 0);
    CStreamedPdf pdf(target, &none);
    // The document is still alive when the file is read below, so Finish alone must have put it in
    // place. The old file had one page; two pages show that it was replaced.
    ASSERT_TRUE(pdf.Open() && pdf.AddJpegPage(a) && pdf.AddJpegPage(b) && pdf.Finish());
    PdfSummary summary;
    ASSERT_TRUE(InspectPdf(ReadAll(target), summary));
    EXPECT_EQ(summary.pages.size(), 2u);
}

// A real JPEG passes; a PNG, a missing file and a JPEG cut off after its first bytes must be
// refused, not reported as embeddable.
TEST(JpegPassThrough, AcceptsOnlyWhatAViewerShowsAsIs) {
    QTemporaryDir dir;
    EXPECT_TRUE(IsEmbeddableJpeg(WritePicture(dir, QStringLiteral("a.jpg"), 16, 16, "JPEG")));
    EXPECT_FALSE(IsEmbeddableJpeg(WritePicture(dir, QStringLiteral("b.png"), 16, 16)));
    EXPECT_FALSE(IsEmbeddableJpeg(dir.filePath(QStringLiteral("missing.jpg"))));
    QFile truncated(dir.filePath(QStringLiteral("t.jpg")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // The length is given because the data holds a zero byte, at which a write without a length
    // would stop.
    truncated.write("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
    truncated.close();
    EXPECT_FALSE(IsEmbeddableJpeg(truncated.fileName()));
}
