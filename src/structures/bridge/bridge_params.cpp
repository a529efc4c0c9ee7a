// Method and pier-shape codes.
#include "structures/bridge/bridge_params.hpp"

namespace velmora::bridge {

// Codes 0 to 3 match the enumerators' values and are cast directly; any other code, such as -1 or
// 4, becomes SquareNoseTail.
PierShape pier_shape_from_code(std::int32_t code) {
    return code >= 0 && code <= 3 ? static_cast<PierShape>(code) : PierShape::SquareNoseTail;
}

LowFlowMethod low_flow_method_from_code(std::int32_t code) {
    return code >= 0 && code <= 4 ? static_cast<LowFlowMethod>(code) : LowFlowMethod::Automatic;
}

// Only code 1 selects Energy; 0, 2 or -1 all give PressureWeir.
HighFlowMethod high_flow_method_from_code(std::int32_t code) {
    return code == 1 ? HighFlowMethod::Energy : HighFlowMethod::PressureWeir;
}

const PierCoefficients& pier_coefficients(PierShape shape) {
    for (const PierCoefficients& row : pier_coefficient_table) {
        if (row.shape == shape) return row;
    }
    // Reached only for a shape value that has no row.
    return pier_coefficient_table[0];
}

}  // namespace velmora::bridge
