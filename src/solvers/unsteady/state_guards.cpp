// Wetting floor and discharge cap of the grid state.
#include "solvers/unsteady/state_guards.hpp"

#include <cmath>

#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"

namespace velmora::unsteady {
namespace {

constexpr double dry_area = 1e-6;          // m², floor of the area in the cap
constexpr double max_velocity = 15.0;      // m/s; faster mean flow is a numerical artefact
constexpr double full_cap_depth = 0.1;     // m; shallower water gets a reduced cap
constexpr double min_cap_fraction = 0.1;   // the cap never falls below a tenth

}  // namespace

double discharge_cap(const reach::ReachNode& node, double wsel, double area) {
    const double a = max_ignoring_nan(area, dry_area);
    const double depth = max_ignoring_nan(wsel - node.bed, 0.0);
    const double f = max_ignoring_nan(min_ignoring_nan(depth / full_cap_depth, 1.0), min_cap_fraction);
    return max_velocity * a * f;
}

bool passes_discharge_cap(const reach::NodeList& nodes, const GridState& state, NodeLevels& levels) {
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const reach::ReachNode& node = nodes[i];
        // The water surface the guards read the cap at.
        const double wsel = max_ignoring_nan(checked_at(state.wsel, i), node.bed + wetting_floor);
        const double cap = discharge_cap(node, wsel, level_at(node, wsel, checked_at(levels, i)).area);
        if (std::abs(checked_at(state.q, i)) > cap) return true;  // a NaN discharge is not clipped
    }
    return false;
}

bool passes_wetting_floor(const reach::NodeList& nodes, const GridState& state) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (checked_at(state.wsel, i) < nodes[i].bed + wetting_floor) return true;
    }
    return false;
}

void raise_to_floor_holding_water(const reach::NodeList& nodes, GridState& state, const std::vector<double>& top_widths,
                                  const std::vector<double>& cell_lengths, double theta, double dt) {
    // A node raised by d stores T d dx / 2 more in each of its two cells. The cell above
    // takes that in where the node's own discharge passes out less by it; the cell below
    // then takes in less, and takes its own share as well, where every discharge below
    // the node passes out less by both shares, down to the last node, whose lower outflow
    // keeps the reach's balance. The water a drained node is raised by is thus water
    // that never left below it: what a node that ran dry could not have passed on.
    double held = 0.0;  // m³/s, held back from every discharge below the nodes raised so far
    const std::size_t n = nodes.size();
    for (std::size_t i = 0; i < n; ++i) {
        double& q = checked_at(state.q, i);
        q -= held;  // node 0's discharge is imposed and never holds any
        if (i + 1 == n) break;
        double& wsel = checked_at(state.wsel, i);
        const double floor = nodes[i].bed + wetting_floor;
        if (!(wsel < floor)) continue;  // NaN is left to the step guards
        const double rise = checked_at(top_widths, i) * (floor - wsel) / (2.0 * theta * dt);
        const double above = i > 0 ? rise * checked_at(cell_lengths, i - 1) : 0.0;
        q -= above;
        held += above + rise * checked_at(cell_lengths, i);
        wsel = floor;
    }
}

void apply_start_guards(const reach::NodeList& nodes, GridState& state) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const reach::ReachNode& node = nodes[i];
        double& wsel = checked_at(state.wsel, i);
        double& q = checked_at(state.q, i);
        const double floor = node.bed + wetting_floor;
        if (wsel < floor) wsel = floor;  // a NaN water surface stays NaN
        const double cap = discharge_cap(node, wsel, geometry::lookup_properties(node.table, wsel).area);
        q = clamp_keeping_nan(q, -cap, cap);
    }
}

void apply_step_guards(const reach::NodeList& nodes, GridState& state, double upstream_q, double downstream_wsel,
                       NodeLevels& levels) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const reach::ReachNode& node = nodes[i];
        double& wsel = checked_at(state.wsel, i);
        double& q = checked_at(state.q, i);
        wsel = max_ignoring_nan(wsel, node.bed + wetting_floor);  // NaN becomes the floor
        if (i == 0) {
            q = upstream_q;
        } else {
            const double cap = discharge_cap(node, wsel, level_at(node, wsel, checked_at(levels, i)).area);
            q = clamp_keeping_nan(q, -cap, cap);
        }
    }
    if (!nodes.empty()) checked_at(state.wsel, nodes.size() - 1) = downstream_wsel;
}

}  // namespace velmora::unsteady
