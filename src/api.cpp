// The steady profile from JSON text to JSON text, with the choice between the plain
// steady solver and the junction solver.
#include "api.hpp"

#include "inputs/steady_inputs.hpp"
#include "pipeline.hpp"
#include "solvers/junction/junction.hpp"
#include "solvers/steady/solve_steady.hpp"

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

}  // namespace velmora
