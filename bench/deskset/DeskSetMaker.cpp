// desk_set_make <folder> [pages]
// Writes a set of desk photographs at 2592 x 1944 drawn by the simulated camera's own page
// renderer, so every page's geometry is known exactly: the camera leaning up to 15 %, the
// page turned up to 10 degrees either way, a lamp from one side up to 30 % darker at the far
// side, a shadow band on every third page, a curl bowing the lines by up to 2 % of the page's
// height on every fourth, body text of 9 to 12 points on an A4 page, a printed photograph on
// every fifth and a table on every sixth page. For each page (default 32) it writes
//   page_NN.jpg       the photograph
//   page_NN.txt       its words in reading order, one line
//   page_NN.corners   the page's corners in the photograph, "x y" per line: top left, top
//                     right, bottom right, bottom left (pixels, y down)
// and set.tsv, one line per page with the settings it was drawn with.
#include "capture/SimulatedDeskGeometry.h"
#include "capture/SimulatedPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr double kA4HeightPoints = 841.89;

const QStringList kWords = QStringLiteral(
    "the camera looks down on a page lying on the desk and takes a photograph which is cropped "
    "straightened and stored in the folder every picture can be recognised and its text kept "
    "searched and saved as a file while the thumbnails show all pictures of the folder printing "
    "merging into a document and simple image operations are offered too reading order columns "
    "headings and paragraphs follow the layout of the printed sheet light from a window falls "
    "across the table where letters invoices contracts and school books wait to be copied for "
    "the archive before the office closes in the evening")
                               .split(u' ');

struct Random {
    std::uint32_t state;
    std::uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int Below(int n) { return int(Next() % std::uint32_t(n)); }
    double Between(double low, double high) { return low + (high - low) * (Next() % 10001u) / 10000.0; }
};

QString Sentence(Random& random, int words) {
    QStringList out;
    for (int i = 0; i < words; ++i)
        out << kWords[random.Below(int(kWords.size()))];
    out[0][0] = out[0][0].toUpper();
    return out.join(u' ') + u'.';
}

bool Inside(const std::array<DeskPoint, 4>& corners) {
    for (const DeskPoint& p : corners)
        if (p.x < 12 || p.y < 12 || p.x > kWidth - 12 || p.y > kHeight - 12)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: desk_set_make <folder> [pages]\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const int pages = argc > 2 ? std::max(1, std::atoi(argv[2])) : 32;
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    QFile table(folder.filePath(QStringLiteral("set.tsv")));
    if (!table.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream settings(&table);
    settings << "page\tlean%\tturn\tlamp%\tshadow%\tcurl%\tpoints\tfont\tphotograph\ttable\n";
    const char* const families[] = {"DejaVu Serif", "DejaVu Sans", "Liberation Serif", "Liberation Sans"};
    for (int i = 0; i < pages; ++i) {
        Random random{std::uint32_t(i) * 2654435761u + 12345u};
        SimulatedPageLook look;
        // Spread every condition over the whole range in a fixed order.
        look.leanPercent = (i * 7) % 16;
        const double turn = -10.0 + std::fmod(i * 6.3, 20.01);
        look.angleDegrees = 0;
        look.extraTurnDegrees = turn;
        look.lampPercent = ((i * 11) % 31) * (i % 2 ? -1.0 : 1.0);
        look.shadowPercent = i % 3 == 1 ? 25.0 + (i * 5) % 21 : 0.0;
        look.shadowAtShare = random.Between(0.25, 0.75);
        look.shadowTurnDegrees = random.Between(-25, 25);
        look.curlPercent = i % 4 == 2 ? 0.5 + 1.5 * ((i / 4) % 4) / 3.0 : 0.0;
        look.pageHeightShare = 0.84;
        look.pageWidthShare = look.pageHeightShare * kHeight / std::sqrt(2.0) / kWidth;
        look.centreShareX = random.Between(-0.04, 0.04);
        look.centreShareY = random.Between(-0.01, 0.02);
        const int points = 9 + i % 4;
        SimulatedPrint print;
        print.family = QString::fromLatin1(families[i % 4]);
        print.fontShare = points / kA4HeightPoints;
        print.heading = Sentence(random, 3 + random.Below(3)).chopped(1).split(u' ');
        for (int p = 0; p < 24; ++p)
            print.paragraphs << Sentence(random, 30 + random.Below(40));
        if (i % 5 == 3)
            print.photographShare = 0.2;
        if (i % 6 == 4) {
            print.tableRows = 4;
            print.tableColumns = 3;
            for (int w = 0; w < 12; ++w)
                print.tableWords << kWords[random.Below(int(kWords.size()))];
        }
        print.photographSeed = unsigned(i + 1);
        // A turned page may reach past the frame: then it is laid a little smaller.
        while (!Inside(CSimulatedDeskGeometry(kWidth, kHeight, look).Corners()) &&
               look.pageHeightShare > 0.5) {
            look.pageHeightShare *= 0.97;
            look.pageWidthShare *= 0.97;
        }
        const SimulatedDeskPicture picture = RenderSimulatedDesk(kWidth, kHeight, look, print, unsigned(i + 1));
        const QString base = folder.filePath(QStringLiteral("page_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        if (!picture.image.save(base + QStringLiteral(".jpg"), "JPEG", 92)) {
            std::fprintf(stderr, "cannot write %s.jpg\n", qPrintable(base));
            return 1;
        }
        QFile text(base + QStringLiteral(".txt"));
        QFile corners(base + QStringLiteral(".corners"));
        if (!text.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !corners.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        text.write(picture.words.join(u' ').toUtf8() + '\n');
        for (const DeskPoint& p : picture.corners)
            corners.write(QStringLiteral("%1 %2\n").arg(p.x, 0, 'f', 2).arg(p.y, 0, 'f', 2).toUtf8());
        settings << QFileInfo(base).fileName() << '\t' << look.leanPercent << '\t' << turn << '\t'
                 << look.lampPercent << '\t' << look.shadowPercent << '\t' << look.curlPercent << '\t'
                 << points << '\t' << print.family << '\t' << (print.photographShare > 0 ? "yes" : "no")
                 << '\t' << (print.tableRows > 0 ? "yes" : "no") << '\n';
        std::printf("%s: %lld words\n", qPrintable(QFileInfo(base).fileName()), qlonglong(picture.words.size()));
        std::fflush(stdout);
    }
    return 0;
}
