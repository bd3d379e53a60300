#pragma once

#include <QImage>

// How the simulated document camera's page looks.
struct SimulatedPageLook {
    int brightness = 0;   // added to every level, -64..64
    int contrast = 100;   // percent around mid-grey, 0..200
    int angleDegrees = 3; // the page's turn on the desk, -15..15
};

// A page of printed text lying turned on a dark desk, width x height, RGB888, with a little
// noise drawn from `seed`. Needs a running QGuiApplication for the font.
QImage RenderSimulatedPage(int width, int height, const SimulatedPageLook& look, unsigned seed);
