#pragma once

#include "pagegeometry/SkewEstimate.h"

#include <vector>

namespace PageGeom {

// One sample of a picture's edges for the skew search: its place on the sampled map (row in
// buffer order, column) and how strongly it marks a line running across the rows (nearly
// level) and one running along them (nearly upright).
struct SkewSample {
    float row = 0.0f;
    float col = 0.0f;
    float levelWeight = 1.0f;
    float uprightWeight = 1.0f;
};

// Projection-profile measure of how well a set of edge samples lines up at a raw angle, and
// the searches built on it. The samples are projected across lines at the angle and at right
// angles to it; the sharper both profiles, the better the angle.
class CSkewProjection {
public:
    CSkewProjection(std::vector<SkewSample> samples, int rows, int cols);

    bool IsEmpty() const { return samples.empty(); }

    // Sum of the squared profile values at the raw angle; larger is sharper. The same for an
    // angle and the one 90 degrees from it, up to the weights.
    double Sharpness(double rawDegrees) const;

    // The sharpest raw angle within +-window of rawAngle, to a fraction of a twentieth of a
    // degree, with its sharpness.
    SkewRefinement Refine(float rawAngle, float window);

    // The sharpest turn within +-maxTurn of level in steps of `step` (0 when empty).
    float Propose(float maxTurn, float step);

private:
    static constexpr int kTaps = 7;
    static constexpr int kPhases = 32;

    struct GridBest {
        int k = 0;
        double score = -1.0;
        double below = 0.0;
        double above = 0.0;
    };
    // The angles of a search are measured side by side on every core, each into profiles of
    // its own, so the scores are the same however many cores there are.
    GridBest SearchGrid(double centre, double step, int reach) const;
    void Spread(float* bins, float position, float weight) const;

    std::vector<SkewSample> samples;
    float offset;
    std::size_t bins; // of each profile
    float weights[kPhases + 1][kTaps] {};
};

} // namespace PageGeom
