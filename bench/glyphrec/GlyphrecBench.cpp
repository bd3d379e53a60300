// glyphrec_bench [pages] [language]: recognises photograph-like pages
//   ours      the batch as the program runs it: engine restarted before every picture, file
//             decoded, turned grey, handed over, recognised, text assembled
//   ours-2    the same pictures through the two-at-once batch call
//   (a)       tesseract page.png once per page (its default threading)
//   (b)       OMP_THREAD_LIMIT=1 tesseract list.txt, one process over the list
//   (c)       two such processes over the halves of the list at once
// and prints the times and the ratios against (b) and (c).
#include "PhotoPageMaker.h"
#include "glyphrec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <vector>

namespace {

// The program folder is where the engine library lies.
QString programDir()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GR_StartOCR), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
    return QCoreApplication::applicationDirPath();
}

GR_Image* LoadEngineImage(const QString& path)
{
    const QImage grey = QImage(path).convertToFormat(QImage::Format_Grayscale8);
    GR_Image* image = nullptr;
    if (grey.isNull() || !GR_allocImage(nullptr, &image, grey.width(), grey.height(), 255))
        return nullptr;
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(image->rows[y], grey.constScanLine(y), size_t(grey.width()));
    return image;
}

size_t AssembledLength(GR_HANDLE handle, const GR_ResultNode* list)
{
    size_t length = 0;
    for (; list; list = list->next) {
        if (!list->text)
            continue;
        std::vector<char> buffer(list->text, list->text + std::strlen(list->text) + 1);
        GR_CodeConvert(handle, buffer.data(), 1);
        length += std::strlen(buffer.data()) + 2;
    }
    return length;
}

struct EngineStart {
    QByteArray data, config;
    const char* ui;
    bool Start(GR_HANDLE& handle) const
    {
        if (handle)
            GR_CloseOCR(&handle);
        if (!GR_StartOCR(&handle, data.constData(), config.constData(), 1, 3))
            return false;
        GR_extSetUILanguage(handle, ui);
        return true;
    }
};

double Ours(const QStringList& pages, const EngineStart& start, size_t& characters, int& failures)
{
    QElapsedTimer timer;
    timer.start();
    GR_HANDLE handle = nullptr;
    for (const QString& page : pages) {
        GR_Image* image = nullptr;
        GR_ResultNode* list = nullptr;
        if (start.Start(handle) && (image = LoadEngineImage(page)) &&
            GR_DoImageOCR(handle, image, &list)) {
            characters += AssembledLength(handle, list);
        } else {
            char error[512] = "unknown error.";
            GR_GetLastErr(handle, error, sizeof error);
            std::fprintf(stderr, "%s: %s\n", qPrintable(page), error);
            ++failures;
        }
        GR_freeBField(handle, list, 0);
        GR_freeImage(nullptr, &image);
    }
    GR_CloseOCR(&handle);
    return timer.elapsed() / 1000.0;
}

double OursTwoAtOnce(const QStringList& pages, const EngineStart& start, size_t& characters,
                     int& failures)
{
    QElapsedTimer timer;
    timer.start();
    GR_HANDLE handle = nullptr;
    std::vector<GR_Image*> images;
    for (const QString& page : pages)
        images.push_back(LoadEngineImage(page));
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
    const bool ok = process->waitForFinished(-1) && process->exitStatus() == QProcess::NormalExit &&
                    process->exitCode() == 0;
    delete process;
    return ok;
}

double Timed(const std::function<bool()>& run, bool& ok)
{
    QElapsedTimer timer;
    timer.start();
    ok = run();
    return timer.elapsed() / 1000.0;
}

QString WriteList(const QTemporaryDir& dir, const QString& name, const QStringList& pages)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write((pages.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return file.fileName();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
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
    QFile::copy(programDir() + QStringLiteral("/ocr/Tracer_pc.cfg"), config);
    QFile cfg(config);
    if (cfg.open(QIODevice::Append))
        cfg.write(("mode1.languages = " + language + "\n").toUtf8());
    cfg.close();
    const EngineStart start{(programDir() + QStringLiteral("/ocr/tessdata")).toLocal8Bit(),
                            config.toLocal8Bit(), "en"};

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
    const QString list = WriteList(dir, QStringLiteral("all.txt"), pages);
    const double b = Timed([&] {
        return Finish(StartTesseract({list, dir.filePath(QStringLiteral("b")), QStringLiteral("-l"), language}, true));
    }, okB);
    const QString first = WriteList(dir, QStringLiteral("first.txt"), pages.mid(0, count / 2));
    const QString second = WriteList(dir, QStringLiteral("second.txt"), pages.mid(count / 2));
    const double c = Timed([&] {
        QProcess* one = StartTesseract({first, dir.filePath(QStringLiteral("c1")), QStringLiteral("-l"), language}, true);
        QProcess* two = StartTesseract({second, dir.filePath(QStringLiteral("c2")), QStringLiteral("-l"), language}, true);
        const bool okOne = Finish(one);
        return Finish(two) && okOne;
    }, okC);

    std::printf("ours, restart per picture      %7.1f s  (%d failed, %zu characters)\n", ours,
                ourFailures, ourCharacters);
    std::printf("ours, two at once              %7.1f s  (%d failed, %zu characters)\n", ours2,
                batchFailures, batchCharacters);
    std::printf("(a) tesseract once per page    %7.1f s%s\n", a, okA ? "" : "  (failed)");
    std::printf("(b) OMP_THREAD_LIMIT=1, list   %7.1f s%s\n", b, okB ? "" : "  (failed)");
    std::printf("(c) two processes, half each   %7.1f s%s\n", c, okC ? "" : "  (failed)");
    std::printf("ratios: ours/(b) %.2f  ours/(c) %.2f  two-at-once/(b) %.2f  two-at-once/(c) %.2f  (a)/(b) %.2f\n",
                ours / b, ours / c, ours2 / b, ours2 / c, a / b);
    return ourFailures || batchFailures || !okA || !okB || !okC ? 1 : 0;
}
