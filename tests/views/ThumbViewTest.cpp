/*
 * Drives the thumbnail list view with simulated mouse and key input and checks what the strip and
 * the document do in response. The fixture builds a view over the document and attaches the view's
 * strip to it, so a click or key press passes from the view through the strip to the document.
 * Tests list three pictures first, then compare the selected rows, the current row and the open
 * path. The program supplies its own main, since widgets need a QApplication before the tests run.
 */
#include "ThumbStripFixture.h"

#include "base/MessageBoxTypes.h"
#include "views/ThumbView.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>

namespace {

// The strip as the user meets it: the list view over the document's strip.
class ThumbViewTest : public ThumbStripTest {
protected:
    // The base runs first because the view is built on doc. The strip belongs to the view, so the
    // view must exist before the strip is attached.
    void SetUp() override {
        ThumbStripTest::SetUp();
        view = std::make_unique<CThumbView>(doc.get(), [this] { return thumbnailNum; });
        view->resize(300, 600);
        view->show();
        strip = &view->Strip();
        doc->AttachThumbnailStrip(strip);
    }
    // The view is destroyed after the base teardown, because the document was given a raw pointer
    // to the strip inside it.
    void TearDown() override {
        ThumbStripTest::TearDown();
        view.reset();
    }
    // Lists a folder of a1.jpg, a2.jpg and b.jpg.
    void ListThree() {
        // Created out of name order, so the listing has to sort them: a1.jpg is row 0, a2.jpg row
        // 1, b.jpg row 2.
        for (const char* name : {"b.jpg", "a1.jpg", "a2.jpg"})
            MakeJpeg(QString::fromLatin1(name));
        doc->ListFolder(folder.path());
        ASSERT_TRUE(WaitForLoads());
    }
    // The rectangle is in viewport coordinates, so clicks at this point must go to viewport(), not
    // to the view itself.
    QPoint CentreOf(int row) const { return view->visualRect(strip->List().index(row)).center(); }

    std::unique_ptr<CThumbView> view;
};

TEST_F(ThumbViewTest, ShowsThumbnailsOfTheBoxSize) {
    ListThree();
    EXPECT_EQ(view->iconSize(), strip->BoxSize());
    // The cast drops the fraction: a viewport 284 wide gives 198.8, so 198.
    EXPECT_EQ(strip->BoxSize().width(), int(view->viewport()->width() * 0.7));
    EXPECT_TRUE(AllThumbnailsDrawn());
    EXPECT_FALSE(view->visualRect(strip->List().index(2)).isEmpty());
}

TEST_F(ThumbViewTest, CtrlASelectsEverythingAndAAloneDoesNothing) {
    ListThree();
    strip->SelectItem(2);
    QTest::keyClick(view.get(), Qt::Key_A);
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({2}));
    EXPECT_EQ(view->currentIndex().row(), 2); // no jump to a name starting with "a"
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({0, 1, 2}));
}

TEST_F(ThumbViewTest, CtrlClickChangesTheSelectionWithoutOpeningAndAClickOpens) {
    ListThree();
    const QString before = doc->PathName();
    // Listing left row 0 selected, so adding row 1 gives {0, 1}.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, CentreOf(1));
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({0, 1}));
    EXPECT_EQ(doc->PathName(), before);
    EXPECT_EQ(before, folder.filePath(QStringLiteral("a1.jpg"))); // the listing opened its first
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CentreOf(2));
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({2}));
    EXPECT_EQ(doc->PathName(), folder.filePath(QStringLiteral("b.jpg")));
    EXPECT_TRUE(doc->HasPicture());
    EXPECT_EQ(strip->CurrentIndex(), 2);
}

TEST_F(ThumbViewTest, KeysThatMoveTheSelectionOpenThePictureTheyMoveTo) {
    const QString names[] = {QStringLiteral("a1.jpg"), QStringLiteral("a2.jpg"), QStringLiteral("b.jpg")};
    // Stored before the listing, because listing already opens a1.jpg.
    for (const QString& name : names)
        doc->recognizedTexts.Set(folder.filePath(name), QStringLiteral("text of ") + name);
    ListThree();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CentreOf(0));
    ASSERT_EQ(doc->PathName(), folder.filePath(names[0]));
    view->setFocus();
    // Each plain move shows the picture it selects with its own text, as a click would.
    const struct {
        Qt::Key key;
        int row;
    } moves[] = {{Qt::Key_Down, 1}, {Qt::Key_End, 2}, {Qt::Key_Up, 1}, {Qt::Key_Home, 0}};
    // From row 0 the keys lead to rows 1, 2, 1 and 0, so each must change the row. The walk ends
    // on row 0, where the modifier checks below begin.
    for (const auto& move : moves) {
        QTest::keyClick(view.get(), move.key);
        const QString expected = folder.filePath(names[move.row]);
        EXPECT_EQ(strip->SelectedItems(), std::vector<int>({move.row})) << move.key;
        EXPECT_EQ(doc->PathName(), expected) << move.key;
        EXPECT_TRUE(doc->HasPicture());
        EXPECT_EQ(strip->CurrentIndex(), move.row);
        EXPECT_EQ(pane.owner, expected);
        EXPECT_EQ(pane.text, QStringLiteral("text of ") + names[move.row]);
        EXPECT_EQ(doc->PaneTextPicturePath(), expected);
    }
    // Shift widens the choice and Ctrl only moves the focus: the picture shown stays.
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({0, 1}));
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(view->currentIndex().row(), 2);
    EXPECT_EQ(doc->PathName(), folder.filePath(names[0]));
    EXPECT_EQ(pane.owner, folder.filePath(names[0]));
}

TEST_F(ThumbViewTest, DeleteKeyOnTheLastItemOpensTheNewLast) {
    ListThree();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CentreOf(2));
    // The answer is set before the key press because the deletion asks for confirmation.
    boxes.answers = {MessageBox::IdYes};
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("b.jpg"))));
    EXPECT_EQ(strip->ItemCount(), 2);
    EXPECT_EQ(doc->PathName(), folder.filePath(QStringLiteral("a2.jpg")));
    EXPECT_EQ(strip->SelectedItems(), std::vector<int>({1}));
}

TEST_F(ThumbViewTest, DraggingOffersTheFilesOfAllChosenItemsInOrder) {
    ListThree();
    // Adds row 2 to the selected row 0, leaving a gap: a2.jpg must not be dragged.
    strip->Selection().select(strip->List().index(2), QItemSelectionModel::Select);
    strip->StartDrag();
    ASSERT_EQ(drag.urls.size(), 2);
    EXPECT_EQ(drag.urls[0], QUrl::fromLocalFile(folder.filePath(QStringLiteral("a1.jpg"))));
    EXPECT_EQ(drag.urls[1], QUrl::fromLocalFile(folder.filePath(QStringLiteral("b.jpg"))));
    EXPECT_EQ(drag.actions, Qt::CopyAction | Qt::MoveAction);
}

TEST_F(ThumbViewTest, AVeryNarrowPaneListsWithoutDrawing) {
    // Narrowed before listing, so the loads already meet a box of at most 12 pixels (18 * 0.7,
    // truncated).
    view->resize(18, 300);
    QCoreApplication::processEvents();
    ListThree();
    EXPECT_EQ(strip->ItemCount(), 3);
    EXPECT_FALSE(strip->List().HasThumbnail(0));
    // Passes if the click simply returns; nothing is checked afterwards.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
