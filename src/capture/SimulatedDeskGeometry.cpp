/*
 * Maps points between the page, the desk and the picture, and gives the light that falls on them.
 * Page coordinates u and v run from 0 to 1; PageToDesk bends, turns and places them, and
 * DeskToPicture adds the camera's lean. PictureToDesk and ToPage undo these steps in reverse
 * order, so a change to one direction needs its counterpart in the other. The constructor works
 * out the shared values, and the other methods only read them.
 */
#include "capture/SimulatedDeskGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}
} // namespace

CSimulatedDeskGeometry::CSimulatedDeskGeometry(int width, int height,
                                               const SimulatedPageLook& pageLook)
    : look(pageLook) {
    using namespace SimulatedLookRange;
    // Clamped in the object's own copy. The limit on the lean also keeps 1 - lean, a divisor
    // below, above zero.
    look.leanPercent = std::clamp(look.leanPercent, 0.0, kMaxLean);
    look.lampPercent = std::clamp(look.lampPercent, -kMaxLamp, kMaxLamp);
    look.shadowPercent = std::clamp(look.shadowPercent, 0.0, kMaxShadow);
    look.curlPercent = std::clamp(look.curlPercent, 0.0, kMaxCurl);
    pageWidth = width * look.pageWidthShare;
    pageHeight = height * look.pageHeightShare;
    centre = {width / 2.0 + width * look.centreShareX, height / 2.0 + height * look.centreShareY};
    const double turn =
        Radians(std::clamp(look.angleDegrees, -kMaxAngle, kMaxAngle) + look.extraTurnDegrees);
    cosTurn = std::cos(turn);
    sinTurn = std::sin(turn);
    bowShare = look.curlPercent / 100.0;
    // Row y of the desk is seen shrunk by 1 / (1 + slope * (y - nearEdge)) about the page's
    // middle column: 1 at the near edge, 1 - lean at the far edge of the unturned page.
    const double lean = look.leanPercent / 100.0;
    nearEdge = centre.y + pageHeight / 2.0;
    // At the far edge y - nearEdge is -pageHeight. A lean of 20 percent makes the divisor 1 + 0.2
    // / 0.8 = 1.25 there, and 1 / 1.25 = 0.8 is the wanted width.
    leanSlope = pageHeight > 0.0 ? -lean / ((1.0 - lean) * pageHeight) : 0.0;
    const double shadowTurn = turn + Radians(look.shadowTurnDegrees);
    // PageToDesk uses the centre, the page size, the turn and the bow, so these must be set first.
    // The normal has length 1, which lets Light measure distances in pixels.
    shadowPoint = PageToDesk(0.5, look.shadowAtShare);
    shadowNormal = {-std::sin(shadowTurn), std::cos(shadowTurn)};
}

double CSimulatedDeskGeometry::Bow(double u) const {
    // A parabola that is 0 at both side edges and reaches `bowShare` in the middle, where 4 * 0.5
    // * 0.5 = 1.
    return bowShare * 4.0 * u * (1.0 - u);
}

DeskPoint CSimulatedDeskGeometry::PageToDesk(double u, double v) const {
    const double a = (u - 0.5) * pageWidth;
    // Subtracting the bow lifts the middle of a line toward the far edge: by 20 pixels for a 2
    // percent curl on a page 1000 high.
    const double b = (v - 0.5 - Bow(u)) * pageHeight;
    return {centre.x + a * cosTurn - b * sinTurn, centre.y + a * sinTurn + b * cosTurn};
}

DeskPoint CSimulatedDeskGeometry::DeskToPicture(DeskPoint desk) const {
    const double w = 1.0 + leanSlope * (desk.y - nearEdge);
    return {centre.x + (desk.x - centre.x) / w, nearEdge + (desk.y - nearEdge) / w};
}

bool CSimulatedDeskGeometry::PictureToDesk(DeskPoint p, DeskPoint& desk) const {
    const double f = p.y - nearEdge;
    const double d = 1.0 - leanSlope * f;
    // High enough in a leaning picture the rows reach the horizon, where no desk point belongs to
    // them. `desk` is left untouched then.
    if (d <= 1e-9)
        return false;
    // Solves f = e / (1 + slope * e) for e, the inverse of DeskToPicture. With a 20 percent lean
    // and a page 1000 high, f = -800 gives d = 0.8 and e = -1000, the far edge.
    const double e = f / d;
    const double w = 1.0 + leanSlope * e;
    desk = {centre.x + (p.x - centre.x) * w, nearEdge + e};
    return true;
}

DeskPoint CSimulatedDeskGeometry::ToPicture(double u, double v) const {
    return DeskToPicture(PageToDesk(u, v));
}

bool CSimulatedDeskGeometry::ToPage(DeskPoint p, double& u, double& v) const {
    DeskPoint desk;
    if (!PictureToDesk(p, desk) || pageWidth <= 0.0 || pageHeight <= 0.0)
        return false;
    const double dx = desk.x - centre.x;
    const double dy = desk.y - centre.y;
    const double a = dx * cosTurn + dy * sinTurn;
    const double b = -dx * sinTurn + dy * cosTurn;
    // u comes first because the bow depends on it. Points beside the page also return true, with u
    // or v outside 0 to 1, so the caller has to check the range.
    u = a / pageWidth + 0.5;
    v = b / pageHeight + 0.5 + Bow(u);
    return true;
}

std::array<DeskPoint, 4> CSimulatedDeskGeometry::Corners() const {
    // Clockwise from the page's top left. The bow is 0 at the side edges, so curl does not move
    // the corners.
    return {ToPicture(0, 0), ToPicture(1, 0), ToPicture(1, 1), ToPicture(0, 1)};
}

double CSimulatedDeskGeometry::Light(DeskPoint p) const {
    DeskPoint desk;
    if (!PictureToDesk(p, desk))
        return 1.0;
    double light = 1.0;
    if (look.lampPercent != 0.0 && pageWidth > 0.0) {
        // Across the desk, from the page's left side to its right side.
        const double t = std::clamp((desk.x - centre.x) / pageWidth + 0.5, 0.0, 1.0);
        const double fall = std::abs(look.lampPercent) / 100.0;
        // A lamp of 30 from the left gives 1.0 at the left side and 0.7 at the right; a negative
        // value mirrors this. Beyond the page the clamp holds the value of the nearer side.
        light *= 1.0 - fall * (look.lampPercent > 0.0 ? t : 1.0 - t);
    }
    if (look.shadowPercent > 0.0) {
        const double distance = std::abs((desk.x - shadowPoint.x) * shadowNormal.x +
                                         (desk.y - shadowPoint.y) * shadowNormal.y);
        // Full depth over the middle half of the band, then a soft edge as wide again.
        const double half = look.shadowWidthShare * pageHeight / 2.0;
        // With `half` = 100 the depth is 1 up to a distance of 50, 0.5 at 100 and 0 from 150 on.
        double depth = 0.0;
        if (distance <= half / 2.0)
            depth = 1.0;
        else if (distance < half * 1.5)
            depth = 0.5 + 0.5 * std::cos(std::numbers::pi * (distance - half / 2.0) / half);
        light *= 1.0 - look.shadowPercent / 100.0 * depth;
    }
    return light;
}

double CSimulatedDeskGeometry::CurlShade(double u) const {
    if (bowShare <= 0.0)
        return 1.0;
    // Where the sheet bends down into the gutter it turns away from the light; just beside
    // that, the rising sheet catches a little more.
    const double depth = std::min(0.4, look.curlPercent * 0.2);
    const double dark = std::exp(-std::max(0.0, u) / 0.035);
    const double rise = (u - 0.09) / 0.035;
    // At full depth the factor is about 0.6 at the gutter, u = 0, and about 1.09 near u = 0.09. As
    // it can exceed 1, pixel values need limiting after it is applied.
    return 1.0 - depth * dark + 0.3 * depth * std::exp(-rise * rise);
}
