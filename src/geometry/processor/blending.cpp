// Tables of interpolated sections, mixed from their neighbours' tables at equal
// depths, and the momentum function (specific force) of a section.
#include "geometry/processor/blending.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

#include "utils/memory_plan.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::geometry {
namespace {

// Depth range assumed for a table without rows.
constexpr double empty_table_range = 10.0;  // m
// Below this area the section is dry and the momentum of any discharge unbounded.
constexpr double smallest_area = 1e-6;  // m²

double depth_range(const PropertyTable& table, double thalweg) {
    return table.empty() ? empty_table_range : table.back().wsel - thalweg;
}

}  // namespace

BlendedTable blend_property_tables(const PropertyTable& a, double thalweg_a, const PropertyTable& b,
                                   double thalweg_b, double weight_b, std::uint64_t num_slices) {
    const double range_a = depth_range(a, thalweg_a);
    const double range_b = depth_range(b, thalweg_b);
    BlendedTable blended{{}, thalweg_b * weight_b + thalweg_a * (1 - weight_b)};
    if (num_slices == 0) return blended;

    // The deeper table sets the step; a range that is not a number is ignored.
    // One slice is one row at depth 0: dividing by num_slices - 1 = 0 would make
    // its depth 0 × inf, NaN, and poison every lookup of the blended section.
    const double step = num_slices == 1 ? 0.0
                                        : max_ignoring_nan(range_a, range_b) /
                                              (static_cast<double>(num_slices) - 1.0);
    reserve_planned(blended.table, num_slices);
    for (std::uint64_t i = 0; i < num_slices; ++i) {
        const double d = static_cast<double>(i) * step;
        const PropertyRow ra = lookup_properties(a, thalweg_a + d);
        const PropertyRow rb = lookup_properties(b, thalweg_b + d);
        blended.table.push_back(row_of_columns(d + blended.thalweg, [&](double PropertyRow::*column) {
            return rb.*column * weight_b + ra.*column * (1 - weight_b);
        }));
    }
    return blended;
}

namespace {

double whole_trapezoid(const PropertyRow& r0, const PropertyRow& r1) {
    return (r0.area + r1.area) * 0.5 * (r1.wsel - r0.wsel);
}

// The integral up to z given `moment`, the sum of the whole trapezoids below row j,
// the first row above zz (the row count when there is none): the partial trapezoid
// of row j, and the prism above the top row.
double moment_past_whole_rows(const PropertyTable& table, double z, double zz, std::size_t j, double moment) {
    if (j < table.size()) {
        const PropertyRow& r0 = table[j - 1];
        const PropertyRow& r1 = table[j];
        const double f = (zz - r0.wsel) / (r1.wsel - r0.wsel);
        const double az = r0.area + (r1.area - r0.area) * f;
        moment += (r0.area + az) * 0.5 * (zz - r0.wsel);
    }
    // Above the top row the section widens no more: a prism of the top width.
    const PropertyRow& top = table.back();
    if (z > top.wsel) {
        const double dz = z - top.wsel;
        moment += top.area * dz + top.top_width * 0.5 * (dz * dz);
    }
    return moment;
}

}  // namespace

double first_moment_of_area(const PropertyTable& table, double z) {
    if (table.empty() || z <= table.front().wsel) return 0.0;
    // A z that is not a number is ignored here and the integral runs to the top row.
    const double zz = min_ignoring_nan(z, table.back().wsel);
    double moment = 0.0;
    std::size_t j = 1;
    for (; j < table.size() && table[j].wsel <= zz; ++j) moment += whole_trapezoid(table[j - 1], table[j]);
    return moment_past_whole_rows(table, z, zz, j, moment);
}

bool first_moment_sums(const PropertyTable& table, std::span<double> sums) {
    if (table.empty() || table.size() > sums.size() || std::isnan(table.front().wsel)) return false;
    sums[0] = 0.0;
    for (std::size_t k = 1; k < table.size(); ++k) {
        if (!(table[k].wsel > table[k - 1].wsel)) return false;
        sums[k] = sums[k - 1] + whole_trapezoid(table[k - 1], table[k]);
    }
    return true;
}

double first_moment_of_area(const PropertyTable& table, std::span<const double> sums, double z) {
    if (table.empty() || z <= table.front().wsel) return 0.0;
    const double zz = min_ignoring_nan(z, table.back().wsel);
    // The levels ascend strictly, so the rows at or below zz come first: the scan's
    // stopping row is the first row above zz, found by halving.
    std::size_t lo = 1;
    std::size_t hi = table.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (table[mid].wsel <= zz) lo = mid + 1; else hi = mid;
    }
    return moment_past_whole_rows(table, z, zz, lo, sums[lo - 1]);
}

double specific_force(const PropertyTable& table, double z, double q) {
    const double area = lookup_properties(table, z).area;
    if (area < smallest_area) return std::numeric_limits<double>::infinity();
    return q * q / (area * gravity) + first_moment_of_area(table, z);
}

}  // namespace velmora::geometry
