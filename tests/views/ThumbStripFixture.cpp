/*
 * Builds the surroundings of the strip tests: a document on fakes, a strip attached to it, and
 * real JPEG files in a temporary folder. SetUp links document and strip in both directions, and
 * TearDown stops the loading before it parts them. Waiting for loads runs the event loop of the
 * test's own thread, through which the thumbnails arrive. The gate lets a test hold the drawing
 * back while it looks at a running load.
 */
#include "ThumbStripFixture.h"

#include "document/picture/PictureBuffer.h"
#include "views/ThumbnailRender.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>

namespace {

QString StripString(int id) {
    switch (id) {
    case 128:
        return QStringLiteral("Tessel\nUntitled\nTessel picture");
    case CThumbStrip::kStringLoading:
        return QStringLiteral("The thumbnails are still being loaded.");
    case CThumbStrip::kStringDeleteQuestion:
        return QStringLiteral("Delete the picture files too?");
    case CThumbStrip::kStringOperationRunning:
        return QStringLiteral("An image operation is running.");
    default:
        return {};
    }
}

} // namespace

QImage CRenderGate::Render(const QString& path, QSize box) {
    std::unique_lock<std::mutex> lock(mutex);
    // Bounded, so that a test that fails before its release ends instead of hanging.
    if (!released.wait_for(lock, kLimit, [this] { return open; }))
        expired = true;
    // The drawing runs without the lock, so that other drawings and Release need not wait for it.
    lock.unlock();
    return RenderThumbnail(path, box);
}

bool CRenderGate::Expired() {
    std::lock_guard<std::mutex> lock(mutex);
    return expired;
}

// The gate stays open once released, so later drawings pass without waiting.
void CRenderGate::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
    }
    released.notify_all();
}

void ThumbStripTest::SetUp() {
    ASSERT_TRUE(folder.isValid());
    DocumentServices services;
    services.messageBoxes = &boxes;
    services.dragSource = &drag;
    services.loadString = StripString;
    services.temporaryFolder = folder.path();
    doc = std::make_unique<COrdaneDoc>(services);
    doc->SetMainFrame(&frame);
    doc->AttachRecognitionPane(&pane);
    // The strip asks for the setting through this lambda, so a test can change thumbnailNum and
    // start a new load.
    ownStrip = std::make_unique<CThumbStrip>(doc.get(), [this] { return thumbnailNum; });
    ownStrip->SetHost(&host);
    strip = ownStrip.get();
    doc->AttachThumbnailStrip(strip);
}

// The document has to let go of the strip here, because ownStrip is declared after doc and is
// destroyed before it.
void ThumbStripTest::TearDown() {
    strip->StopLoading();
    doc->AttachThumbnailStrip(nullptr);
}

QString ThumbStripTest::MakeJpeg(const QString& name, const QString& dir, int width, int height) {
    CPictureBuffer picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixelColor(x, y, qRgb(x * 4 % 256, y * 5 % 256, 90));
    const QString path = QDir(dir.isEmpty() ? folder.path() : dir).filePath(name);
    EXPECT_TRUE(picture.Save(path, kPictureTypeJpg));
    return path;
}

QString ThumbStripTest::SubFolder(const QString& name) {
    QDir(folder.path()).mkdir(name);
    return folder.filePath(name);
}

// Events are handled in slices of at most 10 ms so that the deadline is looked at in between. The
// last processEvents is needed for thumbnails that the append loader handed over while this thread
// was blocked waiting for it.
bool ThumbStripTest::WaitForLoads() {
    const QDeadlineTimer deadline(kLoadLimitMilliseconds);
    while (strip->IsLoading() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (strip->IsLoading())
        return false;
    strip->WaitForAppend();
    QCoreApplication::processEvents();
    return true;
}

QStringList ThumbStripTest::StripPaths() const {
    QStringList paths;
    for (int i = 0; i < strip->ItemCount(); ++i)
        paths.append(strip->ItemPath(i));
    return paths;
}

bool ThumbStripTest::AllThumbnailsDrawn() const {
    for (int i = 0; i < strip->ItemCount(); ++i) {
        if (!strip->List().HasThumbnail(i))
            return false;
    }
    return true;
}
