// desk_set_quality <folder> [--outputs <folder>] [--columns mode1,mode2,psm6,level]
// Measures a set of desk photographs as desk_set_make writes them (page_NN.jpg with its .txt
// and .corners). For every page it prints:
//   mode1, mode2  the share of the true words that the glyphrec engine reads in order, in
//                 modes 1 and 2, from the output of the photograph step
//   psm6          the same for "tesseract --psm 6" on the raw photograph, for comparison
//   desk-raw      the share of the raw photograph that is desk, measured (true in brackets,
//                 from the corners), which checks the measurement itself
//   desk-out      the share of the output that is still desk
//   level         how far the output's text lines are from level: the largest |angle| of
//                 any line, with the median angle in brackets (degrees, positive when a line
//                 falls to the right): in each line box that "tesseract --psm 6" finds in
//                 the output, the words' rows of ink are laid over the line's and a straight
//                 line is fitted through their shifts; a line counts when it spans a quarter
//                 of the picture's width and holds three words read with confidence 60 or
//                 more (DESK_SET_LINES=1 in the environment prints every line measured)
// then the mean and the worst of each column. Words are compared lower-cased, without the
// punctuation around them; "in order" is the longest common subsequence of the words read
// and the true words, over the number of true words.
//
// The output is the photograph step of the capture path (ApplyPhotographSteps with no paper
// size, turn or preset region: the page flattened, or turned and trimmed, then finished in
// the look of --look; "none" for the flattening or straightening alone), written to
// <folder>/step-<look>/page_NN.png; with --outputs, the
// pictures page_NN.png (or .jpg) of that folder are measured instead, as a later step made
// them. The texts read are kept beside the outputs as page_NN.<column>.txt. The desk is told from the paper as in the photograph: the corners say which pixels of
// the raw photograph are desk and which are paper, a level just above the desk's brightest
// ones splits them, and the desk is every pixel at or below that level that is joined to the
// picture's border through such pixels (print inside the paper is not).
#include "EngineReading.h"
#include "glyphrec.h"

#include "base/ReplacingFile.h"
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
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using EngineReading::ProgramDir;

QString Engine(const QImage& grey, int mode) { return EngineReading::Engine(grey, "en", mode); }

QString Tesseract(const QString& path) { return EngineReading::Tesseract(path, "eng", 6); }

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // inclusive, y down
};

// How far the words of one line sit above or below each other: each word's darkness per row
// laid over the whole line's (the shift that matches them best, to a fraction of a row), and
// a straight line fitted through those shifts against the words' middles. The slope, or
// nothing when too few words match.
std::optional<double> LineSlope(const QImage& grey, const Box& line, const std::vector<Box>& words)
{
    const int height = line.bottom - line.top + 1;
    const int reach = std::max(2, height / 2);
    const int top = std::max(0, line.top - reach), bottom = std::min(grey.height() - 1, line.bottom + reach);
    const int rows = bottom - top + 1;
    auto profile = [&](const Box& box) {
        std::vector<double> p(size_t(rows), 0.0);
        for (int y = top; y <= bottom; ++y) {
            const std::uint8_t* row = grey.constScanLine(y);
            double sum = 0;
            for (int x = std::max(0, box.left); x <= std::min(grey.width() - 1, box.right); ++x)
                sum += 255 - row[x];
            p[size_t(y - top)] = sum;
        }
        // Less its mean, so a box of even shade (the shadow at a page's edge read as a word)
        // matches nothing.
        double mean = 0;
        for (double v : p)
            mean += v / double(rows);
        for (double& v : p)
            v -= mean;
        return p;
    };
    const std::vector<double> whole = profile(line);
    std::vector<double> xs, shifts;
    for (const Box& word : words) {
        const std::vector<double> p = profile(word);
        std::vector<double> score(size_t(2 * reach + 1), -1.0);
        for (int s = -reach; s <= reach; ++s) {
            double pq = 0, pp = 0, qq = 0;
            for (int r = std::max(0, -s); r < rows && r + s < rows; ++r) {
                pq += p[size_t(r + s)] * whole[size_t(r)];
                pp += p[size_t(r + s)] * p[size_t(r + s)];
                qq += whole[size_t(r)] * whole[size_t(r)];
            }
            if (pp > 0 && qq > 0)
                score[size_t(s + reach)] = pq / std::sqrt(pp * qq);
        }
        const size_t best = size_t(std::max_element(score.begin(), score.end()) - score.begin());
        if (best == 0 || best + 1 == score.size() || score[best] < 0.8)
            continue;
        const double l = score[best - 1], c = score[best], r = score[best + 1];
        const double curvature = l - 2 * c + r;
        const double part = curvature < 0 ? std::clamp(0.5 * (l - r) / curvature, -0.5, 0.5) : 0.0;
        xs.push_back((word.left + word.right) / 2.0);
        shifts.push_back(double(best) - reach + part);
    }
    if (xs.size() < 3)
        return std::nullopt;
    double mx = 0, my = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        mx += xs[i] / double(xs.size());
        my += shifts[i] / double(xs.size());
    }
    double sxx = 0, sxy = 0;
    for (size_t i = 0; i < xs.size(); ++i) {
        sxx += (xs[i] - mx) * (xs[i] - mx);
        sxy += (xs[i] - mx) * (shifts[i] - my);
    }
    if (sxx <= 0)
        return std::nullopt;
    return sxy / sxx;
}

// The angles of the text lines in the output, degrees (y down: positive falls to the right),
// measured on the picture within the line and word boxes tesseract finds in its file. A line
// counts when it spans a quarter of the picture's width with three words read with
// confidence 60 or more.
std::vector<double> LineAngles(const QString& path, const QImage& grey)
{
    const QString hocr = EngineReading::Tesseract(path, "eng", 6, {QStringLiteral("-c"), QStringLiteral("tessedit_create_hocr=1")});
    static const QRegularExpression lineStart(QStringLiteral(
        "class='(?:ocr_line|ocr_header|ocr_caption|ocr_textfloat)'[^>]*title=\"bbox (\\d+) (\\d+) (\\d+) (\\d+)"));
    static const QRegularExpression word(QStringLiteral("class='ocrx_word'[^>]*title='bbox (\\d+) (\\d+) (\\d+) (\\d+); x_wconf (\\d+)"));
    std::vector<QRegularExpressionMatch> found;
    for (QRegularExpressionMatchIterator it = lineStart.globalMatch(hocr); it.hasNext();)
        found.push_back(it.next());
    auto box = [](const QRegularExpressionMatch& m) {
        return Box {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt() - 1, m.captured(4).toInt() - 1};
    };
    std::vector<double> angles;
    for (size_t i = 0; i < found.size(); ++i) {
        const Box line = box(found[i]);
        if (line.right - line.left < grey.width() / 4)
            continue;
        const qsizetype end = i + 1 < found.size() ? found[i + 1].capturedStart() : hocr.size();
        std::vector<Box> words;
        for (QRegularExpressionMatchIterator it = word.globalMatch(hocr.mid(found[i].capturedEnd(), end - found[i].capturedEnd()));
             it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(5).toInt() >= 60)
                words.push_back(box(m));
        }
        if (words.size() < 3)
            continue;
        if (const std::optional<double> slope = LineSlope(grey, line, words)) {
            angles.push_back(std::atan(*slope) * 180.0 / 3.14159265358979323846);
            if (qEnvironmentVariableIsSet("DESK_SET_LINES"))
                std::fprintf(stderr, "  line at %d..%d, x %d..%d: %.3f degrees\n", line.top, line.bottom, line.left, line.right,
                             angles.back());
        }
    }
    return angles;
}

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
    QStringList columns = {QStringLiteral("mode1"), QStringLiteral("mode2"), QStringLiteral("psm6"), QStringLiteral("level")};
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
        std::fprintf(stderr, "usage: desk_set_quality <folder> [--outputs <folder>] [--look none|original|document|bw] [--columns mode1,mode2,psm6,level]\n");
        return 2;
    }
    const QDir folder(folderPath);
    const QDir step(outputs.isEmpty() ? folder.filePath(QStringLiteral("step-") + look) : outputs);
    if (outputs.isEmpty())
        QDir().mkpath(step.path());
    const QStringList photographs = folder.entryList({QStringLiteral("page_*.jpg")}, QDir::Files, QDir::Name);
    Column mode1{"mode1"}, mode2{"mode2"}, psm6{"psm6"}, deskRaw{"desk-raw", 0, 0, 0, false},
        deskOut{"desk-out", 0, 0, 0, false}, lines{"level", 0, 0, 0, false};
    std::printf("%-10s %6s %6s %6s %16s %9s %15s\n", "page", "mode1", "mode2", "psm6", "desk-raw (true)", "desk-out",
                "level (median)");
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
        QString outputPath = step.filePath(stem + QStringLiteral(".png"));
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
            output.save(outputPath);
        } else {
            output = QImage(outputPath);
            if (output.isNull()) {
                outputPath = step.filePath(stem + QStringLiteral(".jpg"));
                output = QImage(outputPath);
            }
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
            const QString text = read();
            // Kept beside the outputs, to see which words a page loses.
            CReplacingFile kept(step.filePath(stem + u'.' + QLatin1String(column) + QStringLiteral(".txt")));
            if (kept.Open() && kept.Write(text.toUtf8()))
                kept.Commit();
            const double share = InOrder(truth, Words(text));
            total.Add(share);
            return QStringLiteral("%1").arg(share * 100, 5, 'f', 1) + u'%';
        };
        const QString a = cell("mode1", mode1, [&] { return Engine(outputGrey, 1); });
        const QString b = cell("mode2", mode2, [&] { return Engine(outputGrey, 2); });
        const QString c = cell("psm6", psm6, [&] { return Tesseract(folder.filePath(name)); });
        QString d = QStringLiteral("%1").arg(QStringLiteral("-"), 15);
        if (columns.contains(QLatin1String("level"))) {
            std::vector<double> angles = LineAngles(outputPath, outputGrey);
            if (angles.empty()) {
                d = QStringLiteral("%1").arg(QStringLiteral("(no lines)"), 15);
            } else {
                double most = 0;
                for (double angle : angles)
                    most = std::max(most, std::abs(angle));
                std::nth_element(angles.begin(), angles.begin() + std::ptrdiff_t(angles.size() / 2), angles.end());
                lines.Add(most);
                d = QStringLiteral("%1\u00b0 (%2\u00b0)").arg(most, 6, 'f', 2).arg(angles[angles.size() / 2], 5, 'f', 2);
            }
        }
        std::printf("%-10s %s %s %s %6.2f%% (%5.2f%%) %8.2f%% %s\n", qPrintable(stem), qPrintable(a), qPrintable(b),
                    qPrintable(c), rawDesk * 100, trueDesk * 100, outDesk * 100, qPrintable(d));
        std::fflush(stdout);
    }
    for (const Column* column : {&mode1, &mode2, &psm6, &deskRaw, &deskOut})
        if (column->count > 0)
            std::printf("%-9s mean %6.2f%%  worst %6.2f%%\n", column->name, column->sum / column->count * 100,
                        column->worst * 100);
    if (lines.count > 0)
        std::printf("%-9s mean %6.2f\u00b0  worst %6.2f\u00b0 (largest |angle| of a text line per page)\n", lines.name,
                    lines.sum / lines.count, lines.worst);
    return 0;
}
