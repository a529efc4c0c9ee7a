// Weir submergence factors by linear interpolation in a table.
#include "utils/weir_submergence.hpp"

#include <cstddef>

#include "utils/nan_math.hpp"

namespace velmora {

double submergence_factor(std::span<const SubmergenceRow> rows, double percent) {
    if (percent <= 0) return 1.0;
    const double s = min_ignoring_nan(percent, rows.back().percent);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const SubmergenceRow& lo = rows[i - 1];
        const SubmergenceRow& hi = rows[i];
        if (s <= hi.percent) return lo.factor + (hi.factor - lo.factor) * ((s - lo.percent) / (hi.percent - lo.percent));
    }
    return rows.back().factor;  // a table of one row: no segment
}

}  // namespace velmora
