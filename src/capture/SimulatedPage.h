#pragma once

#include "capture/SimulatedDeskGeometry.h"
#include "capture/SimulatedPageLook.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <array>

// What is printed on the simulated page. Left as it is, the page carries the camera's own
// dozen sample lines in a large serif face; given paragraphs, it is set like a printed page
// (an optional heading, paragraphs, an optional printed photograph and ruled table).
struct SimulatedPrint {
    QString family = QStringLiteral("DejaVu Serif");
    // Body text size: the font's pixel size as a share of the page's height on the desk.
    // 0 takes the camera's own size (a 36th of the frame's height).
    double fontShare = 0.0;
    QStringList heading;    // words of a bold heading, none when empty
    QStringList paragraphs; // empty: the camera's sample lines
    // A printed photograph below the first paragraph, this share of the page's height tall
    // and 0.6 of the text's width wide; 0 for none.
    double photographShare = 0.0;
    // A ruled table below the photograph (or the first paragraph), one word a cell, filled
    // row by row from tableWords; no table when either count is 0.
    int tableRows = 0;
    int tableColumns = 0;
    QStringList tableWords;
    unsigned photographSeed = 1;
};

// One drawn picture with what it shows.
struct SimulatedDeskPicture {
    QImage image;                       // RGB888, the frame's size
    std::array<DeskPoint, 4> corners{}; // the page's corners, as CSimulatedDeskGeometry gives them
    QStringList words;                  // every word printed, in reading order
};

// The desk as the lens sees it, before the sensor: the page laid out, turned, curled, leaning
// and lit, without noise and without the camera's brightness and contrast. Needs a running
// QGuiApplication for the fonts. Uses several cores for the large frames.
SimulatedDeskPicture DrawSimulatedDesk(int width, int height, const SimulatedPageLook& look,
                                       const SimulatedPrint& print);
// The sensor's part: brightness and contrast, and a little noise drawn from `seed`.
void FinishSimulatedFrame(QImage& image, const SimulatedPageLook& look, unsigned seed);
// Both in one.
SimulatedDeskPicture RenderSimulatedDesk(int width, int height, const SimulatedPageLook& look,
                                         const SimulatedPrint& print, unsigned seed);

// The camera's own page: printed text lying on a dark desk, width x height, RGB888, with a
// little noise drawn from `seed`. Needs a running QGuiApplication for the font.
QImage RenderSimulatedPage(int width, int height, const SimulatedPageLook& look, unsigned seed);
