#pragma once

// How the simulated document camera's desk looks: the page on it, the camera's lean, the
// light and the curl of the sheet. Plain values, so the command line and the camera's
// controls can fill it in and the picture's geometry can be worked out without drawing it.
//
// The page lies on the desk turned by angleDegrees about its centre; the desk is then seen by
// a camera that leans, so the page's far (upper) edge comes out narrower than its near (lower)
// edge. Shares are fractions of the page or of the frame, as each field says.
struct SimulatedPageLook {
    int brightness = 0;   // added to every level, -64..64
    int contrast = 100;   // percent around mid-grey, 0..200
    int angleDegrees = 3; // the page's turn on the desk, -15..15
    // A finer turn for pictures made outside the camera's controls; added to angleDegrees.
    double extraTurnDegrees = 0.0;

    // Where the page lies: its size and the offset of its centre from the frame's centre, as
    // shares of the frame's width and height (before the lean).
    double pageWidthShare = 0.74;
    double pageHeightShare = 0.76;
    double centreShareX = 0.01;
    double centreShareY = -0.01;

    // The camera's lean, 0..20: the page's far edge is this many percent shorter than its
    // near edge (keystone). Seen through a true perspective, so the far part of the page is
    // also shortened.
    double leanPercent = 0.0;

    // A lamp from one side, -30..30: positive lights from the left, so the page's right edge
    // is that many percent darker than its left edge; negative lights from the right.
    double lampPercent = 0.0;

    // A soft dark band across the desk (an arm, the camera head), 0..60 percent darker in
    // its middle. It crosses the page at shadowAtShare of the page's height (0 top, 1
    // bottom), tilted by shadowTurnDegrees, shadowWidthShare of the page's height wide.
    double shadowPercent = 0.0;
    double shadowAtShare = 0.6;
    double shadowTurnDegrees = 12.0;
    double shadowWidthShare = 0.14;

    // A book page's curl, 0..2: every text line bows so that its middle lies this many
    // percent of the page's height above the straight line through its ends; the sheet is
    // shaded dark and bright near its gutter, the left edge.
    double curlPercent = 0.0;

    bool operator==(const SimulatedPageLook&) const = default;
};

// The ranges the camera's controls and the command line accept.
namespace SimulatedLookRange {
constexpr double kMaxLean = 20.0;
constexpr double kMaxLamp = 30.0;
constexpr double kMaxShadow = 60.0;
constexpr double kMaxCurl = 2.0;
constexpr int kMaxAngle = 15;
} // namespace SimulatedLookRange
