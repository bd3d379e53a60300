#pragma once

#include "recognition/RecognizedWords.h"

#include <QString>
#include <QStringList>

#include <vector>

// Merges pictures into one PDF file, one page per picture in the given order, each page the
// picture's size in points. JPEG files libharu can read are embedded as they are (no second
// compression); every other picture is decoded and written as a temporary JPEG first.
// Returns false, with a reason in `error` when given, and leaves no file at `target` when
// any picture has no known type, cannot be read, or libharu reports an error.
// An empty list succeeds without writing anything.
// `layers`, when given, holds one entry per path: a page whose entry has words gets an
// invisible text layer of them over its picture (see CHaruPdf); the others stay as they are.
bool ExportPicturesToPdf(const QStringList& paths, const QString& target, QString* error = nullptr,
                         const std::vector<PictureWords>* layers = nullptr);
