// What the unit tests share: sections of rectangular channels, whose areas, widths and
// critical depths can be worked by hand, and the message a broken invariant ends with.
// The unit factors and gravity are the engine's own (utils/units.hpp).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "geometry/cross_section.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/units.hpp"

namespace velmora::test_support {

// The shape of a rectangular channel: vertical walls `wall` high on a flat bed `width`
// wide, one roughness zone of Manning n (none: no roughness breaks, the default n).
struct Rectangle {
    double width = 10.0;
    double wall = 10.0;
    std::optional<double> n = 0.03;
    geometry::UnitSystem units = geometry::UnitSystem::Metric;

    // The same shape with its lengths read in `u`.
    constexpr Rectangle in(geometry::UnitSystem u) const {
        Rectangle r = *this;
        r.units = u;
        return r;
    }
};

// Walls 5 high and no roughness breaks: a small table is quick and its levels fall on
// whole metres.
inline constexpr Rectangle low_walls{.wall = 5.0, .n = std::nullopt};

// The channel at `station` on a bed at `bed`: x [0, 0, w, w], y [bed + wall, bed,
// bed, bed + wall], in the shape's units.
inline geometry::CrossSection rectangle(double station, double bed, const Rectangle& shape = {}) {
    geometry::CrossSection s;
    s.station = station;
    s.x = {0.0, 0.0, shape.width, shape.width};
    s.y = {bed + shape.wall, bed, bed, bed + shape.wall};
    if (shape.n) {
        s.n_stations = {0.0};
        s.n_values = {*shape.n};
    }
    s.unit_system = shape.units;
    return s;
}

// The message of the broken invariant `call` ends with; empty when it returns.
inline std::string broken_message(const std::function<void()>& call) {
    try {
        call();
    } catch (const BrokenInvariant& e) {
        return e.message;
    }
    return "";
}

}  // namespace velmora::test_support
