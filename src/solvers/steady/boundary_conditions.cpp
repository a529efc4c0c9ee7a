// Boundary values: known elevation, critical depth, normal depth, rating curve.
#include "solvers/steady/boundary_conditions.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "utils/bisection.hpp"
#include "utils/broken_invariant.hpp"
#include "utils/units.hpp"

namespace velmora::steady {
namespace {

// A slope not above 0 gives this target conveyance divisor: sqrt(0.01).
constexpr double default_slope = 0.01;
constexpr double sqrt_default_slope = 0.1;
constexpr int normal_depth_halvings = 50;
// Rating flows closer than this are one flow: the first elevation holds.
constexpr double flow_tolerance = 1e-9;

struct RatingPoint {
    double flow = 0.0;
    double wsel = 0.0;
};

std::vector<RatingPoint> sorted_rating(const std::vector<double>& flows, const std::vector<double>& elevations) {
    const std::size_t n = std::min(flows.size(), elevations.size());
    std::vector<RatingPoint> points;
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) points.push_back({flows[i], elevations[i]});
    for (const RatingPoint& p : points) {
        if (std::isnan(p.flow)) broken_invariant("rating curve flow is not a number and cannot be ordered");
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const RatingPoint& a, const RatingPoint& b) { return a.flow < b.flow; });
    return points;
}

}  // namespace

BoundaryConditionType boundary_condition_type(std::optional<std::int32_t> code) {
    switch (code.value_or(0)) {
        case 1: return BoundaryConditionType::CriticalDepth;
        case 2: return BoundaryConditionType::NormalDepth;
        case 3: return BoundaryConditionType::RatingCurve;
        default: return BoundaryConditionType::KnownWsel;
    }
}

BoundaryEnd downstream_end(const inputs::SteadyInputs& in) {
    return {in.downstream_bc_type, in.downstream_wsel, in.downstream_bc_slope,
            in.downstream_bc_rating_q ? &*in.downstream_bc_rating_q : nullptr,
            in.downstream_bc_rating_wsel ? &*in.downstream_bc_rating_wsel : nullptr};
}

BoundaryEnd upstream_end(const inputs::SteadyInputs& in) {
    return {in.upstream_bc_type, in.upstream_wsel, in.upstream_bc_slope,
            in.upstream_bc_rating_q ? &*in.upstream_bc_rating_q : nullptr,
            in.upstream_bc_rating_wsel ? &*in.upstream_bc_rating_wsel : nullptr};
}

std::optional<double> interpolate_rating(double x, const std::vector<double>& flows,
                                         const std::vector<double>& elevations) {
    if (flows.empty() || elevations.empty()) return std::nullopt;
    if (std::min(flows.size(), elevations.size()) == 1) return elevations.front();
    const std::vector<RatingPoint> p = sorted_rating(flows, elevations);
    // No extrapolation: outside the rating its end elevations hold.
    if (x <= p.front().flow) return p.front().wsel;
    if (x >= p.back().flow) return p.back().wsel;
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        if (p[k].flow <= x && x <= p[k + 1].flow) {
            const double span = p[k + 1].flow - p[k].flow;
            if (std::abs(span) < flow_tolerance) return p[k].wsel;
            return p[k].wsel + (p[k + 1].wsel - p[k].wsel) * (x - p[k].flow) / span;
        }
    }
    // Only an x that is not a number falls through every pair.
    return p.front().wsel;
}

double normal_depth_wsel(const geometry::PropertyTable& table, double q, std::optional<double> slope) {
    const double s = slope.value_or(default_slope);
    const double target = s > 0.0 ? q / std::sqrt(s) : q / sqrt_default_slope;
    if (table.empty()) return 0.0;
    // No tolerance and no check that the target lies in the table: 50 halvings, the
    // last midpoint. A conveyance that is not a number lowers the upper bound.
    const Bisection search = bisect(table.front().wsel, table.back().wsel, normal_depth_halvings, [&](double mid) {
        const double k = geometry::lookup_properties(table, mid).conveyance;
        return k < target ? Step::Above : Step::Below;
    });
    return search.mid;
}

double boundary_value(const BoundaryEnd& end, const geometry::PropertyTable& table, double critical_wsel,
                      const RunSettings& run) {
    std::optional<double> value;
    switch (boundary_condition_type(end.type)) {
        case BoundaryConditionType::CriticalDepth:
            return critical_wsel;
        case BoundaryConditionType::NormalDepth:
            return normal_depth_wsel(table, run.q_si, end.slope);
        case BoundaryConditionType::RatingCurve:
            // Looked up by the flow rate as given: the rating is in the run's units.
            if (end.rating_q && end.rating_wsel) value = interpolate_rating(run.q_run, *end.rating_q, *end.rating_wsel);
            break;
        case BoundaryConditionType::KnownWsel:
            value = end.known_wsel;
            break;
    }
    return value ? length_to_si(*value, run.units) : critical_wsel;
}

BoundaryValues boundary_values(const inputs::SteadyInputs& inputs, const SteadyReach& reach, const RunSettings& run) {
    if (reach.nodes.empty()) broken_invariant("steady reach has no cross sections: there is no downstream node");
    const SteadyNode& last = reach.nodes.back();
    const SteadyNode& first = reach.nodes.front();
    BoundaryValues b;
    b.downstream = boundary_value(downstream_end(inputs), last.node.table, last.critical_wsel, run);
    b.upstream = boundary_value(upstream_end(inputs), first.node.table, first.critical_wsel, run);
    return b;
}

}  // namespace velmora::steady
