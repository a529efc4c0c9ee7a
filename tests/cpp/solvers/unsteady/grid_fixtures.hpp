// Hand-built grids of rectangular channels with their state, for the unsteady tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"
#include "solvers/reach/node_list.hpp"
#include "solvers/unsteady/grid_state.hpp"
#include "../steady/reach_state.hpp"

namespace velmora::unsteady::testing_grid {

using test_support::rectangle;  // (station, bed, shape): metric, walls 10 m high, n 0.03

// The nodes of a grid and the state the run advances over them.
struct Grid {
    reach::NodeList nodes;
    GridState state;
};

inline reach::ReachNode rectangular_node(double station, double bed, double width) {
    return reach::node_of_section(rectangle(station, bed, {.width = width}), steady::testing_reach::slices);
}

// One node of a rectangular channel with its water surface (m) and discharge (m³/s).
struct NodeAt {
    double station;
    double bed;
    double width;
    double wsel;
    double q;
};

inline Grid grid_of(std::initializer_list<NodeAt> nodes) {
    Grid g;
    for (const NodeAt& n : nodes) {
        g.nodes.push_back(rectangular_node(n.station, n.bed, n.width));
        g.state.wsel.push_back(n.wsel);
        g.state.q.push_back(n.q);
    }
    return g;
}

// `count` nodes `spacing` m apart from station `top` down, the bed falling by
// `slope` per metre from 0 at node 0, every node at `depth` with discharge q.
inline Grid uniform_channel(std::size_t count, double top, double spacing, double slope, double width, double depth,
                            double q) {
    Grid g;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i) * spacing;
        const double bed = -slope * x;
        g.nodes.push_back(rectangular_node(top - x, bed, width));
        g.state.wsel.push_back(bed + depth);
        g.state.q.push_back(q);
    }
    return g;
}

}  // namespace velmora::unsteady::testing_grid
