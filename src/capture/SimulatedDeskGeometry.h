#pragma once

#include "capture/SimulatedPageLook.h"

#include <array>

// Where the simulated camera's page lands in its picture and how it is lit, worked out from
// its look: the drawing follows these mappings exactly, so a test or a quality measurement
// knows the true page corners, the bow of every text line and the light at every point.
//
// Page coordinates (u, v) run over the flat sheet, u from its left (0) to its right edge (1),
// v from its top (0) to its bottom (1). Picture coordinates are pixels, x to the right, y
// down, pixel centres at +0.5.
struct DeskPoint {
    double x = 0.0;
    double y = 0.0;
};

class CSimulatedDeskGeometry {
public:
    CSimulatedDeskGeometry(int width, int height, const SimulatedPageLook& look);

    // The picture point showing the sheet's point (u, v), curl, turn and lean applied.
    DeskPoint ToPicture(double u, double v) const;
    // The sheet's point shown at picture point p (any p, also off the sheet: then u or v lies
    // outside 0..1). False where p lies beyond the desk's horizon.
    bool ToPage(DeskPoint p, double& u, double& v) const;
    // The sheet's corners in the picture: top left, top right, bottom right, bottom left.
    std::array<DeskPoint, 4> Corners() const;

    // The light falling on the desk at picture point p: 1 is the lamp's full light; the
    // lamp's fall-off and the shadow band multiply.
    double Light(DeskPoint p) const;
    // The curled sheet's own shading at its column u, 1 where it lies flat.
    double CurlShade(double u) const;
    // How far the line at height v is lifted at column u, in page heights (0 at both edges).
    double Bow(double u) const;

    // The page's size on the desk, in pixels, before the lean.
    double PageWidth() const { return pageWidth; }
    double PageHeight() const { return pageHeight; }

private:
    DeskPoint DeskToPicture(DeskPoint desk) const;
    bool PictureToDesk(DeskPoint p, DeskPoint& desk) const;
    DeskPoint PageToDesk(double u, double v) const;

    SimulatedPageLook look;
    double pageWidth = 0.0;
    double pageHeight = 0.0;
    DeskPoint centre;
    double cosTurn = 1.0;
    double sinTurn = 0.0;
    double bowShare = 0.0; // lift of a line's middle, in page heights
    // The lean: a perspective about the page's near edge; rows are divided by
    // 1 + leanSlope * (y - nearEdge).
    double nearEdge = 0.0;
    double leanSlope = 0.0;
    // The shadow band's middle line: a point on it and its unit normal.
    DeskPoint shadowPoint;
    DeskPoint shadowNormal;
};
