// auto_capture_quality [--trace] [session ...]
// How automatic capture does on scripted sessions, played by the simulated camera on a clock of
// its own (no time passes for real): every frame the live view would see every 150 ms is
// encoded by the camera as its JPEG, decoded, reduced and fed to the watcher, as the live view
// does. Without arguments it plays sessions/letters20.txt (20 letters, each placed by a hand,
// pauses of 0.5 to 3 s, one letter left for 30 s) at the default still time of 0.8 s and at
// a short one of 0.3 s (a page lying still for less than the still time cannot be taken),
// sessions/letters20-calm.txt (pauses of 1.5 to 3 s) at 0.8 s, the book of 12 pages and the
// open book of 12 spreads; sessions may
// also be named (letters10, book12, spreads12 or a script file; still time 0.8 s).
// For each session it prints the photographs per page, the photographs taken while a hand was
// in the picture or a page was moving, those of an empty desk, the delay from the page lying
// still to its photograph (beyond the set still time, and from the hand leaving), and for a
// book of spreads the pages in the order the gutter cut saves them. Prints figures; the exit
// code is 1 when a session has a page photographed other than once, a photograph with a hand,
// in motion or of an empty desk, or a delay of a second or more beyond the still time.
// With --trace before the sessions, every look is printed too: the moment of the session, the
// movement from the frame before, whether a page is seen and its box, and its distance from
// the page photographed last: the measures the watcher decides on.
#include "capture/AutoCaptureWatcher.h"
#include "capture/BookSpread.h"
#include "capture/SimulatedCamera.h"
#include "capture/SimulatedSession.h"
#include "capture/SimulatedSessionScript.h"
#include "document/picture/PictureBuffer.h"
#include "document/picture/PictureImage.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kLookMilliseconds = 150; // as often as the live view looks
constexpr int kWidth = 1280;
constexpr int kHeight = 960;

struct Session {
    QString name;    // what is printed
    QString session; // a built-in session's name or a script file
    int stillMilliseconds = 800;
    bool trace = false;
};

// The camera's JPEG frame as the live view holds it: 24 bits, rows bottom-up, BGR.
CPictureBuffer Decoded(const QByteArray& jpeg) {
    CPictureBuffer picture;
    PictureFromImage(QImage::fromData(jpeg).convertToFormat(QImage::Format_RGB888), picture);
    return picture;
}

// Plays one session; true when its figures are as they must be.
bool Play(const Session& session) {
    QString error;
    const auto script = CSimulatedSessionScript::FromValue(session.session, error);
    if (!script) {
        std::printf("%s: %s\n", qPrintable(session.name), qPrintable(error));
        return false;
    }
    const CSimulatedSessionScript timeline = *script;
    auto now = std::chrono::steady_clock::time_point();
    SimulatedCameraSetup setup;
    setup.preferredWidth = kWidth;
    setup.preferredHeight = kHeight;
    setup.session = session.session;
    setup.clock = [&now] { return now; };
    CSimulatedCamera camera(setup);
    if (!camera.Session() || !camera.TrySetFormat(VideoFormat{QStringLiteral("MJPG"), kWidth, kHeight})) {
        std::printf("%s: the simulated camera does not play it\n", qPrintable(session.name));
        return false;
    }
    CAutoCaptureWatcher watcher;
    watcher.SetStillMilliseconds(session.stillMilliseconds);

    std::map<int, int> photographsOfPage;
    std::vector<int> savedPages; // in the order they are saved
    int withHandOrMoving = 0;
    int ofEmptyDesk = 0;
    std::int64_t longestBeyondStill = 0;
    std::int64_t longestFromStill = 0;
    std::int64_t stillFrom = 0;
    bool wasStill = false;
    SessionMoment last;
    WatchedFrame looked;            // the frame looked at before, for the trace
    std::vector<float> lastTaken;   // the signature of the page photographed last, for the trace
    const std::int64_t end = timeline.Length() + 3000;
    for (std::int64_t ms = 0; ms < end; ms += kLookMilliseconds) {
        now = std::chrono::steady_clock::time_point() + std::chrono::milliseconds(ms);
        const SessionMoment moment = timeline.At(ms);
        const bool still = !moment.HandInView() && moment.turn < 0.0;
        if (still && (!wasStill || moment.page != last.page))
            stillFrom = ms;
        wasStill = still;
        last = moment;
        const auto jpeg = camera.NextJpegFrame();
        if (!jpeg)
            continue;
        const CPictureBuffer frame = Decoded(*jpeg);
        const WatchedFrame watched = WatchedFrame::Reduce(frame, 240);
        const bool take = watcher.Feed(watched, ms);
        if (session.trace) {
            const CAutoCaptureWatcher::PageLook look = CAutoCaptureWatcher::LookAtPage(watched);
            static const char* const kWaitsFor[] = {"page", "stillness", "next page"};
            std::printf("  %6lld ms page %2d hand %.2f turn %5.2f  movement %6.1f  %s %3d,%3d-%3d,%3d"
                        "  from the last taken %6.2f  waits for %s%s\n",
                        static_cast<long long>(ms), moment.page, moment.hand, moment.turn,
                        CAutoCaptureWatcher::Movement(looked, watched), look.present ? "page" : "none", look.x0,
                        look.y0, look.x1, look.y1, CAutoCaptureWatcher::ChangeFrom(watched, look, lastTaken),
                        kWaitsFor[int(watcher.State())], take ? "  PHOTOGRAPHED" : "");
            looked = watched;
            if (take)
                lastTaken = look.signature;
        }
        if (!take)
            continue;
        if (moment.page == 0)
            ++ofEmptyDesk;
        if (!still)
            ++withHandOrMoving;
        ++photographsOfPage[moment.page];
        longestFromStill = std::max(longestFromStill, ms - stillFrom);
        longestBeyondStill = std::max(longestBeyondStill, ms - stillFrom - session.stillMilliseconds);
        if (timeline.IsSpreads()) {
            // The gutter cut saves the spread's two pages; which comes first follows the reading order.
            const int gutter = BookSpread::FindGutter(frame);
            const bool cut = gutter > kWidth / 4 && gutter < 3 * kWidth / 4;
            savedPages.push_back(cut ? 2 * moment.page - 1 : -moment.page);
            if (cut)
                savedPages.push_back(2 * moment.page);
        } else {
            savedPages.push_back(moment.page);
        }
    }

    int pages = 0;
    for (const auto& step : timeline.Steps())
        pages = std::max(pages, step.page);
    int notOnce = 0;
    QString counts;
    for (int page = 1; page <= pages; ++page) {
        const int n = photographsOfPage.count(page) ? photographsOfPage[page] : 0;
        if (n != 1)
            ++notOnce;
        counts += QString::number(n);
    }
    QString order;
    for (int page : savedPages)
        order += QString::number(page) + u' ';
    std::vector<int> expected;
    for (int page = 1; page <= (timeline.IsSpreads() ? 2 * pages : pages); ++page)
        expected.push_back(page);
    const bool inOrder = savedPages == expected;
    std::printf("%s (still time %d ms, %.1f s of session)\n", qPrintable(session.name), session.stillMilliseconds,
                double(timeline.Length()) / 1000.0);
    int photographs = 0;
    for (const auto& [page, n] : photographsOfPage)
        photographs += n;
    std::printf("  pages %d, photographs %d, photographs per page %s, pages not photographed exactly once %d\n",
                pages, photographs, qPrintable(counts), notOnce);
    std::printf("  with a hand or in motion %d, of an empty desk %d\n", withHandOrMoving, ofEmptyDesk);
    std::printf("  longest delay: %lld ms beyond the still time, %lld ms from the page lying still\n",
                static_cast<long long>(longestBeyondStill), static_cast<long long>(longestFromStill));
    std::printf("  pages saved in order: %s%s\n", inOrder ? "yes" : "no: ", inOrder ? "" : qPrintable(order));
    std::fflush(stdout);
    return notOnce == 0 && photographsOfPage.count(0) == 0 && withHandOrMoving == 0 && ofEmptyDesk == 0 &&
           longestBeyondStill < 1000 && inOrder;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<Session> sessions;
    const bool trace = argc > 1 && QByteArray(argv[1]) == "--trace";
    for (int i = trace ? 2 : 1; i < argc; ++i)
        sessions.push_back({QString::fromLocal8Bit(argv[i]), QString::fromLocal8Bit(argv[i]), 800, trace});
    if (sessions.empty()) {
        const QString letters = QStringLiteral(TESSEL_BENCH_SESSIONS "/letters20.txt");
        sessions = {
            {QStringLiteral("20 letters, pauses 0.5 to 3 s, letter 9 left 30 s"), letters, 800},
            {QStringLiteral("the same, a short still time"), letters, 300},
            {QStringLiteral("20 letters, pauses 1.5 to 3 s, letter 9 left 30 s"),
             QStringLiteral(TESSEL_BENCH_SESSIONS "/letters20-calm.txt"), 800},
            {QStringLiteral("book of 12 pages"), QStringLiteral("book12"), 800},
            {QStringLiteral("book of 12 spreads"), QStringLiteral("spreads12"), 800},
        };
        for (Session& session : sessions)
            session.trace = trace;
    }
    bool allGood = true;
    for (const Session& session : sessions)
        allGood = Play(session) && allGood;
    return allGood ? 0 : 1;
}
