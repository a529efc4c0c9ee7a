// Critical depth by bisection (at most 50 lookups) on the Froude condition Q² T / (g A³) = 1.
#include "solvers/reach/critical_depth.hpp"

#include <cmath>
#include <optional>

#include "utils/bisection.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::reach {

namespace {

// A table whose elevations span less than this is still searched this deep: the
// lookup extends the top row, so a shallow survey does not cap the critical depth.
constexpr double min_search_range = 10.0;  // m
// Below this flow area the Froude number is undefined: the depth is too shallow.
constexpr double min_flow_area = 1e-6;     // m²
// |1 − Fr²| under this is critical flow.
constexpr double froude_tolerance = 1e-6;
// The search stops after this many table lookups at the latest; the last midpoint stands.
constexpr int critical_depth_lookups = 50;

}  // namespace

double critical_depth_of_table(const geometry::PropertyTable& table, double q) {
    if (table.empty()) return 0.0;
    const double base = table.front().wsel;
    // A span that is not a number falls to the minimum range.
    const double range = max_ignoring_nan(table.back().wsel - base, min_search_range);
    // The midpoint of the last evaluation that had a flow area: where a search
    // that ends too shallow settles.
    std::optional<double> last_with_area;
    const Bisection search = bisect(0.0, range, critical_depth_lookups, [&](double d) {
        const geometry::PropertyRow row = geometry::lookup_properties(table, base + d);
        const double a = row.area;
        if (a < min_flow_area) return Step::Above;
        last_with_area = d;
        const double f = 1.0 - q * q * row.top_width / (gravity * (a * a * a));
        if (std::abs(f) < froude_tolerance) return Step::Done;
        // A residual that is not a number lowers hi, as a supercritical depth would.
        return f < 0.0 ? Step::Above : Step::Below;
    });
    if (search.stopped) return search.mid;
    // Ended without meeting the tolerance: the last midpoint when it had a flow
    // area, else the last one that had one, else 0 (in both cases `last_with_area`).
    return last_with_area.value_or(0.0);
}

}  // namespace velmora::reach
