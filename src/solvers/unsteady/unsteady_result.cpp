// Structure rows of an unsteady run and the JSON form of its result.
#include "solvers/unsteady/unsteady_result.hpp"

namespace velmora::unsteady {

void append_culvert_row(CulvertSeries& s, const std::vector<culvert::CulvertSolveResult>& results) {
    json::append_rows(s, reach::culvert_columns<reach::Series>, results);
}

void append_bridge_row(BridgeSeries& s, const std::vector<bridge::BridgeSolveResult>& results) {
    json::append_rows(s, bridge_series_columns, results);
}

void serialize_unsteady_result(const UnsteadyResult& result, json::Writer& out) {
    json::write_record(out, result, unsteady_result_columns);
}

}  // namespace velmora::unsteady
