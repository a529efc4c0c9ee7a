// Hand-built grids of rectangular channels for the unsteady tests.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"
#include "solvers/reach/node_list.hpp"
#include "../steady/reach_state.hpp"

namespace velmora::unsteady::testing_grid {

using steady::testing_reach::rectangle;  // (station, width, bed): metric, walls 10 m high, n 0.03

inline reach::ReachNode rectangular_node(double station, double bed, double width, double wsel, double q) {
    geometry::CrossSection s = rectangle(station, width, bed);
    reach::ReachNode n;
    n.station = station;
    n.table = geometry::build_property_table(s, steady::testing_reach::slices);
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
