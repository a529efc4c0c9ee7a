// Per-bridge parameters and the method and pier-shape codes of the bridge hydraulics.
#pragma once

#include <cstdint>

#include "structures/bridge/abutment.hpp"

namespace velmora::bridge {

enum class PierShape : std::uint8_t {
    SquareNoseTail = 0,
    SemicircularNoseTail = 1,
    TwinCylinderDiaphragm = 2,
    TwinCylinderNoDiaphragm = 3,
};

enum class LowFlowMethod : std::uint8_t {
    Automatic = 0,  // Yarnell with piers, else the energy method
    Yarnell = 1,
    Momentum = 2,
    Energy = 3,  // energy balance with contraction and expansion losses
    Wspro = 4,   // energy balance with the WSPRO-type opening loss
};

enum class HighFlowMethod : std::uint8_t {
    PressureWeir = 0,  // every code but 1
    Energy = 1,
};

// Codes outside their range, negative ones included, take the first member.
PierShape pier_shape_from_code(std::int32_t code);
LowFlowMethod low_flow_method_from_code(std::int32_t code);
HighFlowMethod high_flow_method_from_code(std::int32_t code);

// Per pier shape: K of Yarnell's pier equation (his 1934 experiments on pier noses
// and tails) and the drag factor C_D of the momentum balance.
struct PierCoefficients {
    PierShape shape;
    double yarnell_k;
    double drag_coeff;
};
inline constexpr PierCoefficients pier_coefficient_table[] = {
    {PierShape::SquareNoseTail, 1.25, 1.0},
    {PierShape::SemicircularNoseTail, 0.9, 0.6},
    {PierShape::TwinCylinderDiaphragm, 0.95, 0.665},
    {PierShape::TwinCylinderNoDiaphragm, 1.05, 0.8},
};
const PierCoefficients& pier_coefficients(PierShape shape);

// The per-bridge values that are not passed to the context builder one by one. The
// initialisers are the defaults every builder uses when the input gives nothing.
struct BridgeParams {
    AbutmentInputs abutments;
    double length = 0.0;                     // input units; last resort for the bridge length
    double wspro_coeff = 0.8;
    double coeff_contraction = 0.1;
    double coeff_expansion = 0.3;
    double pressure_flow_coeff_inlet = 0.0;  // up to 1e-6 selects the computed sluice coefficient
    double fallback_orifice_coeff = 0.8;     // replaces an orifice coefficient of 1e-6 or less
    double max_weir_submergence = 0.98;      // fraction; at or above it high flow is an energy balance
    std::int32_t low_flow_method = 0;        // LowFlowMethod code
    std::int32_t high_flow_method = 0;       // HighFlowMethod code
};

}  // namespace velmora::bridge
