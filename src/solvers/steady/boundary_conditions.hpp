// The water-surface elevations the two sweeps start from: one per end of the reach,
// by that end's boundary-condition type.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/processor/property_table.hpp"
#include "inputs/steady_inputs.hpp"
#include "solvers/steady/working_state.hpp"

namespace velmora::steady {

// The meaning of `downstream_bc_type` and `upstream_bc_type`: absent, 0 and every
// code other than 1 to 3 is a known elevation. No code is rejected.
enum class BoundaryConditionType : std::int32_t { KnownWsel = 0, CriticalDepth = 1, NormalDepth = 2, RatingCurve = 3 };

BoundaryConditionType boundary_condition_type(std::optional<std::int32_t> code);

// One end's keys as the input gives them, in the run's units.
struct BoundaryEnd {
    std::optional<std::int32_t> type = std::nullopt;
    std::optional<double> known_wsel = std::nullopt;
    std::optional<double> slope = std::nullopt;  // friction slope for normal depth
    const std::vector<double>* rating_q = nullptr;
    const std::vector<double>* rating_wsel = nullptr;
};

BoundaryEnd downstream_end(const inputs::SteadyInputs& inputs);
BoundaryEnd upstream_end(const inputs::SteadyInputs& inputs);

// Piecewise-linear lookup of x in a rating given as flows and elevations paired by
// position up to the shorter list, sorted by flow (stable); held at the end values
// outside the rating. None when either list is empty. Two or more pairs with a flow
// that is not a number end the call with a broken invariant.
std::optional<double> interpolate_rating(double x, const std::vector<double>& flows,
                                         const std::vector<double>& elevations);

// The elevation (m) at which the table's conveyance reaches q / sqrt(slope) (a slope
// not above 0 acts as 0.01): exactly 50 halvings between its lowest and highest
// rows, the last midpoint. 0 for an empty table.
double normal_depth_wsel(const geometry::PropertyTable& table, double q, std::optional<double> slope);

// One end's value, m, at the end node with its critical elevation; an end without a
// value takes the critical elevation.
double boundary_value(const BoundaryEnd& end, const geometry::PropertyTable& table, double critical_wsel,
                      const RunSettings& run);

// Both ends, downstream (the last node) first. A reach without nodes ends the call
// with a broken invariant.
BoundaryValues boundary_values(const inputs::SteadyInputs& inputs, const SteadyReach& reach, const RunSettings& run);

// The sweeps' start values: the subcritical sweep's raised to the critical elevation
// of the last node, the supercritical sweep's lowered to that of node 0; a value that
// is not a number stays as it is.
inline double subcritical_start(double downstream_value, double critical_wsel) {
    return downstream_value < critical_wsel ? critical_wsel : downstream_value;
}
inline double supercritical_start(double upstream_value, double critical_wsel) {
    return upstream_value > critical_wsel ? critical_wsel : upstream_value;
}

}  // namespace velmora::steady
