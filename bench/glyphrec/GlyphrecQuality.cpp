// glyphrec_quality [source folder] [languages] [columns]: reads pages in the twelve interface
// languages, clean and photographed, through the engine in modes 1 and 2 and through the
// tesseract command with --psm 3 and --psm 6 on the same picture, and prints a table of the
// share of words (characters for Chinese, Japanese and Korean) found in order. Languages and
// columns (mode1, mode2, psm3, psm6) are comma-separated lists; empty or absent means all. A
// column left out is printed as "-". With GLYPHREC_QUALITY_KEEP set to a folder, the pages
// and every text read are kept there (<page>.png, <page>.<column>.txt, <page>.txt the reference).
//
// The texts are the status-bar texts of the program's own translation catalogues
// (resources/lang/<code>/strings/commands.tsv under the source folder). Each language is drawn
// in two fonts and sizes; the photographed page is the clean page turned by 1.5 to 3.6 degrees
// on a dark desk, blurred and with sensor noise, at 2592 x 1944.
#include "EngineReading.h"
#include "glyphrec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Language {
    const char* ui;         // interface language code, as the program hands it to the engine
    const char* tesseract;  // the languages the shipped configuration reads for it
    bool perCharacter;      // scripts written without spaces between words
    const char* fonts[2];
};

const Language kLanguages[] = {
    {"en", "eng", false, {"DejaVu Serif", "DejaVu Sans"}},
    {"ger", "deu+eng", false, {"DejaVu Sans", "Liberation Serif"}},
    {"fre", "fra+eng", false, {"Liberation Serif", "DejaVu Sans"}},
    {"sp", "spa+eng", false, {"DejaVu Serif", "Liberation Sans"}},
    {"pg", "por+eng", false, {"Liberation Sans", "DejaVu Serif"}},
    {"cata", "cat+spa+eng", false, {"DejaVu Sans", "Liberation Serif"}},
    {"bas", "eus+spa+eng", false, {"Liberation Serif", "DejaVu Sans"}},
    {"poli", "pol+eng", false, {"DejaVu Serif", "Liberation Sans"}},
    {"ch", "chi_sim+eng", true, {"Noto Sans CJK SC", "Noto Serif CJK SC"}},
    {"cht", "chi_tra+eng", true, {"Noto Sans CJK TC", "Noto Serif CJK TC"}},
    {"jp", "jpn+eng", true, {"Noto Sans CJK JP", "Noto Serif CJK JP"}},
    {"ko", "kor+eng", true, {"Noto Sans CJK KR", "Noto Serif CJK KR"}},
};

using EngineReading::ProgramDir;

// The status-bar texts of a language's command catalogue, as one paragraph.
QString CatalogueText(const QString& sourceDir, const QString& code, int sentences)
{
    QFile file(sourceDir + QStringLiteral("/resources/lang/") + code + QStringLiteral("/strings/commands.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList parts;
    QTextStream in(&file);
    while (!in.atEnd() && parts.size() < sentences) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || !line.contains(QLatin1Char('\t')))
            continue;
        const QString text = line.section(QLatin1Char('\t'), 1).section(QStringLiteral("\\n"), 0, 0).trimmed();
        if (text.size() > 8)
            parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

QImage RenderPage(const QString& text, const QString& family, int pixelSize, int width)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    const int margin = pixelSize * 2;
    const QRect area(margin, margin, width - 2 * margin, 100000);
    QImage probe(1, 1, QImage::Format_Grayscale8);
    QRect used;
    {
        QPainter p(&probe);
        p.setFont(font);
        used = p.boundingRect(area, Qt::TextWordWrap, text);
    }
    QImage page(width, used.bottom() + margin, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(area, Qt::TextWordWrap, text);
    return page;
}

// The clean page photographed: turned on a dark desk at the camera's size, blurred, noisy.
QImage Photograph(const QImage& page, double degrees, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage photo(2592, 1944, QImage::Format_Grayscale8);
    photo.fill(QColor(48, 48, 48));
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(photo.width() / 2.0, photo.height() / 2.0);
        const double scale = std::min(1.0, std::min(2300.0 / page.width(), 1800.0 / page.height()));
        p.rotate(degrees);
        p.scale(scale, scale);
        p.drawImage(QPointF(-page.width() / 2.0, -page.height() / 2.0), page);
    }
    // A slight blur: down to two thirds and back.
    photo = photo.scaled(photo.width() * 2 / 3, photo.height() * 2 / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(2592, 1944, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < photo.height(); ++y) {
        uchar* line = photo.scanLine(y);
        for (int x = 0; x < photo.width(); ++x)
            line[x] = uchar(std::clamp(int(line[x]) + int(random.bounded(21)) - 10, 0, 255));
    }
    return photo;
}

using EngineReading::Engine;
using EngineReading::Tesseract;

// 1 - edit distance / reference length over words, or over characters without spaces.
double Accuracy(const QString& reference, const QString& recognised, bool perCharacter)
{
    auto units = [perCharacter](const QString& text) {
        QStringList out;
        if (perCharacter) {
            for (const QChar c : text)
                if (!c.isSpace())
                    out << QString(c);
        } else {
            out = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
        return out;
    };
    const QStringList a = units(reference), b = units(recognised);
    if (a.isEmpty())
        return 0.0;
    std::vector<int> previous(size_t(b.size()) + 1), current(size_t(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j)
        previous[size_t(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (int j = 1; j <= b.size(); ++j)
            current[size_t(j)] = std::min({previous[size_t(j)] + 1, current[size_t(j - 1)] + 1,
                                           previous[size_t(j - 1)] + (a[i - 1] == b[j - 1] ? 0 : 1)});
        std::swap(previous, current);
    }
    return std::max(0.0, 1.0 - double(previous[size_t(b.size())]) / a.size());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TESSEL_SOURCE_DIR);
    const QStringList only = argc > 2 ? QString::fromLocal8Bit(argv[2]).split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
    const QStringList columns = argc > 3 ? QString::fromLocal8Bit(argv[3]).split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
    auto wanted = [&columns](const char* column) { return columns.isEmpty() || columns.contains(QLatin1String(column)); };
    QTemporaryDir temporary;
    const QString keep = qEnvironmentVariable("GLYPHREC_QUALITY_KEEP");
    const QDir dir(keep.isEmpty() ? temporary.path() : keep);
    std::printf("%-5s %-20s %-6s %6s %6s %6s %6s\n", "lang", "font", "page", "mode1", "mode2", "psm3", "psm6");
    int index = 0;
    for (const Language& language : kLanguages) {
        if (!only.isEmpty() && !only.contains(QLatin1String(language.ui)))
            continue;
        const QString text = CatalogueText(source, QLatin1String(language.ui), 14);
        if (text.isEmpty()) {
            std::printf("%-5s (no catalogue text under %s)\n", language.ui, qPrintable(source));
            continue;
        }
        for (int variant = 0; variant < 2; ++variant, ++index) {
            const QString family = QString::fromLatin1(language.fonts[variant]);
            const QImage clean = RenderPage(text, family, variant == 0 ? 30 : 38, 1700);
            const double degrees = (index % 2 ? -1.0 : 1.0) * (1.5 + 0.7 * (index % 4));
            const QImage photo = Photograph(clean, degrees, quint32(index + 1));
            const struct {
                const char* name;
                const QImage& picture;
            } pages[] = {{"clean", clean}, {"photo", photo}};
            for (const auto& page : pages) {
                const QString path = dir.filePath(QStringLiteral("%1-%2-%3.png").arg(QLatin1String(language.ui)).arg(variant).arg(QLatin1String(page.name)));
                page.picture.save(path);
                if (!keep.isEmpty()) {
                    QFile reference(QString(path).replace(QStringLiteral(".png"), QStringLiteral(".txt")));
                    if (reference.open(QIODevice::WriteOnly))
                        reference.write(text.toUtf8());
                }
                QString cells;
                for (const char* column : {"mode1", "mode2", "psm3", "psm6"}) {
                    if (!wanted(column)) {
                        cells += QStringLiteral(" %1").arg(QStringLiteral("-"), 6);
                        continue;
                    }
                    const int number = column[std::strlen(column) - 1] - '0';
                    const QString read = column[0] == 'm' ? Engine(page.picture, language.ui, number)
                                                          : Tesseract(path, language.tesseract, number);
                    cells += QStringLiteral(" %1").arg(Accuracy(text, read, language.perCharacter), 6, 'f', 3);
                    if (!keep.isEmpty()) {
                        QFile out(QString(path).replace(QStringLiteral(".png"), QStringLiteral(".%1.txt").arg(QLatin1String(column))));
                        if (out.open(QIODevice::WriteOnly))
                            out.write(read.toUtf8());
                    }
                }
                std::printf("%-5s %-20s %-6s%s\n", language.ui, qPrintable(family), page.name, qPrintable(cells));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
