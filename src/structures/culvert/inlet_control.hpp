// Inlet configurations of a culvert barrel and their inlet-control coefficients.
#pragma once

#include <cstdint>

#include "structures/culvert/barrel_geometry.hpp"

namespace velmora::culvert {

enum class CulvertInletType : std::int32_t {
    Automatic = 0,
    CircularSquareEdgeHeadwall = 1,
    CircularGrooveEndHeadwall = 2,
    CircularAlternate = 3,
    CircularCorrugatedProjecting = 4,
    BoxWingwallFlare90Or15 = 10,
    BoxWingwallFlare30To75 = 11,
    BoxAlternate = 12,
    OtherShapeHighLoss = 20,
    OtherShapeLowLoss = 21,
};

// Coefficients of the unsubmerged (K, M) and submerged (c, Y) inlet-control forms.
struct InletCoefficients {
    CulvertInletType inlet;
    double k;
    double m;
    double c;
    double y;
};

// The row for a barrel: an inlet code of the barrel's own family (circular, box, or
// the other shapes) gives its row; code 0 and every code of another family select by
// the entrance loss ke: the family's low-loss row for ke <= 0.2, else (NaN included)
// its high-loss row.
InletCoefficients inlet_coefficients(CulvertShape shape, std::int32_t inlet_type,
                                     double entrance_loss_coeff);

}  // namespace velmora::culvert
