#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Just enough of a PDF reader for the files the export writes, whose dictionaries are not
// compressed: the page sizes in page-tree order and the page the open action points at.
struct PdfSummary {
    struct Page {
        double width = 0;
        double height = 0;
    };
    std::vector<Page> pages;
    int openActionPage = -1; // index into pages
    double openActionTop = 0;
    double openActionZoom = 0;
    int imageCount = 0;
};

bool InspectPdf(const QByteArray& bytes, PdfSummary& out);
