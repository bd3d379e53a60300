// The workflow around the session: one batch picture's stored text, the batch worker, the
// per-picture texts, search, text export and the drag image.
#include "BoundedWait.h"
#include "FakeOcrEngine.h"
#include "platform/commands/CommandIds.h"

#include "config/ConfigFile.h"
#include "glyphrec.h"
#include "document/picture/PictureBuffer.h"
#include "recognition/BatchRecognizer.h"
#include "recognition/PictureFileRecognition.h"
#include "recognition/PictureSearch.h"
#include "recognition/RecognitionDocument.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"
#include "recognition/RecognizedTexts.h"
#include "recognition/TextDragImage.h"
#include "recognition/TextExport.h"
#include "base/AppEvents.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// The failure text handed to the recogniser. The expectations compare with this constant, either
// alone or followed by "\r\n" and the engine's detail lines, so its wording can change here
// without touching the tests.
const QString kFailure = QStringLiteral("The text could not be recognised.");

// Keeps the messages in the order they come in and shows nothing. A test can therefore assert that
// a fault was told exactly once, or that none was told.
class CRecordingPrompts : public CRecognitionPrompts {
public:
    QStringList faults;
    QStringList failures;
    void EngineFault(const QString& message) override { faults << message; }
    void RecognitionFailed(const QString& text) override { failures << text; }
};

// Plays the receiver that the batch recogniser posts its done event to. Counting the events, and
// not just noting one, lets a test catch a second event as well as a missing one.
class CEventRecorder : public QObject {
public:
    int recognitionDone = 0;
    bool event(QEvent* e) override {
        // Returning true marks the event as handled. Other types go on to QObject::event, so Qt's
        // own events for this object still work.
        if (e->type() == AppEvent::RecognitionDone) {
            ++recognitionDone;
            return true;
        }
        return QObject::event(e);
    }
};

// Creates a blank PNG, 16 pixels high. The width can differ per picture because it is the one
// trait a fake engine hook can recognise an image by. The checks are EXPECT and not ASSERT since
// ASSERT needs a function returning void; after a failed save the path is still returned.
QString WritePicture(const QTemporaryDir& dir, const QString& name, int width = 32) {
    CPictureBuffer picture;
    EXPECT_TRUE(picture.Create(width, 16, 8));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(picture.Save(path, kPictureTypePng));
    return path;
}

// The member order matters: the session's initialiser uses the three members above it, so they
// must be constructed first. Destruction runs the other way, which ends the session before the
// engine, the settings and the folder go.
struct BatchFixture {
    QTemporaryDir dir;
    CConfigFile config;
    CFakeOcrEngine engine;
    // QTemporaryDir::path() ends without a separator, so the slash is added here.
    CRecognitionSession session{config, dir.path() + QLatin1Char('/'), &engine};
};

} // namespace

// The engine refuses to start, and its error code decides how much the user reads: code 7 adds the
// engine's text and the number on two further lines, code 0 leaves the bare failure text.
TEST(BatchPicture, FailureTextsWithAndWithoutErrorCode) {
    BatchFixture f;
    const QString path = WritePicture(f.dir, QStringLiteral("page.png"));
    f.engine.startSucceeds = false;
    f.engine.errorCode = 7;
    f.engine.errorText = "M";
    EXPECT_EQ(PictureFileRecognition::RecognizeFile(f.session, path, 1, 1, kFailure).text,
              kFailure + QStringLiteral("\r\nOcr error infomation: M\r\nError code: 7"));
    // The error text is still "M" here, so it is the code alone that drops both detail lines.
    f.engine.errorCode = 0;
    EXPECT_EQ(PictureFileRecognition::RecognizeFile(f.session, path, 1, 1, kFailure).text, kFailure);
}

// Each recognised line ends in "\r\n", the last one too. A run that finds no lines gives the
// failure text and not an empty string, so an empty result can't be mistaken for a recognised
// page.
TEST(BatchPicture, RecognisedTextOrFailureTextWhenNothingWasFound) {
    BatchFixture f;
    const QString path = WritePicture(f.dir, QStringLiteral("page.PNG")); // extension in any case
    f.engine.lineTexts = {QByteArray("Hello"), QByteArray("World")};
    EXPECT_EQ(PictureFileRecognition::RecognizeFile(f.session, path, 2, 1, kFailure).text,
              QStringLiteral("Hello\r\nWorld\r\n"));
    // The first number after the path reaches the engine as its start mode.
    EXPECT_EQ(f.engine.startMode, 2);
    f.engine.lineTexts = {};
    EXPECT_EQ(PictureFileRecognition::RecognizeFile(f.session, path, 1, 1, kFailure).text, kFailure);
}

TEST(BatchPicture, FilesThatAreNoPicturesFailWithTheirReason) {
    BatchFixture f;
    // Has a picture's extension but no picture content, so it passes the check of the name and
    // fails only when it is read.
    QFile broken(f.dir.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a JPEG at all");
    // Closing flushes the buffered bytes, so the recogniser finds the content on disk.
    broken.close();
    // Neither "notes" nor "notes.txt" exists, yet both are to be refused as no picture file and
    // not as unreadable. The name is thus judged ahead of the file, while "missing.png" passes
    // that check and fails on reading.
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {broken.fileName(), QStringLiteral("could not be read")},
        {f.dir.filePath(QStringLiteral("missing.png")), QStringLiteral("could not be read")},
        {f.dir.filePath(QStringLiteral("notes")), QStringLiteral("not a picture file")},
        {f.dir.filePath(QStringLiteral("notes.txt")), QStringLiteral("not a picture file")},
    };
    for (const auto& c : cases) {
        const QString text = PictureFileRecognition::RecognizeFile(f.session, c.path, 1, 1, kFailure).text;
        EXPECT_TRUE(text.startsWith(kFailure + QStringLiteral("\r\nOcr error infomation: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        // These failures come without an engine error code, and a zero must not be shown as if it
        // were one.
        EXPECT_FALSE(text.endsWith(QStringLiteral("Error code: 0")));
    }
    // A file that fails on its name or content must not cost an engine run.
    EXPECT_FALSE(f.engine.calls.contains(QStringLiteral("DoImageOCR")));
}

// An exception thrown during recognition must not leave RecognizeFile. It comes back as the
// engineFault flag with a message that starts with the picture's path, which keeps it apart from
// an ordinary failure text.
TEST(BatchPicture, FaultInThisProcessIsReportedNotStored) {
    BatchFixture f;
    const QString path = WritePicture(f.dir, QStringLiteral("page.png"));
    f.engine.duringRecognition = [] { throw std::runtime_error("boom"); };
    const auto result = PictureFileRecognition::RecognizeFile(f.session, path, 1, 1, kFailure);
    EXPECT_TRUE(result.engineFault);
    EXPECT_EQ(result.faultMessage, path + QStringLiteral("\r\nThe breakdown of OCR engine! Click ok button to exit process!"));
}

// Index 3 gives code mode 2; the other indices tried, among them its neighbours 2 and 4, give 1.
TEST(BatchPicture, TraditionalChineseInterfaceReadsBig5) {
    EXPECT_EQ(PictureFileRecognition::CodeModeForLanguage(3), 2);
    for (int index : {0, 1, 2, 4, 11})
        EXPECT_EQ(PictureFileRecognition::CodeModeForLanguage(index), 1);
}

TEST(BatchRecognizer, StoresEveryPictureReportsProgressAndPostsDone) {
    BatchFixture f;
    CRecognizedTexts texts;
    // An entry for a path outside the batch. It has to survive, so a batch may add to the texts
    // but not replace them as a whole.
    texts.Set(QStringLiteral("/elsewhere.png"), QStringLiteral("kept"));
    CRecordingPrompts prompts;
    CEventRecorder app;
    CBatchRecognizer batch(f.session, texts, prompts, &app);
    // The spies are connected before Start, so no signal can slip past them.
    QSignalSpy progress(&batch, &CBatchRecognizer::Progress);
    QSignalSpy finished(&batch, &CBatchRecognizer::Finished);
    f.engine.lineTexts = {QByteArray("Text")};
    const QString a = WritePicture(f.dir, QStringLiteral("a.png"));
    // This file isn't created. It still counts as one progress step and gets a failure text, so
    // the total of 2 is reached.
    const QString b = f.dir.filePath(QStringLiteral("b.txt"));
    ASSERT_TRUE(batch.Start({{a, b}, 1, 1, kFailure}));
    EXPECT_TRUE(batch.IsRunning());
    ASSERT_TRUE(WaitUntil([&] { return finished.size() == 1; }, 20s));
    EXPECT_FALSE(batch.IsRunning());
    // The done event is posted, so it may still be queued when the wait ends. This turn of the
    // event loop delivers it before it is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(app.recognitionDone, 1);
    ASSERT_EQ(progress.size(), 2);
    // The signal carries the pictures done so far and then the total, so the last of two reads 2
    // and 2.
    EXPECT_EQ(progress.at(1).at(0).toInt(), 2);
    EXPECT_EQ(progress.at(1).at(1).toInt(), 2);
    EXPECT_EQ(texts.Entries().at(a), QStringLiteral("Text\r\n"));
    EXPECT_TRUE(texts.Entries().at(b).startsWith(kFailure));
    EXPECT_EQ(texts.Entries().at(QStringLiteral("/elsewhere.png")), QStringLiteral("kept"));
    EXPECT_TRUE(prompts.faults.isEmpty());
    batch.Wait();
}

TEST(BatchRecognizer, TextsAndSignalsArriveOnTheOwningThreadOnly) {
    BatchFixture f;
    CRecognizedTexts texts;
    CRecordingPrompts prompts;
    CEventRecorder app;
    CBatchRecognizer batch(f.session, texts, prompts, &app);
    const QString a = WritePicture(f.dir, QStringLiteral("a.png"));
    const QString b = WritePicture(f.dir, QStringLiteral("b.png"));
    f.engine.lineTexts = {QByteArray("Text")};
    // While the worker reads b, this thread runs no event loop: a's text must not be stored
    // yet, as the update rules read the texts on this thread at any time.
    std::promise<bool> storedByWorker;
    // The hook runs once per picture, on the worker. With n starting at 0, a passes by and the
    // call for b, where n is 1, asks for a's text. The test on n also keeps set_value to a single
    // call, as a second one would throw. Reading texts from the worker is possible here only
    // because the owning thread is blocked in wait_for.
    f.engine.duringRecognition = [&, n = 0]() mutable {
        if (n++ == 1)
            storedByWorker.set_value(texts.Contains(a));
    };
    QList<QThread*> signalThreads;
    // A lambda connected without a context object runs directly in the thread that emits. The
    // thread recorded here is therefore the emitter's, which is what the test is about.
    QObject::connect(&batch, &CBatchRecognizer::Progress, [&] { signalThreads << QThread::currentThread(); });
    QObject::connect(&batch, &CBatchRecognizer::Finished, [&] { signalThreads << QThread::currentThread(); });
    ASSERT_TRUE(batch.Start({{a, b}, 1, 1, kFailure}));
    std::future<bool> early = storedByWorker.get_future();
    // Blocks without running an event loop, so nothing the worker has queued for this thread can
    // be delivered yet.
    ASSERT_EQ(early.wait_for(20s), std::future_status::ready);
    EXPECT_FALSE(early.get());
    // This wait does run the event loop, and the texts and signals held back so far arrive during
    // it.
    ASSERT_TRUE(WaitUntil([&] { return !batch.IsRunning(); }, 20s));
    EXPECT_EQ(texts.Count(), 2);
    ASSERT_EQ(signalThreads.size(), 3); // two pictures, one end
    for (QThread* thread : signalThreads)
        EXPECT_EQ(thread, QThread::currentThread());
    batch.Wait();
}

// Covers a listener that connects late. The signal itself can be missed, but EndCount keeps the
// number of ends, so a caller can still tell that one has happened.
TEST(BatchRecognizer, AnEndThatCameBeforeAnyoneWaitedIsStillSeen) {
    BatchFixture f;
    CRecognizedTexts texts;
    CRecordingPrompts prompts;
    CEventRecorder app;
    CBatchRecognizer batch(f.session, texts, prompts, &app);
    f.engine.lineTexts = {QByteArray("Text")};
    const QString a = WritePicture(f.dir, QStringLiteral("a.png"));
    const QString b = WritePicture(f.dir, QStringLiteral("b.png"));

    // The end is delivered, as the document does without widgets, before anyone listens.
    ASSERT_TRUE(batch.Start({{a}, 1, 1, kFailure}));
    batch.Wait();
    // Connected after the end and not asserted on: the wait below has to succeed through EndCount
    // alone.
    QSignalSpy finished(&batch, &CBatchRecognizer::Finished);
    ASSERT_TRUE(WaitUntil([&] { return batch.EndCount() == 1; }, 20s));
    EXPECT_FALSE(batch.IsRunning());
    EXPECT_EQ(app.recognitionDone, 1);
    EXPECT_TRUE(texts.Contains(a));

    // The receiver comes after the picture was read, and no event loop has run meanwhile: the
    // end is queued, so it reaches the late receiver too.
    std::promise<void> read;
    // Replaces the hook for the second batch. That batch holds one picture, so the promise is set
    // once; with two pictures the second set_value would throw.
    f.engine.duringRecognition = [&] { read.set_value(); };
    ASSERT_TRUE(batch.Start({{b}, 1, 1, kFailure}));
    ASSERT_EQ(read.get_future().wait_for(20s), std::future_status::ready);
    QSignalSpy late(&batch, &CBatchRecognizer::Finished);
    // EndCount runs on across batches, so the second end is 2 and not 1 again.
    ASSERT_TRUE(WaitUntil([&] { return batch.EndCount() == 2; }, 20s));
    EXPECT_EQ(late.size(), 1);
    EXPECT_EQ(app.recognitionDone, 2);
    EXPECT_TRUE(texts.Contains(b));
}

// With several pictures in one queue, a crash or a refused file must cost only its own picture.
// The texts are checked by path, so the test doesn't depend on which picture finishes first.
TEST(BatchRecognizer, PicturesGoThroughOneQueueAndKeepTheirFailures) {
    BatchFixture f;
    CRecognizedTexts texts;
    CRecordingPrompts prompts;
    CEventRecorder app;
    CBatchRecognizer batch(f.session, texts, prompts, &app);
    QSignalSpy progress(&batch, &CBatchRecognizer::Progress);
    QSignalSpy finished(&batch, &CBatchRecognizer::Finished);
    // Two pictures may be in work at once, so the progress numbers have to count finished pictures
    // and not positions in the list.
    f.engine.parallelism = 2;
    f.engine.errorText = "The helper process died.";
    // The picture's width names it; the 34 pixels wide one crashes its worker.
    f.engine.batchImage = [](const GR_Image& image, QList<QByteArray>& lines) -> int {
        if (image.width == 34)
            return GR_ERR_WORKER_DIED;
        lines = {QByteArray("w") + QByteArray::number(image.width)};
        return 0;
    };
    // The order is mixed on purpose: index 1 is the picture that crashes, index 2 the file that is
    // no picture, and good pictures follow both, which shows that the queue goes on after either
    // failure.
    const QStringList paths = {
        WritePicture(f.dir, QStringLiteral("c.png"), 33), WritePicture(f.dir, QStringLiteral("a.png"), 34),
        f.dir.filePath(QStringLiteral("notes.txt")), WritePicture(f.dir, QStringLiteral("b.png"), 35),
        WritePicture(f.dir, QStringLiteral("d.png"), 36)};
    ASSERT_TRUE(batch.Start({paths, 1, 1, kFailure}));
    ASSERT_TRUE(WaitUntil([&] { return finished.size() == 1; }, 20s));
    QCoreApplication::processEvents();
    EXPECT_EQ(app.recognitionDone, 1);
    ASSERT_EQ(progress.size(), paths.size());
    // Progress must climb 1, 2, 3, 4, 5 with a total of 5, without gaps or repeats, even though
    // two of the five pictures fail.
    for (int i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress.at(i).at(0).toInt(), i + 1);
        EXPECT_EQ(progress.at(i).at(1).toInt(), paths.size());
    }
    // One start and one queue for the whole batch; notes.txt failed before reaching it.
    EXPECT_EQ(f.engine.calls.count(QStringLiteral("StartOCR")), 1);
    // filter() matches parts of strings, so a call of DoImageOCR for a single picture would show
    // up here too. The one entry proves there was none. Its 5 is the size of the batch, while only
    // four images are queued.
    EXPECT_EQ(f.engine.calls.filter(QStringLiteral("DoImageOCR")), QStringList{QStringLiteral("DoImageOCRQueue:5")});
    EXPECT_EQ(f.engine.calls.filter(QStringLiteral("queued:")).size(), 4);
    ASSERT_EQ(texts.Entries().size(), 5u);
    EXPECT_EQ(texts.Entries().at(paths[0]), QStringLiteral("w33\r\n"));
    // The worker's death is stored as this picture's text, with the engine's message and code 5,
    // and is not raised as an engine fault.
    EXPECT_EQ(texts.Entries().at(paths[1]),
              kFailure + QStringLiteral("\r\nOcr error infomation: The helper process died.\r\nError code: 5"));
    EXPECT_TRUE(texts.Entries().at(paths[2]).startsWith(kFailure + QStringLiteral("\r\nOcr error infomation: ")));
    EXPECT_TRUE(texts.Entries().at(paths[2]).contains(QStringLiteral("not a picture file")));
    EXPECT_EQ(texts.Entries().at(paths[3]), QStringLiteral("w35\r\n"));
    EXPECT_EQ(texts.Entries().at(paths[4]), QStringLiteral("w36\r\n"));
    EXPECT_TRUE(prompts.faults.isEmpty());
    // Both counters must be back at zero, so each image and list the queue took has been released,
    // also for the picture whose worker died.
    EXPECT_EQ(f.engine.liveImages, 0);
    EXPECT_EQ(f.engine.liveLists, 0);
    batch.Wait();
}

TEST(BatchRecognizer, CancelKeepsTheTextsReadSoFarAndEndsTheBatch) {
    BatchFixture f;
    CRecognizedTexts texts;
    CRecordingPrompts prompts;
    CEventRecorder app;
    CBatchRecognizer batch(f.session, texts, prompts, &app);
    QSignalSpy finished(&batch, &CBatchRecognizer::Finished);
    // The second picture's helper hangs until the batch is cancelled.
    f.engine.batchImage = [](const GR_Image& image, QList<QByteArray>& lines) -> int {
        // Keeps the second picture in work for as long as the test needs. Cancel is what ends it,
        // not a timeout or a result.
        if (image.width == 34)
            return CFakeOcrEngine::kHangs;
        lines = {QByteArray("w") + QByteArray::number(image.width)};
        return 0;
    };
    const QString read = WritePicture(f.dir, QStringLiteral("a.png"), 33);
    const QString hung = WritePicture(f.dir, QStringLiteral("b.png"), 34);
    const QString later = WritePicture(f.dir, QStringLiteral("c.png"), 35);
    batch.Cancel(); // nothing runs yet: no effect on the batch started next
    ASSERT_TRUE(batch.Start({{read, hung, later}, 1, 1, kFailure}));
    // Cancelling only after the first text has arrived makes the outcome certain: one picture
    // read, one hanging, one not begun.
    ASSERT_TRUE(WaitUntil([&] { return texts.Contains(read); }, 20s));
    // The hanging picture holds the batch open, so the end seen below can only come from Cancel.
    EXPECT_TRUE(finished.isEmpty());
    batch.Cancel();
    ASSERT_TRUE(WaitUntil([&] { return finished.size() == 1; }, 20s));
    QCoreApplication::processEvents();
    // A cancelled batch still posts the done event, unlike one stopped by a fault.
    EXPECT_EQ(app.recognitionDone, 1);
    EXPECT_EQ(texts.Entries().at(read), QStringLiteral("w33\r\n"));
    EXPECT_FALSE(texts.Contains(hung)) << "given up unread: no text, not a failure";
    EXPECT_FALSE(texts.Contains(later));
    // Positions in the queue count from 0, so "queued:2" would be the third picture. It must not
    // be fetched after the cancel.
    EXPECT_FALSE(f.engine.calls.contains(QStringLiteral("queued:2")));
    EXPECT_FALSE(batch.IsRunning());
    EXPECT_TRUE(prompts.faults.isEmpty());
    batch.Wait();

    // The next batch is not cancelled by the last one's request.
    ASSERT_TRUE(batch.Start({{later}, 1, 1, kFailure}));
    // The spy has kept the first end, hence 2 for the second batch.
    ASSERT_TRUE(WaitUntil([&] { return finished.size() == 2; }, 20s));
    EXPECT_EQ(texts.Entries().at(later), QStringLiteral("w35\r\n"));
    batch.Wait();
}

// A fault in the second of three pictures ends the batch. The text read before it stays, the
// faulty picture gets none, and the third is not queued even though the engine may work on two at
// a time.
TEST(BatchRecognizer, FaultStopsTheQueueAndKeepsWhatWasRead) {
    BatchFixture f;
    CRecognizedTexts texts;
    CRecordingPrompts prompts;
    CEventRecorder app;
    CBatchRecognizer batch(f.session, texts, prompts, &app);
    f.engine.parallelism = 2;
    f.engine.lineTexts = {QByteArray("Text")};
    // The counter lives in the lambda, which is why it is mutable: the call for a sees 0 and
    // returns, the call for b sees 1 and throws.
    f.engine.duringRecognition = [n = 0]() mutable {
        if (n++ == 1)
            throw std::bad_alloc();
    };
    const QString a = WritePicture(f.dir, QStringLiteral("a.png"));
    const QString b = WritePicture(f.dir, QStringLiteral("b.png"));
    const QString c = WritePicture(f.dir, QStringLiteral("c.png"));
    ASSERT_TRUE(batch.Start({{a, b, c}, 2, 1, kFailure}));
    batch.Wait();
    // The fault is told on this thread, so the event loop gets a turn before the prompts are read.
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.faults.size(), 1);
    EXPECT_EQ(prompts.faults.first(), b + QStringLiteral("\r\nThe breakdown of OCR engine! Click ok button to exit process!"));
    EXPECT_EQ(texts.Count(), 1);
    EXPECT_TRUE(texts.Contains(a));
    // No done event after a fault, so the handler for a finished batch isn't run.
    EXPECT_EQ(app.recognitionDone, 0);
    EXPECT_FALSE(f.engine.calls.contains(QStringLiteral("queued:2")));
    EXPECT_FALSE(batch.IsRunning());
}

// A batch without pictures takes the same way out as a full one: Start succeeds, the end signal
// comes and the done event is posted. A caller needs no special case for an empty choice.
TEST(BatchRecognizer, EmptyChoiceFinishesAtOnce) {
    BatchFixture f;
    CRecognizedTexts texts;
    CRecordingPrompts prompts;
    CEventRecorder app;
    CBatchRecognizer batch(f.session, texts, prompts, &app);
    QSignalSpy finished(&batch, &CBatchRecognizer::Finished);
    ASSERT_TRUE(batch.Start({{}, 2, 1, kFailure}));
    ASSERT_TRUE(WaitUntil([&] { return finished.size() == 1; }, 5s));
    QCoreApplication::processEvents();
    EXPECT_EQ(app.recognitionDone, 1);
    EXPECT_TRUE(texts.IsEmpty());
    EXPECT_EQ(texts.TextOrCreate(QString()), QString()); // what the done handler shows
    batch.Wait();
}

// The fault comes with the first picture, so the texts stay empty: not even the failure text is
// stored for a or b. The hook throws each time, so the single prompt also shows that b was not
// tried.
TEST(BatchRecognizer, FaultStopsTheBatchAndTellsTheUser) {
    BatchFixture f;
    CRecognizedTexts texts;
    CRecordingPrompts prompts;
    CEventRecorder app;
    CBatchRecognizer batch(f.session, texts, prompts, &app);
    f.engine.duringRecognition = [] { throw std::bad_alloc(); };
    const QString a = WritePicture(f.dir, QStringLiteral("a.png"));
    const QString b = WritePicture(f.dir, QStringLiteral("b.png"));
    ASSERT_TRUE(batch.Start({{a, b}, 1, 1, kFailure}));
    batch.Wait();
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.faults.size(), 1);
    EXPECT_TRUE(prompts.faults.first().startsWith(a + QStringLiteral("\r\n")));
    EXPECT_TRUE(texts.IsEmpty());
    EXPECT_EQ(app.recognitionDone, 0);
    EXPECT_FALSE(batch.IsRunning());
}

// StoreRecognizedText only changes entries that exist, so typing into the pane can't make a
// picture count as recognised; Set is what creates one. An empty text removes the entry, and a
// later store for that path would again do nothing.
TEST(RecognizedTexts, StoringFollowsTheEntriesThatExist) {
    CRecognizedTexts texts;
    texts.StoreRecognizedText(QStringLiteral("edited"), QStringLiteral("/a.png"));
    EXPECT_FALSE(texts.Contains(QStringLiteral("/a.png"))); // never recognised: nothing stored
    texts.Set(QStringLiteral("/a.png"), QStringLiteral("first"));
    texts.StoreRecognizedText(QStringLiteral("edited"), QStringLiteral("/a.png"));
    QString text;
    ASSERT_TRUE(texts.LookupRecognizedText(QStringLiteral("/a.png"), text));
    EXPECT_EQ(text, QStringLiteral("edited"));
    texts.StoreRecognizedText(QString(), QStringLiteral("/a.png")); // an emptied pane removes it
    EXPECT_FALSE(texts.LookupRecognizedText(QStringLiteral("/a.png"), text));
    // A failed lookup leaves the caller's string as it was, so callers must go by the returned
    // bool and not by the text.
    EXPECT_EQ(text, QStringLiteral("edited"));
    texts.Set(QStringLiteral("/A.png"), QStringLiteral("x"));
    EXPECT_FALSE(texts.Contains(QStringLiteral("/a.png"))); // keys are case-sensitive
}

namespace {

// Records what the search does to the document. The thumbnail list is sorted and handed back, so
// the order shown can differ from the order passed in, and the search has to open the first
// picture of the shown order.
class CFakeDocument : public IRecognitionDocument {
public:
    QStringList all;
    QStringList listed;
    QStringList opened;
    // A marker that differs from the empty string, so a pane that was not written to can be told
    // from one that was set to empty.
    QString paneText = QStringLiteral("(untouched)");
    bool paneShown = false;
    QStringList AllPictures() const override { return all; }
    QStringList ReplaceThumbnailList(const QStringList& paths) override {
        listed = paths;
        listed.sort();
        return listed;
    }
    void OpenPicturePath(const QString& path) override { opened << path; }
    void ShowRecognitionPane(bool show) override { paneShown = show; }
    void SetRecognitionText(const QString& text) override { paneText = text; }
};

} // namespace

// Of the document's pictures, c holds other text and e has no entry, so a and b remain. The text
// of a matches through its second line, as "invoice copy" alone would not.
TEST(PictureSearch, FoundTextsListTheirPicturesAndOpenTheFirst) {
    CRecognizedTexts texts;
    texts.Set(QStringLiteral("/b.png"), QStringLiteral("Invoice 2024\r\n"));
    texts.Set(QStringLiteral("/a.png"), QStringLiteral("invoice copy\r\nInvoice\r\n"));
    texts.Set(QStringLiteral("/c.png"), QStringLiteral("letter\r\n"));
    // An entry with an empty text, for a path that isn't among the document's pictures either; it
    // must not turn up in the result.
    texts.Set(QStringLiteral("/d.png"), QString());
    CFakeDocument doc;
    doc.all = {QStringLiteral("/c.png"), QStringLiteral("/a.png"), QStringLiteral("/b.png"), QStringLiteral("/e.png")};
    PictureSearch::Search(doc, texts, QStringLiteral("Invoice"));
    EXPECT_EQ(doc.listed, (QStringList{QStringLiteral("/a.png"), QStringLiteral("/b.png")}));
    // The document gives c, a, b, e; the strip shows a, b; so a is opened and its whole text goes
    // into the pane, not just the matching line.
    EXPECT_EQ(doc.opened, QStringList{QStringLiteral("/a.png")});
    EXPECT_TRUE(doc.paneShown);
    EXPECT_EQ(doc.paneText, QStringLiteral("invoice copy\r\nInvoice\r\n"));
}

TEST(PictureSearch, NothingFoundEmptiesTheStripAndClosesThePicture) {
    CRecognizedTexts texts;
    texts.Set(QStringLiteral("/a.png"), QStringLiteral("Invoice\r\n"));
    CFakeDocument doc;
    doc.all = {QStringLiteral("/a.png")};
    PictureSearch::Search(doc, texts, QStringLiteral("invoice")); // case-sensitive
    EXPECT_TRUE(doc.listed.isEmpty());
    // One call with an empty path, which is not the same as no call: the list holds a single empty
    // string.
    EXPECT_EQ(doc.opened, QStringList{QString()});
    EXPECT_FALSE(doc.paneShown);
}

// An empty search text is no filter: pictures without a stored text are listed as well. The
// document gives z before m, and the strip's sorted order makes m the one opened.
TEST(PictureSearch, EmptySearchRestoresEveryPictureMet) {
    CRecognizedTexts texts;
    CFakeDocument doc;
    doc.all = {QStringLiteral("/z.png"), QStringLiteral("/m.png")};
    PictureSearch::Search(doc, texts, QString());
    EXPECT_EQ(doc.listed, (QStringList{QStringLiteral("/m.png"), QStringLiteral("/z.png")}));
    EXPECT_EQ(doc.opened, QStringList{QStringLiteral("/m.png")});
    EXPECT_TRUE(texts.Contains(QStringLiteral("/m.png"))); // an empty entry is created
    EXPECT_FALSE(doc.paneShown);                           // and an empty text is not shown
}

TEST(TextExport, ProposedNamesAndFilters) {
    using namespace TextExport;
    // Only the last suffix is cut, so "page.1.jpg" becomes "page.1", and the folder is dropped.
    EXPECT_EQ(ProposedName(CommandId::SaveRecognizedText, QStringLiteral("/pics/page.1.jpg"), QStringLiteral("/doc.png")), QStringLiteral("page.1"));
    // A picture name without a dot gives no proposal at all, unlike the document name below, which
    // is kept as it is.
    EXPECT_EQ(ProposedName(CommandId::SaveRecognizedText, QStringLiteral("/pics/page"), QStringLiteral("/doc.png")), QString());
    // The Word command takes its name from the document and not from the picture, and keeps the
    // folder.
    EXPECT_EQ(ProposedName(CommandId::SaveRecognizedWord, QStringLiteral("/pics/page.jpg"), QStringLiteral("/docs/scan.png")), QStringLiteral("/docs/scan"));
    EXPECT_EQ(ProposedName(CommandId::SaveRecognizedWord, QStringLiteral("/pics/page.jpg"), QStringLiteral("/docs/scan")), QStringLiteral("/docs/scan"));
    EXPECT_EQ(Filters(CommandId::SaveRecognizedText), (QStringList{QStringLiteral("Text (*.txt)"), QStringLiteral("Word (*.doc)"),
                                               QStringLiteral("Excel (*.xls)"), QStringLiteral("All (*.*)")}));
    EXPECT_EQ(Filters(CommandId::SaveRecognizedWord), (QStringList{QStringLiteral("Word (*.doc)"), QStringLiteral("All (*.*)")}));
    EXPECT_EQ(DefaultSuffix(CommandId::SaveRecognizedWord), QStringLiteral("doc"));
    EXPECT_EQ(SuffixOfFilter(QStringLiteral("Excel (*.xls)"), QStringLiteral("txt")), QStringLiteral("xls"));
    // "*.*" names no suffix, so the one passed as the second argument is used.
    EXPECT_EQ(SuffixOfFilter(QStringLiteral("All (*.*)"), QStringLiteral("txt")), QStringLiteral("txt"));
}

TEST(TextExport, PaneTextIsWrittenAsPlainUtf8OutsideExcel) {
    QTemporaryDir dir;
    CRecognizedTexts texts;
    const QString picture = QStringLiteral("/pics/page.jpg");
    // The stored text only makes the export possible. What is written is the pane's text, so "old"
    // must not appear in the file.
    texts.Set(picture, QStringLiteral("old"));
    const QString target = dir.filePath(QStringLiteral("page.doc"));
    {
        QFile previous(target);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write(QByteArray(100, 'x')); // longer than the new text: must be cut
    }
    TextExport::SaveRequest seen;
    // Letters outside ASCII and a bare line feed show that the file gets plain UTF-8 without a
    // byte order mark or changed line ends. The text takes 19 bytes, so of the 100 already in the
    // file 81 would be left over if it weren't cut. The ".doc" name changes nothing about the
    // content.
    const QString pane = QStringLiteral("Straße 文字\nzwei");
    ASSERT_TRUE(TextExport::SaveRecognizedText(CommandId::SaveRecognizedText, texts, picture, QString(), pane,
                                               [&](const TextExport::SaveRequest& r) {
                                                   seen = r;
                                                   return target;
                                               }));
    EXPECT_EQ(seen.proposedName, QStringLiteral("page"));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), pane.toUtf8());
}

TEST(TextExport, NothingHappensWithoutTextOrWithAnUnwritableFile) {
    QTemporaryDir dir;
    CRecognizedTexts texts;
    int asked = 0;
    // Stands for the file dialog. It counts how often it is asked and answers with a path in a
    // folder that doesn't exist, so that opening the file fails.
    auto ask = [&](const TextExport::SaveRequest&) {
        ++asked;
        return dir.filePath(QStringLiteral("no/such/folder/x.txt"));
    };
    // The pane has text, but the picture has no stored entry, so the export stops before the user
    // is asked for a name.
    EXPECT_FALSE(TextExport::SaveRecognizedText(CommandId::SaveRecognizedText, texts, QStringLiteral("/p.jpg"), QString(), QStringLiteral("t"), ask));
    EXPECT_EQ(asked, 0);
    texts.Set(QStringLiteral("/p.jpg"), QStringLiteral("t"));
    TextExport::WriteFailure failure;
    EXPECT_FALSE(TextExport::SaveRecognizedText(CommandId::SaveRecognizedText, texts, QStringLiteral("/p.jpg"), QString(), QStringLiteral("t"),
                                                ask, &failure));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no/such/folder/x.txt"))));
    // The caller learns which file and why, to tell the user.
    EXPECT_EQ(failure.path, dir.filePath(QStringLiteral("no/such/folder/x.txt")));
    // The missing folders are not created; the system's own error code is passed on.
    EXPECT_EQ(failure.errorCode, ENOENT);
    // An empty path is the dialog's way of saying cancelled. The same failure object is used
    // again, so the 0 below also shows that the earlier ENOENT was cleared.
    EXPECT_FALSE(TextExport::SaveRecognizedText(CommandId::SaveRecognizedText, texts, QStringLiteral("/p.jpg"), QString(), QStringLiteral("t"),
                                                [](const TextExport::SaveRequest&) { return QString(); }, &failure));
    EXPECT_EQ(failure.errorCode, 0); // cancelled: nothing failed
}

// The height is that of the lines before the first empty one, plus one more line and 5 pixels.
// With a line height of 16, one line gives 37, two give 53 and an empty text gives 21.
TEST(TextDragImage, RedTextOnGreenSizedByTheLines) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the metrics independent of the screen's resolution.
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const QImage one = BuildTextDragImage(QStringLiteral("Hello world\r\n"), font);
    EXPECT_EQ(one.width(), metrics.horizontalAdvance(QStringLiteral("Hello world")) + 5);
    EXPECT_EQ(one.height(), metrics.height() * 2 + 5);
    EXPECT_EQ(one.pixel(one.width() - 1, one.height() - 1), kTextDragBackground);
    int red = 0, other = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb p = one.pixel(x, y);
            red += p == kTextDragInk;
            other += p != kTextDragInk && p != kTextDragBackground;
        }
    // A low bound proves that text was drawn without tying the test to the exact shape of the
    // glyphs.
    EXPECT_GT(red, 20);
    // Smoothed glyph edges would add mixed colours, and those would stay visible as a fringe once
    // green is see-through.
    EXPECT_EQ(other, 0); // only the two colours, so green can be see-through

    // The "c" after the empty line doesn't count: two lines plus one make three.
    const QImage three = BuildTextDragImage(QStringLiteral("a\r\nb\r\n\r\nc\r\n"), font);
    EXPECT_EQ(three.height(), metrics.height() * 3 + 5); // two lines before the empty one
    const QImage empty = BuildTextDragImage(QString(), font);
    EXPECT_EQ(empty.width(), 5);
    EXPECT_EQ(empty.height(), metrics.height() + 5);
}

// The tests need the application object: fonts and their metrics require a QGuiApplication, and
// queued signals and posted events are delivered through its event loop. It is created before the
// tests run and outlives them.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
