// Courant estimate of the start state.
#include "solvers/unsteady/courant.hpp"

#include <cmath>
#include <limits>

#include "utils/broken_invariant.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

// Below these an area or top width is a dry node, which carries no wave.
constexpr double dry_area = 1e-6;       // m²
constexpr double dry_top_width = 1e-6;  // m
constexpr double min_spacing = 1e-9;    // m; coincident nodes have no Courant number
constexpr double still_water = 1e-6;    // m/s; no recommendation from a still node
// The implicit scheme stays accurate up to about this Courant number.
constexpr double target_courant = 5.0;

// The node's spacing: to its one neighbour at either end, the smaller of the two inside.
double node_spacing(const reach::NodeList& nodes, std::size_t i) {
    const std::size_t n = nodes.size();
    if (n < 2) return 1.0;
    if (i == 0) return nodes[0].station - nodes[1].station;
    if (i == n - 1) return nodes[n - 2].station - nodes[n - 1].station;
    return min_ignoring_nan(nodes[i - 1].station - nodes[i].station, nodes[i].station - nodes[i + 1].station);
}

}  // namespace

CourantEstimate estimate_courant(const reach::NodeList& nodes, const GridState& state, double dt) {
    double largest = 0.0;
    double smallest_dt = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const reach::ReachNode& node = nodes[i];
        const geometry::PropertyRow row = geometry::lookup_properties(node.table, checked_at(state.wsel, i));
        const double dx = node_spacing(nodes, i);
        if (nodes.size() >= 2 && !(dx > min_spacing)) continue;
        const double a = row.area;
        const double t = row.top_width;
        const double celerity = t > dry_top_width ? std::sqrt(gravity * a / t) : 0.0;
        const double advection = a > dry_area ? std::abs(checked_at(state.q, i) / a) : 0.0;
        const double c = celerity + advection;
        largest = max_ignoring_nan(largest, dt * c / dx);
        if (c > still_water) smallest_dt = min_ignoring_nan(smallest_dt, target_courant * dx / c);
    }
    CourantEstimate out;
    if (nodes.size() >= 2) {
        out.max_courant = largest;
        if (std::isfinite(smallest_dt)) out.recommended_dt = smallest_dt;
    }
    return out;
}

}  // namespace velmora::unsteady
