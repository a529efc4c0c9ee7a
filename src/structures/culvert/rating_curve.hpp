// The culvert rating curve: one culvert at each discharge of a list, and its result
// record with the JSON writer.
#pragma once

#include <string_view>
#include <vector>

#include "json/result_table.hpp"
#include "json/writer.hpp"
#include "structures/culvert/rating_curve_inputs.hpp"
#include "structures/culvert/solve_culvert.hpp"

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

// The ten lists in key order: the discharge as given, the others each from one field
// of the culvert's solution at that discharge.
inline constexpr auto culvert_rating_columns = [] {
    using R = CulvertRatingCurveResult;
    using S = CulvertSolveResult;
    return json::table(json::column("q", &R::q), json::column("wsel", &R::wsel, &S::wsel),
                       json::column("control_types", &R::control_types, &control_text),
                       json::column("wsel_inlet", &R::wsel_inlet, &S::wsel_inlet),
                       json::column("wsel_outlet", &R::wsel_outlet, &S::wsel_outlet),
                       json::column("q_barrel", &R::q_barrel, &S::q_barrel),
                       json::column("q_weir", &R::q_weir, &S::q_weir),
                       json::column("barrel_depth", &R::barrel_depth, &S::barrel_depth),
                       json::column("barrel_velocity", &R::barrel_velocity, &S::barrel_velocity),
                       json::column("barrel_froude", &R::barrel_froude, &S::barrel_froude));
}();

// Each discharge is computed on its own: order and repeats carry no state.
CulvertRatingCurveResult compute_culvert_rating_curve(const CulvertRatingCurveInputs& inputs);

// Compact JSON, the ten keys in field order, non-finite numbers as null.
void serialize_culvert_rating_result(const CulvertRatingCurveResult& result, json::Writer& out);

}  // namespace velmora::culvert
