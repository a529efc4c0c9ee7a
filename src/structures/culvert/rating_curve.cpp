// The rating curve over solve_culvert and its JSON form.
#include "structures/culvert/rating_curve.hpp"

#include "structures/culvert/solve_culvert.hpp"

namespace velmora::culvert {

CulvertRatingCurveResult compute_culvert_rating_curve(const CulvertRatingCurveInputs& inputs) {
    const CulvertSolveParams working = working_copy(inputs.params);
    const std::size_t n = inputs.q_values.size();
    CulvertRatingCurveResult out;
    json::reserve_columns(out, culvert_rating_columns, n);
    // One set of prepared barrels serves every discharge.
    BarrelWork barrels;
    for (const double q : inputs.q_values) {
        CulvertSolveParams at_q = working;
        at_q.q = q;
        const CulvertSolveResult r = solve_culvert(at_q, barrels);
        out.q.push_back(q);
        json::append_entries(out, culvert_rating_columns, r);
    }
    return out;
}

void serialize_culvert_rating_result(const CulvertRatingCurveResult& result, json::Writer& out) {
    json::write_record(out, result, culvert_rating_columns);
}

}  // namespace velmora::culvert
