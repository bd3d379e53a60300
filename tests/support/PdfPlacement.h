#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

// Reads back where the toolkit's PDF writer placed pictures on a printed page: each image
// drawn, as a rectangle in the printer's device pixels. The page content streams are
// inflated and the transformation matrices ("cm") in front of each image ("Do") are
// composed; the first matrix of a page is the writer's own device-to-points mapping and is
// left out, so the rectangles come out in the units the painter drew in.
QList<QRectF> PdfImageRects(const QString& path);

// The number of pages of a PDF file; 0 when it cannot be read.
int PdfPageCount(const QString& path);

// The pictures stored in a PDF file (8-bit RGB or grey, deflated or JPEG), decoded; a picture
// with a soft mask (transparency) comes back with `hasMask` set.
struct PdfPicture {
    QImage image;
    bool hasMask = false;
};
QList<PdfPicture> PdfPictures(const QString& path);

// Every stream of a PDF file with the dictionary in front of it; `data` is inflated where the
// dictionary names FlateDecode, and empty when that fails.
struct PdfStream {
    QByteArray header;
    QByteArray raw;
    QByteArray data;
};
QList<PdfStream> PdfStreams(const QString& path);
