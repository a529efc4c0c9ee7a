// The bridge rating curve: one bridge's upstream elevation, regime and head loss for
// each discharge of a list, against one fixed tailwater.
#pragma once

#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/unit_system.hpp"
#include "structures/bridge/rating_curve_inputs.hpp"
#include "structures/bridge/rating_curve_result.hpp"

namespace velmora::bridge {

// One row per discharge of `inputs.q_values`, in the given order.
BridgeRatingCurveResult compute_bridge_rating_curve(const BridgeRatingCurveInputs& inputs);

// The section that stands in for a bounding section the record does not give: a
// rectangle of width `width` at station 0 whose walls rise 10 (ft or m, the section's
// own units) above the bed, with roughness max(n, 0.01).
geometry::CrossSection rectangular_cross_section(double width, double bed, double n, geometry::UnitSystem units);

// The ineffective blocks of one side of one face, as two lists to be paired.
struct SideBlockLists {
    std::vector<double> stations;
    std::vector<double> elevations;
};

// The keys of one side of one face as the record gives them, borrowed: block lists
// and single blocks.
struct SideBlockValues {
    const std::optional<std::vector<double>>& stations;
    const std::optional<std::vector<double>>& elevations;
    const std::optional<double>& station;
    const std::optional<double>& elevation;
};

// Stations and elevations are chosen independently, each from the first of: the
// primary list when present and not empty, the primary single value, the fallback
// list when present and not empty, the fallback single value; else empty.
SideBlockLists bridge_side_arrays(const SideBlockValues& primary, const SideBlockValues& fallback);

}  // namespace velmora::bridge
