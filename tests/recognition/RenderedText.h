#pragma once

#include "document/picture/PictureBuffer.h"

#include <QImage>
#include <QString>
#include <QTransform>

// Pictures of known text for the recognition tests, and how close a recognised text is.
namespace RenderedText {

// Black text in the font on white, wrapped to `width` pixels, as an RGB picture.
QImage Render(const QString& text, const QString& family, int pixelSize, int width);
// The same page as a camera sees it: turned by `degrees` on a dark desk, unevenly lit, noisy.
QImage Photograph(const QImage& page, double degrees);
// Where a point of the page lies in its Photograph.
QTransform PhotographPlacement(const QImage& page, double degrees);
CPictureBuffer ToPicture(const QImage& image);

// 1 - edit distance / reference length, over words, or over characters with all white space
// left out (for scripts written without spaces).
double Accuracy(const QString& reference, const QString& recognised, bool perCharacter);

bool HasFont(const QString& family);

} // namespace RenderedText
