// The culvert rating curve from JSON text to JSON text.
#include "api.hpp"
#include "pipeline.hpp"

namespace velmora {

std::string compute_culvert_rating_curve_json(std::string_view inputs_json) {
    (void)inputs_json;
    throw ValueError{"Failed to parse CulvertRatingCurveInputs JSON: not built yet"};
}

}  // namespace velmora
