#pragma once

#include "capture/SimulatedPageLook.h"
#include "capture/SimulatedSessionScript.h"

#include <QImage>

#include <cstdint>
#include <map>

// Draws a scripted session on the simulated desk, frame by frame: each page with print of its
// own (a letter's heading and paragraphs, or a book page's number and text), lying a little
// differently each time; a hand as a dark skin-toned arm reaching in from the near edge; a
// book page turned as a sheet swinging over the gutter. Needs a running QGuiApplication.
class CSimulatedSession {
public:
    CSimulatedSession(CSimulatedSessionScript script, const SimulatedPageLook& look);

    const CSimulatedSessionScript& Script() const { return script; }
    // The desk at `milliseconds` from the start, width x height, RGB888, with sensor noise
    // drawn from `seed`.
    QImage Draw(std::int64_t milliseconds, int width, int height, unsigned seed);
    // The desk as `moment` says, without noise.
    QImage DrawMoment(const SessionMoment& moment, int width, int height);

    static constexpr QRgb kSkin = 0xff7a4b2e;

private:
    const QImage& PageDesk(int page, int width, int height);

    CSimulatedSessionScript script;
    SimulatedPageLook look;
    std::map<int, QImage> pages; // drawn pages without noise, a few at a time
};
