// Inlet-control coefficient rows and their selection by shape family and ke.
#include "structures/culvert/inlet_control.hpp"

#include <array>

namespace velmora::culvert {

namespace {

using I = CulvertInletType;

// FHWA HDS-5 inlet-control coefficients, one row per inlet configuration.
constexpr std::array<InletCoefficients, 9> inlet_table = {{
    {I::CircularSquareEdgeHeadwall, 0.0098, 2.0, 0.0398, 0.67},
    {I::CircularGrooveEndHeadwall, 0.0018, 2.0, 0.0292, 0.74},
    {I::CircularAlternate, 0.0023, 2.0, 0.0317, 0.715},
    {I::CircularCorrugatedProjecting, 0.034, 1.5, 0.0553, 0.54},
    {I::BoxWingwallFlare90Or15, 0.061, 0.75, 0.04, 0.8},
    {I::BoxWingwallFlare30To75, 0.026, 1.0, 0.0347, 0.81},
    {I::BoxAlternate, 0.024, 1.0, 0.0338, 0.82},
    {I::OtherShapeHighLoss, 0.03, 1.5, 0.05, 0.6},
    {I::OtherShapeLowLoss, 0.0083, 2.0, 0.0374, 0.69},
}};

// Codes of a family, and its automatic rows.
struct Family {
    // The inclusive range of codes that are the family's own, used as given.
    std::int32_t first_code;
    std::int32_t last_code;
    // The rows taken for any code outside that range, chosen by ke.
    CulvertInletType low_loss;
    CulvertInletType high_loss;
};

constexpr Family circular_family{1, 4, I::CircularGrooveEndHeadwall, I::CircularSquareEdgeHeadwall};
constexpr Family box_family{10, 12, I::BoxWingwallFlare30To75, I::BoxWingwallFlare90Or15};
constexpr Family other_family{20, 21, I::OtherShapeLowLoss, I::OtherShapeHighLoss};

// Each shape other than Circular and Box falls to the family of codes 20 and 21.
const Family& family_of(CulvertShape shape) {
    if (shape == CulvertShape::Circular) return circular_family;
    if (shape == CulvertShape::Box) return box_family;
    return other_family;
}

// This is a linear search over the nine rows. Every code that reaches it, whether within a
// family's range or a family's automatic row, names one of them.
const InletCoefficients& row_of(CulvertInletType inlet) {
    for (const auto& row : inlet_table) {
        if (row.inlet == inlet) return row;
    }
    return inlet_table.front();  // every family row is in the table
}

}  // namespace

InletCoefficients inlet_coefficients(CulvertShape shape, std::int32_t inlet_type,
                                     double entrance_loss_coeff) {
    const Family& f = family_of(shape);
    // Example: a Box with inlet_type 3, a circular code, is outside 10..12. With ke 0.5 it gets
    // BoxWingwallFlare90Or15; with ke 0.2 it gets BoxWingwallFlare30To75.
    if (inlet_type >= f.first_code && inlet_type <= f.last_code) {
        // The cast yields a named enumerator, since every code in the three ranges 1..4, 10..12
        // and 20..21 is declared in CulvertInletType.
        return row_of(static_cast<CulvertInletType>(inlet_type));
    }
    return row_of(entrance_loss_coeff <= 0.2 ? f.low_loss : f.high_loss);
}

}  // namespace velmora::culvert
