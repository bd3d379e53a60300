/*
 * Starts qpdf and poppler's command-line tools as child processes and turns what they print or
 * write into values a test can compare. Each public function passes one command line to the shared
 * runner, blocks until the tool ends and reads the exit code before it uses the output. The tools
 * are named without a folder, so they have to be on the search path.
 */
#include "PdfTools.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Blocks for up to two minutes and returns standard output and standard error mixed. The exit code
// is -1 when the tool could not start, ran out of time or crashed.
QByteArray Run(const QString& program, const QStringList& arguments, int& exitCode) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        exitCode = -1;
        return QByteArrayLiteral("could not run ") + program.toUtf8();
    }
    exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAll();
}

QString Unescape(QString text) {
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // Last, so that an escaped "&amp;lt;" ends as the text "&lt;" and is not unescaped a second
    // time to "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

namespace PdfTools {

bool Check(const QString& path, QString& output) {
    int exitCode = 0;
    output = QString::fromUtf8(Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, exitCode));
    // The exit code alone is not enough: qpdf's own sentence has to be there and no warning beside
    // it.
    return exitCode == 0 && output.contains(QStringLiteral("No syntax or stream encoding errors")) &&
           !output.contains(QStringLiteral("WARNING"));
}

QString Text(const QString& path) {
    int exitCode = 0;
    const QByteArray text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                                              QStringLiteral("-")},
                                exitCode);
    // A failed run and a file without text both give an empty string.
    return exitCode == 0 ? QString::fromUtf8(text) : QString();
}

QString RawText(const QString& path) {
    int exitCode = 0;
    const QByteArray text = Run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                                              QStringLiteral("UTF-8"), path, QStringLiteral("-")},
                                exitCode);
    return exitCode == 0 ? QString::fromUtf8(text) : QString();
}

std::vector<WordBox> Words(const QString& path) {
    int exitCode = 0;
    const QString html = QString::fromUtf8(Run(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                path, QStringLiteral("-")},
                                               exitCode));
    std::vector<WordBox> words;
    if (exitCode != 0)
        return words;
    static const QRegularExpression kItem(QStringLiteral(
        "<page [^>]*>|<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
    // A page's element comes before its words, so the first one moves this to 0; a page without
    // words still counts.
    int page = -1;
    for (auto it = kItem.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
        words.push_back(WordBox{page, Unescape(m.captured(5)), QRectF(QPointF(x0, y0), QPointF(x1, y1))});
    }
    return words;
}

int RenderedPages(const QString& path) {
    QTemporaryDir dir;
    int exitCode = 0;
    const QByteArray output = Run(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-r"), QStringLiteral("9"), QStringLiteral("-gray"), path,
                                   dir.filePath(QStringLiteral("page"))},
                                  exitCode);
    // Run mixes in standard error, so a message fails the file even when the exit code is 0.
    if (!dir.isValid() || exitCode != 0 || !output.isEmpty()) // poppler tells of every damage it meets
        return -1;
    // pdftoppm writes one image per page into the folder, so the files are the pages.
    return static_cast<int>(QDir(dir.path()).entryList(QDir::Files).size());
}

} // namespace PdfTools
