// The functions the module exposes, from JSON text to JSON text: each names its input
// record, its computation and its writer. The steady profile chooses between the
// plain steady solver and the junction solver; the unsteady run hands the step lines
// of its first five time steps to the caller's sink.
#include "api.hpp"

#include "inputs/steady_inputs.hpp"
#include "inputs/unsteady_inputs.hpp"
#include "pipeline.hpp"
#include "solvers/junction/junction.hpp"
#include "solvers/steady/solve_steady.hpp"
#include "solvers/unsteady/solve_unsteady.hpp"
#include "structures/bridge/rating_curve.hpp"
#include "structures/culvert/rating_curve.hpp"

namespace velmora {
namespace {

// A tributary joins only when its sections, its discharge and the main station it
// joins at are all given, with at least one section; otherwise the tributary keys
// play no part.
bool joins_tributary(const inputs::SteadyInputs& in) {
    return in.tributary_cross_sections && !in.tributary_cross_sections->empty() && in.tributary_flow_rate &&
           in.junction_main_station;
}

steady::SteadyResult solve_steady(const inputs::SteadyInputs& in) {
    if (joins_tributary(in)) return junction::solve_junction(in);
    return steady::solve_steady_profile(in);
}

}  // namespace

std::string solve_steady_json(std::string_view inputs_json) {
    return json_pipeline(inputs_json, "SteadyInputs", inputs::deserialize_steady_inputs, solve_steady,
                         steady::serialize_steady_result);
}

std::string compute_culvert_rating_curve_json(std::string_view inputs_json) {
    return json_pipeline(inputs_json, "CulvertRatingCurveInputs", culvert::deserialize_culvert_rating_curve_inputs,
                         culvert::compute_culvert_rating_curve, culvert::serialize_culvert_rating_result);
}

std::string compute_bridge_rating_curve_json(std::string_view inputs_json) {
    return json_pipeline(inputs_json, "BridgeRatingCurveInputs", bridge::deserialize_bridge_rating_curve_inputs,
                         bridge::compute_bridge_rating_curve, bridge::serialize_bridge_rating_result);
}

std::string solve_unsteady_json(std::string_view inputs_json, const LineSink& step_lines) {
    return json_pipeline(
        inputs_json, "UnsteadyInputs", inputs::deserialize_unsteady_inputs,
        [&step_lines](const inputs::UnsteadyInputs& in) { return unsteady::solve_unsteady(in, step_lines); },
        unsteady::serialize_unsteady_result);
}

}  // namespace velmora
