// Small hand-checkable sections and a row comparison shared by the geometry tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/section_properties.hpp"
#include "test_support.hpp"

namespace velmora::geometry::testing_sections {

// Results pass through pow, sqrt and a few sums: they agree with the hand
// arithmetic to round-off, relative to the size of the number.
constexpr double round_off = 1e-12;

inline void expect_close(double actual, double expected) {
    EXPECT_NEAR(actual, expected, round_off * std::fmax(1.0, std::abs(expected)));
}

inline CrossSection metric_section(std::vector<double> x, std::vector<double> y) {
    CrossSection s;
    s.x = std::move(x);
    s.y = std::move(y);
    s.unit_system = UnitSystem::Metric;
    return s;
}

// 10 m wide, walls 5 m high, bed at 0, no roughness breaks (n = 0.035).
using test_support::low_walls;
using test_support::rectangle;

// Expected columns of a row; wsel compared exactly, the rest to round-off.
struct Row {
    double wsel, area, wetted_perimeter, top_width, conveyance, channel_area, effective_area,
        effective_channel_area;
};

inline void expect_row(const PropertyRow& r, const Row& e) {
    EXPECT_EQ(r.wsel, e.wsel);
    expect_close(r.area, e.area);
    expect_close(r.wetted_perimeter, e.wetted_perimeter);
    expect_close(r.top_width, e.top_width);
    expect_close(r.conveyance, e.conveyance);
    expect_close(r.channel_area, e.channel_area);
    expect_close(r.effective_area, e.effective_area);
    expect_close(r.effective_channel_area, e.effective_channel_area);
}

// Manning conveyance with constant 1 of one subsection: A R^(2/3) / n.
inline double manning(double area, double perimeter, double n) {
    return area * std::pow(area / perimeter, 2.0 / 3.0) / n;
}

}  // namespace velmora::geometry::testing_sections
