// The picture view driven by synthetic mouse and wheel events over a real document: crop,
// lasso, hand, wheel zoom, preset region, area recognition drag, file drag, live mode and
// what happens without a picture or when the picture changes under a tool.
#include "DocumentFakes.h"

#include "document/doc/OrdaneDoc.h"
#include "document/picture/PictureBuffer.h"
#include "document/picture/ops/TextStampSettings.h"
#include "platform/commands/CommandIds.h"
#include "recognition/ui/RecognizeView.h"
#include "base/MessageBoxTypes.h"
#include "views/OrdaneView.h"
#include "views/ViewGeometry.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Neighbouring pixels differ in all three channels, so a result shifted by one pixel is noticed.
// The colours repeat after 256 columns or rows. For example, Pattern(150, 20) is 1050 & 255 = 26,
// 260 & 255 = 4 and 170.
QRgb Pattern(int x, int y) {
    return qRgb((x * 7) & 0xFF, (y * 13) & 0xFF, (x + y) & 0xFF);
}

// A shown view over a real document, with a picture whose colours reveal their origin. The tests
// send events to the viewport and read the result from the document, the fakes or a grab of the
// view.
class OrdaneViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        DocumentServices services;
        services.messageBoxes = &boxes;
        services.dragSource = &drag;
        services.operationUi = &operationUi;
        services.loadString = [](int id) { return QStringLiteral("string %1").arg(id); };
        doc = std::make_unique<COrdaneDoc>(services);
        view = std::make_unique<COrdaneView>(doc.get(), nullptr);
        view->resize(420, 320);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        doc->AttachImageView(view.get());
        doc->SetMainFrame(&frame);
        // Takes the place of the system's drag, which would run an event loop of its own and wait
        // for a drop. It keeps the data and notes textDragActive as it is during the drag, since
        // the flag is cleared again before the press returns.
        view->SetRecognitionDragRunner(
            [this](std::unique_ptr<QMimeData> data, const QPixmap& image) {
                dragged = std::move(data);
                dragImage = image;
                dragActiveDuringDrag = doc->textDragActive;
            });
    }
    // The view is destroyed before the document, so it is detached first.
    void TearDown() override { doc->AttachImageView(nullptr); }

    // A 24-bit picture whose every pixel tells where it came from, shown at zoom 1.
    void ShowPicture(int width, int height) {
        // Rows are stored from the bottom up, hence height - 1 - y; the pattern itself counts y
        // from the top. Tests also call this in the middle of a gesture to replace the picture,
        // and the tool in use is left as it was.
        auto picture = std::make_unique<CPictureBuffer>();
        ASSERT_TRUE(picture->Create(width, height, 24));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture->SetPixelColor(x, height - 1 - y, Pattern(x, y));
        doc->currentPicture = std::move(picture);
        doc->zoom = 1.0f;
        view->Repaint(true);
    }
    // Undoes the flip made in ShowPicture, so tests can give y from the top. A picture must be
    // present.
    QRgb PictureAt(int x, int y) const {
        const CPictureBuffer& p = *doc->currentPicture;
        return p.PixelColor(x, p.Height() - 1 - y);
    }
    QSize PictureSize() const {
        return {doc->currentPicture->Width(), doc->currentPicture->Height()};
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = view->viewport();
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons,
                          modifiers);
        QApplication::sendEvent(target, &event);
    }
    void Press(QPoint at, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, m);
    }
    // A move names no button as its cause, but the left one is reported as held, which tells a
    // drag from plain hovering.
    void Drag(QPoint at, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, m);
    }
    void Release(QPoint at) { Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    // The order in which Qt reports a real double-click: press, release, double-click, release.
    // The first press counts, too: it records the scroll position and may begin or end something
    // in the active tool. Tests that must avoid that send the double-click event alone.
    void DoubleClick(QPoint at) {
        Press(at);
        Release(at);
        Mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        Release(at);
    }
    // Returns whether the view took the wheel.
    bool Wheel(QPoint at, int delta) {
        QWidget* target = view->viewport();
        QWheelEvent event(QPointF(at), target->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // A new event starts out accepted. Ignoring it first means that only a handler that takes
        // the wheel can turn the result to true.
        event.ignore();
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    // Scroll bars clamp values outside their range, so the check makes a test fail here when the
    // picture is too small for the wanted position.
    void Scroll(QPoint to) {
        view->horizontalScrollBar()->setValue(to.x());
        view->verticalScrollBar()->setValue(to.y());
        ASSERT_EQ(view->ScrollOffset(), to);
    }
    void SelectRectangle(QPoint from, QPoint to) {
        Press(from);
        Drag((from + to) / 2);
        Drag(to);
        Release(to);
    }
    void UseTool(int tool) { doc->currentTool = static_cast<unsigned>(tool); }

    CFakeMessageBoxes boxes;
    CFakeDragSource drag;
    CFakeOperationUi operationUi;
    CFakeFrame frame;
    // Declared after the fakes, so that document and view are destroyed before the objects they
    // point to.
    std::unique_ptr<COrdaneDoc> doc;
    std::unique_ptr<COrdaneView> view;
    std::unique_ptr<QMimeData> dragged;
    QPixmap dragImage;
    bool dragActiveDuringDrag = false;
};

TEST_F(OrdaneViewTest, SelectionPastTheRightEdgeCropsToTheEdge) {
    ShowPicture(200, 100);
    UseTool(CommandId::ToolSelect);
    SelectRectangle({300, 80}, {150, 20}); // drawn backwards, past the picture's right edge
    EXPECT_EQ(view->Selection().Rect(), (EdgeRect{150, 20, 300, 80}));
    DoubleClick({170, 50});
    // The right edge 300 is cut to the picture's width 200, which leaves 200 - 150 = 50 columns
    // and 80 - 20 = 60 rows.
    ASSERT_EQ(PictureSize(), QSize(50, 60));
    EXPECT_EQ(frame.panes[3], QStringLiteral("50x60x24")); // the status bar follows the crop
    EXPECT_EQ(PictureAt(0, 0), Pattern(150, 20));
    EXPECT_EQ(PictureAt(49, 59), Pattern(199, 79));
    EXPECT_EQ(doc->undoCount, 1);
    EXPECT_FALSE(view->Selection().HasSelection());
    EXPECT_EQ(doc->currentTool, unsigned(CommandId::ToolSelect)); // the tool stays
}

TEST_F(OrdaneViewTest, CropUsesTheScrollOfTheLastPress) {
    ShowPicture(1000, 800);
    UseTool(CommandId::ToolSelect);
    Scroll({100, 50});
    SelectRectangle({10, 10}, {60, 40});
    // The selection keeps its window position when the picture scrolls on.
    Scroll({300, 200});
    EXPECT_EQ(view->Selection().Rect(), (EdgeRect{10, 10, 60, 40}));
    // A press inside the selection keeps it and records the scroll position that the crop will
    // use.
    Press({30, 20});
    Release({30, 20});
    EXPECT_EQ(view->PressScroll(), QPoint(300, 200));
    Scroll({0, 0}); // a scroll after the press does not count
    // Sent without a press of its own, as that would record the scroll (0, 0) and change what is
    // tested.
    Mouse(QEvent::MouseButtonDblClick, {30, 20}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(PictureSize(), QSize(50, 30));
    // Window position plus the scroll of the press: 10 + 300 = 310 and 10 + 200 = 210.
    EXPECT_EQ(PictureAt(0, 0), Pattern(310, 210));
}

TEST_F(OrdaneViewTest, ShiftLassoMakesAClosedRectangleAndCutsItOut) {
    ShowPicture(200, 100);
    UseTool(CommandId::ToolLasso);
    Press({20, 10}, Qt::ShiftModifier);
    Drag({20, 10}, Qt::ShiftModifier);
    Drag({50, 40}, Qt::ShiftModifier);
    Drag({80, 60}, Qt::ShiftModifier);
    // Four corners and the first one again. The count is the same after several moves, because
    // with Shift each move replaces the rectangle instead of adding points. The release then adds
    // one more closing point.
    ASSERT_EQ(doc->lassoCount, 5);
    EXPECT_EQ(doc->lassoPoints[2], QPoint(80, 60));
    EXPECT_EQ(doc->lassoPoints[4], doc->lassoPoints[0]);
    EXPECT_FALSE(view->LassoAnimating());
    Release({80, 60});
    EXPECT_TRUE(view->LassoAnimating());
    EXPECT_EQ(doc->lassoCount, 6);

    // The outline marches: its pixels are drawn over the picture, and the timer moves them.
    const QImage before = view->viewport()->grab().toImage();
    // White and black dashes alternate along the top edge. The grab comes right after the release,
    // as the expected colours hold for the first phase only.
    EXPECT_EQ(before.pixel(20, 10), qRgb(255, 255, 255));
    EXPECT_EQ(before.pixel(24, 10), qRgb(0, 0, 0));
    // The phase is moved by a timer, so the test lets the event loop run until it changes, for ten
    // seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->AntsPhase() != 0; }, 10000));

    Mouse(QEvent::MouseButtonDblClick, {50, 40}, Qt::LeftButton, Qt::LeftButton);
    Release({50, 40});
    // Both end points belong to the cut-out: 80 - 20 + 1 = 61 and 60 - 10 + 1 = 51. A cropped
    // selection, in contrast, leaves out its right and bottom edge.
    ASSERT_EQ(PictureSize(), QSize(61, 51));
    EXPECT_EQ(frame.panes[3], QStringLiteral("61x51x24")); // the status bar follows the cut-out
    EXPECT_EQ(PictureAt(0, 0), Pattern(20, 10));
    EXPECT_EQ(PictureAt(60, 50), Pattern(80, 60));
    EXPECT_EQ(doc->undoCount, 1);
    EXPECT_EQ(doc->lassoCount, 0);
    EXPECT_FALSE(view->LassoAnimating());
    EXPECT_EQ(doc->currentTool, unsigned(CommandId::ToolLasso));
}

TEST_F(OrdaneViewTest, TwoPointLassoIsNeitherClosedNorCut) {
    ShowPicture(200, 100);
    UseTool(CommandId::ToolLasso);
    Press({10, 10});
    Drag({10, 10});
    Drag({60, 30});
    Release({60, 30});
    // Two points enclose no area, so the release adds no closing point, and the double-click finds
    // nothing to cut.
    EXPECT_EQ(doc->lassoCount, 2);
    EXPECT_FALSE(view->LassoAnimating());
    Mouse(QEvent::MouseButtonDblClick, {60, 30}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(PictureSize(), QSize(200, 100));
    EXPECT_EQ(doc->undoCount, 0);
}

TEST_F(OrdaneViewTest, FreehandLassoStartsAnewAfterThePress) {
    ShowPicture(200, 100);
    UseTool(CommandId::ToolLasso);
    Press({10, 10});
    for (QPoint p : {QPoint(10, 10), QPoint(50, 10), QPoint(50, 50)})
        Drag(p);
    Release({50, 50});
    // Three moves and the closing point. The press itself records nothing, which is why the path
    // repeats the place of the press as its first move.
    EXPECT_EQ(doc->lassoCount, 4);
    // A press stops the marching outline at once; the old points are replaced at the first move,
    // whose point is then the only one.
    Press({5, 5});
    EXPECT_FALSE(view->LassoAnimating());
    EXPECT_EQ(view->AntsPhase(), 0);
    Drag({7, 7});
    EXPECT_EQ(doc->lassoCount, 1);
    Drag({300, 7}); // off the picture: not recorded
    EXPECT_EQ(doc->lassoCount, 1);
}

TEST_F(OrdaneViewTest, WheelKeepsThePicturePointUnderThePointer) {
    ShowPicture(2000, 1500);
    Scroll({500, 400});
    const QPoint pointer{100, 80};
    const QPoint before = ViewGeometry::ClientToImage(pointer, view->ScrollOffset(), doc->zoom);
    EXPECT_TRUE(Wheel(pointer, -120)); // toward the user: zoom in
    EXPECT_FLOAT_EQ(doc->zoom, 1.25f);
    // The point under the pointer is (500 + 100, 400 + 80) = (600, 480). At zoom 1.25 it lies at
    // (750, 600), so the scroll must be (750 - 100, 600 - 80) = (650, 520) to keep it there.
    EXPECT_EQ(view->ScrollOffset(), QPoint(650, 520));
    EXPECT_EQ(ViewGeometry::ClientToImage(pointer, view->ScrollOffset(), doc->zoom), before);
    EXPECT_TRUE(Wheel(pointer, 120)); // and back out
    EXPECT_FLOAT_EQ(doc->zoom, 1.0f);
    EXPECT_EQ(ViewGeometry::ClientToImage(pointer, view->ScrollOffset(), doc->zoom), before);
}

TEST_F(OrdaneViewTest, WheelAwayOutsideALargerPictureDoesNothing) {
    ShowPicture(2000, 100);
    // The picture is only 100 pixels high, so the pointer is below it. The wheel is still
    // accepted, but the zoom does not change.
    EXPECT_TRUE(Wheel({100, 200}, 120));
    EXPECT_FLOAT_EQ(doc->zoom, 1.0f);
}

TEST_F(OrdaneViewTest, HandPansFromThePressScroll) {
    ShowPicture(2000, 1500);
    UseTool(CommandId::ToolHand);
    Scroll({100, 100});
    Press({200, 150});
    Drag({150, 120});
    // The scroll at the press plus the way back to the press point: 100 + 200 - 150 = 150 and 100
    // + 150 - 120 = 130.
    EXPECT_EQ(view->ScrollOffset(), QPoint(150, 130));
    Release({150, 120});
}

TEST_F(OrdaneViewTest, DoubleClickWithoutAToolAsksForLiveMode) {
    DoubleClick({30, 30}); // even without a picture
    EXPECT_EQ(frame.switches, 1);
    ShowPicture(200, 100);
    DoubleClick({30, 30});
    EXPECT_EQ(frame.switches, 2);
    UseTool(CommandId::ToolHand);
    DoubleClick({30, 30});
    EXPECT_EQ(frame.switches, 3);
    // These tools have their own use for a double-click, so the count of requests must stay at 3.
    for (int tool :
         {CommandId::ToolAreaRecognition, CommandId::ToolPlaceText, CommandId::ToolLasso}) {
        UseTool(tool);
        DoubleClick({30, 30});
    }
    EXPECT_EQ(frame.switches, 3);
}

TEST_F(OrdaneViewTest, PresetRegionIsKeptOnlyWhenTheUserSaysYes) {
    ShowPicture(800, 600);
    int stored = 0;
    view->SetPresetRegionStored([&] { ++stored; });
    struct Case {
        int answer;
        bool kept;
    } cases[] = {{MessageBox::IdNo, false}, {MessageBox::IdYes, true}};
    for (const Case& c : cases) {
        doc->presetRegion = QRect();
        UseTool(CommandId::ToolPresetRegion);
        // The first round leaves the view scrolled to (40, 10), and the selection has to start
        // from the same state in both.
        Scroll({0, 0});
        SelectRectangle({20, 30}, {120, 90});
        Scroll({40, 10});
        // The answer is queued before the double-click, which asks the question while the event is
        // being handled.
        boxes.answers = {c.answer};
        boxes.shown.clear();
        const int switches = frame.switches;
        Press({50, 50});
        Release({50, 50});
        Mouse(QEvent::MouseButtonDblClick, {50, 50}, Qt::LeftButton, Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("string 61818"));
        EXPECT_EQ(boxes.shown[0].type, MessageBox::YesNo | MessageBox::IconQuestion);
        // The region is kept in window coordinates as position and size, so (20, 30) to (120, 90)
        // gives a size of 100 x 60. The scroll of the press goes into presetOrigin, whichever
        // answer is given.
        EXPECT_EQ(doc->presetRegion, c.kept ? QRect(20, 30, 100, 60) : QRect()) << c.answer;
        EXPECT_EQ(doc->presetOrigin, QPoint(40, 10));
        EXPECT_EQ(doc->currentTool, 0u);
        EXPECT_FALSE(view->Selection().HasSelection());
        EXPECT_EQ(frame.switches - switches, c.kept ? 1 : 0);
    }
    // Called for the Yes alone.
    EXPECT_EQ(stored, 1);
}

TEST_F(OrdaneViewTest, AreaRecognitionDragsTheTextOut) {
    ShowPicture(400, 300);
    UseTool(CommandId::ToolAreaRecognition);
    SelectRectangle({10, 10}, {110, 60});
    EXPECT_FALSE(dragged);
    // Recognition starts with the press and not with a movement, so the drag has already run when
    // this call returns.
    Press({50, 30}); // inside: recognise and drag
    ASSERT_TRUE(dragged);
    EXPECT_TRUE(dragged->hasFormat(CRecognizeView::RecognizedTextMimeType()));
    EXPECT_TRUE(dragActiveDuringDrag);
    EXPECT_FALSE(dragImage.isNull());
    EXPECT_FALSE(doc->textDragActive);
    Release({50, 30});
    EXPECT_EQ(PictureSize(), QSize(400, 300)); // nothing dropped on the picture

    // Emptied so that a second drag could be told from the first.
    dragged.reset();
    Press({300, 200}); // outside: a new selection instead
    EXPECT_FALSE(dragged);
    EXPECT_FALSE(view->Selection().HasSelection());
}

TEST_F(OrdaneViewTest, MovingWithoutAToolDragsThePicturesFile) {
    ShowPicture(200, 100);
    doc->SetPathName(QStringLiteral("/tmp/photo.jpg"), false);
    Press({20, 20});
    Drag({30, 30});
    ASSERT_EQ(drag.urls.size(), 1);
    EXPECT_EQ(drag.urls[0].toLocalFile(), QStringLiteral("/tmp/photo.jpg"));
    drag.urls.clear();
    // The button is still down from the same press, and a further move must not begin a second
    // drag.
    Drag({40, 40}); // once per press
    EXPECT_TRUE(drag.urls.isEmpty());
    Release({40, 40});
    UseTool(CommandId::ToolHand); // only with no tool at all
    Press({20, 20});
    Drag({30, 30});
    EXPECT_TRUE(drag.urls.isEmpty());
}

TEST_F(OrdaneViewTest, PlacedTextFollowsThePointerDropsAndMovesAgain) {
    ShowPicture(300, 200);
    const QRgb red = qRgb(255, 0, 0);
    // Plays the part of the text dialog and fills in the settings the user would have chosen.
    operationUi.editText = [](TextStampSettings& settings) {
        settings.SetText(QStringLiteral("Hello"));
        settings.textColor = RefFromColor(Qt::red); // text and box alike, so every pixel is known
        settings.opaque = true;
        settings.backColor = RefFromColor(Qt::red);
    };
    doc->OnPlaceText();
    ASSERT_TRUE(view->TextAttached());
    EXPECT_EQ(doc->currentTool, unsigned(CommandId::ToolPlaceText));
    const QSize extent = doc->textDragImage.size();
    ASSERT_FALSE(extent.isEmpty());

    // The text follows the pointer over the picture before anything is drawn into it.
    Mouse(QEvent::MouseMove, {40, 30}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(view->viewport()->grab().toImage().pixel(41, 31), red);
    EXPECT_EQ(PictureAt(41, 31), Pattern(41, 31));

    Press({40, 30});
    Release({40, 30});
    EXPECT_EQ(PictureAt(41, 31), red);
    EXPECT_EQ(doc->undoCount, 1);
    EXPECT_EQ(doc->currentTool, 0u);
    EXPECT_FALSE(view->TextAttached());
    // The sensitive area is the text's box with 5 pixels added on each side: 40 - 5 = 35, 30 - 5 =
    // 25, and 40 + width + 5 on the right.
    EXPECT_EQ(view->PlacedTextRect(),
              (EdgeRect{35, 25, 45 + extent.width(), 35 + extent.height()}));

    // Picked up and dropped elsewhere: only the second copy is in the picture.
    Press({42, 32});
    EXPECT_TRUE(view->TextAttached());
    EXPECT_TRUE(drag.urls.isEmpty()); // a press on the text is no file drag
    Drag({150, 100});
    Release({150, 100});
    // The first copy was taken out again and the picture's own pixels are back, so moving text
    // leaves no trace at the old place.
    EXPECT_EQ(PictureAt(41, 31), Pattern(41, 31));
    EXPECT_EQ(PictureAt(151, 101), red);
    EXPECT_EQ(doc->undoCount, 2);

    // A double-click on the placed text opens its dialog instead of live mode. (The modal
    // dialog swallows the release that ends a real double-click.)
    const std::size_t opened = operationUi.textOpenedWith.size();
    Press({155, 105});
    Release({155, 105});
    Mouse(QEvent::MouseButtonDblClick, {155, 105}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(operationUi.textOpenedWith.size(), opened + 1);
    EXPECT_EQ(frame.switches, 0);
    EXPECT_TRUE(view->TextAttached());
    EXPECT_EQ(doc->currentTool, unsigned(CommandId::ToolPlaceText));
}

TEST_F(OrdaneViewTest, SelectionToolsEndTextPlacementAndAnEmptyTextTurnsTheToolOff) {
    ShowPicture(300, 200);
    operationUi.editText = [](TextStampSettings& settings) {
        settings.SetText(QStringLiteral("Hi"));
    };
    doc->OnPlaceText();
    Press({20, 20});
    Release({20, 20});
    // Dropping the text ends the tool but keeps the placement armed, so that the text can still be
    // picked up. The press with another tool below is what gives it up.
    ASSERT_TRUE(doc->textPlacementArmed);
    UseTool(CommandId::ToolSelect);
    Press({200, 150});
    EXPECT_FALSE(doc->textPlacementArmed);
    EXPECT_TRUE(doc->textDragImage.isNull());
    Release({200, 150});
    UseTool(0);
    // Close to where the text was dropped. While it was armed, this double-click would have opened
    // the dialog instead of asking for live mode.
    DoubleClick({22, 22}); // the old place is no text any more
    EXPECT_EQ(frame.switches, 1);

    operationUi.editText = [](TextStampSettings& settings) { settings.SetText(QString()); };
    doc->OnPlaceText();
    EXPECT_FALSE(view->TextAttached());
    EXPECT_EQ(doc->currentTool, 0u);
}

TEST_F(OrdaneViewTest, NothingHappensWithoutAPicture) {
    // The wheel is not taken, so the event stays free for a parent widget.
    EXPECT_FALSE(Wheel({50, 50}, -120));
    EXPECT_FLOAT_EQ(doc->zoom, 1.0f);
    // The whole gesture for each tool: press, drag, release and double-click. No tool may create a
    // picture, lasso points or an undo step.
    for (int tool : {0, CommandId::ToolSelect, CommandId::ToolHand, CommandId::ToolLasso,
                     CommandId::ToolAreaRecognition}) {
        UseTool(tool);
        SelectRectangle({10, 10}, {60, 60});
        Mouse(QEvent::MouseButtonDblClick, {30, 30}, Qt::LeftButton, Qt::LeftButton);
        Release({30, 30});
        EXPECT_EQ(doc->currentPicture, nullptr);
        EXPECT_EQ(doc->lassoCount, 0);
    }
    EXPECT_TRUE(drag.urls.isEmpty());
    EXPECT_EQ(doc->undoCount, 0);
}

TEST_F(OrdaneViewTest, CropBeginningBeyondThePictureIsSkipped) {
    ShowPicture(100, 80);
    UseTool(CommandId::ToolSelect);
    // The selection starts at x = 150 in a picture 100 pixels wide, so no column is left after
    // cutting it to the picture. The double-click drops the selection without an undo step.
    SelectRectangle({150, 10}, {300, 60});
    DoubleClick({200, 30});
    EXPECT_EQ(PictureSize(), QSize(100, 80));
    EXPECT_EQ(doc->undoCount, 0);
    EXPECT_FALSE(view->Selection().HasSelection());
}

TEST_F(OrdaneViewTest, PictureReplacedWhileAToolIsActive) {
    ShowPicture(400, 300);
    UseTool(CommandId::ToolLasso);
    Press({10, 10});
    for (QPoint p : {QPoint(10, 10), QPoint(300, 10), QPoint(300, 250), QPoint(10, 250)})
        Drag(p);
    Release({10, 250});
    ShowPicture(50, 40); // a smaller picture comes in under the closed outline
    (void)view->viewport()->grab();
    // A press would begin a new lasso and discard the outline, so the double-click is sent alone.
    Mouse(QEvent::MouseButtonDblClick, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    // The outline runs from (10, 10) to (300, 250), and the new picture ends at column 49 and row
    // 39: 49 - 10 + 1 = 40 and 39 - 10 + 1 = 30.
    EXPECT_EQ(PictureSize(), QSize(40, 30)); // the part of the polygon on the new picture

    ShowPicture(400, 300);
    UseTool(CommandId::ToolSelect);
    Press({100, 100});
    Drag({350, 280});
    // The drag goes on over the smaller picture, so the tool may not rely on the size it saw at
    // the press. The finished selection starts at (100, 100), beyond 60 x 50.
    ShowPicture(60, 50); // while the rubber band is still out
    Drag({360, 290});
    Release({360, 290});
    DoubleClick({200, 200});
    EXPECT_EQ(PictureSize(), QSize(60, 50)); // beyond the new picture: skipped
}

TEST_F(OrdaneViewTest, PaintsThePictureButNotWhileAnOperationRuns) {
    ShowPicture(200, 100);
    const QImage shown = view->viewport()->grab().toImage();
    EXPECT_EQ(shown.pixel(7, 5), Pattern(7, 5));
    EXPECT_EQ(shown.pixel(199, 99), Pattern(199, 99));
    const QRgb beside = shown.pixel(300, 200);
    // The point lies outside the picture, where the background has one of two shades.
    EXPECT_TRUE(beside == qRgb(255, 255, 255) || beside == qRgb(191, 191, 191))
        << std::hex << beside;
    // Set by hand, without a worker. While the flag is up, the view must not paint from the
    // picture, as an operation could be changing it.
    doc->workerBusy = true;
    view->Repaint(true);
    const QImage busy = view->viewport()->grab().toImage();
    EXPECT_NE(busy.pixel(7, 5), Pattern(7, 5));
    // Reset so that the document is not torn down in the busy state.
    doc->workerBusy = false;
}

} // namespace

// The view is a widget, and Qt requires a QApplication before the first widget is created.
int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
