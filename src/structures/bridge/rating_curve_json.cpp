// The bridge rating curve from JSON text to JSON text.
#include "api.hpp"
#include "pipeline.hpp"
#include "structures/bridge/rating_curve.hpp"

namespace velmora {

std::string compute_bridge_rating_curve_json(std::string_view inputs_json) {
    return json_pipeline(inputs_json, "BridgeRatingCurveInputs", bridge::deserialize_bridge_rating_curve_inputs,
                         bridge::compute_bridge_rating_curve, bridge::serialize_bridge_rating_result);
}

}  // namespace velmora
