// The geometry of each barrel shape on its own, for loops that evaluate one barrel
// many times: the shape is chosen once, outside the loop, and what depends only on
// span and rise (the crown of the crowned shapes) is computed once per barrel. The
// generic operations of barrel_geometry.hpp are these same functions behind a switch,
// so both forms give the same bits.
#pragma once

#include <cmath>
#include <numbers>

#include "structures/culvert/barrel_geometry.hpp"
#include "utils/nan_math.hpp"

namespace velmora::culvert {

// Springline height and crown radius of the two crowned shapes, with the invert of
// RoundInvertCrownedBox. `defined` is false for a span or rise that is not finite:
// such a barrel has no crown, and every use of it ends the call.
struct Crown {
    double springline = 0.0;
    double radius = 0.0;
    double invert_height = 0.0;  // RoundInvertCrownedBox only
    bool defined = false;
};

// Span, rise and, for the crowned shapes, the crown of one barrel.
struct BarrelDims {
    double span;
    double rise;
    Crown crown;
};

// Computes the crown of CrownedBox and RoundInvertCrownedBox; never fails (see Crown).
BarrelDims barrel_dims(CulvertShape shape, double span, double rise);

// Ends the call through the broken-invariant path: a crowned barrel without a crown.
[[noreturn]] void missing_crown();

// One property of a TabulatedArch barrel from the template (see table_shape_property).
enum class ArchQuantity { Area, Perimeter, TopWidth };
double tabulated_arch(double span, double rise, double depth, ArchQuantity q);

// The depth limited to the rise; a depth that is not a number counts as the rise.
inline double limited_depth(double rise, double depth) {
    return (depth > rise || std::isnan(depth)) ? rise : depth;
}

// Area, perimeter and top width of shape S with the depth rules of barrel_geometry.hpp.
template <CulvertShape S>
struct ShapeOf;

template <>
struct ShapeOf<CulvertShape::Circular> {
    static double area(const BarrelDims& b, double depth) {
        if (depth <= 0.0) return 0.0;
        const double d = limited_depth(b.rise, depth);
        const double r = b.rise / 2.0;
        if (d == b.rise) return std::numbers::pi * (r * r);
        const double phi = 2.0 * std::acos(1.0 - d / r);
        return r * r * (phi - std::sin(phi)) / 2.0;
    }
    static double perimeter(const BarrelDims& b, double depth) {
        if (depth <= 0.0) return 0.0;
        const double d = limited_depth(b.rise, depth);
        if (d == b.rise) return std::numbers::pi * b.rise;
        const double r = b.rise / 2.0;
        return r * (2.0 * std::acos(1.0 - d / r));
    }
    static double top_width(const BarrelDims& b, double d) {
        if (d <= 0.0 || d >= b.rise) return 0.0;
        return 2.0 * std::sqrt((b.rise - d) * d);
    }
};

template <>
struct ShapeOf<CulvertShape::Box> {
    static double area(const BarrelDims& b, double depth) {
        if (depth <= 0.0) return 0.0;
        return b.span * limited_depth(b.rise, depth);
    }
    static double perimeter(const BarrelDims& b, double depth) {
        if (depth <= 0.0) return 0.0;
        const double d = limited_depth(b.rise, depth);
        if (d == b.rise) return 2.0 * b.span + 2.0 * b.rise;
        return b.span + 2.0 * d;
    }
    static double top_width(const BarrelDims& b, double d) {
        if (d <= 0.0 || d >= b.rise) return 0.0;
        return b.span;
    }
};

template <>
struct ShapeOf<CulvertShape::ParabolicArch> {
    static double area(const BarrelDims& b, double depth) {
        if (depth <= 0.0) return 0.0;
        const double d = limited_depth(b.rise, depth);
        if (d == b.rise) return (2.0 / 3.0) * b.span * b.rise;
        return (2.0 / 3.0) * b.span * b.rise * (1.0 - std::pow(1.0 - d / b.rise, 1.5));
    }
    static double perimeter(const BarrelDims& b, double depth) {
        if (depth <= 0.0) return 0.0;
        const double d = limited_depth(b.rise, depth);
        if (d == b.rise) {
            // Floor plus the arc length of the parabola through both floor corners.
            const double k = 4.0 * b.rise / b.span;
            const double s = std::sqrt(1.0 + k * k);
            return b.span + (b.span / 2.0) * (s + std::log(k + s) / k);
        }
        // Floor plus, on each side, the chord from the floor corner to the water's edge.
        const double w = b.span * std::sqrt(1.0 - d / b.rise);
        const double half = (b.span - w) / 2.0;
        return b.span + 2.0 * std::sqrt(half * half + d * d);
    }
    static double top_width(const BarrelDims& b, double d) {
        if (d <= 0.0 || d >= b.rise) return 0.0;
        return b.span * std::sqrt(1.0 - d / b.rise);
    }
};

template <>
struct ShapeOf<CulvertShape::TabulatedArch> {
    static double area(const BarrelDims& b, double depth) {
        if (depth <= 0.0) return 0.0;
        return tabulated_arch(b.span, b.rise, limited_depth(b.rise, depth), ArchQuantity::Area);
    }
    static double perimeter(const BarrelDims& b, double depth) {
        if (depth <= 0.0) return 0.0;
        return tabulated_arch(b.span, b.rise, limited_depth(b.rise, depth), ArchQuantity::Perimeter);
    }
    static double top_width(const BarrelDims& b, double d) {
        if (d <= 0.0 || d >= b.rise) return 0.0;
        return tabulated_arch(b.span, b.rise, d, ArchQuantity::TopWidth);
    }
};

// The shapes whose area and perimeter integrate the top width over slices.
template <CulvertShape S>
struct IntegratedShape {
    static constexpr bool crowned = S != CulvertShape::Elliptical;
    // Slices of the trapezoid rule.
    static constexpr int slices = 64;

    // Top width strictly between invert and crown.
    static double width_inside(const BarrelDims& b, double y) {
        if constexpr (S == CulvertShape::Elliptical) {
            const double e = b.rise / 2.0;
            const double z = (y - e) / e;
            return b.span * std::sqrt(max_ignoring_nan(1.0 - z * z, 0.0));
        } else {
            const Crown& c = b.crown;
            if (S == CulvertShape::RoundInvertCrownedBox && y <= c.invert_height) {
                const double r = b.span / 2.0;
                const double v = r - y;
                return 2.0 * std::sqrt(max_ignoring_nan(r * r - v * v, 0.0));
            }
            if (y <= c.springline) return b.span;
            // The circle can be wider than the span where the crown rise exceeds
            // span / 2; the width stays at the span there.
            const double u = b.rise - y;
            return min_ignoring_nan(b.span, 2.0 * std::sqrt(max_ignoring_nan(2.0 * c.radius * u - u * u, 0.0)));
        }
    }
    static double width(const BarrelDims& b, double y) {
        if (y <= 0.0 || y >= b.rise) return 0.0;
        return width_inside(b, y);
    }
    static void require_crown(const BarrelDims& b) {
        if (crowned && !b.crown.defined) missing_crown();
    }

    // The sum of term(w_i, w_i+1, dy) over the slices from the invert to d.
    template <class Term>
    static double sum_over_slices(const BarrelDims& b, double d, Term term) {
        const double dy = d / static_cast<double>(slices);
        double sum = 0.0;
        double w0 = width(b, 0.0);
        for (int i = 0; i < slices; ++i) {
            const double w1 = width(b, static_cast<double>(i + 1) * dy);
            sum += term(w0, w1, dy);
            w0 = w1;
        }
        return sum;
    }
    // Area by the trapezoid rule over the top width.
    static double integrated_area(const BarrelDims& b, double d) {
        return sum_over_slices(b, d, [](double w0, double w1, double dy) { return (w0 + w1) / 2.0 * dy; });
    }
    // Both sides of the section drawn through the slice edges; the width is 0 at the
    // invert and, for a full barrel, at the crown, so floor and crown close it.
    static double integrated_perimeter(const BarrelDims& b, double d) {
        return sum_over_slices(b, d, [](double w0, double w1, double dy) {
            const double half = (w1 - w0) / 2.0;
            return 2.0 * std::sqrt(half * half + dy * dy);
        });
    }

    static double area(const BarrelDims& b, double depth) {
        if (depth <= 0.0) return 0.0;
        require_crown(b);
        return integrated_area(b, limited_depth(b.rise, depth));
    }
    static double perimeter(const BarrelDims& b, double depth) {
        if (depth <= 0.0) return 0.0;
        require_crown(b);
        return integrated_perimeter(b, limited_depth(b.rise, depth));
    }
    static double top_width(const BarrelDims& b, double d) {
        if (d <= 0.0 || d >= b.rise) return 0.0;
        require_crown(b);
        return width_inside(b, d);
    }
};

template <>
struct ShapeOf<CulvertShape::CrownedBox> : IntegratedShape<CulvertShape::CrownedBox> {};
template <>
struct ShapeOf<CulvertShape::Elliptical> : IntegratedShape<CulvertShape::Elliptical> {};
template <>
struct ShapeOf<CulvertShape::RoundInvertCrownedBox> : IntegratedShape<CulvertShape::RoundInvertCrownedBox> {};

// Wetted boundary above a sediment surface at `blocked_depth`, that surface included
// unless it lies at the invert or the crown.
template <CulvertShape S>
double wetted_perimeter(const BarrelDims& b, double depth, double blocked_depth) {
    const double e = limited_depth(b.rise, blocked_depth);
    if (e >= depth) return 0.0;
    const double d = limited_depth(b.rise, depth);
    const double surface = ShapeOf<S>::top_width(b, e);
    return ShapeOf<S>::perimeter(b, d) - ShapeOf<S>::perimeter(b, e) + surface;
}

// Calls f.template operator()<S>() with the shape as a constant: the one switch over
// shapes, taken once by a caller that then loops over ShapeOf<S>.
template <class F>
decltype(auto) with_shape(CulvertShape shape, F&& f) {
    switch (shape) {
        case CulvertShape::Box: return f.template operator()<CulvertShape::Box>();
        case CulvertShape::ParabolicArch: return f.template operator()<CulvertShape::ParabolicArch>();
        case CulvertShape::TabulatedArch: return f.template operator()<CulvertShape::TabulatedArch>();
        case CulvertShape::CrownedBox: return f.template operator()<CulvertShape::CrownedBox>();
        case CulvertShape::Elliptical: return f.template operator()<CulvertShape::Elliptical>();
        case CulvertShape::RoundInvertCrownedBox:
            return f.template operator()<CulvertShape::RoundInvertCrownedBox>();
        case CulvertShape::Circular: break;
    }
    return f.template operator()<CulvertShape::Circular>();
}

}  // namespace velmora::culvert
