/*
 * Writes the recognition pane's text to a file the user picks. SaveRecognizedText first checks
 * that the picture has an entry, then builds the proposed name, suffix and filters from the
 * command, asks for a path through the callback and hands the answer to WriteTextFile.
 */
#include "recognition/TextExport.h"

#include "recognition/RecognizedTexts.h"
#include "shell/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace TextExport {

namespace {

// Filters in the "name|pattern|name|pattern||" form the commands were always given in.
QString FilterSpec(int command) {
    if (command == kSaveWord)
        return QStringLiteral("Word (*.doc)|*.doc|All (*.*)|*.*||");
    return QStringLiteral("Text (*.txt)|*.txt|Word (*.doc)|*.doc|Excel (*.xls)|*.xls|All (*.*)|*.*||");
}

// Cuts at the last dot only: "scan.01.png" becomes "scan.01".
QString UpToLastDot(const QString& text, bool wholeWithoutDot) {
    const int dot = static_cast<int>(text.lastIndexOf(QLatin1Char('.')));
    if (dot < 0)
        return wholeWithoutDot ? text : QString();
    return text.left(dot);
}

} // namespace

QString ProposedName(int command, const QString& chosenPicturePath, const QString& documentPath) {
    if (command == kSaveWord)
        return UpToLastDot(documentPath, true);
    return UpToLastDot(QFileInfo(chosenPicturePath).fileName(), false);
}

QString DefaultSuffix(int command) { return command == kSaveWord ? QStringLiteral("doc") : QStringLiteral("txt"); }

QStringList Filters(int command) {
    // Skipping empty parts drops the closing "||" and leaves pairs of name and pattern, of which
    // the loop keeps the names.
    const QStringList parts = FilterSpec(command).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts.at(i)); // the names already carry their patterns
    return filters;
}

QString SuffixOfFilter(const QString& filter, const QString& fallback) {
    // The first pattern counts: "Word (*.doc)" gives "doc", while "*.*" has no letter or digit
    // after its dot and gives the fallback.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : fallback;
}

bool WriteTextFile(const QString& path, const QString& text) {
    QFile file(path);
    // Without the Text flag, line ends are written as they stand in the text. Opening already
    // empties the file, so a failed write does not bring the old content back.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return false;
    const QByteArray bytes = ToAnsi(text);
    return file.write(bytes) == bytes.size();
}

bool SaveRecognizedText(int command, const CRecognizedTexts& texts, const QString& chosenPicturePath,
                        const QString& documentPath, const QString& paneText, const AskSavePath& askPath) {
    if (!texts.Contains(chosenPicturePath) || !askPath)
        return false;
    const QString path =
        askPath(SaveRequest{ProposedName(command, chosenPicturePath, documentPath), DefaultSuffix(command), Filters(command)});
    if (path.isEmpty())
        return false;
    return WriteTextFile(path, paneText);
}

} // namespace TextExport
