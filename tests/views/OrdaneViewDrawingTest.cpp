// Drawing on the shown picture with the mouse: strokes land in the picture's pixels, follow
// zoom and scrolling, and keep the view's own tools out of the way while drawing is on.
#include "DocumentFakes.h"

#include "document/doc/OrdaneDoc.h"
#include "document/picture/PictureBuffer.h"
#include "platform/commands/CommandIds.h"
#include "views/DrawingSession.h"
#include "views/OrdaneView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kPath = QStringLiteral("/photos/page.jpg");

// A real document and view with a drawing session attached, and fakes for message boxes, drags and
// the main frame.
class OrdaneViewDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        DocumentServices services;
        services.messageBoxes = &boxes;
        services.dragSource = &drag;
        services.operationUi = &operationUi;
        services.loadString = [](int id) { return QStringLiteral("string %1").arg(id); };
        doc = std::make_unique<COrdaneDoc>(services);
        view = std::make_unique<COrdaneView>(doc.get(), nullptr);
        // Smaller than the 400 x 300 picture, so that there is something to scroll.
        view->resize(320, 240);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        doc->AttachImageView(view.get());
        doc->SetMainFrame(&frame);
        view->SetDrawing(&session);
        auto picture = std::make_unique<CPictureBuffer>();
        ASSERT_TRUE(picture->Create(400, 300, 24));
        // A nearly white picture, on which the red strokes are easy to tell apart.
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                picture->SetPixelColor(x, y, qRgb(250, 250, 250));
        doc->currentPicture = std::move(picture);
        doc->SetPathName(kPath, false);
        doc->zoom = 1.0f;
        view->Repaint(true);
    }
    // The view is declared after the document and so destroyed first; detaching it keeps the
    // document from holding a pointer to a dead view.
    void TearDown() override { doc->AttachImageView(nullptr); }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // A scroll area receives its mouse events through the viewport, so the events go there and
        // not to the view itself.
        QWidget* target = view->viewport();
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Presses at the first point, moves through all of them and releases at the last. The path
    // must not be empty.
    void Stroke(std::initializer_list<QPoint> path) {
        Mouse(QEvent::MouseButtonPress, *path.begin(), Qt::LeftButton, Qt::LeftButton);
        for (const QPoint& at : path)
            Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, *(path.end() - 1), Qt::LeftButton, Qt::NoButton);
    }
    QRgb Shown(QPoint at) { return view->viewport()->grab().toImage().pixel(at); }
    // Limits rather than an exact colour, as antialiasing can mix a stroke with the background.
    static bool Red(QRgb colour) { return qRed(colour) > 180 && qGreen(colour) < 90 && qBlue(colour) < 90; }

    CFakeMessageBoxes boxes;
    CFakeDragSource drag;
    CFakeOperationUi operationUi;
    CFakeFrame frame;
    CDrawingSession session;
    std::unique_ptr<COrdaneDoc> doc;
    std::unique_ptr<COrdaneView> view;
};

TEST_F(OrdaneViewDrawingTest, AStrokeLandsInThePicturesPixelsAndMovesWithThePicture) {
    // At zoom 2 the picture measures 800 x 600 on the screen.
    doc->zoom = 2.0f;
    view->Repaint(true);
    view->horizontalScrollBar()->setValue(50);
    view->verticalScrollBar()->setValue(40);
    ASSERT_EQ(view->ScrollOffset(), QPoint(50, 40));
    session.SetOn(true);
    session.SetKind(StrokeKind::Line);
    Stroke({{100, 100}, {150, 110}, {200, 100}});
    const CDrawing& drawing = session.PictureDrawing(kPath);
    // The ends come from (100 + 50) / 2 = 75, (100 + 40) / 2 = 70 and (200 + 50) / 2 = 125. The
    // middle point of the path is gone, as a line keeps only its two ends.
    ASSERT_EQ(drawing.StrokeCount(), 1);
    // (client + scroll) / zoom.
    EXPECT_EQ(drawing.Strokes().front().points, (std::vector<QPointF>{{75, 70}, {125, 70}}));
    EXPECT_EQ(drawing.Strokes().front().frameSize, QSize(400, 300));
    EXPECT_TRUE(Red(Shown({150, 100})));
    EXPECT_FALSE(Red(Shown({150, 130})));
    // Scrolled down by 30: the line is 30 pixels higher on the screen.
    view->verticalScrollBar()->setValue(70);
    EXPECT_TRUE(Red(Shown({150, 70})));
    EXPECT_FALSE(Red(Shown({150, 100})));
    // Another picture has a drawing of its own; this one comes back with its picture.
    doc->SetPathName(QStringLiteral("/photos/other.jpg"), false);
    view->Repaint(true);
    EXPECT_FALSE(Red(Shown({150, 70})));
    doc->SetPathName(kPath, false);
    view->Repaint(true);
    EXPECT_TRUE(Red(Shown({150, 70})));
}

TEST_F(OrdaneViewDrawingTest, WhileDrawingTheSelectionToolDoesNothingAndAfterwardsWorksAgain) {
    doc->currentTool = unsigned(CommandId::ToolSelect);
    session.SetOn(true);
    // The same path is used twice, once with drawing on and once with it off, so only that state
    // decides between stroke and selection.
    Stroke({{20, 20}, {80, 60}, {120, 90}});
    EXPECT_FALSE(view->Selection().HasSelection());
    EXPECT_EQ(session.PictureDrawing(kPath).StrokeCount(), 1);
    EXPECT_TRUE(Red(Shown({80, 60})));
    session.SetOn(false);
    Stroke({{20, 20}, {80, 60}, {120, 90}});
    EXPECT_TRUE(view->Selection().HasSelection());
    EXPECT_EQ(session.PictureDrawing(kPath).StrokeCount(), 1);
    // Still shown while drawing is off.
    EXPECT_TRUE(Red(Shown({50, 40})) || Red(Shown({51, 40})));
}

TEST_F(OrdaneViewDrawingTest, WithoutAPictureThePointerIsTheViewsOwn) {
    doc->currentPicture.reset();
    view->Repaint(true);
    session.SetOn(true);
    // Drawing is on, yet the view must not pass the press to the session, as there are no picture
    // pixels to map the points to.
    Stroke({{20, 20}, {80, 60}});
    EXPECT_FALSE(session.HasStrokes());
}

} // namespace
