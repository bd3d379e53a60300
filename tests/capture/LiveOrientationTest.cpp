/*
 * Checks that a live picture turned by quarters and mirrored is the same however it is reached: by
 * turning the pixels, by mapping single points, by stretching straight from the frame, or by the
 * user's commands one after another. The plain route, a turned copy, serves as the reference for
 * the quicker ones. An orientation must also survive being written as text and kept per camera in
 * a profile file. The last part freezes one frame from a camera whose shade changes with each
 * read, so the shade of a photograph tells which frame it came from.
 */
#include "capture/BmpFrameFile.h"
#include "capture/CameraOrientationStore.h"
#include "capture/LiveFrameScaler.h"
#include "capture/LiveFreeze.h"
#include "capture/LiveOrientation.h"
#include "capture/LiveFrame.h"
#include "capture/OrientedFrameScaler.h"
#include "document/PictureTypes.h"
#include "document/picture/PictureBuffer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Four quarter turns, each plain and mirrored, give eight orientations. The identity is among
// them, so the loops below also cover the case where nothing may change.
std::vector<LiveOrientation> EveryOrientation() {
    std::vector<LiveOrientation> all;
    for (int turns = 0; turns < 4; ++turns)
        for (bool mirrored : {false, true})
            all.push_back({turns, mirrored});
    return all;
}

// Every pixel a colour of its own, so any misplaced pixel shows.
CPictureBuffer Numbered(int width, int height) {
    CPictureBuffer picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    // Red and green alone tell the pixels apart: 7 and 11 are odd, so their multiples modulo 256
    // do not repeat within 256 columns or rows. Here y counts from the top, while the picture
    // counts its rows from the bottom, hence the flip.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixelColor(x, height - 1 - y, qRgb(x * 7 % 256, y * 11 % 256, (x + y * width) % 256));
    return picture;
}

// Points given by the orientation count y from the top, PixelColor from the bottom: in a picture 4
// high, y = 0 reads row 3.
QRgb TopDown(const CPictureBuffer& picture, int x, int y) { return picture.PixelColor(x, picture.Height() - 1 - y); }

std::string Name(const LiveOrientation& o) { return o.ToText().toStdString(); }

} // namespace

TEST(LiveOrientation, TurnedPictureShowsTheFramePixelThatToFrameNames) {
    const CPictureBuffer frame = Numbered(7, 4);
    for (const LiveOrientation& o : EveryOrientation()) {
        CPictureBuffer turned = frame;
        // Apply reports whether it changed the picture, so only the identity returns false.
        EXPECT_EQ(o.Apply(turned), !o.IsIdentity()) << Name(o);
        const QSize shown = o.Shown(QSize(7, 4));
        ASSERT_EQ(QSize(turned.Width(), turned.Height()), shown) << Name(o);
        for (int v = 0; v < shown.height(); ++v)
            for (int u = 0; u < shown.width(); ++u) {
                const QPoint at = o.ToFrame(QPoint(u, v), QSize(7, 4));
                ASSERT_EQ(TopDown(turned, u, v), TopDown(frame, at.x(), at.y())) << Name(o) << " at " << u << "," << v;
                // A frame point maps back onto the centre of the same shown pixel.
                const QPointF centre = o.ToShown(QPointF(at) + QPointF(0.5, 0.5), QSize(7, 4));
                // The centre is compared because a corner would not stay with its pixel: mirroring
                // a width of 7 takes 0.5 to 6.5, the centre of pixel 6, but takes 0 to 7, past the
                // last pixel.
                EXPECT_DOUBLE_EQ(centre.x(), u + 0.5) << Name(o);
                EXPECT_DOUBLE_EQ(centre.y(), v + 0.5) << Name(o);
            }
    }
}

TEST(LiveOrientation, CommandsTurnAndMirrorThePictureAsTheUserSeesIt) {
    const CPictureBuffer frame = Numbered(5, 3);
    for (const LiveOrientation& o : EveryOrientation()) {
        CPictureBuffer seen = frame;
        o.Apply(seen);
        struct Step {
            LiveOrientation next;
            bool (CPictureBuffer::*onScreen)();
        };
        for (const Step& step : {Step{o.TurnedRight(), &CPictureBuffer::RotateRight},
                                 Step{o.TurnedLeft(), &CPictureBuffer::RotateLeft},
                                 Step{o.Mirrored(), &CPictureBuffer::Mirror}}) {
            // Two routes must meet: the command's own operation on the picture already seen, and
            // the combined orientation on the untouched frame. On a mirrored picture a right turn
            // must still go right on the screen, which simply adding a turn to the frame's own
            // might not give.
            CPictureBuffer expected = seen;
            (expected.*step.onScreen)();
            CPictureBuffer got = frame;
            step.next.Apply(got);
            // Sizes must agree before the pixels are read, as the loops run over one picture and
            // index both.
            ASSERT_EQ(QSize(got.Width(), got.Height()), QSize(expected.Width(), expected.Height())) << Name(o);
            for (int y = 0; y < got.Height(); ++y)
                for (int x = 0; x < got.Width(); ++x)
                    ASSERT_EQ(got.PixelColor(x, y), expected.PixelColor(x, y)) << Name(o) << " then " << Name(step.next);
        }
        // Full circles must come back to an equal value, mirrored or not, however many commands
        // the user has given.
        EXPECT_EQ(o.TurnedRight().TurnedRight().TurnedRight().TurnedRight(), o);
        EXPECT_EQ(o.TurnedRight().TurnedLeft(), o);
        EXPECT_EQ(o.Mirrored().Mirrored(), o);
    }
}

TEST(LiveOrientation, TextReadsBackAndAnythingElseIsTheIdentity) {
    for (const LiveOrientation& o : EveryOrientation())
        EXPECT_EQ(LiveOrientation::FromText(o.ToText()), o);
    const LiveOrientation turned{1, true};
    // Spaces around names, signs and values do not matter, and 90 degrees read back as one quarter
    // turn.
    EXPECT_EQ(LiveOrientation::FromText(QStringLiteral(" turn = 90 , mirror = 1 ")), turned);
    // One bad part spoils the whole text: "turn=90,mirror" gives the identity, not the turn that
    // could be read.
    for (const char* bad : {"turn=45", "turn=360", "turn=-90", "mirror=2", "turn=90,mirror", "spin=90", "turn=x"})
        EXPECT_EQ(LiveOrientation::FromText(QString::fromLatin1(bad)), LiveOrientation{}) << bad;
}

TEST(OrientedFrameScaler, StretchesTheTurnedFrameAsThePlainScalerStretchesATurnedCopy) {
    const CPictureBuffer frame = Numbered(64, 48);
    struct Case {
        QSize drawn;
        QPoint scroll;
        QSize client;
    };
    // A quarter turn makes the 64 x 48 frame 48 x 64, so 30 x 40 shrinks it evenly and 96 x 128
    // doubles it. For the other orientations the same sizes stretch the picture unevenly.
    const Case cases[] = {{{30, 40}, {0, 0}, {30, 40}},   // shrunk into the pane
                          {{96, 128}, {10, 20}, {50, 60}}, // enlarged and scrolled
                          {{200, 150}, {0, 0}, {80, 70}}}; // wider than it is turned
    // Both scalers serve every orientation and case in turn, so anything kept from an earlier call
    // would show up against the plain scaler, which is new each time.
    COrientedFrameScaler oriented, fromDecoder;
    const CLiveFrame live = CLiveFrame::OfBitmap(frame);
    for (const LiveOrientation& o : EveryOrientation()) {
        CPictureBuffer turned = frame;
        o.Apply(turned);
        for (const Case& c : cases) {
            CLiveFrameScaler plain;
            const QImage expected = plain.Scale(turned, c.drawn, c.scroll, c.client).copy();
            const QImage& got = oriented.Scale(frame, o, c.drawn, c.scroll, c.client);
            ASSERT_EQ(got.size(), expected.size()) << Name(o);
            EXPECT_EQ(got, expected) << Name(o) << " drawn " << c.drawn.width() << "x" << c.drawn.height();
            // The frame as the decoder keeps it is sampled line by line, back to front where
            // the turn runs against it: the same pixels.
            EXPECT_EQ(fromDecoder.Scale(live, o, c.drawn, c.scroll, c.client), expected)
                << Name(o) << " from the decoder's frame, drawn " << c.drawn.width() << "x" << c.drawn.height();
        }
    }
}

TEST(CameraOrientationStore, KeepsEachKindOfCameraApartAndForgetsTheIdentity) {
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("Tessel.ini"));
    const CCameraOrientationStore store(profile);
    const QString first = QStringLiteral("USB\\VID_1234&PID_0001");
    const QString second = QStringLiteral("USB\\VID_1234&PID_0002");
    EXPECT_EQ(store.Stored(first), LiveOrientation{});
    ASSERT_TRUE(store.Store(first, {3, true}));
    ASSERT_TRUE(store.Store(second, {2, false}));
    // Read by another store on the same file, as the next run does.
    EXPECT_EQ(CCameraOrientationStore(profile).Stored(first), (LiveOrientation{3, true}));
    EXPECT_EQ(CCameraOrientationStore(profile).Stored(second), (LiveOrientation{2, false}));
    ASSERT_TRUE(store.Store(first, {}));
    EXPECT_EQ(store.Stored(first), LiveOrientation{});
    // An absent entry and a stored identity both read as the identity, so only the file's text
    // tells whether the first camera's turn of 270 is really gone. The second camera's 180 must
    // remain.
    QFile file(profile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("turn=180")) << text.constData();
    EXPECT_FALSE(text.contains("turn=270")) << text.constData();
    // Without a profile or a camera nothing is kept.
    EXPECT_FALSE(CCameraOrientationStore(QString()).Store(first, {1, false}));
    EXPECT_FALSE(store.Store(QString(), {1, false}));
}

namespace {

// A camera whose frame changes with every photograph read from it.
class CChangingFrames : public IPhotoFrameSource {
public:
    bool SaveCurrentFrameAsBmp(const QString& path) override {
        if (broken)
            return false;
        // The shade rises before the frame is drawn, so it afterwards names the frame just saved:
        // the first is 11. A broken camera returns earlier and leaves it alone.
        ++shade;
        CPictureBuffer frame;
        frame.Create(40, 30, 24);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                frame.SetPixelColor(x, y, qRgb(shade, shade, shade));
        // The view points into the local picture's pixels, so it has to be written out before that
        // picture goes out of scope.
        const CaptureFrame view{frame.Row(0), frame.EffWidth(), 40, 30};
        return SaveFrameAsBmp(path, view);
    }
    int VideoWidth() const override { return 40; }
    int shade = 10;
    bool broken = false;
};

// Gives -1 for a file that cannot be read, which matches no shade. The centre pixel lies away from
// the marker's outline, so a marker has to be looked for elsewhere.
int ShadeOfBmp(const QString& path) {
    CPictureBuffer picture;
    if (!picture.Load(path, kTypeBmp))
        return -1;
    return qRed(picture.PixelColor(20, 15));
}

} // namespace

TEST(LiveFreeze, HoldsOneFrameWithoutItsMarkerForPhotographsUntilReleased) {
    QTemporaryDir dir;
    CChangingFrames camera;
    CLiveFreeze freeze;
    const QString scratch = dir.filePath(QStringLiteral("scratch.bmp"));
    const PageRect marker{5, 5, 35, 25};
    ASSERT_TRUE(freeze.Freeze(camera, scratch, marker));
    EXPECT_TRUE(freeze.IsFrozen());
    EXPECT_FALSE(QFile::exists(scratch));
    EXPECT_EQ(freeze.VideoWidth(), 40);
    // If Freeze reads one frame, the held shade is 11 and the next read moves the camera to 12, so
    // a photograph wrongly taken from the camera would differ.
    const int frozenShade = camera.shade;
    camera.SaveCurrentFrameAsBmp(dir.filePath(QStringLiteral("later.bmp"))); // the camera goes on
    // Every photograph while frozen is of the held frame, as the camera sent it.
    for (int i = 0; i < 2; ++i) {
        // Two photographs, because the first must not use up the held frame.
        const QString photo = dir.filePath(QStringLiteral("photo%1.bmp").arg(i));
        ASSERT_TRUE(freeze.SaveCurrentFrameAsBmp(photo));
        EXPECT_EQ(ShadeOfBmp(photo), frozenShade);
        CPictureBuffer read;
        ASSERT_TRUE(read.Load(photo, kTypeBmp));
        EXPECT_EQ(qRed(read.PixelColor(6, 6)), frozenShade); // no marker in the photograph
    }
    // The screen's copy carries the marker.
    EXPECT_EQ(freeze.Shown().PixelColor(6, 6), qRgb(255, 0, 0));
    // The number only has to differ after the release; no direction is asked for.
    const unsigned generation = freeze.Generation();
    freeze.Release();
    EXPECT_FALSE(freeze.IsFrozen());
    EXPECT_NE(freeze.Generation(), generation);
    // The camera still works here, yet once released the freeze refuses instead of passing the
    // request on.
    EXPECT_FALSE(freeze.SaveCurrentFrameAsBmp(dir.filePath(QStringLiteral("none.bmp"))));
    // A camera that gives no frame leaves nothing frozen.
    camera.broken = true;
    EXPECT_FALSE(freeze.Freeze(camera, scratch, marker));
    EXPECT_FALSE(freeze.IsFrozen());
}
