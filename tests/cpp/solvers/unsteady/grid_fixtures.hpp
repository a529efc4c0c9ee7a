// Hand-built grids of rectangular channels for the unsteady tests.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"
#include "solvers/reach/node_list.hpp"

namespace velmora::unsteady::testing_grid {

// 51 levels over walls 10 m high: a level every 0.2 m. Area and top width of a
// rectangle are linear in the level, so the table gives them to round-off.
constexpr std::uint64_t slices = 51;

// A metric rectangle `width` wide with walls 10 m above `bed`, Manning n 0.035.
inline geometry::CrossSection rectangle(double station, double bed, double width) {
    geometry::CrossSection s;
    s.station = station;
    s.x = {0, 0, width, width};
    s.y = {bed + 10, bed, bed, bed + 10};
    s.unit_system = geometry::UnitSystem::Metric;
    return s;
}

inline reach::ReachNode rectangular_node(double station, double bed, double width, double wsel, double q) {
    geometry::CrossSection s = rectangle(station, bed, width);
    reach::ReachNode n;
    n.station = station;
    n.table = geometry::build_property_table(s, slices);
    n.bed = bed;
    n.section = s;
    n.wsel = wsel;
    n.q = q;
    return n;
}

// `count` nodes `spacing` m apart from station `top` down, the bed falling by
// `slope` per metre from 0 at node 0, every node at `depth` with discharge q.
inline reach::NodeList uniform_channel(std::size_t count, double top, double spacing, double slope, double width,
                                       double depth, double q) {
    reach::NodeList nodes;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i) * spacing;
        const double bed = -slope * x;
        nodes.push_back(rectangular_node(top - x, bed, width, bed + depth, q));
    }
    return nodes;
}

}  // namespace velmora::unsteady::testing_grid
