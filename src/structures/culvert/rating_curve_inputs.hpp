// CulvertRatingCurveInputs: the discharges of a culvert rating curve with the
// culvert's parameter keys standing beside them in one JSON object.
#pragma once

#include <vector>

#include "json/reader.hpp"
#include "structures/culvert/culvert_solve_params.hpp"

namespace velmora::culvert {

struct CulvertRatingCurveInputs {
    std::vector<double> q_values;  // in the discharge unit of params.units, in order
    CulvertSolveParams params;
};

// Reads the object at the cursor: `q_values` straight from the text, every other
// entry kept whole; after the closing brace a missing `q_values`, then the parameters
// from the kept entries. There is no positional-array form.
CulvertRatingCurveInputs deserialize_culvert_rating_curve_inputs(json::Reader& r);

}  // namespace velmora::culvert
