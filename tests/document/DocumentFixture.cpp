/*
 * Sets up a document whose surroundings are all fakes and supplies the helpers that tests use to
 * make and open pictures. SetUp fills the services first, constructs the document from them,
 * attaches the views, and last lets the strip call back into the document, so that opening a
 * thumbnail follows a full round trip. The helpers report their own failures through gtest, and
 * the text function gives tests fixed strings to compare message boxes with.
 */
#include "DocumentFixture.h"

#include "document/picture/PictureBuffer.h"

// An id without a case gives a null QString, so a test for a new message needs its text added
// here.
QString EnglishString(int id) {
    switch (id) {
    case 128:
        return QStringLiteral("Tessel\nUntitled\nTessel picture");
    case 61460:
        return QStringLiteral("Do you want to save the changes to this picture?");
    case 61449:
        return QStringLiteral("There is no picture to send.");
    case 61452:
        return QStringLiteral("The thumbnails are still being loaded.");
    case 61471:
        return QStringLiteral("No mail program could be started.");
    case 61465:
        return QStringLiteral("There is no picture to save as PDF.");
    case 61466:
        return QStringLiteral("Tessel cannot open files of this type.");
    case 62150:
        return QStringLiteral("The picture was not saved: Tessel writes only names ending in .bmp, .jpg, .png or .tif.");
    case 61801:
        return QStringLiteral("The picture could not be turned.");
    case 62153:
        return QStringLiteral("There is not enough memory for this picture.");
    case 62770:
        return QStringLiteral("The picture could not be changed. It is shown as it was before.");
    case 62771:
        return QStringLiteral("The PDF file could not be made. No file was written.");
    case 62154:
        return QStringLiteral("The file is cut short.");
    case 62155:
        return QStringLiteral("The picture is too large.");
    case 62156:
        return QStringLiteral("The file does not hold a picture of its type.");
    default:
        return {};
    }
}

void DocumentTest::SetUp() {
    // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
    ASSERT_TRUE(folder.isValid());
    DocumentServices services;
    // The services point at members of the fixture. The header declares doc after them, so it is
    // destroyed first and does not outlive what it points to.
    services.messageBoxes = &boxes;
    services.picturePrompt = &prompt;
    services.mailComposer = &mail;
    services.dragSource = &drag;
    services.loadString = EnglishString;
    services.addToRecentFiles = [this](const QString& path) { recentFiles.append(path); };
    services.temporaryFolder = folder.path();
    services.operationUi = &operationUi;
    // The wait dialog's minimum time is for people; one test keeps it.
    services.minimumOperationTime = std::chrono::milliseconds(0);
    doc = std::make_unique<COrdaneDoc>(services);
    doc->AttachImageView(&view);
    doc->AttachThumbnailStrip(&strip);
    doc->AttachRecognitionPane(&pane);
    doc->AttachLiveView(&liveView);
    doc->SetMainFrame(&frame);
    // Looks up doc at the time of the call, and hands its result back so that OpenItem reports a
    // failed open.
    strip.onOpenItem = [this](const QString& path) { return doc->OpenPicturePath(path); };
}

QString DocumentTest::MakePicture(const QString& name, int type, int width, int height) {
    CPictureBuffer picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    // Red follows the column and green the row, each wrapping at 256, so moved pixels can be
    // recognised: the pixel at (300, 20) has red 44, green 20 and blue 128.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixelColor(x, y, qRgb(x % 256, y % 256, 128));
    const QString path = PathOf(name);
    EXPECT_TRUE(picture.Save(path, type)) << picture.LastError().toStdString();
    return path;
}

void DocumentTest::OpenFresh(const QString& path) {
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    // Only these four records are emptied; other counters, such as view.scrollLayouts, still
    // include the opening.
    boxes.shown.clear();
    recentFiles.clear();
    view.repaints.clear();
    frame.fitted.clear();
}

void DocumentTest::FakeOperation() {
    ASSERT_TRUE(doc->currentPicture);
    // The snapshot must be copied before Mirror changes the picture. It goes into the slot
    // numbered undoCount, which has to be free and within the array, as nothing checks it here.
    doc->undoSlots[static_cast<std::size_t>(doc->undoCount)] = std::make_unique<CPictureBuffer>(*doc->currentPicture);
    ++doc->undoCount;
    ASSERT_TRUE(doc->currentPicture->Mirror());
}

std::unique_ptr<CPictureBuffer> Plain(int width, int height, QRgb color) {
    auto picture = std::make_unique<CPictureBuffer>();
    // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions that
    // return void.
    EXPECT_TRUE(picture->Create(width, height, 24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetPixelColor(x, y, color);
    return picture;
}
