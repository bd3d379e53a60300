// photo_take_bench [repeats]
// One photograph from a simulated 2592 x 1944 page to a JPEG on disk, step by step (frame to
// BMP, BMP read, page crop, deskew, trim, turn, encode, write), then the whole TakePhoto with
// its thumbnail call, against ImageMagick doing deskew, trim and JPEG encoding of the same
// frame ("convert frame.bmp -background black -deskew 40% -trim +repage -quality 90 out.jpg")
// in the same run. Prints the median of `repeats` runs (default 5) and the ratio; asserts none.

#include "capture/BmpFrameFile.h"
#include "BenchMedian.h"
#include "capture/PageStraightening.h"
#include "capture/PhotoFrameSource.h"
#include "capture/PhotoTaker.h"
#include "capture/SimulatedPage.h"
#include "capture/StillCrop.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/PictureTypes.h"
#include "document/doc/OrdaneDoc.h"
#include "base/ReplacingFile.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

class CBenchFrames : public IPhotoFrameSource {
public:
    explicit CBenchFrames(const CaptureFrame& captured) : frame(captured) {}
    bool SaveCurrentFrameAsBmp(const QString& path) override { return SaveFrameAsBmp(path, frame); }
    int VideoWidth() const override { return frame.width; }
    CaptureFrame frame;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;

    // The frame as the camera delivers it: bottom-up BGR rows.
    const QImage page = RenderSimulatedPage(2592, 1944, SimulatedPageLook{}, 1).mirrored(false, true)
                            .rgbSwapped().convertToFormat(QImage::Format_RGB888);
    const CaptureFrame frame{page.constBits(), page.bytesPerLine(), page.width(), page.height()};
    const QString bmp = dir.filePath(QStringLiteral("frame.bmp"));
    const QString jpg = dir.filePath(QStringLiteral("out.jpg"));

    std::map<QString, std::vector<double>> steps;
    QElapsedTimer timer;
    auto lap = [&](const char* name) {
        steps[QString::fromLatin1(name)].push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
    };
    for (int i = 0; i < repeats; ++i) {
        timer.start();
        SaveFrameAsBmp(bmp, frame);
        lap("1 frame to BMP");
        CPictureBuffer still;
        still.Load(bmp, kTypeBmp);
        lap("2 BMP read");
        CropToPage(still, 4, PageSize{297, 210});
        lap("3 page crop");
        Deskew(still);
        lap("4 deskew");
        TrimToPaper(still);
        lap("5 trim");
        still.RotateRight();
        lap("6 turn");
        std::vector<std::uint8_t> bytes;
        still.Encode(bytes, kTypeJpg);
        lap("7 JPEG encode");
        CReplacingFile file(jpg);
        if (file.Open() && file.Write(bytes.data(), qint64(bytes.size())))
            file.Commit();
        lap("8 write");
    }
    for (const auto& [name, times] : steps)
        std::printf("%-16s %9.1f ms\n", qPrintable(name), Median(times));

    // The whole capture as the live view runs it.
    CConfigFile config;
    using namespace CaptureKeys;
    config.SetString(kSection, kFileName, QStringLiteral("Bench"));
    config.SetInt(kSection, kNomenclature, 1);
    config.SetInt(kSection, kIncrement, 1);
    config.SetString(kSection, kPictureFormat, QStringLiteral("jpg"));
    config.SetString(kSection, kSizePicture, QStringLiteral("A4"));
    config.SetInt(kSection, kImageDirection, 1);
    config.SetString(kSection, kSavePath, dir.filePath(QStringLiteral("photos")));
    config.SetString(kSection, kScanTempImg, QStringLiteral("scan.bmp"));
    config.SetString(QStringLiteral("NORMAL"), QStringLiteral("tempPath"), QStringLiteral("temp"));
    config.SetString(kPageSizeSection, QStringLiteral("A4"), QStringLiteral("297,210"));
    PhotoTakerContext context;
    context.config = &config;
    context.configPath = dir.filePath(QStringLiteral("config.cfg"));
    context.programFolder = dir.path() + u'/';
    CPhotoTaker taker(context);
    COrdaneDoc doc;
    CBenchFrames frames(frame);
    std::vector<double> whole;
    for (int i = 0; i < repeats; ++i) {
        timer.start();
        taker.TakePhoto(doc, frames, 4, false, false);
        whole.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double ours = Median(whole);
    std::printf("TakePhoto        %9.1f ms\n", ours);

    std::vector<double> magick;
    for (int i = 0; i < repeats; ++i) {
        timer.start();
        QProcess::execute(QStringLiteral("convert"),
                          {bmp, QStringLiteral("-background"), QStringLiteral("black"), QStringLiteral("-deskew"),
                           QStringLiteral("40%"), QStringLiteral("-trim"), QStringLiteral("+repage"),
                           QStringLiteral("-quality"), QStringLiteral("90"), dir.filePath(QStringLiteral("magick.jpg"))});
        magick.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double anchor = Median(magick);
    std::printf("ImageMagick      %9.1f ms\nratio ImageMagick / TakePhoto: %.1f\n", anchor,
                ours > 0.0 ? anchor / ours : 0.0);
    return 0;
}
