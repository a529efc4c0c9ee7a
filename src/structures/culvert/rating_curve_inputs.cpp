// The rating-curve document: its own key, and the parameters merged beside it.
#include "structures/culvert/rating_curve_inputs.hpp"

#include "json/kinds.hpp"
#include "json/record.hpp"

namespace velmora::culvert {

namespace {

using In = CulvertRatingCurveInputs;

inline constexpr auto rating_curve_inputs_spec = json::record_with_groups<In>(
    "CulvertRatingCurveInputs", &json::read_merged_group<In, &In::params, &read_culvert_solve_params>,
    json::field<&In::q_values, json::List<json::F64>>("q_values", json::Presence::Required));

}  // namespace

CulvertRatingCurveInputs deserialize_culvert_rating_curve_inputs(json::Reader& r) {
    return json::read_record(r, rating_curve_inputs_spec);
}

}  // namespace velmora::culvert
