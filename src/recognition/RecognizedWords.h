#pragma once

#include <QDateTime>
#include <QLineF>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

// One word the engine found, with its box in the picture's pixels (from the top-left).
struct RecognizedWord {
    QString text;
    QRect box;
    float confidence = 0;
    int line = 0; // the word's line among the lines of its recognition, from 0
    // On a page photographed turned, the word lies along its line's slant where the box is
    // upright: its outline is the rectangle over `bottomEdge` (from the word's start to its
    // end, at the bottom of its lowest glyph, in pixel edges: pixel x spans x .. x + 1) that
    // reaches `outlineHeight` pixels above it at right angles. Height 0: only the box is known.
    QLineF bottomEdge = {};
    double outlineHeight = 0;
};

// The words of one recognised picture, kept beside its text for the run so that an export
// places them on the page without recognising again. The file's state at recognition tells
// whether the picture on disk is still the one the boxes describe.
struct PictureWords {
    QString recognizedText; // the text as the recognition gave it
    QSize pictureSize;      // the decoded picture the boxes refer to
    QDateTime fileModified;
    qint64 fileSize = -1;
    std::vector<RecognizedWord> words;
};
