// The state an unsteady run advances, kept apart from the grid's nodes, which the run
// never changes: as a time integrator keeps its state vector apart from its operator.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace velmora::unsteady {

// One entry per grid node (per sorted section before the grid is built), SI.
struct GridState {
    std::vector<double> wsel;  // m
    std::vector<double> q;     // m³/s, positive downstream
    bool operator==(const GridState&) const = default;

    // Both lists, for the grid operations that keep them in step with the nodes.
    static constexpr std::size_t column_count = 2;
    std::array<std::vector<double>*, column_count> columns() { return {&wsel, &q}; }
};

}  // namespace velmora::unsteady
