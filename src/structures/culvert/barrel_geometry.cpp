// Barrel geometry by shape code: the arch template, the crowns, and the switch over
// the shapes of barrel_shapes.hpp.
#include "structures/culvert/barrel_geometry.hpp"

#include <array>
#include <cmath>

#include "structures/culvert/barrel_shapes.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"

namespace velmora::culvert {

namespace {

// Depth, flow area, wetted perimeter and top width of the template arch of span 28 and
// rise 6, from the floor to the crown (the published flat-floored arch table).
struct ArchRow {
    double depth;
    double area;
    double perimeter;
    double top_width;
};
// Rows rise strictly in depth from floor to crown; table_property interpolates between
// neighbouring rows, so a row added out of order or with a repeated depth would break the search
// or divide by zero.
constexpr std::array<ArchRow, 27> arch_template = {{
    {0.0, 0.0, 28.0, 28.0},
    {0.25, 7.0, 28.5, 28.0},
    {0.74, 20.733, 29.48, 27.94},
    {1.224, 34.185, 30.466, 27.76},
    {1.693, 47.134, 31.45, 27.462},
    {2.14, 59.318, 32.435, 27.05},
    {2.558, 70.517, 33.417, 26.534},
    {2.942, 80.588, 34.402, 25.918},
    {3.284, 89.331, 35.385, 25.212},
    {3.58, 96.676, 36.374, 24.42},
    {3.822, 102.494, 37.278, 23.656},
    {4.047, 107.728, 38.184, 22.87},
    {4.253, 112.356, 39.089, 22.064},
    {4.441, 116.427, 39.995, 21.242},
    {4.61, 119.945, 40.9, 20.4},
    {4.76, 122.941, 41.805, 19.546},
    {4.89, 125.426, 42.71, 18.68},
    {4.996, 127.36, 43.605, 17.812},
    {5.206, 130.895, 45.602, 15.858},
    {5.392, 133.662, 47.597, 13.898},
    {5.553, 135.741, 49.593, 11.928},
    {5.689, 137.229, 51.588, 9.952},
    {5.801, 138.233, 53.584, 7.968},
    {5.888, 138.839, 55.578, 5.982},
    {5.95, 139.149, 57.574, 3.99},
    {5.988, 139.262, 59.569, 1.996},
    {6.0, 139.274, 61.565, 0.0},
}};
// table_property scales depth by rise alone, and area by both span and rise, against these
// template dimensions.
constexpr double template_span = 28.0;
constexpr double template_rise = 6.0;

// Other stands for any name table_shape_property does not recognise; column and table_property
// return 0 for it.
enum class Quantity { Area, Perimeter, TopWidth, Other };

double column(const ArchRow& row, Quantity q) {
    switch (q) {
        case Quantity::Area: return row.area;
        case Quantity::Perimeter: return row.perimeter;
        case Quantity::TopWidth: return row.top_width;
        case Quantity::Other: break;
    }
    return 0.0;
}

// Maps depth onto the template by the ratio of rises, interpolates linearly, then rescales.
// Example: span 14, rise 3, depth 1.5 gives f = 3.0, between rows 2.942 and 3.284, so t ≈ 0.17.
// The template area is then about 82.07, and the returned area is 0.5 × 82.07 × 0.5 ≈ 20.5.
double table_property(double span, double rise, double depth, Quantity q) {
    // A dry barrel has zero area and top width; its perimeter is the floor, the full span. A depth
    // that is not a number fails this test and reads the crown row below.
    if (depth <= 0.0) return q == Quantity::Perimeter ? span : 0.0;
    // A template depth that is not a number, or beyond the crown, reads the crown row.
    double f = (template_rise / rise) * depth;
    if (std::isnan(f) || f > template_rise) f = template_rise;
    // Only a negative rise puts f below the floor; it then reads the floor row.
    std::size_t g = 0;
    double t = 0.0;
    for (std::size_t i = 0; i + 1 < arch_template.size(); ++i) {
        const double d0 = arch_template[i].depth;
        const double d1 = arch_template[i + 1].depth;
        if (d0 <= f && f <= d1) {
            g = i;
            t = (f - d0) / (d1 - d0);
            break;
        }
    }
    const double value = (1.0 - t) * column(arch_template[g], q) + t * column(arch_template[g + 1], q);
    switch (q) {
        case Quantity::Area: return (span / template_span) * value * (rise / template_rise);
        // Only the part of the perimeter beyond the template floor scales with rise; the floor
        // itself is the real span. At the crown this is span + (rise / 6) × 33.565.
        case Quantity::Perimeter: return span + (rise / template_rise) * (value - template_span);
        // At or above the rise the barrel is closed, so it has no free surface.
        case Quantity::TopWidth: return depth >= rise ? 0.0 : (span / template_span) * value;
        case Quantity::Other: break;
    }
    return 0.0;
}

// Least height of the walls between invert and springline of RoundInvertCrownedBox, ft.
constexpr double least_wall_height_ft = 0.01;

// Outside the shapes' limits the formulas still give finite widths for a finite span
// and rise; a span or rise that is not finite has no crown.
Crown crown_of(CulvertShape shape, double span, double rise) {
    Crown c;
    if (!std::isfinite(span) || !std::isfinite(rise)) return c;
    double crown_rise = 0.0;
    if (shape == CulvertShape::CrownedBox) {
        // The crown rise is 0.375 × rise, but never less than span / 16 and never more than half
        // the rise. Example: span 10, rise 8 gives 3.
        crown_rise = min_ignoring_nan(max_ignoring_nan(0.375 * rise, span / 16.0), rise / 2.0);
    } else {
        // The round invert takes 0.45 × rise, at most half the span. The crown then comes from the
        // remaining height, capped so that the walls keep least_wall_height_ft.
        c.invert_height = min_ignoring_nan(0.45 * rise, span / 2.0);
        crown_rise = min_ignoring_nan(max_ignoring_nan(0.35 * (rise - c.invert_height), span / 8.0),
                                      rise - c.invert_height - least_wall_height_ft);
    }
    c.springline = rise - crown_rise;
    // Radius of the circular arc through the crown from chord span and rise crown_rise: r = h/2 +
    // c²/(8h). For span 10 and crown rise 3 this gives 1.5 + 100/24 ≈ 5.67, with the springline at
    // 5.
    c.radius = crown_rise / 2.0 + span * span / (8.0 * crown_rise);
    c.defined = true;
    return c;
}

}  // namespace

BarrelDims barrel_dims(CulvertShape shape, double span, double rise) {
    // Only the two crowned shapes compute a crown; every other shape gets a default Crown.
    const bool crowned = shape == CulvertShape::CrownedBox || shape == CulvertShape::RoundInvertCrownedBox;
    return BarrelDims{span, rise, crowned ? crown_of(shape, span, rise) : Crown{}};
}

void missing_crown() { broken_invariant("crowned culvert barrel needs a finite span and rise"); }

double tabulated_arch(double span, double rise, double depth, ArchQuantity q) {
    switch (q) {
        case ArchQuantity::Area: return table_property(span, rise, depth, Quantity::Area);
        case ArchQuantity::Perimeter: return table_property(span, rise, depth, Quantity::Perimeter);
        // TopWidth, and any value outside the switch, falls through to top width.
        case ArchQuantity::TopWidth: break;
    }
    return table_property(span, rise, depth, Quantity::TopWidth);
}

CulvertShape culvert_shape(std::int32_t shape_type) {
    // Codes 0 to 6 are cast directly, so CulvertShape's enumerators must keep those values; any
    // other code reads as Circular.
    if (shape_type < 0 || shape_type > 6) return CulvertShape::Circular;
    return static_cast<CulvertShape>(shape_type);
}

double culvert_area(CulvertShape shape, double span, double rise, double depth) {
    const BarrelDims b = barrel_dims(shape, span, rise);
    // with_shape turns the runtime shape into the template argument S, so each ShapeOf
    // specialisation gets the same dimensions, recomputed on every call.
    return with_shape(shape, [&]<CulvertShape S>() { return ShapeOf<S>::area(b, depth); });
}

double culvert_perimeter(CulvertShape shape, double span, double rise, double depth) {
    const BarrelDims b = barrel_dims(shape, span, rise);
    return with_shape(shape, [&]<CulvertShape S>() { return ShapeOf<S>::perimeter(b, depth); });
}

double culvert_top_width(CulvertShape shape, double span, double rise, double depth) {
    const BarrelDims b = barrel_dims(shape, span, rise);
    return with_shape(shape, [&]<CulvertShape S>() { return ShapeOf<S>::top_width(b, depth); });
}

// Names must match exactly; any other name returns 0.
double table_shape_property(double span, double rise, double depth, std::string_view quantity) {
    Quantity q = Quantity::Other;
    if (quantity == "area") q = Quantity::Area;
    else if (quantity == "perimeter") q = Quantity::Perimeter;
    else if (quantity == "top_width") q = Quantity::TopWidth;
    if (q == Quantity::Other) return 0.0;
    return table_property(span, rise, depth, q);
}

double culvert_wetted_perimeter(CulvertShape shape, double span, double rise, double depth,
                                double blocked_depth) {
    const BarrelDims b = barrel_dims(shape, span, rise);
    return with_shape(shape, [&]<CulvertShape S>() { return wetted_perimeter<S>(b, depth, blocked_depth); });
}

}  // namespace velmora::culvert
