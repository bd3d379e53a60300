#pragma once

#include <QImage>
#include <QRect>

class QPainter;

// How a picture is laid out on a printed page, apart from the printer.
namespace PrintLayout {

constexpr int kFitToPage = 94;   // scaled by whole inches to the page
constexpr int kScreenScale = 96; // one picture pixel is 1/96 inch

// The rectangle, in device pixels, that a W x H picture fills on a page of PW x PH device
// pixels with DX x DY pixels per inch, centred. Fit mode scales by the smaller of the
// whole-inch ratios (page inches / picture inches at 96 pixels per inch); a picture under
// 96 pixels in a direction counts as one inch there, so its ratio stays finite.
QRect PictureRect(int pageWidth, int pageHeight, int dpiX, int dpiY, int pictureWidth,
                  int pictureHeight, int printScaleMode);

// A copy of the picture with every transparent pixel made white and no alpha channel left.
QImage FlattenOntoWhite(const QImage& picture);

// Draws the picture on a page of `pageSize` device pixels with the given resolution; a null
// picture draws nothing.
void DrawPage(QPainter& painter, QSize pageSize, int dpiX, int dpiY, const QImage& picture,
              int printScaleMode);

} // namespace PrintLayout
