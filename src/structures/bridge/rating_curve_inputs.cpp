// The bridge rating-curve document: its own key, and the parameters merged beside it.
#include "structures/bridge/rating_curve_inputs.hpp"

#include "json/kinds.hpp"
#include "json/record.hpp"

namespace velmora::bridge {

namespace {

using In = BridgeRatingCurveInputs;

void read_params_group(json::EntryBuffer& entries, In& inputs) {
    inputs.params = read_bridge_solve_params(entries);
}

inline constexpr json::RecordSpec<In, 1> rating_curve_inputs_spec{
    "BridgeRatingCurveInputs",
    {json::field<&In::q_values, json::List<json::F64>>("q_values", json::Presence::Required)},
    &read_params_group};

}  // namespace

BridgeRatingCurveInputs deserialize_bridge_rating_curve_inputs(json::Reader& r) {
    return json::read_record(r, rating_curve_inputs_spec);
}

}  // namespace velmora::bridge
