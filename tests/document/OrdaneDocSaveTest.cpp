/*
 * Exercises how the document saves a picture, exports it to PDF and mails it, with a scripted file
 * prompt, thumbnail strip, message boxes and mail sender around it. A typical test makes a picture
 * file, opens it, sets what the prompt will answer, runs a command or calls DoSave directly, and
 * then checks the file on disk together with the document's path and undo count. File types are
 * judged by leading bytes, so a wrong encoder shows even when the extension is right. Prompt
 * expectations have to be set before the command that triggers them. Whether a file was written is
 * seen from a modification time set far back beforehand, or from a stamp of inode and change time.
 */
#include "DocumentFixture.h"

#include "PdfInspector.h"

#include "document/PictureTypes.h"
#include "document/pdf/PdfExport.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "base/BackgroundJob.h"
#include "base/MessageBoxTypes.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>
#include <sys/stat.h>

using ::testing::_;
using ::testing::DoAll;
using ::testing::Return;
using ::testing::SaveArg;
using ::testing::SetArgReferee;

namespace {

// The type a file's first bytes say it is.
int SniffType(const QString& path) {
    QFile file(path);
    // A file that is missing or cannot be opened gives the same answer as unknown content, so a
    // type check also fails when nothing was written.
    if (!file.open(QIODevice::ReadOnly))
        return kTypeNone;
    // The longest signature compared below has four bytes. A shorter file just gives a shorter
    // array, for which startsWith is false.
    const QByteArray head = file.read(8);
    if (head.startsWith("BM"))
        return kTypeBmp;
    if (head.startsWith("\xFF\xD8"))
        return kTypeJpg;
    // The hex escape ends at the P, which is no hex digit, so the literal is the byte 0x89
    // followed by the three letters.
    if (head.startsWith("\x89PNG"))
        return kTypePng;
    // TIFF starts with its byte order: II for little-endian, MM for big-endian. After MM comes a
    // zero byte, which would end a C string, so only the two letters are compared there.
    if (head.startsWith("II*") || head.startsWith("MM"))
        return kTypeTif;
    if (head.startsWith("%PDF"))
        return kTypePdf;
    return kTypeNone;
}

// A prompt answer: the chosen name and filter.
auto Answer(const QString& name, int filterIndex) {
    // The second argument of Run is the prompt's result, filled in by reference; true means the
    // user confirmed. DoAll returns what its last action returns, so this can itself stand last in
    // another DoAll, after a SaveArg.
    return DoAll(SetArgReferee<1>(PicturePromptResult{name, filterIndex}), Return(true));
}

// Puts the file's modification time far into the past, so that any write shows.
void AgeFile(const QString& path) {
    QFile file(path);
    // ReadWrite does not truncate, so the picture data survives, and setFileTime needs an open
    // file. A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime));
}

// Only meaningful after AgeFile, whose date and time must match the ones here. A file that was
// never aged, or that is missing, counts as written.
bool WasWritten(const QString& path) {
    return QFileInfo(path).lastModified() != QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6));
}

// What a write changes however soon it follows the last one: a picture is saved beside its
// file and renamed over it, which gives the name a new file; one written in place gets a new
// change time.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    // The nanoseconds count too, since two saves in one test can easily fall within the same
    // second.
    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileStamp Stamp(const QString& path) {
    struct stat info {};
    // A failed stat gives the all-zero stamp, so two stamps of a missing file compare equal.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, info.st_ctim};
}

// An unreadable file gives an empty array, the same as an empty file.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Positions in the prompt's list of filters. Position 0 covers several types at once and so names
// no single one; the tests below also use 1 for BMP and 4 for TIFF as plain numbers.
constexpr int kSupportedFilter = 0;
constexpr int kPngFilter = 3;
constexpr int kJpgFilter = 2;
constexpr int kPdfFilter = 5;

} // namespace

TEST_F(DocumentTest, SaveWritesTheOpenedFileInItsOwnTypeWithoutAsking) {
    const QString path = MakePicture(QStringLiteral("page.jpg"), kTypeJpg);
    OpenFresh(path);
    // Without a change the save would find nothing to write. The fake operation adds one undo
    // step, which the successful save has to bring back to 0.
    FakeOperation();
    EXPECT_CALL(prompt, Run(_, _)).Times(0);
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::FileSave));
    EXPECT_EQ(SniffType(path), kTypeJpg);
    EXPECT_EQ(doc->undoCount, 0);
    EXPECT_EQ(doc->PathName(), path);
}

TEST_F(DocumentTest, SaveOfAnUnchangedPictureToItsOwnFileWritesNothing) {
    const QString path = MakePicture(QStringLiteral("page.jpg"), kTypeJpg);
    // Aged before the opening, so that the document gets to know the file with its old date; aged
    // afterwards, the file could look as if another program had touched it.
    AgeFile(path);
    OpenFresh(path);
    EXPECT_CALL(prompt, Run(_, _)).Times(0);

    // Just opened: nothing to write, and the save still succeeds.
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::FileSave));
    EXPECT_FALSE(WasWritten(path));
    EXPECT_EQ(doc->PathName(), path);

    // Changed and changed back (two mirrors): the same picture, still nothing to write.
    FakeOperation();
    FakeOperation();
    // Calling DoSave with the document's own path takes the same decision as the command. The undo
    // count must be back at 0 although two operations ran and no file was written.
    EXPECT_TRUE(doc->DoSave(path, true));
    EXPECT_FALSE(WasWritten(path));
    EXPECT_EQ(doc->undoCount, 0);

    // Changed: written; once saved, it is unchanged again.
    FakeOperation();
    ASSERT_TRUE(doc->DoSave(path, true));
    EXPECT_TRUE(WasWritten(path));
    // From here on WasWritten stays true because of the first write, so a second write can only be
    // told by comparing stamps.
    const FileStamp saved = Stamp(path);
    ASSERT_TRUE(doc->DoSave(path, true));
    EXPECT_TRUE(Stamp(path) == saved) << "written a second time";
}

TEST_F(DocumentTest, SaveWritesWhenTheFileIsNoLongerWhatWasOpened) {
    const QString path = MakePicture(QStringLiteral("page.png"), kTypePng);
    // The replacement is 30 by 20, while MakePicture's default width is 200, so the width read
    // back later tells which picture the file holds.
    const QString other = MakePicture(QStringLiteral("other.png"), kTypePng, 30, 20);
    OpenFresh(path);
    // Another program rewrote the file since it was opened: the shown picture goes back in.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(other, path));
    // The copy has a fresh date; aging it again lets WasWritten report the document's write and
    // not the copy.
    AgeFile(path);
    ASSERT_TRUE(doc->DoSave(path, true));
    EXPECT_TRUE(WasWritten(path));
    CPictureBuffer onDisk;
    ASSERT_TRUE(onDisk.Load(path, kTypePng));
    // A width of 30 would mean that the save was skipped because the picture itself had not
    // changed.
    EXPECT_EQ(onDisk.Width(), 200);

    // An unchanged picture saved to another file is written there.
    const QString copy = PathOf(QStringLiteral("copy.png"));
    // The rule that nothing needs writing holds only for the picture's own file; a new target has
    // to be created even without changes.
    ASSERT_TRUE(doc->DoSave(copy, false));
    EXPECT_EQ(SniffType(copy), kTypePng);
}

TEST_F(DocumentTest, SaveAsShowsTheNewNameInTheStatusBar) {
    OpenFresh(MakePicture(QStringLiteral("page.jpg"), kTypeJpg));
    // The pane shows the bare file name, without its folder, both after opening and after Save As.
    EXPECT_EQ(frame.panes[1], QStringLiteral("page.jpg"));
    FakeOperation();
    const QString target = PathOf(QStringLiteral("renamed.png"));
    EXPECT_CALL(prompt, Run(_, _)).WillOnce(Answer(target, kPngFilter));
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::FileSaveAs));
    EXPECT_EQ(frame.panes[1], QStringLiteral("renamed.png"));
    EXPECT_EQ(doc->PathName(), target);
}

TEST_F(DocumentTest, SaveAsGivesANameWithoutExtensionTheChosenFiltersOne) {
    struct Case {
        const char* typed;
        int filter;
        const char* written;
        int type;
    };
    // The picture came from a JPEG file, so the prompt's own default is "jpg".
    const Case cases[] = {
        {"doc000", kPngFilter, "doc000.png", kTypePng},
        {"doc001", kJpgFilter, "doc001.jpg", kTypeJpg},
        {"doc002", 1, "doc002.bmp", kTypeBmp},
        {"doc003", 4, "doc003.tif", kTypeTif},
        {"doc004", kSupportedFilter, "doc004.jpg", kTypeJpg}, // no single type: the picture's own
        {"doc005.bmp", kPngFilter, "doc005.bmp", kTypeBmp},   // a typed extension stays
    };
    OpenFresh(MakePicture(QStringLiteral("page.jpg"), kTypeJpg));
    for (const Case& c : cases) {
        const QString typed = PathOf(QLatin1String(c.typed));
        const QString written = PathOf(QLatin1String(c.written));
        // Each round adds a newer expectation, and gmock tries the newest first, so every save
        // meets its own answer. For doc000 with filter 3 the prompt returns a bare name and the
        // file must appear as doc000.png.
        EXPECT_CALL(prompt, Run(_, _)).WillOnce(Answer(typed, c.filter));
        EXPECT_TRUE(doc->DoSave(QString(), false)) << c.typed;
        // The doc004 row expects JPEG after earlier rounds wrote PNG, BMP and TIFF, so these saves
        // must not change the type the picture counts as its own.
        EXPECT_EQ(SniffType(written), c.type) << c.typed;
        // A name typed with its extension is the written file itself, so only the bare names are
        // checked for having left no file behind.
        if (typed != written) {
            EXPECT_FALSE(QFileInfo::exists(typed)) << c.typed;
        }
    }

    // Save as JPG takes the filter the user ended on too.
    const QString typed = PathOf(QStringLiteral("doc006"));
    // The command starts out from JPG, but the answer comes back with the PNG filter, and the bare
    // name must follow the answer: doc006 becomes doc006.png.
    EXPECT_CALL(prompt, Run(_, _)).WillOnce(Answer(typed, kPngFilter));
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::SaveAsJpg));
    EXPECT_EQ(SniffType(typed + QStringLiteral(".png")), kTypePng);
}

TEST_F(DocumentTest, SaveOfAFileThatIsGoneAsksForAName) {
    const QString path = MakePicture(QStringLiteral("page.png"), kTypePng);
    OpenFresh(path);
    // Removed only after the opening, so the picture is still in memory while its file has gone.
    // Save then cannot write silently and must go through the prompt.
    ASSERT_TRUE(QFile::remove(path));
    PicturePromptRequest seen;
    const QString target = PathOf(QStringLiteral("again.png"));
    // SaveArg copies the request while the call is running, so that its fields can be checked
    // after the prompt has returned.
    EXPECT_CALL(prompt, Run(_, _)).WillOnce(DoAll(SaveArg<0>(&seen), Answer(target, kPngFilter)));
    doc->OnFileSave();
    // The proposed name keeps the folder but drops the extension: page.png is offered as page.
    EXPECT_EQ(seen.initialName, PathOf(QStringLiteral("page")));
    EXPECT_TRUE(seen.save);
    EXPECT_EQ(seen.selectedFilter, kPngFilter); // the picture's own type
    EXPECT_EQ(SniffType(target), kTypePng);
    EXPECT_EQ(doc->PathName(), target);
    EXPECT_EQ(recentFiles, QStringList{target});
}

TEST_F(DocumentTest, SaveAsTakesTheTypeFromTheChosenName) {
    OpenFresh(MakePicture(QStringLiteral("page.jpg"), kTypeJpg));
    FakeOperation();
    const QString target = PathOf(QStringLiteral("copy.png"));
    // Name and filter disagree on purpose: copy.png is picked while the JPG filter is selected.
    // The file becomes a PNG, yet saveType keeps JPG, so the two must be tracked separately.
    EXPECT_CALL(prompt, Run(_, _)).WillOnce(Answer(target, kJpgFilter));
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::FileSaveAs));
    EXPECT_EQ(SniffType(target), kTypePng); // the name's extension decides, not the filter
    EXPECT_EQ(doc->PathName(), target);
    EXPECT_EQ(doc->undoCount, 0);
    EXPECT_EQ(doc->saveType, kTypeJpg); // the filter left selected is remembered
}

TEST_F(DocumentTest, SaveAsOfAnUntitledPictureWithAnOddTitleProposesUntitledImage) {
    OpenFresh(MakePicture(QStringLiteral("a.png"), kTypePng));
    // An empty path makes the picture untitled, so the proposal can no longer come from a file
    // name and the title is considered instead.
    doc->SetPathName(QString(), false);
    doc->SetTitle(QStringLiteral("50% scan"));
    PicturePromptRequest seen;
    // The request is captured before false is returned, so the proposed name can be checked even
    // though the prompt was cancelled. DoSave passes the cancel on as false.
    EXPECT_CALL(prompt, Run(_, _)).WillOnce(DoAll(SaveArg<0>(&seen), Return(false)));
    EXPECT_FALSE(doc->DoSave(QString(), true));
    EXPECT_EQ(seen.initialName, QStringLiteral("UntitledImage"));
}

TEST_F(DocumentTest, WriteStepSaysWhyItRefusesUnknownNamesAndReportsEncoderErrors) {
    OpenFresh(MakePicture(QStringLiteral("a.png"), kTypePng));
    // One name has an extension that cannot be written, the other has none at all. Both must be
    // refused with exactly one message, which carries the full path on its second line, and must
    // leave no file.
    for (const char* name : {"a.gif", "noextension"}) {
        boxes.shown.clear();
        EXPECT_FALSE(doc->WriteStep(PathOf(QString::fromLatin1(name))));
        ASSERT_EQ(boxes.shown.size(), 1u) << name;
        EXPECT_EQ(boxes.shown[0].text, EnglishString(COrdaneDoc::kStringCannotWriteType) + QStringLiteral("\r\n") +
                                           PathOf(QString::fromLatin1(name)));
        EXPECT_FALSE(QFileInfo::exists(PathOf(QString::fromLatin1(name))));
    }

    boxes.shown.clear();
    // Here the extension is fine but the folder does not exist, so the failure comes from writing.
    // The box must show the picture's own LastError, which also has to be non-empty, as two empty
    // texts would match.
    EXPECT_FALSE(doc->WriteStep(PathOf(QStringLiteral("no/such/folder/a.png"))));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, doc->currentPicture->LastError());
    EXPECT_FALSE(boxes.shown[0].text.isEmpty());

    // A .tmp name is accepted, unlike other unknown extensions, and gets bitmap data.
    ASSERT_TRUE(doc->WriteStep(PathOf(QStringLiteral("mail.tmp"))));
    EXPECT_EQ(SniffType(PathOf(QStringLiteral("mail.tmp"))), kTypeBmp);
}

// Save on a picture listed without an extension and Save As to a type that cannot be written
// both say why nothing was saved, and the changes stay.
TEST_F(DocumentTest, SaveToANameOfNoWritableTypeSaysWhy) {
    // The name ends in jpeg but has no dot, so it carries no extension. The picture opens from its
    // listed path, while saving back to that same path is refused.
    const QString listed = MakePicture(QStringLiteral("scanjpeg"), kTypeJpg);
    ASSERT_TRUE(doc->OpenPicturePath(listed));
    FakeOperation();
    boxes.shown.clear();
    doc->OnFileSave();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(EnglishString(COrdaneDoc::kStringCannotWriteType)));
    // A refused save must not count as a save: the one undo step from the fake operation stays,
    // here and after the refused Save As below.
    EXPECT_EQ(doc->undoCount, 1);

    const QString gif = PathOf(QStringLiteral("out.gif"));
    EXPECT_CALL(prompt, Run(_, _)).WillOnce(Answer(gif, 0));
    boxes.shown.clear();
    doc->OnFileSaveAs();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, EnglishString(COrdaneDoc::kStringCannotWriteType) + QStringLiteral("\r\n") + gif);
    EXPECT_FALSE(QFileInfo::exists(gif));
    EXPECT_EQ(doc->PathName(), listed);
    EXPECT_EQ(doc->undoCount, 1);
}

TEST_F(DocumentTest, FailedSaveAsLeavesAnExistingFileAlone) {
    OpenFresh(MakePicture(QStringLiteral("a.png"), kTypePng));
    // A file the user already has, of a type that cannot be written. Picking it as the target must
    // end in a refusal that does not delete it.
    QFile notes(PathOf(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("keep me");
    // Closing flushes the text to disk before the save gets to see the file.
    notes.close();
    EXPECT_CALL(prompt, Run(_, _)).WillOnce(Answer(notes.fileName(), 0));
    EXPECT_FALSE(doc->DoSave(QString(), true));
    EXPECT_TRUE(QFileInfo::exists(notes.fileName()));
}

TEST_F(DocumentTest, SaveAsJpgKeepsThePathAndTheUndoSteps) {
    const QString path = MakePicture(QStringLiteral("page.png"), kTypePng);
    OpenFresh(path);
    FakeOperation();
    PicturePromptRequest seen;
    const QString target = PathOf(QStringLiteral("page.jpg"));
    EXPECT_CALL(prompt, Run(_, _)).WillOnce(DoAll(SaveArg<0>(&seen), Answer(target, kJpgFilter)));
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::SaveAsJpg));
    // The picture is a PNG, yet the prompt must open on JPG, because the command fixes the
    // starting type and the default extension.
    EXPECT_EQ(seen.selectedFilter, kJpgFilter);
    EXPECT_EQ(seen.defaultExtension, QStringLiteral("jpg"));
    EXPECT_EQ(seen.initialName, PathOf(QStringLiteral("page")));
    EXPECT_EQ(SniffType(target), kTypeJpg);
    // The JPEG is only a copy. Unlike after Save As, the document stays on its PNG, and the undo
    // step remains because that file still lacks the change.
    EXPECT_EQ(doc->PathName(), path);
    EXPECT_EQ(doc->undoCount, 1);
}

TEST_F(DocumentTest, SaveAsPdfMergesTheChosenThumbnailsInStripOrder) {
    const QString wide = MakePicture(QStringLiteral("wide.jpg"), kTypeJpg, 64, 48);
    const QString tall = MakePicture(QStringLiteral("tall.png"), kTypePng, 30, 50);
    const QString path = MakePicture(QStringLiteral("page.png"), kTypePng);
    OpenFresh(path);
    FakeOperation();
    strip.paths = QStringList{tall, path, wide};
    // Indexes into strip.paths, given in reverse. Sorted into strip order they are 0 and 2, so the
    // tall picture (30 by 50) makes the first page and the wide one (64 by 48) the second; index
    // 1, the shown picture, is left out.
    strip.selected = {2, 0};

    const QString target = PathOf(QStringLiteral("merged.pdf"));
    PicturePromptRequest seen;
    EXPECT_CALL(prompt, Run(_, _)).WillOnce(DoAll(SaveArg<0>(&seen), Answer(target, kPdfFilter)));
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::SaveAsPdf));
    EXPECT_EQ(seen.selectedFilter, kPdfFilter);

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    PdfSummary summary;
    ASSERT_TRUE(InspectPdf(file.readAll(), summary));
    ASSERT_EQ(summary.pages.size(), 2u);
    // One pixel becomes one PDF unit, so page sizes can be compared directly with picture sizes.
    EXPECT_DOUBLE_EQ(summary.pages[0].width, 30);
    EXPECT_DOUBLE_EQ(summary.pages[0].height, 50);
    EXPECT_DOUBLE_EQ(summary.pages[1].width, 64);
    EXPECT_EQ(doc->PathName(), path);
    EXPECT_EQ(doc->currentPicture->Width(), 200); // the shown picture is untouched
}

TEST_F(DocumentTest, SaveAsWithThePdfFilterExportsAndKeepsThePictureUnsaved) {
    const QString path = MakePicture(QStringLiteral("page.jpg"), kTypeJpg);
    OpenFresh(path);
    FakeOperation();
    strip.paths = QStringList{path};
    strip.selected = {0};
    const QString target = PathOf(QStringLiteral("out.pdf"));
    EXPECT_CALL(prompt, Run(_, _)).WillOnce(Answer(target, kPdfFilter));
    // An empty path sends DoSave to the prompt, and the chosen PDF filter turns the save into an
    // export. The document must keep its JPEG path and its unsaved change.
    ASSERT_TRUE(doc->DoSave(QString(), true));
    EXPECT_EQ(SniffType(target), kTypePdf);
    EXPECT_EQ(doc->PathName(), path);
    EXPECT_EQ(doc->undoCount, 1);

    // A later Save of the JPEG-opened picture writes a JPEG to its file, without a prompt.
    ASSERT_TRUE(doc->DoSave(doc->PathName(), true));
    EXPECT_EQ(SniffType(path), kTypeJpg);
}

TEST_F(DocumentTest, SaveAsPdfWithNothingChosenExportsTheShownPicture) {
    const QString target = PathOf(QStringLiteral("shown.pdf"));
    // No picture at all: the user is told, and no file appears.
    EXPECT_FALSE(doc->ExportPdf(target));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("There is no picture to save as PDF."));
    EXPECT_EQ(boxes.shown[0].type, MessageBox::Ok | MessageBox::IconInformation);
    EXPECT_FALSE(QFileInfo::exists(target));

    // The picture as its file holds it: the file's own JPEG data makes the page.
    const QString path = MakePicture(QStringLiteral("page.jpg"), kTypeJpg, 64, 48);
    OpenFresh(path);
    // With nothing selected in the strip, the export falls back to the picture on screen.
    strip.selected.clear();
    EXPECT_CALL(prompt, Run(_, _)).WillOnce(Answer(target, kPdfFilter));
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::SaveAsPdf));
    PdfSummary summary;
    ASSERT_TRUE(InspectPdf(Contents(target), summary));
    ASSERT_EQ(summary.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(summary.pages[0].width, 64);
    EXPECT_DOUBLE_EQ(summary.pages[0].height, 48);
    // The complete bytes of the JPEG file must be found inside the PDF, which shows that an
    // unchanged picture is embedded as it is and not encoded again.
    EXPECT_TRUE(Contents(target).contains(Contents(path)));

    // A changed picture goes in as it is shown, not as its file still holds it.
    ASSERT_TRUE(doc->currentPicture->Crop(0, 0, 30, 20));
    const QString changed = PathOf(QStringLiteral("changed.pdf"));
    ASSERT_TRUE(doc->ExportPdf(changed));
    PdfSummary changedSummary;
    ASSERT_TRUE(InspectPdf(Contents(changed), changedSummary));
    ASSERT_EQ(changedSummary.pages.size(), 1u);
    EXPECT_DOUBLE_EQ(changedSummary.pages[0].width, 30);
    EXPECT_DOUBLE_EQ(changedSummary.pages[0].height, 20);
    EXPECT_EQ(doc->PathName(), path);
    EXPECT_EQ(doc->currentPicture->Width(), 30);
}

TEST_F(DocumentTest, PdfExportRunsOnAWorkerUnderItsWaitDialogAndWritesTheSameFile) {
    const QString a = MakePicture(QStringLiteral("a.png"), kTypePng, 40, 30);
    const QString b = MakePicture(QStringLiteral("b.jpg"), kTypeJpg, 30, 40);
    strip.paths = QStringList{a, b};
    strip.selected = {1, 0};
    QList<QPair<int, int>> pages;
    QList<QThread*> heardOn;
    // The hook receives the job as the wait dialog opens, which gives the test a place to connect
    // before the first page is reported.
    operationUi.onExportDialog = [&](CBackgroundJob& job) {
        // No receiver object is given, so Qt runs the lambda directly in the thread that emits.
        // The recorded threads therefore show where Progress is emitted: on the thread that called
        // ExportPdf, not on the worker.
        QObject::connect(&job, &CBackgroundJob::Progress, [&](int number, int count) {
            pages.append({number, count});
            heardOn.append(QThread::currentThread());
        });
    };
    const QString target = PathOf(QStringLiteral("both.pdf"));
    ASSERT_TRUE(doc->ExportPdf(target));
    EXPECT_EQ(operationUi.exportDialogs, 1);
    // Pages are counted from 1, each reported once with the total. A repeated or missing report
    // would break the exact match.
    EXPECT_EQ(pages, (QList<QPair<int, int>>{{1, 2}, {2, 2}}));
    for (QThread* thread : heardOn)
        EXPECT_EQ(thread, QThread::currentThread());
    EXPECT_TRUE(boxes.shown.empty());
    const QString direct = PathOf(QStringLiteral("direct.pdf"));
    // The same two pictures exported without job or dialog, in strip order. Equal bytes prove that
    // the worker changes nothing in the result.
    ASSERT_TRUE(ExportPicturesToPdf({a, b}, direct));
    EXPECT_EQ(Contents(target), Contents(direct));
}

TEST_F(DocumentTest, PdfExportCases) {
    const QString target = PathOf(QStringLiteral("x.pdf"));
    strip.paths = QStringList{MakePicture(QStringLiteral("a.png"), kTypePng)};
    strip.selected = {0};
    // Everything else is ready for an export, so only the loading flag can cause the refusal.
    strip.loading = true;
    EXPECT_FALSE(doc->ExportPdf(target));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("The thumbnails are still being loaded."));
    EXPECT_EQ(boxes.shown[0].type, MessageBox::Ok);
    EXPECT_FALSE(QFileInfo::exists(target));

    strip.loading = false;
    strip.paths.append(PathOf(QStringLiteral("scanjpeg"))); // no extension: the whole export fails
    strip.selected = {0, 1};
    // The first picture alone would be fine, but one failing entry must stop the export without
    // leaving a partial PDF.
    EXPECT_FALSE(doc->ExportPdf(target));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(DocumentTest, SendMailAttachesTheFileWhileItIsThePicture) {
    doc->OnSendMail();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("There is no picture to send."));
    EXPECT_EQ(boxes.shown[0].type, MessageBox::Ok | MessageBox::IconInformation);

    const QString path = MakePicture(QStringLiteral("page.png"), kTypePng);
    OpenFresh(path);
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::SendMail));
    // An unchanged picture needs no copy: the attachment is the opened file itself.
    ASSERT_EQ(mail.attachments, QStringList{path});
    EXPECT_TRUE(boxes.shown.empty());
}

// A changed picture goes as a JPEG named after it, not as a bitmap with a made-up name, in a
// folder no other user can look into; the copies go with the document.
TEST_F(DocumentTest, SendMailOfAChangedPictureAttachesAPrivateJpegNamedAfterIt) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Two separate ways to count as changed: an operation adds an undo step, while the flag is set
    // without one. Either must make the mail carry a copy.
    const Case cases[] = {
        {"image operation", [this] { FakeOperation(); }},
        {"modified flag", [this] { doc->SetModifiedFlag(); }},
    };
    // Every permission bit of group and others. The copy's folder may have none of them, while the
    // owner needs all three, execute included, to reach the file inside.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    QStringList copies;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFresh(MakePicture(QStringLiteral("scan 7.tif"), kTypeTif, 120, 80));
        mail.attachments.clear();
        c.change();
        doc->OnSendMail();
        ASSERT_EQ(mail.attachments.size(), 1);
        const QString copy = mail.attachments[0];
        const QFileInfo info(copy);
        // Only the extension changes, and the space in the name survives: scan 7.tif is sent as
        // scan 7.jpg.
        EXPECT_EQ(info.fileName(), QStringLiteral("scan 7.jpg"));
        EXPECT_NE(info.absolutePath(), QFileInfo(PathOf(QStringLiteral("scan 7.tif"))).absolutePath());
        const QFile::Permissions folderPermissions = QFileInfo(info.absolutePath()).permissions();
        EXPECT_EQ((folderPermissions & others).toInt(), 0);
        EXPECT_TRUE(folderPermissions.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        EXPECT_EQ(SniffType(copy), kTypeJpg);
        CPictureBuffer sent;
        ASSERT_TRUE(sent.Load(copy, kTypeJpg));
        EXPECT_EQ(sent.Width(), 120);
        EXPECT_EQ(sent.Height(), 80);

        // A second send while the first mail program may still read its copy: one of its own.
        doc->OnSendMail();
        ASSERT_EQ(mail.attachments.size(), 2);
        EXPECT_NE(mail.attachments[1], copy);
        EXPECT_TRUE(QFileInfo::exists(copy));
        // Both copies of both rounds are gathered, four in all, because their removal can only be
        // checked once the document is gone.
        copies << mail.attachments;
        // Takes back the flag that the second case sets, so that it does not carry over.
        doc->SetModifiedFlag(false);
    }
    // Destroying the document must remove each copy together with its folder, so both are looked
    // up afterwards.
    doc.reset();
    for (const QString& copy : copies) {
        EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).absolutePath())) << copy.toStdString();
    }
}

TEST_F(DocumentTest, SendMailSaysSoWhenNoMailProgramStarts) {
    OpenFresh(MakePicture(QStringLiteral("page.png"), kTypePng));
    // The failure is only held ready here. OnSendMail returns before it is known, and
    // ReportFailures delivers it later, so the box may not appear until then.
    mail.failNext = true;
    doc->OnSendMail();
    EXPECT_TRUE(boxes.shown.empty()); // reported when the mail program's helper ends
    mail.ReportFailures();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, EnglishString(COrdaneDoc::kStringNoMailProgram));
    EXPECT_EQ(boxes.shown[0].type, MessageBox::Ok);

    // A report that comes after the document is gone finds nothing to tell.
    mail.failNext = true;
    doc->OnSendMail();
    // The document goes while its report is still pending. Delivering the report then must neither
    // reach the destroyed object nor add a second box.
    doc.reset();
    mail.ReportFailures();
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(DocumentTest, FileCommandsNeedAPictureNoWorkerAndPictureMode) {
    const int ids[] = {CommandId::FileSave, CommandId::FileSaveAs, CommandId::SaveAsJpg, CommandId::SaveAsPdf,
                       CommandId::SendMail, CommandId::FilePrint,      CommandId::FilePrintPreview,
                       CommandId::PrintScreenScale};
    // A lambda returning void, as ASSERT_TRUE needs. Every command must have an update rule, and
    // all of them must agree on the expected state.
    auto allEnabled = [&](bool expected) {
        for (int id : ids) {
            CCmdUI ui(id);
            ASSERT_TRUE(doc->CommandTarget()->RunUpdateRule(ui)) << id;
            EXPECT_EQ(ui.IsEnabled(), expected) << id;
        }
    };
    allEnabled(false);
    OpenFresh(MakePicture(QStringLiteral("a.png"), kTypePng));
    allEnabled(true);
    doc->workerBusy = true;
    allEnabled(false);
    // Each blocking condition is lifted before the next is set, so that one condition alone has to
    // be enough to disable the commands.
    doc->workerBusy = false;
    frame.mode = IMainFrame::kLiveMode;
    allEnabled(false);
}
