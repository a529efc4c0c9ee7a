// The bridge rating-curve document: its own key, and the parameters merged beside it.
#include "structures/bridge/rating_curve_inputs.hpp"

#include "json/kinds.hpp"
#include "json/record.hpp"

namespace velmora::bridge {

namespace {

using In = BridgeRatingCurveInputs;

inline constexpr auto rating_curve_inputs_spec = json::record_with_groups<In>(
    "BridgeRatingCurveInputs", &json::read_merged_group<In, &In::params, &read_bridge_solve_params>,
    json::field<&In::q_values, json::List<json::F64>>("q_values", json::Presence::Required));

}  // namespace

BridgeRatingCurveInputs deserialize_bridge_rating_curve_inputs(json::Reader& r) {
    return json::read_record(r, rating_curve_inputs_spec);
}

}  // namespace velmora::bridge
