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

bool passes_discharge_cap(const reach::NodeList& nodes, const GridState& state, NodeLevels& levels, double factor) {
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const reach::ReachNode& node = nodes[i];
        // The water surface the start guards read the cap at.
        const double wsel = max_ignoring_nan(checked_at(state.wsel, i), node.bed + wetting_floor);
        const double cap = discharge_cap(node, wsel, level_at(node, wsel, checked_at(levels, i)).area);
        if (std::abs(checked_at(state.q, i)) > factor * cap) return true;  // a NaN discharge does not pass
    }
    return false;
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

void apply_step_guards(const reach::NodeList& nodes, GridState& state, double upstream_q, double downstream_wsel) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        double& wsel = checked_at(state.wsel, i);
        if (std::isnan(wsel)) wsel = nodes[i].bed + wetting_floor;
    }
    if (nodes.empty()) return;
    checked_at(state.q, 0) = upstream_q;
    checked_at(state.wsel, nodes.size() - 1) = downstream_wsel;
}

}  // namespace velmora::unsteady
