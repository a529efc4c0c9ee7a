// The JSON form of a steady result.
#include "solvers/steady/steady_result.hpp"

namespace velmora::steady {

void serialize_steady_result(const SteadyResult& r, json::Writer& out) {
    json::write_record(out, r, steady_result_columns);
}

}  // namespace velmora::steady
