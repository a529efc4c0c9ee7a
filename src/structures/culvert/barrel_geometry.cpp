// Barrel geometry: closed forms for the circle, box and parabolic arch, the tabulated
// arch by interpolation, and the crowned shapes and ellipse by integrating the top width.
#include "structures/culvert/barrel_geometry.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"

namespace velmora::culvert {

namespace {

constexpr double pi = std::numbers::pi;

// Depth, flow area, wetted perimeter and top width of the template arch of span 28 and
// rise 6, from the floor to the crown (the published flat-floored arch table).
struct ArchRow {
    double depth;
    double area;
    double perimeter;
    double top_width;
};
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
constexpr double template_span = 28.0;
constexpr double template_rise = 6.0;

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

double table_property(double span, double rise, double depth, Quantity q) {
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
        case Quantity::Perimeter: return span + (rise / template_rise) * (value - template_span);
        case Quantity::TopWidth: return depth >= rise ? 0.0 : (span / template_span) * value;
        case Quantity::Other: break;
    }
    return 0.0;
}

// The depth limited to the rise; a depth that is not a number counts as the rise.
double limited_depth(double rise, double depth) {
    return (depth > rise || std::isnan(depth)) ? rise : depth;
}

// Springline height and crown radius of the two crowned shapes, with the invert of
// RoundInvertCrownedBox. Outside the shapes' limits the formulas still give finite
// widths for a finite span and rise; a span or rise that is not finite has no crown.
struct Crown {
    double springline;
    double radius;
    double invert_height;  // RoundInvertCrownedBox only
};

// Least height of the walls between invert and springline of RoundInvertCrownedBox, ft.
constexpr double least_wall_height_ft = 0.01;

Crown crown_of(CulvertShape shape, double span, double rise) {
    if (!std::isfinite(span) || !std::isfinite(rise)) {
        broken_invariant("crowned culvert barrel needs a finite span and rise");
    }
    Crown c{0.0, 0.0, 0.0};
    double crown_rise = 0.0;
    if (shape == CulvertShape::CrownedBox) {
        crown_rise = min_ignoring_nan(max_ignoring_nan(0.375 * rise, span / 16.0), rise / 2.0);
    } else {
        c.invert_height = min_ignoring_nan(0.45 * rise, span / 2.0);
        crown_rise = min_ignoring_nan(max_ignoring_nan(0.35 * (rise - c.invert_height), span / 8.0),
                                      rise - c.invert_height - least_wall_height_ft);
    }
    c.springline = rise - crown_rise;
    c.radius = crown_rise / 2.0 + span * span / (8.0 * crown_rise);
    return c;
}

// Width of the circular crown at height y above the springline; the circle can be
// wider than the span where the crown rise exceeds span / 2, and the width stays at
// the span there.
double crown_width(double span, double rise, double radius, double y) {
    const double u = rise - y;
    return min_ignoring_nan(span, 2.0 * std::sqrt(max_ignoring_nan(2.0 * radius * u - u * u, 0.0)));
}

// Top width strictly between invert and crown of the shapes that are integrated;
// `c` is the crown of the two crowned shapes (unused for the ellipse).
double integrated_shape_width(CulvertShape shape, double span, double rise, const Crown& c, double y) {
    if (shape == CulvertShape::Elliptical) {
        const double e = rise / 2.0;
        const double z = (y - e) / e;
        return span * std::sqrt(max_ignoring_nan(1.0 - z * z, 0.0));
    }
    if (shape == CulvertShape::RoundInvertCrownedBox && y <= c.invert_height) {
        const double r = span / 2.0;
        const double v = r - y;
        return 2.0 * std::sqrt(max_ignoring_nan(r * r - v * v, 0.0));
    }
    if (y <= c.springline) return span;
    return crown_width(span, rise, c.radius, y);
}

Crown crown_if_crowned(CulvertShape shape, double span, double rise) {
    if (shape == CulvertShape::Elliptical) return Crown{0.0, 0.0, 0.0};
    return crown_of(shape, span, rise);
}

// The top width with the depth rule of culvert_top_width.
double integrated_top_width(CulvertShape shape, double span, double rise, const Crown& c, double y) {
    if (y <= 0.0 || y >= rise) return 0.0;
    return integrated_shape_width(shape, span, rise, c, y);
}

// Slices of the trapezoid rule for the integrated shapes.
constexpr int slices = 64;

struct Integrated {
    double area;
    double perimeter;
};

// Area by the trapezoid rule over the top width, perimeter as both sides of the
// section drawn through the slice edges; the width is 0 at the invert and, for a
// full barrel, at the crown, so the floor and the crown close the perimeter.
Integrated integrate_shape(CulvertShape shape, double span, double rise, double d) {
    const Crown c = crown_if_crowned(shape, span, rise);
    const double dy = d / static_cast<double>(slices);
    Integrated out{0.0, 0.0};
    double w0 = integrated_top_width(shape, span, rise, c, 0.0);
    for (int i = 0; i < slices; ++i) {
        const double w1 = integrated_top_width(shape, span, rise, c, static_cast<double>(i + 1) * dy);
        out.area += (w0 + w1) / 2.0 * dy;
        const double half = (w1 - w0) / 2.0;
        out.perimeter += 2.0 * std::sqrt(half * half + dy * dy);
        w0 = w1;
    }
    return out;
}

}  // namespace

CulvertShape culvert_shape(std::int32_t shape_type) {
    if (shape_type < 0 || shape_type > 6) return CulvertShape::Circular;
    return static_cast<CulvertShape>(shape_type);
}

double culvert_area(CulvertShape shape, double span, double rise, double depth) {
    if (depth <= 0.0) return 0.0;
    const double d = limited_depth(rise, depth);
    const bool full = d == rise;
    switch (shape) {
        case CulvertShape::Circular: {
            const double r = rise / 2.0;
            if (full) return pi * (r * r);
            const double phi = 2.0 * std::acos(1.0 - d / r);
            return r * r * (phi - std::sin(phi)) / 2.0;
        }
        case CulvertShape::Box: return span * d;
        case CulvertShape::ParabolicArch:
            if (full) return (2.0 / 3.0) * span * rise;
            return (2.0 / 3.0) * span * rise * (1.0 - std::pow(1.0 - d / rise, 1.5));
        case CulvertShape::TabulatedArch: return table_property(span, rise, d, Quantity::Area);
        case CulvertShape::CrownedBox:
        case CulvertShape::Elliptical:
        case CulvertShape::RoundInvertCrownedBox: return integrate_shape(shape, span, rise, d).area;
    }
    return 0.0;
}

double culvert_perimeter(CulvertShape shape, double span, double rise, double depth) {
    if (depth <= 0.0) return 0.0;
    const double d = limited_depth(rise, depth);
    const bool full = d == rise;
    switch (shape) {
        case CulvertShape::Circular: {
            if (full) return pi * rise;
            const double r = rise / 2.0;
            return r * (2.0 * std::acos(1.0 - d / r));
        }
        case CulvertShape::Box:
            if (full) return 2.0 * span + 2.0 * rise;
            return span + 2.0 * d;
        case CulvertShape::ParabolicArch: {
            if (full) {
                // Floor plus the arc length of the parabola through both floor corners.
                const double k = 4.0 * rise / span;
                const double s = std::sqrt(1.0 + k * k);
                return span + (span / 2.0) * (s + std::log(k + s) / k);
            }
            // Floor plus, on each side, the chord from the floor corner to the water's edge.
            const double w = span * std::sqrt(1.0 - d / rise);
            const double half = (span - w) / 2.0;
            return span + 2.0 * std::sqrt(half * half + d * d);
        }
        case CulvertShape::TabulatedArch: return table_property(span, rise, d, Quantity::Perimeter);
        case CulvertShape::CrownedBox:
        case CulvertShape::Elliptical:
        case CulvertShape::RoundInvertCrownedBox:
            return integrate_shape(shape, span, rise, d).perimeter;
    }
    return 0.0;
}

double culvert_top_width(CulvertShape shape, double span, double rise, double depth) {
    if (depth <= 0.0 || depth >= rise) return 0.0;
    const double d = depth;
    switch (shape) {
        case CulvertShape::Circular: return 2.0 * std::sqrt((rise - d) * d);
        case CulvertShape::Box: return span;
        case CulvertShape::ParabolicArch: return span * std::sqrt(1.0 - d / rise);
        case CulvertShape::TabulatedArch: return table_property(span, rise, d, Quantity::TopWidth);
        case CulvertShape::CrownedBox:
        case CulvertShape::Elliptical:
        case CulvertShape::RoundInvertCrownedBox:
            return integrated_shape_width(shape, span, rise, crown_if_crowned(shape, span, rise), d);
    }
    return 0.0;
}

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
    const double e = limited_depth(rise, blocked_depth);
    if (e >= depth) return 0.0;
    const double d = limited_depth(rise, depth);
    // The sediment surface is wetted too, unless it lies at the invert or the crown.
    const double surface = culvert_top_width(shape, span, rise, e);
    return culvert_perimeter(shape, span, rise, d) - culvert_perimeter(shape, span, rise, e) + surface;
}

}  // namespace velmora::culvert
