// The bridge rating curve from JSON text to JSON text.
#include "api.hpp"
#include "pipeline.hpp"
#include "structures/bridge/rating_curve.hpp"

namespace velmora {

std::string compute_bridge_rating_curve_json(std::string_view inputs_json) {
    const bridge::BridgeRatingCurveInputs inputs = read_document(
        inputs_json, "BridgeRatingCurveInputs", bridge::deserialize_bridge_rating_curve_inputs);
    const bridge::BridgeRatingCurveResult result = bridge::compute_bridge_rating_curve(inputs);
    json::Writer out;
    bridge::serialize_bridge_rating_result(result, out);
    return out.take();
}

}  // namespace velmora
