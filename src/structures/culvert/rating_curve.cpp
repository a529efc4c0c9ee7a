// The rating curve over solve_culvert and its JSON form.
#include "structures/culvert/rating_curve.hpp"

#include "structures/culvert/solve_culvert.hpp"

namespace velmora::culvert {

CulvertRatingCurveResult compute_culvert_rating_curve(const CulvertRatingCurveInputs& inputs) {
    const CulvertSolveParams working = working_copy(inputs.params);
    const std::size_t n = inputs.q_values.size();
    CulvertRatingCurveResult out;
    for (auto* list : {&out.q, &out.wsel, &out.wsel_inlet, &out.wsel_outlet, &out.q_barrel,
                       &out.q_weir, &out.barrel_depth, &out.barrel_velocity, &out.barrel_froude}) {
        list->reserve(n);
    }
    out.control_types.reserve(n);
    // One set of prepared barrels serves every discharge.
    BarrelWork barrels;
    for (const double q : inputs.q_values) {
        CulvertSolveParams at_q = working;
        at_q.q = q;
        const CulvertSolveResult r = solve_culvert(at_q, barrels);
        out.q.push_back(q);
        out.wsel.push_back(r.wsel);
        out.control_types.push_back(culvert_control_text(r.control_type));
        out.wsel_inlet.push_back(r.wsel_inlet);
        out.wsel_outlet.push_back(r.wsel_outlet);
        out.q_barrel.push_back(r.q_barrel);
        out.q_weir.push_back(r.q_weir);
        out.barrel_depth.push_back(r.barrel_depth);
        out.barrel_velocity.push_back(r.barrel_velocity);
        out.barrel_froude.push_back(r.barrel_froude);
    }
    return out;
}

void serialize_culvert_rating_result(const CulvertRatingCurveResult& result, json::Writer& out) {
    out.begin_object();
    out.field("q", result.q);
    out.field("wsel", result.wsel);
    out.key("control_types");
    out.begin_array();
    for (const std::string_view text : result.control_types) out.string(text);
    out.end_array();
    out.field("wsel_inlet", result.wsel_inlet);
    out.field("wsel_outlet", result.wsel_outlet);
    out.field("q_barrel", result.q_barrel);
    out.field("q_weir", result.q_weir);
    out.field("barrel_depth", result.barrel_depth);
    out.field("barrel_velocity", result.barrel_velocity);
    out.field("barrel_froude", result.barrel_froude);
    out.end_object();
}

}  // namespace velmora::culvert
