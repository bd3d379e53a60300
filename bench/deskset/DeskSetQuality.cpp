// desk_set_quality <folder> [--outputs <folder>] [--columns mode1,mode2,psm6]
// Measures a set of desk photographs as desk_set_make writes them (page_NN.jpg with its .txt
// and .corners). For every page it prints:
//   mode1, mode2  the share of the true words that the glyphrec engine reads in order, in
//                 modes 1 and 2, from the output of the photograph step
//   psm6          the same for "tesseract --psm 6" on the raw photograph, for comparison
//   desk-raw      the share of the raw photograph that is desk, measured (true in brackets,
//                 from the corners), which checks the measurement itself
//   desk-out      the share of the output that is still desk
// then the mean and the worst of each column. Words are compared lower-cased, without the
// punctuation around them; "in order" is the longest common subsequence of the words read
// and the true words, over the number of true words.
//
// The output is the photograph step of the capture path (ApplyPhotographSteps with no paper
// size, turn or preset region: the page flattened, or turned and trimmed, then finished in
// the look of --look; "none" for the flattening or straightening alone), written to
// <folder>/step-<look>/page_NN.png; with --outputs, the
// pictures page_NN.png (or .jpg) of that folder are measured instead, as a later step made
// them. The desk is told from the paper as in the photograph: the corners say which pixels of
// the raw photograph are desk and which are paper, a level just above the desk's brightest
// ones splits them, and the desk is every pixel at or below that level that is joined to the
// picture's border through such pixels (print inside the paper is not).
#include "EngineReading.h"
#include "glyphrec.h"

#include "capture/PageStraightening.h"
#include "capture/PhotographSteps.h"
#include "document/PictureTypes.h"
#include "document/picture/PictureBuffer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPolygonF>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using EngineReading::ProgramDir;

QString Engine(const QImage& grey, int mode) { return EngineReading::Engine(grey, "en", mode); }

QString Tesseract(const QString& path) { return EngineReading::Tesseract(path, "eng", 6); }

QStringList Words(const QString& text) {
    static const QRegularExpression edges(QStringLiteral("^[^\\w]+|[^\\w]+$"));
    QStringList out;
    for (QString word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        word = word.toLower().remove(edges);
        if (!word.isEmpty())
            out << word;
    }
    return out;
}

// Longest common subsequence of the words read and the true words, over the true words.
double InOrder(const QStringList& truth, const QStringList& read) {
    if (truth.isEmpty())
        return 0.0;
    std::vector<int> previous(size_t(read.size()) + 1, 0), current(previous.size(), 0);
    for (qsizetype i = 1; i <= truth.size(); ++i) {
        for (qsizetype j = 1; j <= read.size(); ++j)
            current[size_t(j)] = truth[i - 1] == read[j - 1]
                                     ? previous[size_t(j - 1)] + 1
                                     : std::max(previous[size_t(j)], current[size_t(j - 1)]);
        std::swap(previous, current);
    }
    return double(previous.back()) / double(truth.size());
}

QImage Grey(const QImage& picture) {
    return picture.convertToFormat(QImage::Format_Grayscale8);
}

QImage FromBuffer(const CPictureBuffer& buffer) {
    QImage image(buffer.Width(), buffer.Height(), QImage::Format_RGB888);
    for (int y = 0; y < buffer.Height(); ++y) {
        const std::uint8_t* from = buffer.Row(buffer.Height() - 1 - y);
        std::uint8_t* to = image.scanLine(y);
        for (int x = 0; x < buffer.Width(); ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    return image;
}

// The level at or below which a pixel may be desk: just above the desk's brightest pixels
// (its 99.5th percentile) in the raw photograph, and below the paper's usual level.
int DeskLevel(const QImage& grey, const QPolygonF& page) {
    // A curled page's edges bow beyond the straight lines between its corners: only what
    // lies well outside them counts as desk.
    QPointF centre;
    for (const QPointF& corner : page)
        centre += corner / double(page.size());
    QPolygonF around;
    for (const QPointF& corner : page)
        around << centre + (corner - centre) * 1.06;
    std::vector<int> desk(256, 0), paper(256, 0);
    for (int y = 0; y < grey.height(); y += 2) {
        const std::uint8_t* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); x += 2) {
            const QPointF at(x + 0.5, y + 0.5);
            if (page.containsPoint(at, Qt::OddEvenFill))
                paper[size_t(row[x])]++;
            else if (!around.containsPoint(at, Qt::OddEvenFill))
                desk[size_t(row[x])]++;
        }
    }
    auto percentile = [](const std::vector<int>& histogram, double share) {
        long long total = 0;
        for (int n : histogram)
            total += n;
        long long seen = 0;
        for (int v = 0; v < 256; ++v) {
            seen += histogram[size_t(v)];
            if (seen >= share * double(total))
                return v;
        }
        return 255;
    };
    const int deskTop = percentile(desk, 0.995);
    const int paperLow = percentile(paper, 0.25);
    return std::min(deskTop + 8, (deskTop + paperLow) / 2);
}

// Share of the picture that is dark at or below `level` and joined to its border.
double DeskShare(const QImage& grey, int level) {
    const int w = grey.width();
    const int h = grey.height();
    if (w == 0 || h == 0)
        return 0.0;
    std::vector<std::uint8_t> seen(size_t(w) * size_t(h), 0);
    std::vector<int> stack;
    auto push = [&](int x, int y) {
        const size_t at = size_t(y) * size_t(w) + size_t(x);
        if (!seen[at] && grey.constScanLine(y)[x] <= level) {
            seen[at] = 1;
            stack.push_back(int(at));
        }
    };
    for (int x = 0; x < w; ++x) {
        push(x, 0);
        push(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        push(0, y);
        push(w - 1, y);
    }
    long long desk = 0;
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        ++desk;
        const int x = at % w;
        const int y = at / w;
        if (x > 0) push(x - 1, y);
        if (x < w - 1) push(x + 1, y);
        if (y > 0) push(x, y - 1);
        if (y < h - 1) push(x, y + 1);
    }
    return double(desk) / (double(w) * double(h));
}

QPolygonF ReadCorners(const QString& path) {
    QFile file(path);
    QPolygonF corners;
    if (!file.open(QIODevice::ReadOnly))
        return corners;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 2)
            corners << QPointF(parts[0].toDouble(), parts[1].toDouble());
    }
    return corners;
}

double Area(const QPolygonF& p) {
    double twice = 0;
    for (qsizetype i = 0; i < p.size(); ++i)
        twice += p[i].x() * p[(i + 1) % p.size()].y() - p[(i + 1) % p.size()].x() * p[i].y();
    return std::abs(twice) / 2;
}

struct Column {
    const char* name;
    double sum = 0;
    double worst = 0;
    int count = 0;
    bool lowIsWorse = true;
    void Add(double value) {
        sum += value;
        worst = count == 0 ? value : (lowIsWorse ? std::min(worst, value) : std::max(worst, value));
        ++count;
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString folderPath;
    QString outputs;
    // The page's finish after the trim: none (the straightening alone), original (flattening
    // only), document or bw, as the capture setting chooses.
    QString look = QStringLiteral("document");
    QStringList columns = {QStringLiteral("mode1"), QStringLiteral("mode2"), QStringLiteral("psm6")};
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == u"--outputs" && i + 1 < argc)
            outputs = QString::fromLocal8Bit(argv[++i]);
        else if (argument == u"--look" && i + 1 < argc)
            look = QString::fromLocal8Bit(argv[++i]);
        else if (argument == u"--columns" && i + 1 < argc)
            columns = QString::fromLocal8Bit(argv[++i]).split(u',', Qt::SkipEmptyParts);
        else
            folderPath = argument;
    }
    if (folderPath.isEmpty()) {
        std::fprintf(stderr, "usage: desk_set_quality <folder> [--outputs <folder>] [--look none|original|document|bw] [--columns mode1,mode2,psm6]\n");
        return 2;
    }
    const QDir folder(folderPath);
    const QDir step(outputs.isEmpty() ? folder.filePath(QStringLiteral("step-") + look) : outputs);
    if (outputs.isEmpty())
        QDir().mkpath(step.path());
    const QStringList photographs = folder.entryList({QStringLiteral("page_*.jpg")}, QDir::Files, QDir::Name);
    Column mode1{"mode1"}, mode2{"mode2"}, psm6{"psm6"}, deskRaw{"desk-raw", 0, 0, 0, false},
        deskOut{"desk-out", 0, 0, 0, false};
    std::printf("%-10s %6s %6s %6s %16s %9s\n", "page", "mode1", "mode2", "psm6", "desk-raw (true)", "desk-out");
    for (const QString& name : photographs) {
        const QString base = folder.filePath(QFileInfo(name).completeBaseName());
        QFile truthFile(base + QStringLiteral(".txt"));
        const QPolygonF corners = ReadCorners(base + QStringLiteral(".corners"));
        if (!truthFile.open(QIODevice::ReadOnly) || corners.size() != 4) {
            std::printf("%-10s (no .txt or .corners beside it)\n", qPrintable(name));
            continue;
        }
        const QStringList truth = Words(QString::fromUtf8(truthFile.readAll()));
        const QImage photo(folder.filePath(name));
        const QImage photoGrey = Grey(photo);
        QImage output;
        const QString stem = QFileInfo(name).completeBaseName();
        if (outputs.isEmpty()) {
            CPictureBuffer still;
            if (!still.Load(folder.filePath(name), kTypeJpg))
                continue;
            if (look == u"none") {
                if (!FlattenPage(still))
                    DeskewAndTrim(still);
            } else {
                PhotographStepSettings steps;
                steps.pageLook = look == u"original" ? CaptureSettings::kLookOriginal
                                 : look == u"bw"     ? CaptureSettings::kLookBlackAndWhite
                                                     : CaptureSettings::kLookDocument;
                ApplyPhotographSteps(still, steps);
            }
            output = FromBuffer(still);
            output.save(step.filePath(stem + QStringLiteral(".png")));
        } else {
            output = QImage(step.filePath(stem + QStringLiteral(".png")));
            if (output.isNull())
                output = QImage(step.filePath(stem + QStringLiteral(".jpg")));
        }
        if (output.isNull()) {
            std::printf("%-10s (no output picture)\n", qPrintable(name));
            continue;
        }
        const QImage outputGrey = Grey(output);
        const int level = DeskLevel(photoGrey, corners);
        const double trueDesk = 1.0 - Area(corners) / (double(photo.width()) * photo.height());
        const double rawDesk = DeskShare(photoGrey, level);
        const double outDesk = DeskShare(outputGrey, level);
        deskRaw.Add(rawDesk);
        deskOut.Add(outDesk);
        auto cell = [&](const char* column, Column& total, const std::function<QString()>& read) {
            if (!columns.contains(QLatin1String(column)))
                return QStringLiteral("%1").arg(QStringLiteral("-"), 6);
            const double share = InOrder(truth, Words(read()));
            total.Add(share);
            return QStringLiteral("%1").arg(share * 100, 5, 'f', 1) + u'%';
        };
        const QString a = cell("mode1", mode1, [&] { return Engine(outputGrey, 1); });
        const QString b = cell("mode2", mode2, [&] { return Engine(outputGrey, 2); });
        const QString c = cell("psm6", psm6, [&] { return Tesseract(folder.filePath(name)); });
        std::printf("%-10s %s %s %s %6.2f%% (%5.2f%%) %8.2f%%\n", qPrintable(stem), qPrintable(a), qPrintable(b),
                    qPrintable(c), rawDesk * 100, trueDesk * 100, outDesk * 100);
        std::fflush(stdout);
    }
    for (const Column* column : {&mode1, &mode2, &psm6, &deskRaw, &deskOut})
        if (column->count > 0)
            std::printf("%-9s mean %6.2f%%  worst %6.2f%%\n", column->name, column->sum / column->count * 100,
                        column->worst * 100);
    return 0;
}
