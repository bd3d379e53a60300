/*
 * Saves the recognition pane's text to a file the user picks. SaveRecognizedText leads: it derives
 * a proposed name, suffix and filters from the command, gets a path from the askPath callback and
 * hands the text to WriteTextFile. There the extension of the path, not the command or the chosen
 * filter, decides between spreadsheet XML and plain text in the ANSI encoding.
 */
#include "recognition/TextExport.h"

#include "platform/commands/CommandIds.h"
#include "recognition/RecognizedTexts.h"
#include "base/ReplacingFile.h"
#include "base/TextCodec.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

namespace TextExport {

namespace {

// Filters in the "name|pattern|name|pattern||" form the commands were always given in.
QString FilterSpec(int command) {
    if (command == CommandId::SaveRecognizedWord)
        return QStringLiteral("Word (*.doc)|*.doc|All (*.*)|*.*||");
    return QStringLiteral("Text (*.txt)|*.txt|Word (*.doc)|*.doc|Excel (*.xls)|*.xls|All (*.*)|*.*||");
}

// "scan.page1.jpg" gives "scan.page1". Without a dot the flag chooses between the whole text and
// nothing.
QString UpToLastDot(const QString& text, bool wholeWithoutDot) {
    const int dot = static_cast<int>(text.lastIndexOf(QLatin1Char('.')));
    if (dot < 0)
        return wholeWithoutDot ? text : QString();
    return text.left(dot);
}

// XML 1.0 carries tab, line breaks and everything from U+0020 except the surrogates (taken
// only in pairs) and U+FFFE, U+FFFF.
void AppendEscaped(QString& out, const QString& line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A proper pair is copied whole and the index moves past its second half. A surrogate
        // standing alone falls through to the replacement branch below.
        if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
            out += c;
            out += line.at(++i);
        } else if (c == u'&') {
            out += QLatin1String("&amp;");
        } else if (c == u'<') {
            out += QLatin1String("&lt;");
        } else if (c == u'>') {
            out += QLatin1String("&gt;");
        } else if ((c.unicode() < 0x20 && c != u'\t') || c.isSurrogate() || c.unicode() >= 0xFFFE) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
}

// Excel's rules for sheet names: at most 31 characters, none of : \ / ? * [ ], and no
// apostrophe at either end.
QString SheetName(const QString& wanted) {
    QString name = wanted;
    static const QRegularExpression forbidden(QStringLiteral("[:\\\\/?*\\[\\]\\x00-\\x1f]"));
    name.replace(forbidden, QStringLiteral("_"));
    // Cut before the apostrophes are stripped, because the cut itself can leave one at the end.
    // "'Q1/Q2'" becomes "'Q1_Q2'" and then "Q1_Q2"; a name with nothing but blanks left gets the
    // fixed one.
    name = name.left(31);
    while (name.startsWith(u'\'') || name.endsWith(u'\''))
        name = name.startsWith(u'\'') ? name.mid(1) : name.chopped(1);
    return name.trimmed().isEmpty() ? QStringLiteral("Tessel") : name;
}

} // namespace

// The Word command proposes the document's path without its extension, the others only the
// picture's file name, which is empty when that has no dot.
QString ProposedName(int command, const QString& chosenPicturePath, const QString& documentPath) {
    if (command == CommandId::SaveRecognizedWord)
        return UpToLastDot(documentPath, true);
    return UpToLastDot(QFileInfo(chosenPicturePath).fileName(), false);
}

QString DefaultSuffix(int command) { return command == CommandId::SaveRecognizedWord ? QStringLiteral("doc") : QStringLiteral("txt"); }

QStringList Filters(int command) {
    const QStringList parts = FilterSpec(command).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    // Names and patterns alternate, so a step of two picks the names; the bound skips a name
    // without a pattern.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters.append(parts.at(i)); // the names already carry their patterns
    return filters;
}

QString SuffixOfFilter(const QString& filter, const QString& fallback) {
    // "Word (*.doc)" gives "doc". "All (*.*)" has no letter or digit after the dot, does not match
    // and gives the fallback.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : fallback;
}

bool IsSpreadsheetName(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0;
}

QByteArray SpreadsheetXml(const QString& text, const QString& sheetName) {
    // "\r\n" stands first so that it counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r"));
    QStringList lines = text.split(lineBreak);
    // Assembled text ends with a line break, which would add an empty row. Only one is dropped:
    // "a\r\n\r\nb\r\n" gives three rows, the middle one empty.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<?mso-application progid=\"Excel.Sheet\"?>\n"
                                 "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
                                 " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                                 "<Worksheet ss:Name=\"");
    QString name;
    AppendEscaped(name, SheetName(sheetName));
    // The name stands in a quoted attribute, so quotes are escaped too. Doing this before
    // AppendEscaped would turn the new "&" into "&amp;".
    xml += name.replace(u'"', QLatin1String("&quot;"));
    xml += QLatin1String("\">\n<Table>\n");
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            xml += QLatin1String("<Row/>\n");
            continue;
        }
        // A string cell: a line starting with "=" stays text, never a formula.
        xml += QLatin1String("<Row><Cell><Data ss:Type=\"String\">");
        AppendEscaped(xml, line);
        xml += QLatin1String("</Data></Cell></Row>\n");
    }
    xml += QLatin1String("</Table>\n</Worksheet>\n</Workbook>\n");
    return xml.toUtf8();
}

bool WriteTextFile(const QString& path, const QString& text, int& errorCode, const CFileOperations* operations) {
    const QByteArray bytes =
        IsSpreadsheetName(path) ? SpreadsheetXml(text, QFileInfo(path).completeBaseName()) : ToAnsi(text);
    CReplacingFile file(path, operations);
    // A text file in a folder the user may not add to could always be saved over.
    file.SetDirectWriteFallback(true);
    // The chain stops at the first failure, so Commit is reached only after a complete write.
    const bool written = file.Open() && file.Write(bytes) && file.Commit();
    // EIO stands in when the file gives no code, so a failure never reports 0.
    errorCode = written ? 0 : (file.ErrorCode() ? file.ErrorCode() : EIO);
    return written;
}

bool SaveRecognizedText(int command, const CRecognizedTexts& texts, const QString& chosenPicturePath,
                        const QString& documentPath, const QString& paneText, const AskSavePath& askPath,
                        WriteFailure* failure, const CFileOperations* operations) {
    // Reset before the early returns. After false, an empty path in `failure` means nothing was
    // attempted, and a filled one means the write failed.
    if (failure)
        *failure = {};
    // The entry only has to exist; what gets written is paneText, not the stored text.
    if (!texts.Contains(chosenPicturePath) || !askPath)
        return false;
    const QString path =
        askPath(SaveRequest{ProposedName(command, chosenPicturePath, documentPath), DefaultSuffix(command), Filters(command)});
    if (path.isEmpty())
        return false;
    int errorCode = 0;
    if (WriteTextFile(path, paneText, errorCode, operations))
        return true;
    if (failure)
        *failure = {path, errorCode};
    return false;
}

} // namespace TextExport
