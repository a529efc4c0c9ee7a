// Cross-section geometry of one culvert barrel: flow area, wetted perimeter and top
// width of the seven barrel shapes at a depth, and the perimeter above a blocked layer.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora::culvert {

enum class CulvertShape : std::int32_t {
    Circular = 0,
    Box = 1,
    ParabolicArch = 2,
    TabulatedArch = 3,
    CrownedBox = 4,
    Elliptical = 5,
    RoundInvertCrownedBox = 6,
};

// The codes 0 to 6 name the shapes; every other code, negative ones included, is Circular.
CulvertShape culvert_shape(std::int32_t shape_type);

// Depths are measured up from the invert, in the unit of span and rise; the one
// dimensional constant (the least wall height 0.01 of RoundInvertCrownedBox) is in feet.
double culvert_area(CulvertShape shape, double span, double rise, double depth);
// At or above the rise: the whole closed perimeter, crown included.
double culvert_perimeter(CulvertShape shape, double span, double rise, double depth);
// 0 at depths of 0 or less and at or above the rise (a full barrel has no free surface).
double culvert_top_width(CulvertShape shape, double span, double rise, double depth);
// One property ("area", "perimeter" or "top_width") of a TabulatedArch barrel,
// stretched from the template of span 28 and rise 6; any other text gives 0.
double table_shape_property(double span, double rise, double depth, std::string_view quantity);
// Wetted boundary of the flow above a sediment surface at `blocked_depth`, the width
// of that surface included.
double culvert_wetted_perimeter(CulvertShape shape, double span, double rise, double depth,
                                double blocked_depth);

}  // namespace velmora::culvert
