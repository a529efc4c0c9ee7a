// The culvert rating curve from JSON text to JSON text.
#include "api.hpp"
#include "pipeline.hpp"
#include "structures/culvert/rating_curve.hpp"

namespace velmora {

std::string compute_culvert_rating_curve_json(std::string_view inputs_json) {
    return json_pipeline(inputs_json, "CulvertRatingCurveInputs", culvert::deserialize_culvert_rating_curve_inputs,
                         culvert::compute_culvert_rating_curve, culvert::serialize_culvert_rating_result);
}

}  // namespace velmora
