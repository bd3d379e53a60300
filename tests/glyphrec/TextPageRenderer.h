#pragma once

#include "glyphrec.h"

#include <QImage>
#include <QString>

// Renders clean text pages for the recognition tests and hands them to the engine.
class CTextPageRenderer {
public:
    // Black text in the given font family on white, wrapped to width pixels.
    static QImage Render(const QString& text, const QString& family, int pixelSize, int width);

    // A grey picture copied into a new engine image; null on failure.
    static GR_Image* ToEngineImage(const QImage& grey);
};

// Share of the reference's words (characters for scripts written without spaces) found in
// order in the recognised text: 1 - edit distance / reference length.
double WordAccuracy(const QString& reference, const QString& recognised, bool perCharacter);
