// The culvert rating curve: one culvert at each discharge of a list, and its result
// record with the JSON writer.
#pragma once

#include <string_view>
#include <vector>

#include "json/writer.hpp"
#include "structures/culvert/rating_curve_inputs.hpp"

namespace velmora::culvert {

// Ten lists of one entry per discharge, in the order of q_values, in the units of
// params.units; entry i of every list belongs to discharge i.
struct CulvertRatingCurveResult {
    std::vector<double> q;
    std::vector<double> wsel;
    std::vector<std::string_view> control_types;  // "inlet", "outlet" or "overtopping"
    std::vector<double> wsel_inlet;
    std::vector<double> wsel_outlet;
    std::vector<double> q_barrel;
    std::vector<double> q_weir;
    std::vector<double> barrel_depth;
    std::vector<double> barrel_velocity;
    std::vector<double> barrel_froude;
};

// Each discharge is computed on its own: order and repeats carry no state.
CulvertRatingCurveResult compute_culvert_rating_curve(const CulvertRatingCurveInputs& inputs);

// Compact JSON, the ten keys in field order, non-finite numbers as null.
void serialize_culvert_rating_result(const CulvertRatingCurveResult& result, json::Writer& out);

}  // namespace velmora::culvert
