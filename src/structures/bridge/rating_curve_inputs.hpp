// BridgeRatingCurveInputs: the discharges of a bridge rating curve with the bridge's
// parameter keys standing beside them in one JSON object.
#pragma once

#include <vector>

#include "json/reader.hpp"
#include "structures/bridge/bridge_solve_params.hpp"

namespace velmora::bridge {

struct BridgeRatingCurveInputs {
    std::vector<double> q_values;  // ft³/s for USCustomary, m³/s for Metric; in order
    BridgeSolveParams params;
};

// Reads the object at the cursor: `q_values` straight from the text, every other
// entry kept whole; after the closing brace a missing `q_values`, then the parameters
// from the kept entries. There is no positional-array form. On success the reader
// stands just behind the closing brace.
BridgeRatingCurveInputs deserialize_bridge_rating_curve_inputs(json::Reader& r);

}  // namespace velmora::bridge
