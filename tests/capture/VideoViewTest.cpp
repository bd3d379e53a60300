#include "DocumentFakes.h"

#include "capture/CameraControlMemory.h"
#include "capture/CameraOrientationStore.h"
#include "document/PictureTypes.h"
#include "document/doc/IPresentedPicture.h"
#include "capture/CaptureSource.h"
#include "capture/PageGeometry.h"
#include "capture/RepeatingTimer.h"
#include "capture/SimulatedCamera.h"
#include "capture/SimulatedDeviceCatalog.h"
#include "capture/VideoView.h"
#include "config/AutoCaptureSettings.h"
#include "config/CaptureSettings.h"
#include "config/CaptureSettingsForm.h"
#include "config/ConfigFile.h"
#include "document/doc/DocTimedCapture.h"
#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "base/MessageBoxTypes.h"
#include "base/ReplacingFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

// The system's device list cannot be read: the camera cannot be opened.
class CUnlistableCameras : public CVideoDeviceCatalog {
public:
    bool Enumerate(std::vector<VideoDeviceInfo>& devices) const override {
        devices.clear();
        return false;
    }
    std::unique_ptr<CCaptureSource> Open(const VideoDeviceInfo&) const override { return nullptr; }
};

// Message boxes that can let time pass while one is open, as a real modal box does.
class CModalBoxes : public CFakeMessageBoxes {
public:
    int DoMessageBox(const QString& text, unsigned type, unsigned help) override {
        // Runs before the base class records the box and returns its answer, so whatever the hook
        // does happens while the caller is still waiting for the user.
        if (onShow)
            onShow(text);
        return CFakeMessageBoxes::DoMessageBox(text, type, help);
    }
    std::function<void(const QString&)> onShow;
};

// Timed capture's timer, stepped by the test instead of waiting whole intervals.
class CSteppedTimer : public CRepeatingTimer {
public:
    struct Log {
        std::vector<int> starts; // the period of each start
        int stops = 0;
    };
    explicit CSteppedTimer(Log& log) : log(log) {}
    // Records the period and keeps the tick without calling it, so a photograph taken at once on
    // starting cannot come from this timer. A second Start replaces the earlier tick.
    void Start(int milliseconds, std::function<void()> tick) override {
        log.starts.push_back(milliseconds);
        onTick = std::move(tick);
        active = true;
    }
    void Stop() override {
        ++log.stops;
        active = false;
    }
    bool IsActive() const override { return active; }
    // One period has passed.
    void Elapse() {
        // After Stop the tick is still stored, but the active flag keeps it from running.
        if (active && onTick)
            onTick();
    }

private:
    // Belongs to the fixture, so the counts remain readable after the view has destroyed the
    // timer.
    Log& log;
    std::function<void()> onTick;
    bool active = false;
};

// Processes events in slices of up to 20 ms until the condition holds or the time is over. The
// condition is asked once more at the end, so one that came true in the last slice still counts.
// With a condition that stays false this is a wait of fixed length.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct VideoViewTest : ::testing::Test {
    QTemporaryDir dir;
    CConfigFile config;
    COrdaneDoc doc;
    CFakeStrip strip;
    CModalBoxes boxes;
    CSimulatedDeviceCatalog catalog{2048, 1536};

    void SetUp() override {
        using namespace CaptureKeys;
        config.SetString(kSection, kFileName, QStringLiteral("Live"));
        config.SetInt(kSection, kNomenclature, 1);
        config.SetInt(kSection, kInitialValue, 1);
        config.SetInt(kSection, kIncrement, 1);
        config.SetString(kSection, kPictureFormat, QStringLiteral("jpg"));
        config.SetString(kSection, kSizePicture, QStringLiteral("A5"));
        config.SetString(kSection, kSavePath, dir.filePath(QStringLiteral("photos")));
        config.SetString(kSection, kScanTempImg, QStringLiteral("scan.bmp"));
        // In seconds: the timer is started with 3 x 1000 = 3000 ms.
        config.SetInt(kSection, kInterval, 3);
        config.SetString(QStringLiteral("NORMAL"), QStringLiteral("tempPath"), QStringLiteral("temp"));
        config.SetString(kPageSizeSection, QStringLiteral("A5"), QStringLiteral("210,148"));
        doc.AttachThumbnailStrip(&strip);
    }

    CSteppedTimer::Log timerLog;
    // The view owns the timer through the unique_ptr handed over by the factory, so this pointer
    // must not be used after the view is gone.
    CSteppedTimer* timer = nullptr; // the view's timed-capture timer, when the test steps it

    VideoViewContext SteppedContext(const CVideoDeviceCatalog& cameras) {
        VideoViewContext context = Context(cameras);
        context.makeTimedCaptureTimer = [this] {
            auto made = std::make_unique<CSteppedTimer>(timerLog);
            timer = made.get();
            return made;
        };
        return context;
    }

    // A live view on the simulated camera with its first frame in.
    std::unique_ptr<CVideoView> StartedView(VideoViewContext context) {
        auto view = std::make_unique<CVideoView>(std::move(context));
        view->resize(800, 600);
        view->show();
        // Waits for the first frame because a photograph without one ends in a message and stores
        // nothing. A null result means that the camera did not start or sent no frame within 20 s,
        // so callers check it first.
        if (!view->StartLive() || !WaitFor([&] { return view->Capture().Callback().HasFrame(); }, 20000))
            return nullptr;
        return view;
    }

    QString Photo(int number) const { return dir.filePath(QStringLiteral("photos/Live_%1.jpg").arg(number)); }

    // The context points to fixture members and to the given catalogue, so both have to outlive
    // the view. Model 1 together with the A5 size means that photographs are cropped to the page.
    VideoViewContext Context(const CVideoDeviceCatalog& cameras) {
        VideoViewContext context;
        context.catalog = &cameras;
        context.profilePath = dir.filePath(QStringLiteral("profile.ini"));
        context.photo.config = &config;
        context.photo.configPath = dir.filePath(QStringLiteral("config.cfg"));
        context.photo.programFolder = dir.path() + u'/';
        context.photo.messageBoxes = &boxes;
        context.photo.loadString = [](int id) { return QStringLiteral("string %1").arg(id); };
        context.document = &doc;
        context.cameraModel = [] { return 1; };
        context.presetRegionDefined = [] { return false; };
        return context;
    }
};

// Runs the command's update rule the way a menu would and returns whether it is enabled; the check
// mark is handed out as well when the caller passes a pointer.
bool Enabled(const CVideoView& view, int id, bool* checked = nullptr) {
    CCmdUI ui(id);
    view.CommandTarget()->RunUpdateRule(ui);
    if (checked)
        *checked = ui.IsChecked();
    return ui.IsEnabled();
}

TEST_F(VideoViewTest, WithoutCameraStartLiveFails) {
    CUnlistableCameras none;
    CVideoView view(Context(none));
    EXPECT_FALSE(view.StartLive());
    // The view registers with the document even though the camera could not be opened.
    EXPECT_EQ(doc.LiveView(), &view);
}

TEST_F(VideoViewTest, LivePictureFitsThePaneAndPhotographsReachTheStrip) {
    auto view = std::make_unique<CVideoView>(Context(catalog));
    view->resize(1024, 700);
    view->show();
    ASSERT_TRUE(view->StartLive());
    EXPECT_NEAR(view->Zoom(), float(view->viewport()->width()) / 2048.0f, 1e-6f);
    ASSERT_TRUE(WaitFor([&] { return view->Capture().Callback().HasFrame(); }, 20000));

    bool checked = false;
    EXPECT_FALSE(Enabled(*view, CommandId::LiveFit, &checked));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(Enabled(*view, CommandId::LiveActualSize));
    view->CommandTarget()->Execute(CommandId::LiveActualSize);
    EXPECT_FALSE(view->FitMode());
    EXPECT_TRUE(Enabled(*view, CommandId::LiveFit));
    EXPECT_FALSE(Enabled(*view, CommandId::LiveActualSize, &checked));
    EXPECT_TRUE(checked);

    view->TakePhoto();
    const QString first = dir.filePath(QStringLiteral("photos/Live_1.jpg"));
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(strip.paths, QStringList{first});
    EXPECT_TRUE(boxes.shown.empty());

    // Timed capture through the document: one at once, the timer for the rest.
    doc.OnStartTimedCapture();
    EXPECT_TRUE(doc.timedCaptureOn);
    EXPECT_TRUE(view->TimedCaptureRunning());
    EXPECT_EQ(strip.paths.size(), 2);
    EXPECT_TRUE(WaitFor([&] { return strip.paths.size() >= 3; }, 20000)); // the first tick

    // Closing the view ends timed capture and lets go of the document.
    view.reset();
    EXPECT_FALSE(doc.timedCaptureOn);
    EXPECT_EQ(doc.LiveView(), nullptr);
}

TEST_F(VideoViewTest, TimedCaptureTakesOneAtOnceThenOnePerIntervalAndOneMoreOnSettingsOk) {
    auto view = StartedView(SteppedContext(catalog));
    ASSERT_TRUE(view);
    ASSERT_NE(timer, nullptr);

    doc.OnStartTimedCapture();
    EXPECT_EQ(strip.paths, QStringList{Photo(1)}) << "one photograph at once";
    EXPECT_EQ(timerLog.starts, std::vector<int>{3000});
    timer->Elapse();
    timer->Elapse();
    EXPECT_EQ(strip.paths, (QStringList{Photo(1), Photo(2), Photo(3)})) << "then one every 3 s";

    // OK in the settings dialog while it runs: restarted with the new interval, one more now.
    CCaptureSettingsForm form;
    config.SetInt(CaptureKeys::kSection, CaptureKeys::kThumbnailNum, 3);
    form.Open(config, QStringLiteral("en"), false, QString());
    form.Fields().interval = QStringLiteral("5");
    CDocTimedCapture timedCapture(doc);
    ASSERT_FALSE(form.Store(config, &timedCapture).failure);
    EXPECT_EQ(strip.paths.size(), 4);
    EXPECT_EQ(strip.paths.value(3), Photo(4));
    // A second start with 5 x 1000 ms shows that the running timer was restarted with the new
    // interval.
    EXPECT_EQ(timerLog.starts, (std::vector<int>{3000, 5000}));
    EXPECT_TRUE(doc.timedCaptureOn);
    timer->Elapse();
    EXPECT_EQ(strip.paths.size(), 5);

    // Stopped: no more ticks, and OK then takes nothing.
    doc.OnStopTimedCapture();
    EXPECT_FALSE(doc.timedCaptureOn);
    EXPECT_FALSE(view->TimedCaptureRunning());
    timer->Elapse();
    // The form gets the same timedCapture object as before, so it is the stopped state that keeps
    // this OK from taking a photograph.
    ASSERT_FALSE(form.Store(config, &timedCapture).failure);
    EXPECT_EQ(strip.paths.size(), 5);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VideoViewTest, TimerTickWhilePhotographWaitsForTheUserIsLetGo) {
    auto view = StartedView(SteppedContext(catalog));
    ASSERT_TRUE(view);
    doc.OnStartTimedCapture();
    ASSERT_EQ(strip.paths, QStringList{Photo(1)});
    QFile existing(Photo(2));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    // The next photograph's overwrite question is still open when the tick after it comes.
    int boxesOpened = 0;
    boxes.onShow = [&](const QString&) {
        // Just the first box lets a tick through. Otherwise a box opened by that tick would fire
        // another one, and the calls would nest without end.
        if (boxesOpened++ == 0)
            timer->Elapse();
    };
    boxes.answers = {MessageBox::IdNo};
    timer->Elapse();
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(strip.paths, QStringList{Photo(1)}) << "nothing taken underneath the open question";
    // The entries are photograph 1 and the refused photograph 2. The dropped tick made no entry
    // and spent no number, which is why the next one is Photo(3).
    EXPECT_EQ(doc.allPictures.size(), 2u);

    boxes.onShow = nullptr;
    timer->Elapse(); // the question is answered: the next tick takes its photograph
    EXPECT_EQ(strip.paths, (QStringList{Photo(1), Photo(3)}));
}

TEST_F(VideoViewTest, UnpluggedCameraStopsTheRefreshAndTimedCaptureAndSaysSo) {
    auto view = StartedView(SteppedContext(catalog));
    ASSERT_TRUE(view);
    view->TakePhoto();
    doc.OnStartTimedCapture();
    ASSERT_EQ(strip.paths.size(), 2);
    EXPECT_TRUE(view->CameraFailure().isEmpty());

    // The source is known by its base type; the cast holds because the simulated catalogue opened
    // it.
    static_cast<CSimulatedCamera*>(view->Capture().Source())->Unplug();
    // The loss is noticed while events are processed, not inside Unplug, so the test waits for the
    // failure text before checking what was stopped.
    ASSERT_TRUE(WaitFor([&] { return !view->CameraFailure().isEmpty(); }, 20000));
    EXPECT_TRUE(view->CameraFailure().startsWith(QStringLiteral("string 61807\n"))) << view->CameraFailure().toStdString();
    EXPECT_FALSE(doc.timedCaptureOn);
    EXPECT_FALSE(view->TimedCaptureRunning());
    WaitFor([] { return false; }, 300); // a refresh or two would be due by now
    EXPECT_FALSE(view->RefreshRunning());

    // A photograph now has no frame: the Part's message, nothing stored, the program goes on.
    view->TakePhoto();
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, QStringLiteral("string 61806"));
    EXPECT_EQ(strip.paths.size(), 2);
    // Paints at once, with the camera gone, to show that drawing the view survives the loss.
    view->repaint();
    view.reset();
    EXPECT_EQ(doc.LiveView(), nullptr);
}

TEST_F(VideoViewTest, AutomaticCapturePhotographsTheStillPageOnceAndExcludesTimedCapture) {
    auto view = StartedView(SteppedContext(catalog));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->AutoCaptureText().isEmpty());
    doc.CommandTarget()->Execute(CommandId::AutoCapture);
    ASSERT_TRUE(view->AutoCaptureOn());
    EXPECT_EQ(view->AutoCaptureText(), QStringLiteral("string 62951")); // nothing looked at yet

    // The simulated page lies still: one photograph through the click's path, then none.
    ASSERT_TRUE(WaitFor([&] { return strip.paths.size() == 1; }, 20000));
    EXPECT_EQ(strip.paths, QStringList{Photo(1)});
    EXPECT_TRUE(QFile::exists(Photo(1)));
    EXPECT_TRUE(view->AutoCaptureText().startsWith(QStringLiteral("string 62953")));
    WaitFor([] { return false; }, 2000); // time for several more looks at the same page
    EXPECT_EQ(strip.paths.size(), 1);

    // Timed capture cannot start meanwhile; switched off, automatic capture looks no more.
    doc.OnStartTimedCapture();
    EXPECT_FALSE(doc.timedCaptureOn);
    EXPECT_FALSE(view->TimedCaptureRunning());
    doc.CommandTarget()->Execute(CommandId::AutoCapture);
    EXPECT_FALSE(view->AutoCaptureOn());
    EXPECT_TRUE(view->AutoCaptureText().isEmpty());

    // A camera that stops ends it too.
    view->SetAutoCapture(true);
    static_cast<CSimulatedCamera*>(view->Capture().Source())->Unplug();
    ASSERT_TRUE(WaitFor([&] { return !view->CameraFailure().isEmpty(); }, 20000));
    EXPECT_FALSE(view->AutoCaptureOn());
    EXPECT_TRUE(boxes.shown.empty());
}

// A disk that fills up: every write fails with ENOSPC while `full` is set.
class CFillingDisk : public CFileOperations {
public:
    qint64 Write(int fd, const void* data, std::size_t size) const override {
        if (!full)
            return CFileOperations::Write(fd, data, size);
        errno = ENOSPC;
        return -1;
    }
    bool full = true;
};

TEST_F(VideoViewTest, AutomaticCaptureStopsWhenPhotographsCannotBeStoredAndTakesThePageOnceSwitchedOnAgain) {
    CFillingDisk disk;
    const QString gone = dir.filePath(QStringLiteral("gone"));
    const struct {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
    } cases[] = {
        {"a full disk", [&] { disk.full = true; }, [&] { disk.full = false; }},
        {"the save folder removed (a file in its place)",
         [&] {
             config.SetString(CaptureKeys::kSection, CaptureKeys::kSavePath, gone + QStringLiteral("/photos"));
             QFile file(gone);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         [&] { ASSERT_TRUE(QFile::remove(gone)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        disk.full = false;
        strip.paths.clear();
        boxes.shown.clear();
        VideoViewContext context = SteppedContext(catalog);
        context.photo.fileOperations = &disk;
        auto view = StartedView(std::move(context));
        ASSERT_TRUE(view);
        c.spoil();
        // Looks go on while the error is shown; none of them may count the page as taken.
        int looksDuringError = 0;
        boxes.onShow = [&](const QString&) {
            const int before = view->AutoCapture().Taken();
            WaitFor([] { return false; }, 600);
            looksDuringError += view->AutoCapture().Taken() - before;
        };
        doc.CommandTarget()->Execute(CommandId::AutoCapture);
        ASSERT_TRUE(WaitFor([&] { return !boxes.shown.empty(); }, 20000));
        ASSERT_TRUE(WaitFor([&] { return !view->AutoCaptureOn(); }, 5000));
        boxes.onShow = nullptr;
        EXPECT_EQ(looksDuringError, 0);
        EXPECT_EQ(boxes.shown.size(), 1u); // one clear message, not one per look
        EXPECT_TRUE(strip.paths.isEmpty());
        EXPECT_EQ(view->AutoCaptureText(), QStringLiteral("string 63150")); // why it went off
        CCmdUI ui(CommandId::AutoCapture);
        doc.CommandTarget()->RunUpdateRule(ui);
        EXPECT_FALSE(ui.IsChecked());

        // Room again: the page still lying there is photographed, so nothing is lost.
        c.mend();
        doc.CommandTarget()->Execute(CommandId::AutoCapture);
        ASSERT_TRUE(WaitFor([&] { return strip.paths.size() == 1; }, 20000));
        EXPECT_TRUE(QFile::exists(strip.paths.front()));
        EXPECT_EQ(boxes.shown.size(), 1u);
        view->SetAutoCapture(false);
        EXPECT_TRUE(view->AutoCaptureText().isEmpty()); // switched off by the user: nothing to say
        config.SetString(CaptureKeys::kSection, CaptureKeys::kSavePath, dir.filePath(QStringLiteral("photos")));
    }
}

TEST_F(VideoViewTest, AutomaticCaptureGoesOnWhileASettingsDialogIsOpenAndTakesItsNewSettings) {
    auto view = StartedView(SteppedContext(catalog));
    ASSERT_TRUE(view);
    doc.CommandTarget()->Execute(CommandId::AutoCapture);
    ASSERT_TRUE(view->AutoCaptureOn());
    // The user opens a modal dialog at once: the page lying there is photographed meanwhile,
    // in the dialog's own event loop, and new settings stored there are read at the next look.
    QDialog dialog(view.get());
    bool photographedWhileOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        photographedWhileOpen = WaitFor([&] { return strip.paths.size() == 1; }, 20000);
        AutoCaptureSettings settings = AutoCaptureSettings::Read(config);
        settings.stillMilliseconds = 2000;
        settings.sound = false;
        settings.Write(config);
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(photographedWhileOpen);
    EXPECT_TRUE(view->AutoCaptureOn());
    EXPECT_EQ(strip.paths, QStringList{Photo(1)});
    EXPECT_TRUE(QFile::exists(Photo(1)));
    WaitFor([] { return false; }, 1500); // looks with the new settings at the same page
    EXPECT_EQ(strip.paths.size(), 1);
    EXPECT_TRUE(view->AutoCaptureOn());
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VideoViewTest, ZoomStepsStartFromTheFittedPictureAndFitIsOfferedWhileEnlarged) {
    auto view = StartedView(Context(catalog));
    ASSERT_TRUE(view);
    ASSERT_LT(view->Zoom(), 1.0f); // fitted: 800 of 2048 pixels
    bool checked = false;
    EXPECT_FALSE(Enabled(*view, CommandId::LiveFit, &checked));
    EXPECT_TRUE(checked);

    // The first step in already enlarges; the scale the zoom commands see is not rounded.
    view->ZoomIn();
    EXPECT_FLOAT_EQ(view->Zoom(), 1.1f);
    EXPECT_FLOAT_EQ(view->CameraZoom(), 1.1f);
    EXPECT_TRUE(Enabled(*view, CommandId::LiveFit, &checked));
    EXPECT_FALSE(checked);
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0); // the enlarged picture scrolls
    view->ZoomIn();
    view->ZoomOut();
    EXPECT_FLOAT_EQ(view->Zoom(), 1.1f);
    ASSERT_TRUE(view->CommandTarget()->Execute(CommandId::LiveFit));
    EXPECT_LE(view->Zoom(), 1.0f);
    EXPECT_FALSE(Enabled(*view, CommandId::LiveFit, &checked));
    EXPECT_TRUE(checked);

    // The wheel enlarges about the pointer: the picture point under it stays there.
    const QPoint centre(400, 300);
    view->ZoomInAt(centre);
    EXPECT_NEAR(view->horizontalScrollBar()->value(), 40, 1); // 400 x 1.1 - 400
    EXPECT_NEAR(view->verticalScrollBar()->value(), 30, 1);
    ASSERT_TRUE(view->CommandTarget()->Execute(CommandId::LiveFit));

    // Actual size shows one frame pixel per screen pixel, counted from the fitted picture;
    // a zoom step from there offers actual size again.
    ASSERT_TRUE(view->CommandTarget()->Execute(CommandId::LiveActualSize));
    EXPECT_NEAR(view->Zoom() * float(view->FittedFrameWidth()), 2048.0f, 0.5f);
    EXPECT_FALSE(Enabled(*view, CommandId::LiveActualSize));
    view->ZoomOut();
    EXPECT_TRUE(Enabled(*view, CommandId::LiveActualSize));
    EXPECT_TRUE(Enabled(*view, CommandId::LiveFit));
}

TEST_F(VideoViewTest, TheLivePictureKeepsTheFramesAspectRatio) {
    auto view = StartedView(Context(catalog));
    ASSERT_TRUE(view);
    view->resize(1000, 600); // wider than 4:3: the fitted picture is 800 x 600 in the middle
    QApplication::processEvents();
    ASSERT_EQ(view->viewport()->size(), QSize(1000, 600));
    EXPECT_EQ(view->FittedFrameWidth(), 800);
    const QImage shown = view->viewport()->grab().toImage();
    const QColor background = view->palette().color(QPalette::Window);
    EXPECT_EQ(shown.pixelColor(50, 300), background);
    EXPECT_EQ(shown.pixelColor(950, 300), background);
    EXPECT_NE(shown.pixelColor(105, 5), background); // the desk in the picture's corner
    EXPECT_NE(shown.pixelColor(895, 595), background);
}

TEST_F(VideoViewTest, ThePageMarkerFollowsConfirmedSettingsAtOnce) {
    config.SetString(CaptureKeys::kPageSizeSection, QStringLiteral("A6"), QStringLiteral("148,105"));
    auto view = StartedView(Context(catalog));
    ASSERT_TRUE(view);
    const PageRect a5 = PageFrame(1, 2048, 1536, PageSize{210, 148});
    ASSERT_FALSE(a5.IsEmpty());
    EXPECT_EQ(view->Capture().PageMarker(), a5);

    config.SetString(CaptureKeys::kSection, CaptureKeys::kSizePicture, QStringLiteral("A6"));
    view->CaptureSettingsChanged(); // what OK in the settings dialog does
    const PageRect a6 = PageFrame(1, 2048, 1536, PageSize{148, 105});
    ASSERT_FALSE(a6.IsEmpty());
    EXPECT_EQ(view->Capture().PageMarker(), a6);

    // The frames shown from now on carry the new marker: red at its corner, where the A5
    // marker has no bar.
    const std::uint64_t framesBefore = view->Capture().Callback().FrameCount();
    ASSERT_TRUE(WaitFor([&] { return view->Capture().Callback().FrameCount() > framesBefore + 1; }, 20000));
    bool red = false;
    view->Capture().Callback().ReadLatestFrame([&](const CPictureBuffer& frame) {
        const std::uint8_t* pixel = frame.Row(a6.top + 1) + 3 * (a6.left + 1);
        red = pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255;
    });
    EXPECT_TRUE(red);
}

TEST_F(VideoViewTest, CameraControlsSetByTheUserAreKeptForTheRun) {
    CCameraControlMemory memory;
    VideoViewContext context = Context(catalog);
    context.controlMemory = &memory;
    auto view = StartedView(context);
    ASSERT_TRUE(view);

    // The user moves the brightness and page angle sliders of the properties dialog.
    bool moved = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        auto* brightness = dialog->findChild<QWidget*>(QStringLiteral("control1"));
        auto* angle = dialog->findChild<QWidget*>(QStringLiteral("control3"));
        if (brightness && angle && brightness->findChild<QSlider*>() && angle->findChild<QSlider*>()) {
            brightness->findChild<QSlider*>()->setValue(40);
            angle->findChild<QSlider*>()->setValue(-7);
            moved = true;
        }
        dialog->close();
    });
    view->ShowSourceProperties();
    ASSERT_TRUE(moved);
    view.reset();

    // Live mode again: the camera is opened anew and gets back what the user chose.
    auto again = StartedView(context);
    ASSERT_TRUE(again);
    auto value = [](CCaptureSource& source, std::uint32_t id) {
        for (const VideoControl& control : source.Controls()) {
            if (control.id == id)
                return control.value;
        }
        return -1000;
    };
    EXPECT_EQ(value(*again->Capture().Source(), CSimulatedCamera::kBrightness), 40);
    EXPECT_EQ(value(*again->Capture().Source(), CSimulatedCamera::kPageAngle), -7);
    EXPECT_EQ(value(*again->Capture().Source(), CSimulatedCamera::kContrast), 100); // untouched
    EXPECT_EQ(static_cast<CSimulatedCamera*>(again->Capture().Source())->Look().angleDegrees, -7);
}

TEST_F(VideoViewTest, ThePictureSizePickedInThePropertiesRestartsTheLivePictureAndIsKept) {
    auto view = StartedView(Context(catalog));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->FrameSize(), QSize(2048, 1536));
    const QSize picked(1280, 960);
    std::vector<QSize> told; // what the status bar would be told
    view->SetFrameSizeListener([&] { told.push_back(view->FrameSize()); });

    // The user opens the properties and picks a size; the picture changes while the dialog is
    // still open.
    bool listed = false;
    bool restarted = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("frameSize"));
        if (sizes) {
            listed = sizes->count() == 7 && sizes->itemText(0) == QStringLiteral("string 62821") &&
                     sizes->currentIndex() == 0;
            const int index = sizes->findData(picked);
            sizes->setCurrentIndex(index);
            emit sizes->activated(index);
            restarted = WaitFor([&] { return view->FrameSize() == picked && view->Capture().Callback().HasFrame(); },
                                20000);
        }
        dialog->close();
    });
    view->ShowSourceProperties();
    EXPECT_TRUE(listed);
    ASSERT_TRUE(restarted);
    EXPECT_EQ(told, std::vector<QSize>{picked});
    EXPECT_TRUE(view->Capture().IsRunning());
    // The page marker follows the new size.
    EXPECT_EQ(view->Capture().PageMarker(), PageFrame(1, 1280, 960, PageSize{210, 148}));
    ASSERT_TRUE(WaitFor([&] { return view->Capture().SaveCurrentFrameAsBmp(dir.filePath(QStringLiteral("probe.bmp"))); },
                        20000));
    view->TakePhoto();
    CPictureBuffer photo;
    ASSERT_TRUE(photo.Load(Photo(1), kPictureTypeJpg));
    // An A5 page is about 607 pixels wide at 1280 (it would be 971 at 2048).
    EXPECT_LT(photo.Width(), 800);
    EXPECT_EQ(photo.XDpi(), 300);
    view.reset();

    // Live mode again, as after a restart of the program: the camera starts at the picked size.
    auto again = StartedView(Context(catalog));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->FrameSize(), picked);
}

} // namespace

// Widgets need an existing QApplication, so it is built before the tests run and lives until they
// have finished.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits until the camera has sent `count` more frames.
bool MoreFrames(CVideoView& view, std::uint64_t count) {
    const std::uint64_t from = view.Capture().Callback().FrameCount();
    return WaitFor([&] { return view.Capture().Callback().FrameCount() >= from + count; }, 20000);
}
} // namespace

TEST_F(VideoViewTest, FreezeHoldsOneFrameForThePictureAndEveryPhotographUntilLetGo) {
    auto view = StartedView(Context(catalog));
    ASSERT_TRUE(view);
    bool checked = true;
    EXPECT_TRUE(Enabled(*view, CommandId::LiveFreeze, &checked));
    EXPECT_FALSE(checked);
    view->CommandTarget()->Execute(CommandId::LiveFreeze);
    ASSERT_TRUE(view->Shown().Frozen());
    EXPECT_TRUE(Enabled(*view, CommandId::LiveFreeze, &checked));
    EXPECT_TRUE(checked);

    // The camera goes on; what is shown does not.
    IPresentedPicture* presented = view->Presented();
    const std::uint64_t version = presented->PresentedVersion();
    ASSERT_TRUE(MoreFrames(*view, 3));
    EXPECT_EQ(presented->PresentedVersion(), version);

    // The desk changes under the frozen picture: the photographs stay those of the frozen frame.
    view->TakePhoto();
    auto* camera = static_cast<CSimulatedCamera*>(view->Capture().Source());
    ASSERT_TRUE(camera->SetControl(CSimulatedCamera::kBrightness, 40));
    ASSERT_TRUE(MoreFrames(*view, 4));
    view->TakePhoto();
    ASSERT_EQ(strip.paths.size(), 2);
    EXPECT_FALSE(FileBytes(Photo(1)).isEmpty());
    EXPECT_EQ(FileBytes(Photo(1)), FileBytes(Photo(2)));

    view->CommandTarget()->Execute(CommandId::LiveFreeze);
    EXPECT_FALSE(view->Shown().Frozen());
    ASSERT_TRUE(MoreFrames(*view, 2));
    EXPECT_NE(presented->PresentedVersion(), version);
    view->TakePhoto();
    ASSERT_EQ(strip.paths.size(), 3);
    EXPECT_NE(FileBytes(Photo(2)), FileBytes(Photo(3)));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VideoViewTest, AFrozenPictureOutlivesTheCameraAndCanStillBePhotographed) {
    auto view = StartedView(SteppedContext(catalog));
    ASSERT_TRUE(view);
    view->CommandTarget()->Execute(CommandId::LiveFreeze);
    ASSERT_TRUE(view->Shown().Frozen());
    static_cast<CSimulatedCamera*>(view->Capture().Source())->Unplug();
    ASSERT_TRUE(WaitFor([&] { return !view->CameraFailure().isEmpty(); }, 20000));

    // The frozen picture stays on the pane, with what happened said over it.
    bool drawn = view->Shown().ReadShownFrame([](const CPictureBuffer&) {});
    EXPECT_TRUE(drawn);
    const QImage pane = view->viewport()->grab().toImage();
    const QColor background = view->palette().color(QPalette::Window);
    EXPECT_NE(pane.pixelColor(pane.width() / 2, pane.height() / 3), background);
    view->TakePhoto();
    EXPECT_EQ(strip.paths, QStringList{Photo(1)});
    EXPECT_TRUE(boxes.shown.empty());

    // Let go, there is nothing left to show or freeze again.
    view->CommandTarget()->Execute(CommandId::LiveFreeze);
    EXPECT_FALSE(view->Shown().Frozen());
    drawn = view->Shown().ReadShownFrame([](const CPictureBuffer&) {});
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(Enabled(*view, CommandId::LiveFreeze));
    EXPECT_FALSE(view->Shown().ToggleFreeze());
}

TEST_F(VideoViewTest, TurnAndMirrorAreKeptForTheCameraAndPhotographsFollowThem) {
    QSize upright;
    {
        auto view = StartedView(Context(catalog));
        ASSERT_TRUE(view);
        view->TakePhoto();
        CPictureBuffer photo;
        ASSERT_TRUE(photo.Load(Photo(1), kTypeJpg));
        upright = QSize(photo.Width(), photo.Height());
        const int fitted = view->FittedFrameWidth();
        view->CommandTarget()->Execute(CommandId::LiveTurnRight);
        view->CommandTarget()->Execute(CommandId::LiveMirror);
        EXPECT_EQ(view->Shown().Orientation(), (LiveOrientation{1, true}));
        // Turned, the picture stands upright in the pane: narrower than before.
        EXPECT_LT(view->FittedFrameWidth(), fitted);
        bool checked = false;
        EXPECT_TRUE(Enabled(*view, CommandId::LiveMirror, &checked));
        EXPECT_TRUE(checked);
    }
    // The next time this camera is opened, it comes back turned.
    auto view = StartedView(Context(catalog));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Shown().Orientation(), (LiveOrientation{1, true}));
    view->TakePhoto();
    CPictureBuffer photo;
    ASSERT_TRUE(photo.Load(Photo(2), kTypeJpg));
    EXPECT_EQ(QSize(photo.Width(), photo.Height()), upright.transposed());
    // Turned back, it is the camera's own picture again, and the profile forgets it.
    view->CommandTarget()->Execute(CommandId::LiveMirror);
    view->CommandTarget()->Execute(CommandId::LiveTurnLeft);
    EXPECT_TRUE(view->Shown().Orientation().IsIdentity());
    EXPECT_EQ(CCameraOrientationStore(dir.filePath(QStringLiteral("profile.ini"))).Stored(view->Capture().HardwareId()),
              LiveOrientation{});
}

TEST_F(VideoViewTest, AnotherPictureSizeLetsTheFrozenPictureGo) {
    auto view = StartedView(Context(catalog));
    ASSERT_TRUE(view);
    view->CommandTarget()->Execute(CommandId::LiveFreeze);
    ASSERT_TRUE(view->Shown().Frozen());
    // A frame of the old size on a pane laid out for the new one would be drawn out of shape.
    ASSERT_TRUE(view->Capture().ChooseFrameSize(QSize(1280, 960)));
    EXPECT_FALSE(view->Shown().Frozen());
    ASSERT_TRUE(WaitFor([&] { return view->Capture().Callback().HasFrame(); }, 20000));
    view->TakePhoto();
    EXPECT_EQ(strip.paths, QStringList{Photo(1)});
}

TEST_F(VideoViewTest, ASpreadsPhotographsHoldNoPartOfThePageMarker) {
    // The marker is painted into the frames the pane shows; photographs are of the frames as
    // the camera sent them, a spread's two pages too.
    config.SetInt(CaptureKeys::kSection, AutoCaptureSettings::kBookSpreadKey, 1);
    auto view = StartedView(Context(catalog));
    ASSERT_TRUE(view);
    ASSERT_FALSE(view->Capture().PageMarker().IsEmpty());
    view->TakePhoto();
    ASSERT_FALSE(strip.paths.isEmpty());
    for (const QString& path : strip.paths) {
        CPictureBuffer photo;
        ASSERT_TRUE(photo.Load(path, kTypeJpg));
        ASSERT_TRUE(photo.ConvertTo24Bits());
        int red = 0;
        for (int y = 0; y < photo.Height(); ++y)
            for (int x = 0; x < photo.Width(); ++x) {
                const QRgb c = photo.PixelColor(x, y);
                red += qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
            }
        EXPECT_EQ(red, 0) << path.toStdString();
    }
}
