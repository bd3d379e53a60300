// The cost of the searchable PDF's text layer: 50 camera photographs of text pages are
// recognised once as the program's batch does, then exported with the layer and without it,
// alternately, in the same run; prints the median times, the file sizes and both ratios.
// Arguments: [pictures = 50] [rounds = 5].
#include "PhotoPageMaker.h"
#include "BenchMedian.h"

#include "config/ConfigFile.h"
#include "document/pdf/PdfExport.h"
#include "glyphrec.h"
#include "recognition/BatchRecognizer.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"
#include "recognition/RecognizedTexts.h"
#include "recognition/TextLayerWords.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

namespace {

// Both messages are dropped, so a run needs nobody at the screen. If reading goes wrong, the word
// count printed after the batch is the only hint this program gives.
class CSilentPrompts : public CRecognitionPrompts {
public:
    void EngineFault(const QString&) override {}
    void RecognitionFailed(const QString&) override {}
};

// Asks the dynamic loader which file holds GR_StartOCR and takes that file's folder with symbolic
// links resolved; /opt/app/engine.so gives /opt/app. If the loader has no answer, the folder of
// the executable is used.
QString ProgramDir() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GR_StartOCR), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
    return QCoreApplication::applicationDirPath();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max then raises it to 1, so there is at
    // least one picture and one round.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    QStringList pictures;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo_%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        // Seeds start at 1 and differ per picture, so the pages differ from each other but are the
        // same in every run.
        if (!MakePhotoPage(i + 1).save(path, "JPEG", 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        pictures << path;
    }

    CConfigFile config;
    // The session puts the program folder before both paths; "/" keeps them absolute.
    config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath"), ProgramDir().mid(1) + QStringLiteral("/ocr/tessdata"));
    // For a program in /opt/app, mid(1) leaves opt/app/ocr/ here, and the "/" given to the session
    // makes it absolute again.
    config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("ConfigPath"), ProgramDir().mid(1) + QStringLiteral("/ocr/"));
    CRecognitionSession session(config, QStringLiteral("/"));
    session.SetUiLanguage(QStringLiteral("en"));
    CRecognizedTexts texts;
    CSilentPrompts prompts;
    // Declared after the session, texts and prompts it is given, so it is destroyed before them.
    CBatchRecognizer batch(session, texts, prompts, nullptr);
    std::printf("recognising %d pictures once...\n", count);
    batch.Start({pictures, 1, 1, QStringLiteral("(failed)")});
    // The texts are read only after this wait. Recognition stays outside all timings.
    batch.Wait();
    std::vector<PictureWords> layers;
    std::size_t words = 0;
    // One entry is added per picture, in the same order, so that layer i belongs to picture i in
    // the export.
    for (const QString& path : pictures) {
        layers.push_back(TextLayerWords::ForExport(texts, path));
        words += layers.back().words.size();
    }
    std::printf("%zu words on %d pictures\n", words, count);

    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const QString layered = dir.filePath(QStringLiteral("layered.pdf"));
    std::vector<double> plainMs, layeredMs;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        if (!ExportPicturesToPdf(pictures, plain)) {
            std::fprintf(stderr, "export without layer failed\n");
            return 1;
        }
        plainMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        // Apart from the output path, only the layers differ from the export above, so the
        // difference in time is the cost of the text layer.
        if (!ExportPicturesToPdf(pictures, layered, nullptr, &layers)) {
            std::fprintf(stderr, "export with layer failed\n");
            return 1;
        }
        layeredMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double plainTime = Median(plainMs), layeredTime = Median(layeredMs);
    // Each round overwrites both files, so these are the sizes from the last round.
    const double plainSize = double(QFileInfo(plain).size()), layeredSize = double(QFileInfo(layered).size());
    std::printf("without layer: %.1f ms, %.0f bytes\n", plainTime, plainSize);
    std::printf("with layer:    %.1f ms, %.0f bytes\n", layeredTime, layeredSize);
    // 100 ms without and 108 ms with the layer prints +8.00 %. The goals are only printed; missing
    // them does not change the exit code.
    std::printf("time +%.2f %% (goal <= 10 %%), size +%.2f %% (goal <= 5 %%)\n", 100.0 * (layeredTime / plainTime - 1.0),
                100.0 * (layeredSize / plainSize - 1.0));
    return 0;
}
