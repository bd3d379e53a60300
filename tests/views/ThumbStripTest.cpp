/*
 * Drives the thumbnail strip through the document and through its own handlers, and checks that
 * the list, the selection, the open picture and the files on disk stay in step. Items are listed
 * at once while their thumbnails come later from the loaders, so a test waits for the loaders
 * before it looks at thumbnails. Answers to message boxes are laid out in boxes.answers before the
 * action that asks, and the boxes shown are recorded for checking. The pictures are real files, so
 * a deletion can be seen on disk.
 */
#include "ThumbStripFixture.h"

#include "document/doc/FolderListing.h"
#include "base/MessageBoxTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Comparing code units puts capitals before small letters and looks at digits one by one: "Img2"
// comes first because 'I' is below 'i', and "img10" comes before "img9" because '1' is below '9'.
// The text file is not listed.
TEST_F(ThumbStripTest, FolderListingSortsByCodeUnitKeepsCaseSelectsFirstAndDrawsAll) {
    const QString img9 = MakeJpeg(QStringLiteral("img9.jpg"));
    const QString img10 = MakeJpeg(QStringLiteral("img10.jpg"));
    const QString upper = MakeJpeg(QStringLiteral("Img2.JPG"));
    QFile(folder.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);

    doc->ListFolder(folder.path());
    EXPECT_EQ(StripPaths(), QStringList({upper, img10, img9}));
    EXPECT_EQ(strip->Entries().front().name, QStringLiteral("Img2.JPG"));
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({0}));
    EXPECT_EQ(strip->CurrentIndex(), 0);
    EXPECT_TRUE(strip->IsFirst());
    EXPECT_EQ(strip->FolderPath(), folder.path());
    EXPECT_EQ(doc->allPictures.size(), 3u);
    // The selected first picture is the one shown.
    EXPECT_EQ(doc->PathName(), upper);
    EXPECT_TRUE(doc->HasPicture());
    ASSERT_TRUE(WaitForLoads());
    EXPECT_TRUE(AllThumbnailsDrawn());
    // The thumbnail has the size of the box for setting 3, larger than the 64 x 48 picture it was
    // made from.
    EXPECT_EQ(strip->List().Thumbnail(1).size(), QSize(210, 157));
}

// Neither a folder that holds only a text file nor one that does not exist replaces the list; the
// strip still shows the picture of the folder listed before.
TEST_F(ThumbStripTest, FolderWithoutPicturesKeepsTheStrip) {
    const QString picture = MakeJpeg(QStringLiteral("a.jpg"));
    doc->ListFolder(folder.path());
    const QString empty = SubFolder(QStringLiteral("empty"));
    QFile(empty + QStringLiteral("/readme.txt")).open(QIODevice::WriteOnly);
    doc->ListFolder(empty);
    doc->ListFolder(folder.filePath(QStringLiteral("missing")));
    EXPECT_EQ(StripPaths(), QStringList({picture}));
}

TEST_F(ThumbStripTest, ThumbnailSettingGivesTheBoxOneCountsAsThreeOthersTheNearest) {
    MakeJpeg(QStringLiteral("a.jpg"));
    doc->ListFolder(folder.path());
    ASSERT_TRUE(WaitForLoads());
    const QSize three = strip->BoxSize();
    EXPECT_EQ(three, QSize(210, 157));
    // A changed setting is taken up by the next load, so each change here is followed by
    // StartLoading. Setting 1 must give the same 210 x 157 box as 3.
    thumbnailNum = 1;
    strip->StartLoading();
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(strip->BoxSize(), three);
    thumbnailNum = 2;
    strip->StartLoading();
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(strip->BoxSize(), QSize(270, 270));
    EXPECT_EQ(host.appliedBox, QSize(270, 270));
    // Outside 1..6 the nearest setting, so the items keep a size and their names show.
    const std::pair<int, QSize> outside[] = {{0, three}, {7, QSize(105, 52)}};
    // 0 is taken as 1, which in turn counts as 3, and so gives 210 x 157; 7 is taken as 6 and
    // gives 105 x 52. The host must be told the same size the strip reports.
    for (const auto& [setting, expected] : outside) {
        thumbnailNum = setting;
        strip->StartLoading();
        ASSERT_TRUE(WaitForLoads());
        EXPECT_EQ(strip->BoxSize(), expected) << setting;
        EXPECT_EQ(host.appliedBox, expected);
        EXPECT_TRUE(AllThumbnailsDrawn());
    }
}

// A strip 20 wide has no room for thumbnails. The picture must still be listed, and the load must
// still come to an end.
TEST_F(ThumbStripTest, NarrowStripListsWithoutThumbnails) {
    host.width = 20;
    MakeJpeg(QStringLiteral("a.jpg"));
    doc->ListFolder(folder.path());
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(strip->ItemCount(), 1);
    EXPECT_FALSE(strip->List().HasThumbnail(0));
}

// A picture that is listed already, opened again or written anew, keeps one item: the new
// one at the end, selected, with its thumbnail drawn again.
TEST_F(ThumbStripTest, PictureListedAlreadyIsNotListedTwice) {
    const QString a = MakeJpeg(QStringLiteral("a.jpg"));
    const QString b = MakeJpeg(QStringLiteral("b.jpg"));
    doc->ListFolder(folder.path());
    ASSERT_TRUE(WaitForLoads());
    // Opening row 0 moves it to the end: {a, b} becomes {b, a}, and the selection follows it to
    // row 1.
    ASSERT_TRUE(doc->OpenDocumentFile(a));
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(StripPaths(), QStringList({b, a}));
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({1}));
    strip->AddPicture(a); // as a photograph or a save over the listed file does
    ASSERT_TRUE(WaitForLoads());
    EXPECT_EQ(StripPaths(), QStringList({b, a}));
    EXPECT_TRUE(AllThumbnailsDrawn());
}

TEST_F(ThumbStripTest, NavigationStepsThroughTheListAndStopsAtItsEnds) {
    const QString a = MakeJpeg(QStringLiteral("a.jpg"));
    const QString b = MakeJpeg(QStringLiteral("b.jpg"));
    const QString c = MakeJpeg(QStringLiteral("c.jpg"));
    doc->ListFolder(folder.path());

    // At the first item there is no path to give, and the selection stays where it is. The same
    // holds for NextPath at the last item below.
    EXPECT_TRUE(strip->PreviousPath(true).isEmpty());
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({0}));
    doc->OnNextPicture();
    EXPECT_EQ(doc->PathName(), b);
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({1}));
    EXPECT_EQ(strip->CurrentIndex(), 1);
    EXPECT_EQ(host.scrolledTo.back(), 1);
    doc->OnLastPicture();
    EXPECT_EQ(doc->PathName(), c);
    EXPECT_TRUE(strip->IsLast());
    EXPECT_TRUE(strip->NextPath(true).isEmpty());
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({2}));
    // With false the neighbour is only looked up: the path of b comes back while the selection
    // stays on row 2.
    EXPECT_EQ(strip->PreviousPath(false), b);
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({2}));
    doc->OnFirstPicture();
    EXPECT_EQ(doc->PathName(), a);
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({0}));
    // The rows run from 0 to 2, so 3 is the first one past the end. Indexes outside the list give
    // an empty path or false.
    EXPECT_TRUE(strip->ItemPath(3).isEmpty());
    EXPECT_TRUE(strip->ItemPath(-1).isEmpty());
    EXPECT_FALSE(strip->OpenItemAt(3));
}

TEST_F(ThumbStripTest, ClickOpensUnlessShiftOrCtrlAndShowsTheTextOfThePicture) {
    const QString a = MakeJpeg(QStringLiteral("a.jpg"));
    const QString b = MakeJpeg(QStringLiteral("b.jpg"));
    doc->ListFolder(folder.path());
    doc->recognizedTexts.Set(b, QStringLiteral("text of b"));

    // The second argument stands for a held Shift or Ctrl key. The text pane follows the clicked
    // item even then, so it shows the text of b while another picture is open.
    strip->OnClick(1, true);
    EXPECT_NE(doc->PathName(), b); // a Ctrl or Shift click only changes the selection
    EXPECT_EQ(strip->LastClicked(), 1);
    EXPECT_EQ(pane.text, QStringLiteral("text of b"));
    EXPECT_EQ(frame.paneShown, true);

    // No text was recorded for a, so opening it hides the pane.
    strip->OnClick(0, false);
    EXPECT_EQ(doc->PathName(), a);
    EXPECT_EQ(strip->CurrentIndex(), 0);
    EXPECT_EQ(frame.paneShown, false);

    strip->OnClick(1, false);
    EXPECT_EQ(doc->PathName(), b);
    EXPECT_EQ(frame.paneShown, true);
    EXPECT_EQ(pane.text, QStringLiteral("text of b"));

    strip->OnClick(-1, false); // outside any item: as a picture without text
    EXPECT_EQ(frame.paneShown, false);
}

// Changes whose save fails after Yes keep the picture, and with it the strip's choice and list.
TEST_F(ThumbStripTest, AChangedPictureThatCannotBeSavedStaysThroughClickDeleteAndRemoveAll) {
    const QString a = MakeJpeg(QStringLiteral("a.jpg"));
    MakeJpeg(QStringLiteral("b.jpg"));
    doc->ListFolder(folder.path());
    ASSERT_TRUE(WaitForLoads());
    strip->OnClick(0, false);
    ASSERT_EQ(doc->PathName(), a);
    // The undo step and the mirroring leave the document with unsaved changes and an undoCount of
    // 1, which must still be 1 at the end.
    ASSERT_TRUE(doc->PushUndo());
    ASSERT_TRUE(doc->currentPicture->Mirror());
    // The file's entry became a folder: the save cannot write there.
    ASSERT_TRUE(QFile::remove(a));
    ASSERT_TRUE(QDir().mkdir(a));

    // Yes asks for the save, which fails. The click must then be taken back: a stays open, and
    // both the selection and the current index are at row 0 again.
    boxes.answers = {MessageBox::IdYes};
    strip->OnClick(1, false);
    EXPECT_EQ(doc->PathName(), a);
    EXPECT_EQ(strip->CurrentIndex(), 0);
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>{0});

    // Selects b through the selection model instead of a click, so that nothing is opened and no
    // question is asked before the delete key is handled.
    strip->Selection().select(strip->List().index(1), QItemSelectionModel::ClearAndSelect);
    boxes.answers = {MessageBox::IdNo, MessageBox::IdYes}; // keep the files; save the changes
    strip->OnDeleteKey();
    // The failed save stops the deletion as a whole, so even b, which has no changes of its own,
    // stays in the strip.
    EXPECT_EQ(strip->ItemCount(), 2);

    // The delete key used up its answers, so they are laid out again for the same two questions.
    boxes.answers = {MessageBox::IdNo, MessageBox::IdYes};
    strip->OnRemoveAll();
    EXPECT_EQ(strip->ItemCount(), 2);
    EXPECT_EQ(doc->allPictures.size(), 2u);
    EXPECT_EQ(doc->PathName(), a);
    EXPECT_EQ(doc->undoCount, 1);
}

// One round of the delete test: the rows chosen, the answer given, and what must be left in the
// strip, on disk and open. A Cancel round does not read `opened`; it compares with the path set
// before the key was pressed.
struct DeleteCase {
    const char* what;
    int answer;
    std::vector<int> chosen;
    QStringList left;      // names left in the strip
    QStringList files;     // names whose files remain
    QString opened;        // name of the picture open afterwards, empty for none
};

// After a deletion the item that moved into the gap is opened, or the new last one if none
// follows: from a, b, c, deleting row 1 opens c and deleting row 2 opens b. With No the items
// leave the strip while their files stay.
TEST_F(ThumbStripTest, DeleteKeyRemovesTheChosenItemsAndTheirFilesOnYes) {
    const DeleteCase cases[] = {
        {"last, No", MessageBox::IdNo, {2}, {"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg", "c.jpg"}, "b.jpg"},
        {"last, Yes", MessageBox::IdYes, {2}, {"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}, "b.jpg"},
        {"middle, Yes", MessageBox::IdYes, {1}, {"a.jpg", "c.jpg"}, {"a.jpg", "c.jpg"}, "c.jpg"},
        {"two, No", MessageBox::IdNo, {0, 2}, {"b.jpg"}, {"a.jpg", "b.jpg", "c.jpg"}, "b.jpg"},
        {"all, Yes", MessageBox::IdYes, {0, 1, 2}, {}, {}, ""},
        {"Cancel", MessageBox::IdCancel, {1}, {"a.jpg", "b.jpg", "c.jpg"}, {"a.jpg", "b.jpg", "c.jpg"}, "x"},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before may have deleted files, so the folder is emptied and made again under
        // the same path.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            MakeJpeg(QString::fromLatin1(name));
        // Emptied so that the count checked below starts from the three pictures of this round.
        doc->allPictures.clear();
        doc->ListFolder(folder.path());
        ASSERT_TRUE(WaitForLoads());
        // Only c gets a text. It must go when c leaves the strip, also when the file itself is
        // kept.
        doc->recognizedTexts.Set(folder.filePath(QStringLiteral("c.jpg")), QStringLiteral("text"));
        const QString openBefore = folder.filePath(QStringLiteral("x"));
        // Sets a path that belongs to no item, so that an unchanged path after Cancel shows that
        // nothing was opened.
        doc->SetPathName(openBefore, false);
        // Listing the folder selected the first picture, which would otherwise be deleted along
        // with the chosen rows.
        strip->Selection().clearSelection();
        for (int row : c.chosen)
            strip->Selection().select(strip->List().index(row), QItemSelectionModel::Select);
        boxes.answers = {c.answer};
        boxes.shown.clear();

        strip->OnDeleteKey();
        ASSERT_EQ(boxes.shown.size(), 1u);
        // The second of Yes, No and Cancel is the default button, so confirming without choosing
        // keeps the files.
        EXPECT_EQ(boxes.shown[0].type,
                  MessageBox::YesNoCancel | MessageBox::IconQuestion | MessageBox::DefaultButton2);
        QStringList left;
        for (const PictureEntry& entry : strip->Entries())
            left.append(entry.name);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), c.files);
        // The document's own list has to shrink together with the strip, whether or not the files
        // are deleted.
        EXPECT_EQ(int(doc->allPictures.size()), c.answer == MessageBox::IdCancel ? 3 : int(c.left.size()));
        if (c.answer == MessageBox::IdCancel) {
            EXPECT_EQ(doc->PathName(), openBefore);
            continue;
        }
        EXPECT_EQ(doc->recognizedTexts.Contains(folder.filePath(QStringLiteral("c.jpg"))), c.left.contains("c.jpg"));
        if (c.opened.isEmpty()) {
            EXPECT_FALSE(doc->HasPicture());
            EXPECT_EQ(strip->CurrentIndex(), -1);
            EXPECT_TRUE(strip->SelectedItems().empty());
        } else {
            EXPECT_EQ(doc->PathName(), folder.filePath(c.opened));
            EXPECT_TRUE(doc->HasPicture());
            EXPECT_EQ(strip->ItemPath(strip->FirstSelected()), folder.filePath(c.opened));
        }
        EXPECT_EQ(strip->HitIndex(), -1);
    }
}

// Unlike the delete key, this path opens no neighbour. The current index stays at 1, now the row
// of c, although nothing is selected and no picture is open.
TEST_F(ThumbStripTest, DeleteFromTheMenuOpensNothingAfterwards) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        MakeJpeg(QString::fromLatin1(name));
    doc->ListFolder(folder.path());
    ASSERT_TRUE(WaitForLoads());
    strip->SelectItem(1);
    boxes.answers = {MessageBox::IdNo};
    strip->OnDelete(); // no item was hit: the command came from the menu
    EXPECT_EQ(strip->ItemCount(), 2);
    EXPECT_TRUE(strip->SelectedItems().empty());
    EXPECT_FALSE(doc->HasPicture());
    EXPECT_EQ(strip->CurrentIndex(), 1);
}

TEST_F(ThumbStripTest, DeleteIsRefusedWhileLoadingAndMenuWhileAnOperationRuns) {
    for (const char* name : {"a.jpg", "b.jpg"})
        MakeJpeg(QString::fromLatin1(name));
    CRenderGate gate;
    // The renderer has to be set before ListFolder starts the load. It refers to the local gate,
    // so the drawings must be finished before the test ends.
    strip->Loader().SetRenderer([&gate](const QString& path, QSize box) { return gate.Render(path, box); });
    doc->ListFolder(folder.path());
    ASSERT_TRUE(strip->IsLoading());
    strip->OnDeleteKey();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("The thumbnails are still being loaded."));
    EXPECT_EQ(boxes.shown[0].type, MessageBox::Ok);
    EXPECT_EQ(strip->ItemCount(), 2);
    gate.Release();
    ASSERT_TRUE(WaitForLoads());
    // Shows that the load was held until Release, and did not merely go on when the time limit ran
    // out.
    EXPECT_FALSE(gate.Expired());
    EXPECT_TRUE(AllThumbnailsDrawn());

    boxes.shown.clear();
    // While an operation runs, the context menu and the delete key are both refused. Two boxes are
    // shown between them, and the list keeps both items.
    doc->workerBusy = true;
    EXPECT_FALSE(strip->PrepareContextMenu(0));
    strip->OnDeleteKey();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, QStringLiteral("An image operation is running."));
    EXPECT_EQ(strip->ItemCount(), 2);
    doc->workerBusy = false;
    EXPECT_FALSE(strip->PrepareContextMenu(-1)); // only over an item
    // An accepted menu request remembers the item under it as the hit index.
    EXPECT_TRUE(strip->PrepareContextMenu(1));
    EXPECT_EQ(strip->HitIndex(), 1);
}

// No and Yes both empty the strip, the document's picture list and the recognized texts, close the
// picture and forget the folder; only Yes deletes the files as well. Cancel changes nothing, so
// row 0 stays current.
TEST_F(ThumbStripTest, RemoveAllEmptiesTheRunsListsAndDeletesFilesOnlyOnYes) {
    for (int answer : {MessageBox::IdCancel, MessageBox::IdNo, MessageBox::IdYes}) {
        SCOPED_TRACE(answer);
        const QString a = MakeJpeg(QStringLiteral("a.jpg"));
        const QString b = MakeJpeg(QStringLiteral("b.jpg"));
        doc->recognizedTexts.Set(a, QStringLiteral("text"));
        doc->ListFolder(folder.path());
        // Opens a picture, so that the checks can tell whether it was closed.
        strip->OpenItemAt(0);
        boxes.answers = {answer};
        strip->OnRemoveAll();
        const bool removed = answer != MessageBox::IdCancel;
        EXPECT_EQ(strip->ItemCount(), removed ? 0 : 2);
        EXPECT_EQ(doc->allPictures.empty(), removed);
        EXPECT_EQ(doc->recognizedTexts.IsEmpty(), removed);
        EXPECT_EQ(doc->HasPicture(), !removed);
        EXPECT_EQ(strip->FolderPath().isEmpty(), removed);
        EXPECT_EQ(QFile::exists(a), answer != MessageBox::IdYes);
        EXPECT_EQ(QFile::exists(b), answer != MessageBox::IdYes);
        EXPECT_EQ(strip->CurrentIndex(), removed ? -1 : 0);
    }
}

TEST_F(ThumbStripTest, OpenedPicturesAreAppendedAndDrawn) {
    const QString a = MakeJpeg(QStringLiteral("a.jpg"));
    const QString b = MakeJpeg(QStringLiteral("b.jpg"));
    ASSERT_TRUE(doc->OpenDocumentFile(b));
    ASSERT_TRUE(doc->OpenDocumentFile(a));
    EXPECT_EQ(StripPaths(), QStringList({b, a})); // appended pictures stay in the order met
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({1}));
    EXPECT_TRUE(strip->IsLast());
    // A path without a folder part is not taken into the strip, so the count stays at 2.
    strip->AddPicture(QStringLiteral("no-separator.jpg"));
    EXPECT_EQ(strip->ItemCount(), 2);
    ASSERT_TRUE(WaitForLoads());
    EXPECT_TRUE(AllThumbnailsDrawn());
}

// The six extra pictures are appended right after the listing, while the load of the folder's
// twelve may still be running. How the two loads overlap differs from run to run, hence the many
// rounds. Each must end with 12 + 6 = 18 items, the added ones in their order from row 12 on, and
// no thumbnail lost.
TEST_F(ThumbStripTest, AppendDuringAFullLoadKeepsBothIntact) {
    for (int i = 0; i < 12; ++i)
        MakeJpeg(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
    const QString extras = SubFolder(QStringLiteral("extra"));
    QStringList added;
    for (int i = 0; i < 6; ++i)
        added.append(MakeJpeg(QStringLiteral("x%1.jpg").arg(i), extras));
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        doc->ListFolder(folder.path());
        for (const QString& path : added) {
            strip->AddPicture(path);
            strip->SelectItem(strip->ItemCount() - 1);
        }
        ASSERT_TRUE(WaitForLoads());
        ASSERT_EQ(strip->ItemCount(), 18);
        EXPECT_EQ(StripPaths().mid(12), added);
        EXPECT_TRUE(AllThumbnailsDrawn());
    }
}

TEST_F(ThumbStripTest, SwitchingFoldersMidLoadCancelsTheOldLoad) {
    const QString first = SubFolder(QStringLiteral("first"));
    const QString second = SubFolder(QStringLiteral("second"));
    // Twenty larger pictures give the first load enough work to be still under way when the folder
    // changes.
    for (int i = 0; i < 20; ++i)
        MakeJpeg(QStringLiteral("f%1.jpg").arg(i), first, 640, 480);
    const QString s1 = MakeJpeg(QStringLiteral("s1.jpg"), second);
    const QString s2 = MakeJpeg(QStringLiteral("s2.jpg"), second);
    for (int round = 0; round < 5; ++round) {
        doc->ListFolder(first);
        // Gives results of the first load a chance to arrive before the switch. Whatever comes
        // later must not end up on the rows of the second folder.
        QCoreApplication::processEvents();
        doc->ListFolder(second);
        ASSERT_TRUE(WaitForLoads());
        EXPECT_EQ(StripPaths(), QStringList({s1, s2}));
        EXPECT_EQ(doc->PathName(), s1); // no picture of the folder left behind stays shown
        EXPECT_TRUE(AllThumbnailsDrawn());
    }
}

// An empty file, a damaged one and one that has vanished must each keep their item and label. Only
// the good picture gets a thumbnail, and the load still ends.
TEST_F(ThumbStripTest, BadFilesKeepTheirLabelsWithEmptySlots) {
    const QString good = MakeJpeg(QStringLiteral("good.jpg"));
    QFile(folder.filePath(QStringLiteral("empty.jpg"))).open(QIODevice::WriteOnly);
    QFile damaged(folder.filePath(QStringLiteral("damaged.png")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Begins like a real PNG, so the file cannot be turned down by its first bytes alone.
    damaged.write("\x89PNG\r\n\x1a\n garbage");
    damaged.close();
    const QString gone = MakeJpeg(QStringLiteral("gone.jpg"));
    // Listed before gone.jpg is removed and then handed to the strip directly. Listing the folder
    // again would leave the vanished file out.
    const std::vector<PictureEntry> listed = ListPictureFiles(folder.path());
    QFile::remove(gone); // deleted between listing and loading
    strip->FillFromFolder(listed);
    ASSERT_TRUE(WaitForLoads());
    ASSERT_EQ(strip->ItemCount(), 4);
    for (int i = 0; i < strip->ItemCount(); ++i) {
        EXPECT_FALSE(strip->List().data(strip->List().index(i), Qt::DisplayRole).toString().isEmpty());
        EXPECT_EQ(strip->List().HasThumbnail(i), strip->ItemPath(i) == good) << i;
    }
}

// Counts the rows that hold a thumbnail at the moment, for comparison with the list's limit.
int HeldThumbnails(CThumbStrip& strip) {
    int held = 0;
    for (int row = 0; row < strip.ItemCount(); ++row)
        held += strip.List().HasThumbnail(row) ? 1 : 0;
    return held;
}

// Adds 60 pictures more than the list may hold thumbnails for, then scrolls and deletes. Two rules
// are checked throughout: the number of thumbnails held stays within the limit, and the rows in
// view have theirs after a load.
TEST_F(ThumbStripTest, ALongSessionHoldsTheThumbnailsNearTheViewOnlyAndDrawsTheOthersWhenScrolledTo) {
    host.visibleCount = 4;
    const int limit = CThumbList::kDefaultThumbnailLimit;
    const int photographs = limit + 60;
    QStringList paths;
    for (int i = 0; i < photographs; ++i)
        paths.append(MakeJpeg(QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
    // Photographs come one by one, each selected and in view at the end of the strip.
    for (int i = 0; i < photographs; ++i) {
        // Keeps the new item as the last of the four visible rows: for i = 10 the top row is 7, so
        // rows 7 to 10 are in view. The first three items leave the top at 0.
        host.topItem = std::max(0, i - 3);
        strip->AddPicture(paths[i]);
        strip->SelectItem(strip->ItemCount() - 1);
        // The append loader has to finish, and its result has to be delivered, before the count
        // below means anything.
        strip->WaitForAppend();
        QCoreApplication::processEvents();
        ASSERT_LE(HeldThumbnails(*strip), limit) << i;
    }
    ASSERT_EQ(StripPaths(), paths);
    for (int row = photographs - 4; row < photographs; ++row)
        EXPECT_TRUE(strip->List().HasThumbnail(row)) << row;
    // Row 0 is farthest from the view at the end of the strip, so its thumbnail must have been
    // given up.
    EXPECT_FALSE(strip->List().HasThumbnail(0));

    // Scrolled back to the start: those rows are drawn again, the far end gives way.
    const struct {
        int top;
    } views[] = {{0}, {photographs / 2}, {photographs - 4}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.top);
        host.topItem = view.top;
        // Setting topItem changes only what the fake host reports; this call makes the strip load
        // the rows that are now in view.
        strip->LoadVisibleRows();
        ASSERT_TRUE(WaitForLoads());
        for (int row = view.top; row < view.top + 4; ++row)
            EXPECT_TRUE(strip->List().HasThumbnail(row)) << row;
        EXPECT_LE(HeldThumbnails(*strip), limit);
        // A row drawn again gets a thumbnail of the full box size, as it would on its first load.
        EXPECT_EQ(strip->List().Thumbnail(view.top).size(), strip->BoxSize());
    }

    // Selection, deletion and the rows after it keep working on a strip that holds few thumbnails.
    host.topItem = 0;
    strip->LoadVisibleRows();
    ASSERT_TRUE(WaitForLoads());
    strip->SelectItem(2);
    EXPECT_EQ(strip->SelectedPaths(), QStringList({paths[2]}));
    boxes.answers = {MessageBox::IdYes};
    strip->OnDelete();
    EXPECT_FALSE(QFile::exists(paths[2]));
    EXPECT_EQ(strip->ItemCount(), photographs - 1);
    // The rows after the deleted one move up by one, so row 2 now holds what was row 3.
    EXPECT_EQ(strip->ItemPath(2), paths[3]);
    // The deletion brings a row into view that was below it before, the old row 4, and its
    // thumbnail may have to be drawn first.
    strip->LoadVisibleRows();
    ASSERT_TRUE(WaitForLoads());
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(strip->List().HasThumbnail(row)) << row;
    EXPECT_LE(HeldThumbnails(*strip), limit);
}

TEST_F(ThumbStripTest, ManyPicturesAppearAtOnceAndFillIn) {
    // Zero-byte files cost nothing to try; the list must still show every item at once.
    for (int i = 0; i < 5000; ++i)
        QFile(folder.filePath(QStringLiteral("n%1.jpg").arg(i, 4, 10, QLatin1Char('0')))).open(QIODevice::WriteOnly);
    doc->ListFolder(folder.path());
    // Checked before any event is handled, so all the items must be in the list when ListFolder
    // returns.
    EXPECT_EQ(strip->ItemCount(), 5000);
    // The numbers are padded to four digits, so the order by code unit is also the order by number
    // and n4999 comes last.
    EXPECT_EQ(strip->ItemPath(4999), folder.filePath(QStringLiteral("n4999.jpg")));
    // The load has to come to its end even though none of the files holds a picture.
    ASSERT_TRUE(WaitForLoads());
    EXPECT_FALSE(strip->IsLoading());
}

} // namespace
