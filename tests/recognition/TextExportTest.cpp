// The Excel form of a saved text: a workbook of one column, one line per row, read back by
// an XML reader and, where LibreOffice is installed, by Calc itself.
#include "recognition/TextExport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Lines that a comma, a semicolon or a tab would split, characters outside Windows-1252,
// text that looks like a formula or like markup, an empty line in between.
const QString kText = QStringLiteral("中文测试, a,b;c\r\n"
                                     "Straße \"quoted\"\tand tab\n"
                                     "=1+1\r"
                                     "\r\n"
                                     "<b>&amp; 한국어 😀\r\n");
// The lone \r ends the formula line, so the \r\n straight after it makes the empty fourth row. The
// final line break opens no sixth row.
const QStringList kRows = {QStringLiteral("中文测试, a,b;c"), QStringLiteral("Straße \"quoted\"\tand tab"),
                           QStringLiteral("=1+1"), QString(), QStringLiteral("<b>&amp; 한국어 😀")};

// What the tests compare after reading a workbook back: the sheet's name, one text per row, and
// whether the XML parsed to its end.
struct Workbook {
    QString sheet;
    QStringList rows;
    int cellsInARow = 0; // the most cells one row holds
    bool wellFormed = false;
};

// Walks the XML once. A Row element appends an empty text and the Data element inside it fills
// that text in, so a row without data stays as an empty line. If a row had several cells, the last
// text would win, and cellsInARow would show it.
Workbook ReadWorkbook(const QByteArray& xml) {
    Workbook book;
    QXmlStreamReader reader(xml);
    int cells = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == u"Worksheet") {
                // The name attribute belongs to the spreadsheet namespace, so it has to be looked
                // up with that namespace; the bare name would not match.
                book.sheet = reader.attributes().value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"),
                                                       QStringLiteral("Name")).toString();
            } else if (name == u"Row") {
                book.rows.append(QString());
                cells = 0;
            } else if (name == u"Cell") {
                // The counter restarts at every Row, so the maximum is per row and not over the
                // whole sheet.
                book.cellsInARow = std::max(book.cellsInARow, ++cells);
            } else if (name == u"Data") {
                EXPECT_EQ(reader.attributes().value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"),
                                                    QStringLiteral("Type")),
                          QStringLiteral("String"));
                // Returns the text with entities such as &amp; resolved and moves the reader to
                // the closing tag. It relies on a Row having come first, as rows.last() needs an
                // entry.
                book.rows.last() = reader.readElementText();
            }
        }
    }
    // The loop also ends on a parse error, because atEnd() is then true; only hasError() tells
    // broken XML from a finished document.
    book.wellFormed = !reader.hasError();
    return book;
}

// The records of a CSV file as Calc writes it: comma-separated, fields in double quotes
// when they need them, quotes doubled inside.
std::vector<QStringList> ParseCsv(const QString& csv) {
    std::vector<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv.at(i);
        if (quoted) {
            // Two quotes in a row inside a quoted field stand for one; the extra step skips the
            // second so that it does not end the field. Thus "say ""hi""" in quotes reads as say
            // "hi".
            if (c == u'"' && i + 1 < csv.size() && csv.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
        } else if (c == u'\n') {
            // An empty line still yields a record with one empty field, which the empty row of the
            // sample text depends on.
            fields.append(field);
            records.push_back(fields);
            fields.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    // Keeps a last record that has no line break after it. After a closing line break both are
    // empty, so no extra record appears.
    if (!field.isEmpty() || !fields.isEmpty()) {
        fields.append(field);
        records.push_back(fields);
    }
    return records;
}

} // namespace

TEST(TextExportSpreadsheet, OnlyTheExcelNameGetsAWorkbook) {
    const struct {
        const char* name;
        bool spreadsheet;
    } cases[] = {{"page.xls", true}, {"PAGE.XLS", true}, {"page.txt", false}, {"page.doc", false},
                 {"page.xlsx", false}, {"xls", false}, {"page", false}};
    // Upper and lower case count as the same, but the suffix must be exactly .xls: neither
    // "page.xlsx" nor a bare "xls" without a dot qualifies.
    for (const auto& c : cases)
        EXPECT_EQ(TextExport::IsSpreadsheetName(QString::fromLatin1(c.name)), c.spreadsheet) << c.name;
}

TEST(TextExportSpreadsheet, EveryLineIsOneTextCellWithEveryCharacter) {
    const Workbook book = ReadWorkbook(TextExport::SpreadsheetXml(kText, QStringLiteral("page")));
    ASSERT_TRUE(book.wellFormed);
    EXPECT_EQ(book.sheet, QStringLiteral("page"));
    EXPECT_EQ(book.rows, kRows);
    EXPECT_EQ(book.cellsInARow, 1);

    // What XML cannot carry is replaced, never dropped; a name Excel would refuse is mended.
    const Workbook odd = ReadWorkbook(TextExport::SpreadsheetXml(QStringLiteral("a\x01z\nno break"),
                                                                 QStringLiteral("'scan [1]: a/b?*'")));
    ASSERT_TRUE(odd.wellFormed);
    // U+0001 is not allowed in XML 1.0, so the replacement character stands in its place and the
    // letters around it survive.
    EXPECT_EQ(odd.rows, (QStringList{QStringLiteral("a\uFFFDz"), QStringLiteral("no break")}));
    // The outer apostrophes go, and each of [ ] : / ? * turns into an underscore while spaces
    // stay: "[1]:" becomes "_1__".
    EXPECT_EQ(odd.sheet, QStringLiteral("scan _1__ a_b__"));
    // An empty text gives no rows at all, not one empty row.
    EXPECT_EQ(ReadWorkbook(TextExport::SpreadsheetXml(QString(), QString())).rows, QStringList());
}

TEST(TextExportSpreadsheet, TheSavedFileTakesItsFormFromItsName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sheet = dir.filePath(QStringLiteral("scan 7.xls"));
    const QString text = dir.filePath(QStringLiteral("scan 7.txt"));
    // Starts at a value other than 0, so the check below proves that a successful write sets it.
    int errorCode = -1;
    ASSERT_TRUE(TextExport::WriteTextFile(sheet, kText, errorCode));
    EXPECT_EQ(errorCode, 0);
    ASSERT_TRUE(TextExport::WriteTextFile(text, kText, errorCode));
    QFile written(sheet);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const Workbook book = ReadWorkbook(written.readAll());
    // The sheet is named after the file without its folder and suffix.
    EXPECT_EQ(book.sheet, QStringLiteral("scan 7"));
    EXPECT_EQ(book.rows, kRows);
    QFile plain(text);
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    // The plain form is compared byte for byte: mixed line breaks stay as they are and no byte
    // order mark is added.
    EXPECT_EQ(plain.readAll(), kText.toUtf8());
}

// CI installs LibreOffice Calc (scripts/install-deps.sh); elsewhere the check is skipped.
TEST(TextExportSpreadsheet, CalcOpensOneLinePerRowInOneColumn) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString workbook = dir.filePath(QStringLiteral("page.xls"));
    int errorCode = 0;
    ASSERT_TRUE(TextExport::WriteTextFile(workbook, kText, errorCode));

    QProcess calc;
    calc.setProcessChannelMode(QProcess::MergedChannels);
    // A profile of its own, so that a running LibreOffice neither takes the job nor is touched.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    calc.start(soffice, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                         QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                         // UTF-8 (76), comma-separated, double quotes around text that needs them.
                         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral("--outdir"),
                         dir.filePath(QStringLiteral("out")), workbook});
    ASSERT_TRUE(calc.waitForStarted(30000));
    const bool ended = calc.waitForFinished(240000);
    // The process is ended before the assertion below can leave the test, so it no longer runs
    // when the QProcess and the temporary folder are destroyed.
    if (!ended) {
        calc.kill();
        calc.waitForFinished(10000);
    }
    ASSERT_TRUE(ended) << "soffice did not end";
    const QString output = QString::fromLocal8Bit(calc.readAll());
    ASSERT_EQ(calc.exitCode(), 0) << output.toStdString();

    // The converter names its result after the input file, so page.xls becomes page.csv in the
    // output folder.
    QFile csv(dir.filePath(QStringLiteral("out/page.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << output.toStdString();
    const std::vector<QStringList> records = ParseCsv(QString::fromUtf8(csv.readAll()));
    // Has to stop the test on a mismatch, since the loop uses the same index for kRows.
    ASSERT_EQ(records.size(), size_t(kRows.size())) << output.toStdString();
    for (size_t i = 0; i < records.size(); ++i) {
        // More than one field would mean that Calc split a line at its comma, semicolon or tab;
        // the message shows the pieces.
        EXPECT_EQ(records[i].size(), 1) << "row " << i << ": " << records[i].join(u'|').toStdString();
        EXPECT_EQ(records[i].value(0), kRows.at(qsizetype(i))) << "row " << i;
    }
}
