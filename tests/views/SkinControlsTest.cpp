// The skinned controls: shaped buttons, the tiled tool band and the state pictures of the toolbar.
#include "platform/resources/ImageStrip.h"
#include "platform/resources/ResourceModule.h"
#include "views/PictureToolBar.h"
#include "views/SkinButton.h"
#include "views/SkinPainting.h"
#include "views/SkinRebar.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Bounding box of the pixels of `image` that differ from `background`.
QRect InkBox(const QImage& image, QRgb background) {
    // Starts null, and uniting with a null rectangle returns the other one, so the first differing
    // pixel sets the box. If nothing differs the result stays empty. The mask leaves alpha out of
    // the comparison.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != (background & 0xffffff))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// A caption-only face: no border colours, so only the text differs from the face colour.
QImage CaptionFace(int borderStyle, bool pressed) {
    // The face and the four border colours are white and the caption black, so InkBox can find the
    // text against a white background.
    SkinFaceRequest request;
    request.size = QSize(120, 60);
    request.shape = QRegion(0, 0, 120, 60);
    request.centre = QPoint(60, 30);
    request.colour = Qt::white;
    request.borderStyle = borderStyle;
    request.pressed = pressed;
    request.caption = "Take";
    request.font = QFont("DejaVu Sans", 12);
    request.system = {Qt::black, Qt::white, Qt::white, Qt::white, Qt::white};
    QImage face = RenderSkinButtonFace(request);
    // Blank the border bands so only the caption is left.
    QPainter painter(&face);
    // Three pixels on each side cover the widest border used here, which is two pixels for style
    // 2, and stay clear of the centred caption.
    painter.fillRect(QRect(0, 0, 120, 3), Qt::white);
    painter.fillRect(QRect(0, 57, 120, 3), Qt::white);
    painter.fillRect(QRect(0, 0, 3, 60), Qt::white);
    painter.fillRect(QRect(117, 0, 3, 60), Qt::white);
    return face;
}

TEST(SkinPainting, PressedCaptionMovesByTheBorderStyle) {
    struct Case {
        int borderStyle;
        int shift;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        const QRect up = InkBox(CaptionFace(c.borderStyle, false), qRgb(255, 255, 255));
        const QRect down = InkBox(CaptionFace(c.borderStyle, true), qRgb(255, 255, 255));
        // Without any ink both boxes would be empty and their difference zero, which would pass
        // for border style 0 without testing anything.
        ASSERT_FALSE(up.isEmpty());
        // Only the corner is compared: pressing moves the caption right and down by the border
        // style, so style 2 moves it by (2, 2).
        EXPECT_EQ(down.topLeft() - up.topLeft(), QPoint(c.shift, c.shift))
            << "border style " << c.borderStyle;
        // The anchor is lowered by half the second argument, 20 + 10 / 2 = 25, and the pressed
        // shift is added on both axes.
        EXPECT_EQ(SkinCaptionAnchor({50, 20}, 10, c.borderStyle, true),
                  QPoint(50 + c.shift, 25 + c.shift));
    }
    // An odd value is halved downwards, 11 / 2 = 5, and an unpressed button gets no shift even
    // with border style 2.
    EXPECT_EQ(SkinCaptionAnchor({50, 20}, 11, 2, false), QPoint(50, 25));
}

TEST(SkinPainting, EdgeBandsAndBorderColours) {
    const QRegion shape(0, 0, 10, 8);
    // A positive offset selects the top row and left column of the shape, a negative one the
    // bottom row and right column. These are the lit and shaded sides of a border.
    EXPECT_EQ(SkinEdgeBand(shape, 1), QRegion(0, 0, 10, 1).united(QRegion(0, 0, 1, 8)));
    EXPECT_EQ(SkinEdgeBand(shape, -1), QRegion(0, 7, 10, 1).united(QRegion(9, 0, 1, 8)));

    SkinFaceRequest request;
    request.size = QSize(10, 8);
    request.shape = shape;
    request.centre = QPoint(5, 4);
    request.colour = QColor(151, 244, 219);
    // The four border greys all differ, so a wrong pixel tells which colour was used in its place.
    request.system = {Qt::black, QColor(255, 255, 255), QColor(200, 200, 200),
                      QColor(128, 128, 128), QColor(40, 40, 40)};
    // Style 1 draws one ring, so its inner pixels keep the face colour; style 2 draws two.
    // Pressing swaps the light and dark partners, 255 with 40 and 200 with 128. For style 2 the
    // outer top thus goes from 200 to 128 and the outer bottom from 40 to 255.
    struct Case {
        int borderStyle;
        bool pressed;
        QRgb outerTopLeft, innerTopLeft, outerBottomRight, innerBottomRight;
    };
    const Case cases[] = {
        {1, false, qRgb(255, 255, 255), qRgb(151, 244, 219), qRgb(40, 40, 40), qRgb(151, 244, 219)},
        {1, true, qRgb(40, 40, 40), qRgb(151, 244, 219), qRgb(255, 255, 255), qRgb(151, 244, 219)},
        {2, false, qRgb(200, 200, 200), qRgb(255, 255, 255), qRgb(40, 40, 40), qRgb(128, 128, 128)},
        {2, true, qRgb(128, 128, 128), qRgb(40, 40, 40), qRgb(255, 255, 255), qRgb(200, 200, 200)},
    };
    for (const Case& c : cases) {
        request.borderStyle = c.borderStyle;
        request.pressed = c.pressed;
        const QImage face = RenderSkinButtonFace(request);
        // Column 4 lies away from the left and right edges, so rows 0 and 1 show the outer and
        // inner top rings, and rows 7 and 6 the bottom ones.
        EXPECT_EQ(face.pixel(4, 0), c.outerTopLeft) << c.borderStyle << c.pressed;
        EXPECT_EQ(face.pixel(4, 1), c.innerTopLeft) << c.borderStyle << c.pressed;
        EXPECT_EQ(face.pixel(4, 7), c.outerBottomRight) << c.borderStyle << c.pressed;
        EXPECT_EQ(face.pixel(4, 6), c.innerBottomRight) << c.borderStyle << c.pressed;
    }
}

TEST(SkinPainting, DisabledCaptionIsEmbossed) {
    SkinFaceRequest request;
    request.size = QSize(120, 60);
    request.shape = QRegion(0, 0, 120, 60);
    request.centre = QPoint(60, 30);
    request.colour = Qt::black;
    request.enabled = false;
    request.caption = "Off";
    request.font = QFont("DejaVu Sans", 14);
    // Each role gets a primary colour of its own: blue for the enabled caption, red for the lit
    // copy and green for the shadow copy. The remaining entries are black like the face and cannot
    // be mistaken for text.
    request.system = {Qt::blue, QColor(255, 0, 0), Qt::black, QColor(0, 255, 0), Qt::black};
    const QImage face = RenderSkinButtonFace(request);
    bool red = false, green = false, blue = false;
    // The scan starts four pixels in, which keeps the border out of the result.
    for (int y = 4; y < 56; ++y)
        for (int x = 4; x < 116; ++x) {
            // The thresholds ask for a nearly pure colour, so blended pixels at the edges of the
            // letters are not counted.
            const QColor p = face.pixelColor(x, y);
            red |= p.red() > 200 && p.green() < 50;
            green |= p.green() > 200 && p.red() < 50;
            blue |= p.blue() > 200 && p.red() < 50 && p.green() < 50;
        }
    EXPECT_TRUE(red);   // the lower, lit copy
    EXPECT_TRUE(green); // the shadow copy on top
    EXPECT_FALSE(blue); // never the enabled caption colour
}

TEST(SkinPainting, WideBandRepeatsTheImage) {
    // A 10 x 6 skin whose columns are numbered by their red value and rows by green.
    QImage skin(10, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            skin.setPixel(x, y, qRgb(x * 20, y * 40, 0));
    // A width of 35 takes three full copies of the 10-pixel skin and half of a fourth, which also
    // tests the cut at the right end.
    QImage band(35, 6, QImage::Format_RGB32);
    band.fill(Qt::blue);
    QPainter painter(&band);
    PaintSkinBand(painter, skin, band.width(), band.height());
    painter.end();
    for (int x = 0; x < 35; ++x) {
        // Column 23, for example, must show skin column 3, a red of 60.
        EXPECT_EQ(qRed(band.pixel(x, 3)), (x % 10) * 20) << x; // side by side from x = 0
        // The body sits one row higher than in the skin, so band row 3 shows skin row 4, a green
        // of 160. A plain copy would give 120. Rows 0, 1 and 5 still match the skin, as the checks
        // below show.
        EXPECT_EQ(qGreen(band.pixel(x, 3)), 4 * 40) << x;      // body taken from row 1 on
        EXPECT_EQ(qGreen(band.pixel(x, 0)), 0) << x;           // top two rows as in the skin
        EXPECT_EQ(qGreen(band.pixel(x, 1)), 40) << x;
        EXPECT_EQ(qGreen(band.pixel(x, 5)), 5 * 40) << x; // bottom row: skin row 5
    }
}

// A round-cornered button as the control panel makes them.
CSkinButton* MakeRoundButton(QWidget& parent, int borderStyle = 0) {
    // The parent widget owns the button and deletes it, so the tests never do.
    auto* button = new CSkinButton(&parent);
    const QRect box(0, 0, 100, 40);
    // For a height of 40 this is 10 + 20 = 30, which makes a corner radius of 15.
    const int e = box.height() / 4 + box.height() / 2;
    QPainterPath path;
    path.addRoundedRect(box, e / 2.0, e / 2.0);
    const QRegion shape(path.toFillPolygon().toPolygon());
    // The position and the id can be read back from the button: the id 32807 becomes the object
    // name "c32807".
    button->Create("Take", 20, 30, shape, 32807, borderStyle, QColor(151, 244, 219),
                   QColor(211, 247, 254), QColor(211, 247, 254),
                   parent.palette().color(QPalette::Button));
    return button;
}

TEST(SkinButton, PressOutsideTheShapeIsIgnored) {
    QWidget parent;
    parent.resize(200, 120);
    CSkinButton* button = MakeRoundButton(parent);
    // The button was created before this call, so it is shown together with its parent. A child
    // added to a visible parent would need its own show().
    parent.show();
    EXPECT_EQ(button->geometry().topLeft(), QPoint(20, 30));
    EXPECT_EQ(button->objectName(), "c32807");
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // The corner's circle has its centre at (15, 15) and radius 15. This point is about 19.8 away
    // from the centre, so it is inside the widget's rectangle but outside the shape.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1)); // the rounded corner
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(clicks.count(), 1);
}

TEST(SkinButton, DoubleClickGivesTwoClicks) {
    QWidget parent;
    parent.resize(200, 120);
    CSkinButton* button = MakeRoundButton(parent);
    parent.show();
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // What the window system delivers for a double-click: press, release, press, double-click,
    // release.
    const QPointF at(50, 20);
    // Sends each event straight to the button and handles it before returning, so the exact
    // sequence is under the test's control. The held argument is the button state after the event,
    // hence none on release.
    auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    // This comes while the preceding press is still unreleased. The two together must lead to one
    // click, not two.
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // One click from the first press and release, one from the press, double-click and release.
    EXPECT_EQ(clicks.count(), 2);
    // Without the second press event (as some systems send it) the double-click still counts.
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    // The double-click has to act as a press by itself, otherwise this release would have nothing
    // to complete and the count would stay at 2.
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 3);
}

TEST(SkinButton, HoverOnlyInsideTheShape) {
    QWidget parent;
    parent.resize(200, 120);
    CSkinButton* button = MakeRoundButton(parent);
    parent.show();
    // No button is held during these moves. QApplication passes such moves on only to widgets with
    // mouse tracking turned on, so hovering depends on the button having it.
    auto move = [&](QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, button->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    };
    move(QPointF(50, 20));
    EXPECT_TRUE(button->IsHover());
    EXPECT_EQ(button->CurrentFace(), CSkinButton::Hover);
    move(QPointF(1, 1)); // inside the box, outside the rounded corner
    EXPECT_FALSE(button->IsHover());
    // Hovers again, so that the leave event has a state to clear.
    move(QPointF(50, 20));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_FALSE(button->IsHover());
    EXPECT_EQ(button->CurrentFace(), CSkinButton::Normal);
    button->setEnabled(false);
    // Disabling alone changes the face, with no further mouse event.
    EXPECT_EQ(button->CurrentFace(), CSkinButton::Disabled);
}

TEST(SkinButton, FacesFromColoursAndSkins) {
    QWidget parent;
    CSkinButton* button = MakeRoundButton(parent);
    // The point lies in the middle of the width but near the top, above the caption centred at row
    // 20, so it shows the plain face.
    EXPECT_EQ(button->FaceImage(CSkinButton::Normal).pixelColor(50, 8), QColor(151, 244, 219));
    EXPECT_EQ(button->FaceImage(CSkinButton::Pressed).pixelColor(50, 8), QColor(211, 247, 254));

    QTemporaryDir dir;
    QImage skin(8, 8, QImage::Format_RGB32);
    skin.fill(QColor(10, 100, 200));
    // A skin that was not written would look like a missing one, and the button would keep its
    // colour.
    ASSERT_TRUE(skin.save(dir.filePath("n.bmp")));
    // Missing faces keep their colour; the read one is stretched over the button.
    button->SetSkinImages(dir.filePath("n.bmp"), dir.filePath("missing.bmp"), {}, {});
    // The skin has a single colour, so stretching 8 x 8 pixels over the button cannot change the
    // value read here.
    EXPECT_EQ(button->FaceImage(CSkinButton::Normal).pixelColor(50, 8), QColor(10, 100, 200));
    EXPECT_EQ(button->FaceImage(CSkinButton::Pressed).pixelColor(50, 8), QColor(211, 247, 254));
}

TEST(SkinRebar, PaintsItsSkinRepeated) {
    QTemporaryDir dir;
    QImage skin(16, 30, QImage::Format_RGB32);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 30; ++y)
            skin.setPixel(x, y, qRgb(x * 15, 90, 30));
    ASSERT_TRUE(skin.save(dir.filePath("band.bmp")));
    CSkinRebar band;
    band.SetSkinImagePath(dir.filePath("band.bmp"));
    band.resize(100, 30);
    // grab() renders the widget into a pixmap, so the band does not have to be on screen.
    const QImage shown = band.grab().toImage();
    // The positions are all 3 past a multiple of 16, for example 83 = 5 * 16 + 3, so each must
    // show skin column 3 with a red of 45.
    for (int x : {3, 19, 35, 83})
        EXPECT_EQ(qRed(shown.pixel(x, 10)), (x % 16) * 15) << x;
}

TEST(PictureToolBar, StateImagesPerButtonAndFirstFailureStops) {
    CResourceModule module;
    // TESSEL_PROGRAM_DIR has to name the directory holding resDll. The strips come from this
    // module, so the test stops if it does not load.
    ASSERT_TRUE(module.Load(qEnvironmentVariable("TESSEL_PROGRAM_DIR") + "/resDll/enResDll.rcc"));
    CPictureToolBar bar(module);
    bar.addAction("a");
    bar.addSeparator();
    bar.addAction("b");
    // After the picture width come the strips for the normal, hot and disabled states, in that
    // order.
    EXPECT_TRUE(bar.SetStateImages(28, 162, 163, 161));
    const QList<QAction*> actions = bar.actions();
    // The separator is also an action, so "b" has index 2 in the list although it is the second
    // button.
    const QIcon second = actions[2]->icon();
    EXPECT_FALSE(second.pixmap(28, QIcon::Normal).isNull());
    // Picture 1 of each strip, not picture 2: separators take no picture.
    for (const auto& [id, mode] :
         {std::pair{162, QIcon::Normal}, {163, QIcon::Active}, {161, QIcon::Disabled}}) {
        // Both sides are converted to one format because QImage's comparison also fails on
        // differing formats.
        const QImage expected =
            CutImageStrip(module.Bitmap(id), 28)[1].convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(
            second.pixmap(expected.size(), mode).toImage().convertToFormat(QImage::Format_ARGB32),
            expected)
            << id;
    }

    // The normal strip is applied before the hot one is looked up, so a failure here still leaves
    // the buttons with pictures.
    EXPECT_FALSE(bar.SetStateImages(28, 162, 9999, 161)); // no such hot strip
    EXPECT_EQ(bar.iconSize().width(), 28);
    EXPECT_FALSE(actions[0]->icon().isNull()); // the normal pictures stay
    // An id of 0 means the state has no strip and is not an error, unlike the unknown id 9999.
    EXPECT_TRUE(bar.SetStateImages(28, 162, 163, 0));
}

} // namespace

int main(int argc, char** argv) {
    // Widgets, pixmaps and fonts need the application object, so it is created before any test
    // runs and lives until they are done.
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
