#pragma once

#include "capture/SimulatedPageLook.h"

#include <QString>
#include <QStringList>

// Whether the simulated document camera stands in for the real devices, and how its desk
// looks. Only an explicit switch chooses it: the command-line switch "--simulated-camera"
// or the environment variable TESSEL_SIMULATED_CAMERA set to "1". Either may carry a value,
// a comma-separated list of
//   2592x1944 | 2048x1536   the preferred frame size (2592 x 1944 unless asked); 3264x2448,
//                           1920x1080, 1280x960 or 640x480 make it a camera that offers
//                           neither of the two
//   lean=P                  the camera leans: the page's far edge P percent shorter (0-20)
//   turn=D                  the page turned by D degrees (-15 to 15, default 3)
//   lamp=left|right[:P]     a lamp from that side, the other side P percent darker (0-30,
//                           default 30)
//   shadow[=P]              a soft shadow band across the page, P percent darker (0-60,
//                           default 35)
//   curl=P                  a book page's curl, lines bowing by P percent of the page's
//                           height (0-2, decimals allowed)
//   every=S                 pictures played change every S seconds (0-3600, default 3;
//                           0: only when the properties dialog picks another)
//   play=PATH               frames from a picture file or a folder of pictures instead of the
//                           drawn page; the rest of the value is the path, commas and all
//   session=NAME|PATH       a scripted session played on the desk: "letters10", "book12" or
//                           a script file (see CSimulatedSessionScript); the rest of the
//                           value is the name or path
// e.g. "--simulated-camera=lean=12,lamp=left,shadow". A value that is not understood makes
// `error` say which and why; the camera is then not to be used.
struct SimulatedCameraChoice {
    static inline const QString kSwitch = QStringLiteral("--simulated-camera");
    static inline const QString kVariable = QStringLiteral("TESSEL_SIMULATED_CAMERA");
    static constexpr int kDefaultSecondsEach = 3;

    bool enabled = false;
    int width = 2592;
    int height = 1944;
    SimulatedPageLook look;
    QString play;                          // a picture file or folder; empty: the drawn page
    QString session;                       // a built-in session's name or a script; empty: none
    int secondsEach = kDefaultSecondsEach; // 0: a played picture stays until another is picked
    QString error;                         // empty when every value was understood

    // `arguments` without the program name; `variable` the environment variable's value.
    static SimulatedCameraChoice From(const QStringList& arguments, const QString& variable);
};
