// The drawing on a picture: each kind of stroke as painted, undo and clear, the eraser, a
// drawing of ten thousand strokes, the cached layer against a fresh one, the mapping onto a
// frame, the session's pointer and commands, and its tool bar.
#include "document/picture/PictureBuffer.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "views/Drawing.h"
#include "views/DrawingOnPicture.h"
#include "views/DrawingSession.h"
#include "views/DrawingToolBar.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>

namespace {

// Red is seven times as strong as green and blue, which leaves the hue check in the first test a
// wide margin: 224 against 3 * 32 + 10 = 106.
const QColor kRed(224, 32, 32);

// Fields not named here (text, toFrame, frameSize) keep the defaults of DrawingStroke, so a test
// that needs them sets them on the returned stroke before adding it. The default width of 4
// reaches two pixels to either side of the path, and the probe points in the tests are chosen with
// that in mind.
DrawingStroke Stroke(StrokeKind kind, std::vector<QPointF> points, QColor colour = kRed, qreal width = 4.0) {
    DrawingStroke stroke;
    stroke.kind = kind;
    stroke.points = std::move(points);
    stroke.colour = colour;
    stroke.width = width;
    return stroke;
}

// Paints into a new, fully transparent image, so an alpha of 0 afterwards means that the drawing
// left the pixel alone. Only the image is new: the CDrawing is taken by reference, and whatever it
// kept from earlier paintings takes part. The default transform is the identity, so strokes land
// at their own coordinates.
QImage Painted(CDrawing& drawing, QSize size = QSize(200, 150), const QTransform& toTarget = {}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawing.Paint(painter, size, toTarget);
    return image;
}

// The counterpart of Painted for PaintOnFrame. It takes no transform, because each stroke carries
// its own mapping in toFrame and frameSize.
QImage OnFrame(CDrawing& drawing, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawing.PaintOnFrame(painter, size);
    return image;
}

int Alpha(const QImage& image, QPoint at) { return qAlpha(image.pixel(at)); }

// The edges are inclusive, as QRect::bottom() is top + height - 1: QRect(0, 0, 200, 38) covers
// rows 0 to 37. The area must lie inside the image, since QImage::pixel gives no usable value
// outside it. Even the faintest antialiased pixel counts as ink.
int InkedPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

// One row of the table below: a stroke, one pixel on it, one beside it, and the band of opacity
// expected on the first.
struct KindCase {
    const char* name;
    StrokeKind kind;
    std::vector<QPointF> points;
    QString text;
    QPoint inked;    // a pixel the stroke must cover
    QPoint bare;     // a pixel it must leave alone
    int minAlpha;    // how opaque the covered pixel is at least
    int maxAlpha;
};

TEST(DrawingTest, EachKindPaintsWhereItWasDrawnAndNowhereElse) {
    // The probes follow from the geometry. (100, 70) is the middle of the line from (20, 20) to
    // (180, 120), and (40, 75) is the ellipse's leftmost point, its centre (100, 75) less the
    // radius 60. The arrow's probe is four pixels above the shaft's centre, where a shaft of width
    // 4 cannot reach, so only the head can cover it. The highlighter has a low band of 60 to 140
    // because the picture must stay visible through it.
    const std::vector<KindCase> cases = {
        {"pen", StrokeKind::Pen, {{20, 20}, {100, 20}, {100, 100}}, {}, {60, 20}, {60, 60}, 250, 255},
        {"highlighter", StrokeKind::Highlighter, {{20, 50}, {180, 50}}, {}, {100, 50}, {100, 100}, 60, 140},
        {"line", StrokeKind::Line, {{20, 20}, {180, 120}}, {}, {100, 70}, {100, 20}, 250, 255},
        // The head spreads beside the shaft's end; the shaft itself is narrow.
        {"arrow", StrokeKind::Arrow, {{20, 75}, {180, 75}}, {}, {171, 71}, {100, 70}, 200, 255},
        {"rectangle", StrokeKind::Rectangle, {{40, 30}, {160, 120}}, {}, {100, 30}, {100, 75}, 250, 255},
        {"ellipse", StrokeKind::Ellipse, {{40, 30}, {160, 120}}, {}, {40, 75}, {43, 33}, 250, 255},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawing for each row, so ink of one kind cannot satisfy or spoil the probes of the
        // next.
        CDrawing drawing;
        drawing.Add(Stroke(c.kind, c.points));
        const QImage image = Painted(drawing);
        EXPECT_GE(Alpha(image, c.inked), c.minAlpha);
        EXPECT_LE(Alpha(image, c.inked), c.maxAlpha);
        // Exactly 0, so even an antialiased fringe at this pixel fails the test.
        EXPECT_EQ(Alpha(image, c.bare), 0);
        // The colour is the stroke's (premultiplied: compare the hue, not the level).
        const QColor seen = QColor::fromRgba(image.pixel(c.inked));
        // Premultiplying scales all channels by the same alpha, so the ratio between them survives
        // in a translucent stroke while their level drops. The added 10 makes a blank pixel fail,
        // as 0 > 10 is false.
        EXPECT_GT(seen.red(), 3 * seen.green() + 10);
        EXPECT_GT(seen.red(), 3 * seen.blue() + 10);
    }
    // An ellipse leaves its middle and its box's corners alone; a rectangle's outline does not fill.
    CDrawing ellipse;
    ellipse.Add(Stroke(StrokeKind::Ellipse, {{40, 30}, {160, 120}}));
    const QImage round = Painted(ellipse);
    EXPECT_GT(Alpha(round, {100, 30}), 200);
    EXPECT_EQ(Alpha(round, {100, 75}), 0);
}

TEST(DrawingTest, TextIsWrittenBelowAndRightOfWhereItWasPlaced) {
    CDrawing drawing;
    DrawingStroke text = Stroke(StrokeKind::Text, {{50, 40}});
    // H is made of straight stems without a descender, so each line's ink stays in its own box.
    text.text = QStringLiteral("HH\nHH");
    drawing.Add(text);
    const QImage image = Painted(drawing);
    // Two lines of bold letters of 28 pixels: ink in both lines' boxes, none above or left.
    EXPECT_GT(InkedPixels(image, QRect(50, 40, 40, 30)), 100);
    // This box starts 35 pixels below the point of placement, so ink in it shows that the line
    // feed began a second line.
    EXPECT_GT(InkedPixels(image, QRect(50, 75, 40, 30)), 100);
    // The two empty areas end two pixels short of the placement point, at row 37 and column 47
    // against (50, 40), which leaves room for an antialiased edge.
    EXPECT_EQ(InkedPixels(image, QRect(0, 0, 200, 38)), 0);
    EXPECT_EQ(InkedPixels(image, QRect(0, 0, 48, 150)), 0);
    // A text stroke without text is no stroke.
    CDrawing empty;
    // Goes through Begin and Finish, as a pointer would, because a stroke that shows nothing is
    // dropped when it is finished.
    empty.Begin(Stroke(StrokeKind::Text, {{50, 40}}));
    empty.Finish();
    EXPECT_EQ(empty.StrokeCount(), 0);
}

TEST(DrawingTest, TheEraserTakesAwayOnlyWhatItCrossesAndComesBackWithUndo) {
    CDrawing drawing;
    drawing.Add(Stroke(StrokeKind::Pen, {{20, 50}, {180, 50}}));
    // The eraser runs down x = 100 and crosses the pen at (100, 50). Both have the nominal width
    // 4, so an eraser painted no broader than that would end at x = 102 and leave the probe at 105
    // inked.
    drawing.Add(Stroke(StrokeKind::Eraser, {{100, 10}, {100, 90}}));
    QImage image = Painted(drawing);
    EXPECT_EQ(Alpha(image, {100, 50}), 0);
    EXPECT_EQ(Alpha(image, {105, 50}), 0); // the eraser is broader than the pen
    EXPECT_GT(Alpha(image, {60, 50}), 250);
    EXPECT_GT(Alpha(image, {140, 50}), 250);
    // The eraser erases the drawing only, never what lies under it on a frame.
    QImage frame(200, 150, QImage::Format_RGB32);
    frame.fill(Qt::white);
    {
        // The block ends the painter before the frame's pixels are read.
        QPainter painter(&frame);
        drawing.PaintOnFrame(painter, frame.size());
    }
    EXPECT_EQ(frame.pixel(100, 50), qRgb(255, 255, 255));
    EXPECT_EQ(frame.pixel(100, 20), qRgb(255, 255, 255));
    // An eraser is a stroke like the others and one undo step. The drawing was already painted
    // with the gap, so the undo must also reach what was kept from that painting, or the gap would
    // still show.
    ASSERT_TRUE(drawing.Undo());
    image = Painted(drawing);
    EXPECT_GT(Alpha(image, {100, 50}), 250);
}

TEST(DrawingTest, AnEraserBeingDrawnShowsWhatItWillLeave) {
    CDrawing drawing;
    drawing.Add(Stroke(StrokeKind::Pen, {{20, 50}, {180, 50}}));
    // The eraser stays unfinished until Finish below. While it is being drawn it already affects
    // the painting, but it is not counted among the strokes.
    drawing.Begin(Stroke(StrokeKind::Eraser, {{100, 10}}));
    drawing.Extend({100, 90});
    // Opaque white again: the unfinished eraser has to take away the pen's ink and still leave the
    // white beneath it.
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawing.Paint(painter, image.size());
    }
    EXPECT_EQ(image.pixel(100, 50), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(60, 50), qRgb(255, 255, 255));
    EXPECT_EQ(drawing.StrokeCount(), 1);
    drawing.Finish();
    EXPECT_EQ(drawing.StrokeCount(), 2);
}

TEST(DrawingTest, UndoTakesBackStrokesOneByOneAndAClearAsOneStep) {
    CDrawing drawing;
    EXPECT_FALSE(drawing.CanUndo());
    EXPECT_FALSE(drawing.Undo());
    // Three lines at x = 10, 20 and 30. The x of a line's first point tells later which strokes
    // are left.
    for (int i = 0; i < 3; ++i)
        drawing.Add(Stroke(StrokeKind::Line, {{10.0 + 10 * i, 10}, {10.0 + 10 * i, 100}}));
    // Only a change of the revision is checked, not its direction, so callers can compare
    // revisions for equality but should not rely on this test for an order.
    const std::uint64_t before = drawing.Revision();
    ASSERT_TRUE(drawing.Undo());
    EXPECT_NE(drawing.Revision(), before);
    ASSERT_EQ(drawing.StrokeCount(), 2);
    // The steps from here: the clear removes two strokes at once, one undo brings both back, two
    // more undo the adds that are left, and the next one has nothing to do and returns false.
    drawing.Clear();
    EXPECT_TRUE(drawing.IsEmpty());
    // QImage's comparison covers size and pixels, so the expected image has to match the size and
    // format that Painted uses.
    EXPECT_EQ(Painted(drawing), [] {
        QImage empty(200, 150, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }());
    ASSERT_TRUE(drawing.Undo()); // the clear
    ASSERT_EQ(drawing.StrokeCount(), 2);
    // The second line started at x = 20, so the restored strokes are in their old order.
    EXPECT_EQ(drawing.Strokes()[1].points.front(), QPointF(20, 10));
    ASSERT_TRUE(drawing.Undo());
    ASSERT_TRUE(drawing.Undo());
    EXPECT_TRUE(drawing.IsEmpty());
    EXPECT_FALSE(drawing.Undo());
    // A shape of a single point shows nothing and is not kept.
    drawing.Begin(Stroke(StrokeKind::Rectangle, {{5, 5}}));
    drawing.Finish();
    EXPECT_FALSE(drawing.CanUndo());
}

TEST(DrawingTest, TheKeptLayerShowsWhatAFreshPaintingWouldAfterEveryChange) {
    // Painted after each change, so that its layer is carried on from one state to the next. The
    // expected images come from drawings painted for the first time in the state compared.
    CDrawing kept;
    // The order matters: the eraser at x = 40 crosses the pen and the highlighter, which come
    // before it, and the later strokes must be added on top of a layer that already has gaps.
    const std::vector<DrawingStroke> strokes = {
        Stroke(StrokeKind::Pen, {{10, 10}, {60, 30}, {120, 20}}),
        Stroke(StrokeKind::Highlighter, {{10, 80}, {190, 80}}, QColor(255, 212, 0)),
        Stroke(StrokeKind::Eraser, {{40, 0}, {40, 149}}),
        Stroke(StrokeKind::Ellipse, {{100, 60}, {180, 140}}, QColor(31, 95, 224), 8.0),
        Stroke(StrokeKind::Arrow, {{180, 10}, {120, 60}}),
    };
    // Builds a new drawing and paints it once with all the given strokes, so nothing kept from an
    // earlier state can be in the result.
    const auto fresh = [](const std::vector<DrawingStroke>& some) {
        CDrawing drawing;
        for (const DrawingStroke& s : some)
            drawing.Add(s);
        return Painted(drawing);
    };
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        kept.Add(strokes[i]);
        // Compares with the first i + 1 strokes; at i = 2 these are the pen, the highlighter and
        // the eraser. The images must agree pixel for pixel, antialiased edges included.
        EXPECT_EQ(Painted(kept), fresh({strokes.begin(), strokes.begin() + std::ptrdiff_t(i + 1)})) << i;
    }
    // Takes back the arrow. A layer that could only grow would still show it.
    kept.Undo();
    EXPECT_EQ(Painted(kept), fresh({strokes.begin(), strokes.end() - 1}));
    // Another mapping (the picture scrolled and zoomed) paints the same strokes anew.
    const QTransform zoomed = QTransform::fromScale(2, 2) * QTransform::fromTranslate(-50, -20);
    CDrawing again;
    // Stops before the last stroke, since the undo above removed the arrow from the kept drawing.
    for (std::size_t i = 0; i + 1 < strokes.size(); ++i)
        again.Add(strokes[i]);
    EXPECT_EQ(Painted(kept, QSize(200, 150), zoomed), Painted(again, QSize(200, 150), zoomed));
}

TEST(DrawingTest, TenThousandStrokesPaintUndoAndClear) {
    CDrawing drawing;
    // A fixed seed, so that repeated runs of a build draw the same strokes and a failure can be
    // repeated.
    std::mt19937 random(29);
    std::uniform_real_distribution<qreal> x(0, 640), y(0, 480);
    constexpr int kStrokes = 10000;
    // One stroke short of the total, as the green rectangle below is the last one.
    for (int i = 0; i < kStrokes - 1; ++i)
        drawing.Add(Stroke(StrokeKind::Pen, {{x(random), y(random)}, {x(random), y(random)}},
                           CDrawingSession::Colour(i % CDrawingSession::kColourCount), 2.0));
    // The last one in a corner of its own, left free by the others only by being on top.
    drawing.Add(Stroke(StrokeKind::Rectangle, {{600, 440}, {630, 470}}, QColor(0, 255, 0), 8.0));
    ASSERT_EQ(drawing.StrokeCount(), kStrokes);
    const QImage all = Painted(drawing, QSize(640, 480));
    EXPECT_EQ(all.pixel(600, 455), qRgb(0, 255, 0));
    drawing.Clear();
    EXPECT_TRUE(drawing.IsEmpty());
    EXPECT_EQ(InkedPixels(Painted(drawing, QSize(640, 480)), QRect(0, 0, 640, 480)), 0);
    ASSERT_TRUE(drawing.Undo());
    EXPECT_EQ(drawing.StrokeCount(), kStrokes);
    // Thousands of the strokes overlap, so an equal image means that undoing the clear restored
    // their order as well as their number.
    EXPECT_EQ(Painted(drawing, QSize(640, 480)), all);
    // The clear has been undone, so this step takes back the last stroke added, the green
    // rectangle.
    ASSERT_TRUE(drawing.Undo());
    EXPECT_NE(Painted(drawing, QSize(640, 480)).pixel(600, 455), qRgb(0, 255, 0));
    // Onto a camera-sized frame too.
    const QImage frame = OnFrame(drawing, QSize(2592, 1944));
    EXPECT_GT(InkedPixels(frame, QRect(0, 0, 640, 480)), 1000);
}

TEST(DrawingTest, OnAFrameEachStrokeLiesWhereItLayOnTheFrameWhenDrawn) {
    // The pane showed the frame's area from (40, 80) at a quarter of its size when the first
    // stroke was drawn; the second was drawn after zooming in, on another part.
    CDrawing drawing;
    DrawingStroke first = Stroke(StrokeKind::Line, {{30, 40}, {60, 40}});
    // Translation first, then scale: a pane point (x, y) goes to ((x + 10) * 4, (y + 20) * 4). The
    // pane's origin gives (40, 80), and the line's ends (30, 40) and (60, 40) give (160, 240) and
    // (280, 240).
    first.toFrame = QTransform::fromTranslate(10, 20) * QTransform::fromScale(4, 4);
    first.frameSize = QSize(400, 300);
    DrawingStroke second = Stroke(StrokeKind::Line, {{10, 10}, {10, 50}}, QColor(0, 0, 255));
    // Moves without scaling: the line from (10, 10) to (10, 50) becomes (160, 110) to (160, 150)
    // on the frame.
    second.toFrame = QTransform::fromTranslate(150, 100);
    second.frameSize = QSize(400, 300);
    drawing.Add(first);
    drawing.Add(second);
    // On the pane it stays where it was drawn.
    const QImage pane = Painted(drawing, QSize(100, 75));
    EXPECT_GT(Alpha(pane, {45, 40}), 250);
    // On the frame: (30..60, 40) becomes (160..280, 240), four times as broad.
    const QImage frame = OnFrame(drawing, QSize(400, 300));
    // The middle of the line. Its width of 4 becomes 16 and reaches from row 232 to 248, so row
    // 246 is still inked and row 252 is bare.
    EXPECT_GT(Alpha(frame, {220, 240}), 250);
    EXPECT_GT(Alpha(frame, {220, 246}), 250);
    EXPECT_EQ(Alpha(frame, {220, 252}), 0);
    // The pane position must be empty on the frame, or the stroke was painted without its mapping.
    EXPECT_EQ(Alpha(frame, {45, 40}), 0);
    EXPECT_EQ(QColor::fromRgba(frame.pixel(160, 130)).blue(), 255);
    // A frame of half the size gets the same places, scaled.
    const QImage half = OnFrame(drawing, QSize(200, 150));
    // The strokes were recorded for 400 x 300, so a frame of 200 x 150 halves positions and
    // widths: (220, 240) becomes (110, 120), the line ends at row 124 instead of 248, and (160,
    // 130) becomes (80, 65).
    EXPECT_GT(Alpha(half, {110, 120}), 250);
    EXPECT_EQ(Alpha(half, {110, 128}), 0);
    EXPECT_EQ(QColor::fromRgba(half.pixel(80, 65)).blue(), 255);
}

TEST(DrawingTest, ACameraFrameGetsTheDrawingTheRightWayUp) {
    CDrawing drawing;
    DrawingStroke stroke = Stroke(StrokeKind::Rectangle, {{10, 10}, {30, 20}}, QColor(0, 255, 0), 2.0);
    // Equal to the frame's size, so no scaling enters and the rows can be compared directly.
    stroke.frameSize = QSize(64, 48);
    drawing.Add(stroke);
    CPictureBuffer frame;
    ASSERT_TRUE(frame.Create(64, 48, 24));
    // An even grey over the whole frame, so a pixel of another colour was put there by the
    // drawing.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            frame.SetPixelColor(x, y, qRgb(200, 200, 200));
    ASSERT_TRUE(PaintDrawingOnPicture(drawing, frame));
    // Row 10 from the top is stored row 37 from the bottom.
    EXPECT_EQ(frame.PixelColor(20, 48 - 1 - 10), qRgb(0, 255, 0));
    // Stored row 10 is row 37 from the top, below the rectangle. It would be green if the drawing
    // went in upside down.
    EXPECT_EQ(frame.PixelColor(20, 10), qRgb(200, 200, 200));
    EXPECT_EQ(frame.PixelColor(20, 48 - 1 - 15), qRgb(200, 200, 200)); // inside the outline
    CPictureBuffer grey;
    // A picture of 8 bits per pixel is refused, and the caller learns it from the return value.
    ASSERT_TRUE(grey.Create(8, 8, 8));
    EXPECT_FALSE(PaintDrawingOnPicture(drawing, grey));
}

// A session whose visible surface is switched by liveShows. The chooser reads the flag at each
// call, so a test can flip it in the middle and the next command goes to the other drawing.
struct DrawingSessionTest : ::testing::Test {
    CDrawingSession session;
    bool liveShows = true;
    void SetUp() override {
        session.SetSurfaceChooser([this] {
            CDrawingSession::Surface surface;
            surface.live = liveShows;
            if (!liveShows)
                surface.picture = QStringLiteral("/photos/page.jpg");
            return surface;
        });
    }
    CDrawing& Live() { return session.LiveDrawing(); }
    // Runs the session's update rule on the given object and returns the same object, so that its
    // state can be checked in one expression.
    CCmdUI& Update(CCmdUI& ui) {
        session.CommandTarget()->RunUpdateRule(ui);
        return ui;
    }
};

TEST_F(DrawingSessionTest, ThePointerDrawsOnlyWhileDrawingIsOnWithTheChosenToolColourAndWidth) {
    // While drawing is off, Press returns false and begins no stroke; this is how a view learns
    // that the pointer is still its own.
    EXPECT_FALSE(session.Press(Live(), {10, 10}, {}, {}));
    EXPECT_TRUE(Live().IsEmpty());
    session.SetOn(true);
    session.SetKind(StrokeKind::Arrow);
    session.SetColour(1);
    session.SetWidth(2);
    const QTransform toFrame = QTransform::fromScale(3, 3);
    ASSERT_TRUE(session.Press(Live(), {10, 10}, toFrame, QSize(900, 600)));
    EXPECT_TRUE(session.Move(Live(), {40, 20}));
    EXPECT_TRUE(session.Move(Live(), {50, 30}));
    EXPECT_TRUE(session.Release(Live(), {60, 40}));
    ASSERT_EQ(Live().StrokeCount(), 1);
    const DrawingStroke& stroke = Live().Strokes().front();
    EXPECT_EQ(stroke.kind, StrokeKind::Arrow);
    EXPECT_EQ(stroke.colour, CDrawingSession::Colour(1));
    EXPECT_EQ(stroke.width, CDrawingSession::Width(2));
    // A shape is described by two points: the moves to (40, 20) and (50, 30) only replaced its
    // end, and the release set it to (60, 40).
    EXPECT_EQ(stroke.points, (std::vector<QPointF>{{10, 10}, {60, 40}}));
    EXPECT_EQ(stroke.toFrame, toFrame);
    EXPECT_EQ(stroke.frameSize, QSize(900, 600));
    // A press whose release never came: the next press finishes it first.
    session.SetKind(StrokeKind::Pen);
    session.Press(Live(), {0, 0}, {}, {});
    session.Move(Live(), {5, 5});
    session.Press(Live(), {50, 50}, {}, {});
    EXPECT_EQ(Live().StrokeCount(), 2);
    // Finishes the stroke of the second press. It has the single point (50, 50) and is kept, since
    // a pen can leave a dot, while a rectangle of one point is dropped.
    session.FinishStrokes();
    EXPECT_EQ(Live().StrokeCount(), 3);
}

TEST_F(DrawingSessionTest, TheTextToolPlacesWhatThePromptGives) {
    QString answer = QStringLiteral("Look here");
    // The prompt captures the answer by reference, so the test can change what the next prompt
    // returns.
    session.SetTextPrompt([&answer] { return answer; });
    session.SetOn(true);
    session.SetKind(StrokeKind::Text);
    session.Press(Live(), {20, 30}, {}, {});
    session.Release(Live(), {20, 30});
    ASSERT_EQ(Live().StrokeCount(), 1);
    EXPECT_EQ(Live().Strokes().front().text, answer);
    EXPECT_EQ(Live().Strokes().front().points.front(), QPointF(20, 30));
    answer.clear(); // cancelled
    // An empty answer means that no text was given, and the press leaves nothing behind.
    session.Press(Live(), {60, 30}, {}, {});
    EXPECT_EQ(Live().StrokeCount(), 1);
}

TEST_F(DrawingSessionTest, CommandsWorkOnTheDrawingOfTheSurfaceThatShows) {
    using namespace CommandId;
    // A tool, colour or width chosen means drawing with it.
    ASSERT_TRUE(session.Execute(DrawToolFirst + int(StrokeKind::Ellipse)));
    EXPECT_TRUE(session.IsOn());
    EXPECT_EQ(session.Kind(), StrokeKind::Ellipse);
    CCmdUI ellipse(DrawToolFirst + int(StrokeKind::Ellipse));
    EXPECT_TRUE(Update(ellipse).IsChecked());
    CCmdUI pen(DrawToolFirst);
    EXPECT_FALSE(Update(pen).IsChecked());
    session.Execute(DrawColourFirst + 3);
    EXPECT_EQ(session.ColourIndex(), 3);
    session.Execute(DrawWidthFirst);
    EXPECT_EQ(session.WidthIndex(), 0);

    session.Press(Live(), {10, 10}, {}, {});
    session.Release(Live(), {50, 50});
    liveShows = false;
    // The path has to be the one the chooser gives, as it is the key by which the commands find
    // this drawing.
    CDrawing& picture = session.PictureDrawing(QStringLiteral("/photos/page.jpg"));
    session.Press(picture, {1, 1}, {}, {});
    session.Release(picture, {9, 9});
    session.Press(picture, {2, 2}, {}, {});
    session.Release(picture, {8, 8});
    // Takes the second stroke from the photograph only; the live drawing keeps its own, for each
    // drawing has its own undo steps.
    ASSERT_TRUE(session.Execute(DrawUndoStroke));
    EXPECT_EQ(picture.StrokeCount(), 1);
    EXPECT_EQ(Live().StrokeCount(), 1);
    session.Execute(DrawClear);
    EXPECT_TRUE(picture.IsEmpty());
    CCmdUI clear(DrawClear);
    EXPECT_FALSE(Update(clear).IsEnabled());
    CCmdUI undo(DrawUndoStroke);
    EXPECT_TRUE(Update(undo).IsEnabled()); // the clear can be undone
    EXPECT_TRUE(session.HasStrokes());     // the live drawing still has its stroke
    liveShows = true;
    // HasStrokes looks at the strokes that exist now, so a clear that could still be undone does
    // not count.
    session.Execute(DrawClear);
    EXPECT_FALSE(session.HasStrokes());

    // The photograph option goes through the setting.
    bool stored = false;
    session.SetInPhotographsSetting([&stored] { return stored; }, [&stored](bool on) { stored = on; });
    session.Execute(DrawInPhotographs);
    EXPECT_TRUE(stored);
    EXPECT_TRUE(session.InPhotographs());
    CCmdUI option(DrawInPhotographs);
    EXPECT_TRUE(Update(option).IsChecked());
    // This command toggles: drawing was on since the first tool was chosen, so it goes off.
    session.Execute(DrawOnPicture);
    EXPECT_FALSE(session.IsOn());
}

TEST_F(DrawingSessionTest, TheToolBarCarriesEveryCommandWithItsTipAndFollowsTheSession) {
    // The loaded string has two parts: the text before the line feed becomes the status tip, the
    // text after it the tool tip.
    CDrawingToolBar bar(session, [](int id) { return QStringLiteral("status %1\ntip %1").arg(id); });
    // Walks the ids one by one, so they must be contiguous: an id in this range without a button
    // fails the test.
    for (int id = CommandId::DrawToolFirst; id <= CommandId::DrawWidthLast; ++id) {
        SCOPED_TRACE(id);
        QAction* action = bar.Action(id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->toolTip(), QStringLiteral("tip %1").arg(id));
        EXPECT_EQ(action->statusTip(), QStringLiteral("status %1").arg(id));
        EXPECT_FALSE(action->icon().isNull());
    }
    EXPECT_EQ(bar.Action(CommandId::DrawOnPicture), nullptr); // the main toolbar has that one
    EXPECT_TRUE(bar.isHidden());
    // Choosing a tool turns drawing on, and that is what shows the bar.
    session.Execute(CommandId::DrawToolFirst + int(StrokeKind::Highlighter));
    EXPECT_FALSE(bar.isHidden());
    EXPECT_TRUE(bar.Action(CommandId::DrawToolFirst + int(StrokeKind::Highlighter))->isChecked());
    EXPECT_FALSE(bar.Action(CommandId::DrawToolFirst)->isChecked());
    EXPECT_FALSE(bar.Action(CommandId::DrawUndoStroke)->isEnabled());
    session.Press(Live(), {1, 1}, {}, {});
    session.Release(Live(), {30, 30});
    // No call updates the bar in between, so it must have learnt of the new stroke from the
    // session.
    EXPECT_TRUE(bar.Action(CommandId::DrawUndoStroke)->isEnabled());
    session.SetOn(false);
    EXPECT_TRUE(bar.isHidden());
}

} // namespace

// The tests paint text and create widgets, for which Qt needs a QApplication that lives until the
// last test has ended.
int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
