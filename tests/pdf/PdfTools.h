#pragma once

#include <QRectF>
#include <QString>

#include <vector>

// The outside PDF tools the tests read exported files with: qpdf for the file's structure,
// poppler's pdftotext for the text a viewer finds and pdftoppm for the pages it draws.
namespace PdfTools {

struct WordBox {
    int page = 0;
    QString text;
    QRectF box; // points from the page's top-left, as pdftotext -bbox gives them
};

// qpdf --check: true when the file is clean (no errors, no warnings); its output otherwise.
bool Check(const QString& path, QString& output);
// The text pdftotext finds, pages in order.
QString Text(const QString& path);
// The text pdftotext -raw finds: the words in the order the page's content shows them.
QString RawText(const QString& path);
// The words pdftotext finds, with their boxes.
std::vector<WordBox> Words(const QString& path);
// How many pages poppler's pdftoppm draws without an error; -1 when it fails.
int RenderedPages(const QString& path);

} // namespace PdfTools
