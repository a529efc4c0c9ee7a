// The culvert rating curve from JSON text to JSON text.
#include "api.hpp"
#include "pipeline.hpp"
#include "structures/culvert/rating_curve.hpp"

namespace velmora {

std::string compute_culvert_rating_curve_json(std::string_view inputs_json) {
    const culvert::CulvertRatingCurveInputs inputs = read_document(
        inputs_json, "CulvertRatingCurveInputs", culvert::deserialize_culvert_rating_curve_inputs);
    const culvert::CulvertRatingCurveResult result = culvert::compute_culvert_rating_curve(inputs);
    json::Writer out;
    culvert::serialize_culvert_rating_result(result, out);
    return out.take();
}

}  // namespace velmora
