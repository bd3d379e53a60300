// glyphrec_bench [pages] [language]: recognises photograph-like pages, once as shot (turned
// on a dark desk) and once straightened and cropped beforehand, each set by
//   program   the batch command's own worker (CBatchRecognizer with the real session): one
//             engine start, each picture handed to the next helper that is free, as many
//             helpers as the engine's parallelism (one per core, as the memory allows)
//   ours      one picture after the other: engine restarted before every picture, file
//             decoded, turned grey, handed over, recognised, text assembled
//   ours-N    all pictures through one batch call (as many at once as the engine's parallelism)
//   (a)       tesseract page.png once per page (its default threading)
//   (b)       OMP_THREAD_LIMIT=1 tesseract list.txt, one process over the list
//   (c)       two such processes over the halves of the list at once
//   (d)       one such process per core this benchmark may use (taskset narrows them), the
//             pages dealt out among them
// and prints the times, the ratios against (b) and (c), what finding and straightening the page
// costs per picture, and the peak memory of this process and of each helper process.
#include "PhotoPageMaker.h"
#include "config/ConfigFile.h"
#include "glyphrec.h"
#include "recognition/BatchRecognizer.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"
#include "recognition/RecognizedTexts.h"
#include "worker/PageStraightening.h"

#include <leptonica/allheaders.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

// The program folder is where the engine library lies.
QString programDir()
{
    Dl_info info{};
    // The address of GR_StartOCR tells the loader which shared object holds it, and canonicalPath
    // turns that file name into its folder with symbolic links resolved. The executable's own
    // folder is only the fallback.
    if (dladdr(reinterpret_cast<void*>(&GR_StartOCR), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
    return QCoreApplication::applicationDirPath();
}

// Decodes a picture to 8-bit grey and copies it into an image allocated by the engine library.
// Returns null when the file can't be decoded or the allocation fails; otherwise the caller owns
// the result and releases it with GR_freeImage.
GR_Image* LoadEngineImage(const QString& path)
{
    const QImage grey = QImage(path).convertToFormat(QImage::Format_Grayscale8);
    GR_Image* image = nullptr;
    if (grey.isNull() || !GR_allocImage(nullptr, &image, grey.width(), grey.height(), 255))
        return nullptr;
    // Rows are copied one at a time because QImage pads each scan line to a multiple of four
    // bytes: a width of 2590 has a stride of 2592.
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(image->rows[y], grey.constScanLine(y), size_t(grey.width()));
    return image;
}

// Walks the result list and adds up the bytes of each converted text plus two per node, so texts
// that convert to 5 and 3 bytes count as 7 + 5 = 12. Nodes without text add nothing, not even the
// two.
size_t AssembledLength(GR_HANDLE handle, const GR_ResultNode* list)
{
    size_t length = 0;
    for (; list; list = list->next) {
        if (!list->text)
            continue;
        // The conversion works in place, so it gets a copy and the list keeps its own text. The
        // copy has room for the original bytes and their terminator and no more.
        std::vector<char> buffer(list->text, list->text + std::strlen(list->text) + 1);
        GR_CodeConvert(handle, buffer.data(), 1);
        length += std::strlen(buffer.data()) + 2;
    }
    return length;
}

// Holds what a start needs, so that both in-process runs start the engine alike. The byte arrays
// own the path strings handed over as bare pointers; ui is borrowed and must outlive the object,
// which the literal passed by main does.
struct EngineStart {
    QByteArray data, config;
    const char* ui;
    bool Start(GR_HANDLE& handle) const
    {
        // An engine still open from the previous picture is closed first, which lets a caller pass
        // the same handle again in a loop.
        if (handle)
            GR_CloseOCR(&handle);
        if (!GR_StartOCR(&handle, data.constData(), config.constData(), 1, 3))
            return false;
        GR_extSetUILanguage(handle, ui);
        return true;
    }
};

// Times the cost of a full engine start per picture. The clock also covers decoding, text
// assembly, freeing and the last close, so it compares with whole tesseract processes, which pay
// for the same kinds of work.
double Ours(const QStringList& pages, const EngineStart& start, size_t& characters, int& failures)
{
    QElapsedTimer timer;
    timer.start();
    GR_HANDLE handle = nullptr;
    for (const QString& page : pages) {
        GR_Image* image = nullptr;
        GR_ResultNode* list = nullptr;
        // The order matters: a failed start skips decoding, and a failed decoding skips
        // recognition. Whichever step fails, image and list still hold null or what was handed
        // out, so the clean-up below serves both branches.
        if (start.Start(handle) && (image = LoadEngineImage(page)) &&
            GR_DoImageOCR(handle, image, &list)) {
            characters += AssembledLength(handle, list);
        } else {
            // Filled beforehand so that there is something to print if the engine leaves the
            // buffer untouched.
            char error[512] = "unknown error.";
            GR_GetLastErr(handle, error, sizeof error);
            std::fprintf(stderr, "%s: %s\n", qPrintable(page), error);
            ++failures;
        }
        // The list is released through the handle it came from, so this has to come before the
        // next Start closes that handle.
        GR_freeBField(handle, list, 0);
        GR_freeImage(nullptr, &image);
    }
    GR_CloseOCR(&handle);
    return timer.elapsed() / 1000.0;
}

// Decodes every picture first and passes them all to a single batch call, so all decoded pages are
// in memory together. Decoding counts towards the time, as in Ours.
double OursTwoAtOnce(const QStringList& pages, const EngineStart& start, size_t& characters,
                     int& failures)
{
    QElapsedTimer timer;
    timer.start();
    GR_HANDLE handle = nullptr;
    std::vector<GR_Image*> images;
    for (const QString& page : pages)
        images.push_back(LoadEngineImage(page));
    // Both vectors start out zeroed. If the engine doesn't start, each ok entry stays 0 and each
    // picture is counted as failed.
    std::vector<GR_ResultNode*> lists(images.size());
    std::vector<int> ok(images.size());
    if (start.Start(handle))
        GR_extDoImageOCRBatch(handle, images.data(), int(images.size()), lists.data(), ok.data(),
                              nullptr, nullptr);
    for (size_t i = 0; i < images.size(); ++i) {
        if (ok[i])
            characters += AssembledLength(handle, lists[i]);
        else
            ++failures;
        GR_freeBField(handle, lists[i], 0);
        GR_freeImage(nullptr, &images[i]);
    }
    GR_CloseOCR(&handle);
    return timer.elapsed() / 1000.0;
}

// Launches the command and returns without waiting, so that several can run side by side. Each
// returned process must go to Finish, which waits for it and deletes it.
QProcess* StartTesseract(const QStringList& args, bool singleThread)
{
    auto* process = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (singleThread)
        env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    else
        env.remove(QStringLiteral("OMP_THREAD_LIMIT"));
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral("tesseract"), args);
    return process;
}

bool Finish(QProcess* process)
{
    // Waits without a time limit. The exit status and code mean something only once the process
    // has ended, hence the order; a command that could not be started fails at the first test.
    const bool ok = process->waitForFinished(-1) && process->exitStatus() == QProcess::NormalExit &&
                    process->exitCode() == 0;
    delete process;
    return ok;
}

// Returns the elapsed seconds and passes the run's success out through ok, so a failed run still
// yields a time.
double Timed(const std::function<bool()>& run, bool& ok)
{
    QElapsedTimer timer;
    timer.start();
    ok = run();
    return timer.elapsed() / 1000.0;
}

// Lets the batch run unattended: engine faults go to stderr and are counted, and ProgramBatch adds
// them to its failures.
class CSilentPrompts : public CRecognitionPrompts {
public:
    int faults = 0;
    void EngineFault(const QString& message) override
    {
        ++faults;
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    // Nothing is counted here, because ProgramBatch finds failed pages by the marker at the start
    // of their stored text.
    void RecognitionFailed(const QString&) override {}
};

// The batch command's worker over the pages, with the program's session and the run's
// configuration file; counts the characters of the stored texts.
double ProgramBatch(const QStringList& pages, const QString& configFolder, size_t& characters,
                    int& failures)
{
    CConfigFile config;
    // The session puts the program folder before both paths; "/" keeps them absolute.
    const QString data = programDir() + QStringLiteral("/ocr/tessdata");
    // For example, /opt/app/ocr/tessdata is stored as opt/app/ocr/tessdata, and the session's "/"
    // in front makes it absolute again.
    config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath"), data.mid(1));
    // This setting takes the folder with a closing slash, whereas EngineStart is given the path of
    // the configuration file itself.
    config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("ConfigPath"), configFolder.mid(1) + QLatin1Char('/'));
    CRecognitionSession session(config, QStringLiteral("/"));
    session.SetUiLanguage(QStringLiteral("en"));
    CRecognizedTexts texts;
    CSilentPrompts prompts;
    CBatchRecognizer batch(session, texts, prompts, nullptr);
    // Handed to the worker as the text for failed pages and looked for again below; both uses must
    // stay the same string.
    const QString failure = QStringLiteral("(failed)");
    QElapsedTimer timer;
    timer.start();
    batch.Start({pages, 1, 1, failure});
    // The stored texts may be read, and the clock stopped, only after the worker has finished.
    batch.Wait();
    const double seconds = timer.elapsed() / 1000.0;
    for (const auto& [path, text] : texts.Entries()) {
        if (text.startsWith(failure)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(text));
            ++failures;
        } else {
            // This counts UTF-16 units, while AssembledLength counts bytes plus two per node, so
            // the printed character totals of the two ways differ even for the same text.
            characters += size_t(text.size());
        }
    }
    failures += prompts.faults;
    return seconds;
}

// Straightened copies of the pages, as the helper process would hand them to Tesseract, and
// the mean time finding and straightening took per page.
QStringList StraightenedCopies(const QStringList& pages, const QTemporaryDir& dir, double& msPerPage)
{
    QStringList out;
    double total = 0.0;
    for (const QString& page : pages) {
        const QImage grey = QImage(page).convertToFormat(QImage::Format_Grayscale8);
        Pix* pix = pixCreate(grey.width(), grey.height(), 8);
        for (int y = 0; y < grey.height(); ++y) {
            // Leptonica packs pixels into 32-bit words with the leftmost in the highest byte.
            // SET_DATA_BYTE and GET_DATA_BYTE hide the machine's byte order; a plain row copy
            // would swap pixels on little-endian machines.
            l_uint32* line = pixGetData(pix) + y * pixGetWpl(pix);
            for (int x = 0; x < grey.width(); ++x)
                SET_DATA_BYTE(line, x, grey.constScanLine(y)[x]);
        }
        // The clock runs around StraightenPage alone, leaving out decoding, copying and saving.
        QElapsedTimer timer;
        timer.start();
        glyphrec::PageGeometry geometry;
        Pix* straight = glyphrec::StraightenPage(pix, geometry);
        total += double(timer.nsecsElapsed()) / 1e6;
        // A null result means there is no straightened page, and the picture is then saved as it
        // was. result is only an alias, so the clean-up below destroys straight and pix instead.
        Pix* result = straight ? straight : pix;
        QImage image(pixGetWidth(result), pixGetHeight(result), QImage::Format_Grayscale8);
        for (int y = 0; y < image.height(); ++y) {
            const l_uint32* line = pixGetData(result) + y * pixGetWpl(result);
            for (int x = 0; x < image.width(); ++x)
                image.scanLine(y)[x] = uchar(GET_DATA_BYTE(line, x));
        }
        // 11811 dots per metre is 300 dots per inch (11811 × 0.0254 ≈ 300).
        image.setDotsPerMeterX(11811);
        image.setDotsPerMeterY(11811);
        // The prefix keeps the copy from overwriting its source in the same folder: page00.png
        // becomes straight-page00.png.
        const QString path = dir.filePath(QStringLiteral("straight-") + QFileInfo(page).fileName());
        image.save(path);
        out << path;
        pixDestroy(&straight);
        pixDestroy(&pix);
    }
    msPerPage = pages.isEmpty() ? 0.0 : total / pages.size();
    return out;
}

// Peak resident memory in MiB of a process, from /proc.
double PeakMiB(pid_t pid)
{
    // VmHWM is given in kB, so a line with 524288 kB yields 512 MiB. A process that has gone, or
    // has no such line, yields 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
}

// Finds the helpers by looking through /proc for direct children of this process with the worker's
// name. Only those still alive at the time of the call can be listed.
void PrintMemory()
{
    std::printf("peak memory: this process %.0f MiB", PeakMiB(getpid()));
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        std::ifstream stat("/proc/" + entry.toStdString() + "/stat");
        std::string line;
        // Skips entries such as /proc/self and processes that ended since the folder was listed.
        // The name is 15 characters long, just what the kernel keeps of a process name, so a
        // longer one would not match in full.
        if (!numeric || !std::getline(stat, line) || line.find("(glyphrec-worker)") == std::string::npos)
            continue;
        // The name in parentheses may itself contain spaces or parentheses, so reading resumes
        // after the last one: "412 (glyphrec-worker) S 400 ..." leaves "S 400 ...", the state and
        // the parent's id.
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (parent == getpid())
            std::printf(", helper %d %.0f MiB", pid, PeakMiB(pid));
    }
    std::printf("\n");
}

// Writes one path per line, the form in which tesseract takes a list of pictures. The file is
// closed on return, so its content is on disk before a process is started on it.
QString WriteList(const QTemporaryDir& dir, const QString& name, const QStringList& pages)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write((pages.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return file.fileName();
}

} // namespace

// One set of pictures through every way of reading them; prints the times and ratios.
static bool RunSet(const QStringList& pages, const QTemporaryDir& dir, const char* tag, const EngineStart& start,
            const QString& configFolder, const QString& language, double& program)
{
    // The ways run strictly one after another, so that none competes with another for cores while
    // it is timed.
    const int count = int(pages.size());
    size_t programCharacters = 0;
    int programFailures = 0;
    program = ProgramBatch(pages, configFolder, programCharacters, programFailures);
    size_t ourCharacters = 0, batchCharacters = 0;
    int ourFailures = 0, batchFailures = 0;
    const double ours = Ours(pages, start, ourCharacters, ourFailures);
    const double ours2 = OursTwoAtOnce(pages, start, batchCharacters, batchFailures);

    bool okA = false, okB = false, okC = false;
    const double a = Timed([&] {
        bool all = true;
        for (const QString& page : pages)
            all &= Finish(StartTesseract({page, page + QStringLiteral(".a"), QStringLiteral("-l"), language}, false));
        return all;
    }, okA);
    // The tag keeps the lists of the two sets apart. The output names b, c1, c2 and d0 onwards
    // carry none, so the second set writes over the first's texts; only times and exit codes are
    // used.
    const QString list = WriteList(dir, QStringLiteral("all-%1.txt").arg(QLatin1String(tag)), pages);
    const double b = Timed([&] {
        return Finish(StartTesseract({list, dir.filePath(QStringLiteral("b")), QStringLiteral("-l"), language}, true));
    }, okB);
    // With 5 pages the halves are 2 and 3. main asks for at least two pages, so neither half is
    // empty.
    const QString first = WriteList(dir, QStringLiteral("first-%1.txt").arg(QLatin1String(tag)), pages.mid(0, count / 2));
    const QString second = WriteList(dir, QStringLiteral("second-%1.txt").arg(QLatin1String(tag)), pages.mid(count / 2));
    const double c = Timed([&] {
        QProcess* one = StartTesseract({first, dir.filePath(QStringLiteral("c1")), QStringLiteral("-l"), language}, true);
        QProcess* two = StartTesseract({second, dir.filePath(QStringLiteral("c2")), QStringLiteral("-l"), language}, true);
        // Both processes are already running here. The first result is stored so that the second
        // is waited for and deleted even when the first failed.
        const bool okOne = Finish(one);
        return Finish(two) && okOne;
    }, okC);

    // As many single-threaded tesseract processes as there are cores, the pages dealt out.
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // The affinity mask reflects limits set by taskset, which the machine's total number of cores
    // would not. If it can't be read, one core is assumed.
    const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? std::max(1, CPU_COUNT(&cpus)) : 1;
    // Never more processes than pages, so no share is an empty list.
    const int processes = std::min(cores, count);
    QStringList shares;
    for (int p = 0; p < processes; ++p) {
        QStringList share;
        // Deals the pages like cards: 10 pages among 4 processes give 0, 4, 8 to the first, 1, 5,
        // 9 to the second, then 2, 6 and 3, 7.
        for (int i = p; i < count; i += processes)
            share << pages[i];
        shares << WriteList(dir, QStringLiteral("share-%1-%2.txt").arg(QLatin1String(tag)).arg(p), share);
    }
    bool okD = false;
    const double d = Timed([&] {
        // All processes are started before the first is waited for, so the time is that of the
        // slowest share.
        std::vector<QProcess*> running;
        for (int p = 0; p < processes; ++p)
            running.push_back(StartTesseract({shares[p], dir.filePath(QStringLiteral("d%1").arg(p)), QStringLiteral("-l"), language},
                                             true));
        bool all = true;
        for (QProcess* process : running)
            all &= Finish(process);
        return all;
    }, okD);

    std::printf("ours, restart per picture      %7.1f s  (%d failed, %zu characters)\n", ours,
                ourFailures, ourCharacters);
    std::printf("ours, one batch call           %7.1f s  (%d failed, %zu characters)\n", ours2,
                batchFailures, batchCharacters);
    std::printf("(a) tesseract once per page    %7.1f s%s\n", a, okA ? "" : "  (failed)");
    std::printf("(b) OMP_THREAD_LIMIT=1, list   %7.1f s%s\n", b, okB ? "" : "  (failed)");
    std::printf("(c) two processes, half each   %7.1f s%s\n", c, okC ? "" : "  (failed)");
    // A ratio below 1 means the way named first was faster.
    std::printf("ratios: ours/(b) %.2f  ours/(c) %.2f  one-call/(b) %.2f  one-call/(c) %.2f  (a)/(b) %.2f\n",
                ours / b, ours / c, ours2 / b, ours2 / c, a / b);
    std::printf("program's batch command          %7.1f s  (%d failed, %zu characters)\n", program,
                programFailures, programCharacters);
    std::printf("(d) %2d processes (one per core) %6.1f s%s\n", processes, d, okD ? "" : "  (failed)");
    std::printf("ratios: program/(b) %.2f  program/(c) %.2f  program/(d) %.2f  one-call/(d) %.2f\n", program / b,
                program / c, program / d, ours2 / d);
    return !ourFailures && !batchFailures && !programFailures && okA && okB && okC && okD;
}

int main(int argc, char** argv)
{
    // Has to be set before the application object is made, since that is when Qt picks its
    // platform plugin; no display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A missing argument gives 10 pages; text that is no number reads as 0 and is raised to 2.
    const int count = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("eng");

    QTemporaryDir dir;
    QStringList pages;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("page%1.png").arg(i, 2, 10, QLatin1Char('0')));
        MakePhotoPage(i).save(path);
        pages << path;
    }
    std::printf("%d photographs of 2592 x 1944 in %s, language %s\n", count,
                qPrintable(dir.path()), qPrintable(language));

    // The engine reads its languages from a configuration made for this run.
    const QString config = dir.filePath(QStringLiteral("Tracer_pc.cfg"));
    // The extra line goes into a copy, so the installed configuration stays as it is.
    QFile::copy(programDir() + QStringLiteral("/ocr/Tracer_pc.cfg"), config);
    QFile cfg(config);
    if (cfg.open(QIODevice::Append))
        cfg.write(("mode1.languages = " + language + "\n").toUtf8());
    // Closing writes out the buffered line, which must be in the file before any engine start
    // reads it.
    cfg.close();
    const EngineStart start{(programDir() + QStringLiteral("/ocr/tessdata")).toLocal8Bit(),
                            config.toLocal8Bit(), "en"};

    double msPerPage = 0.0;
    // Done once before the timed sets, so its cost is in none of their times.
    const QStringList straightened = StraightenedCopies(pages, dir, msPerPage);
    bool allOk = true;
    double programSeconds[2] = {0.0, 0.0};
    for (int set = 0; set < 2; ++set) {
        const QStringList& pictures = set == 0 ? pages : straightened;
        std::printf("\n== %s ==\n", set == 0 ? "photographs as shot" : "photographs straightened and cropped beforehand");
        allOk &= RunSet(pictures, dir, set == 0 ? "a" : "s", start, QFileInfo(config).path(), language,
                        programSeconds[set]);
    }
    // With 50 ms per page and a batch of 10 pages taking 20 s, a picture takes 2 s and the share
    // is 2.5 %.
    std::printf("\nfinding and straightening the page: %.0f ms per picture, %.1f %% of a picture's time "
                "in the program's batch as shot\n",
                msPerPage, programSeconds[0] > 0 ? 100.0 * msPerPage / 1000.0 / (programSeconds[0] / count) : 0.0);
    PrintMemory();
    return allOk ? 0 : 1;
}

