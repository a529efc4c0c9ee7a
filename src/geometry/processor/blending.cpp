// Tables of interpolated sections, mixed from their neighbours' tables at equal
// depths, and the momentum function (specific force) of a section.
#include "geometry/processor/blending.hpp"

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

double first_moment_of_area(const PropertyTable& table, double z) {
    if (table.empty() || z <= table.front().wsel) return 0.0;
    const PropertyRow& top = table.back();
    // A z that is not a number is ignored here and the integral runs to the top row.
    const double zz = min_ignoring_nan(z, top.wsel);
    double moment = 0.0;
    for (std::size_t k = 1; k < table.size(); ++k) {
        const PropertyRow& r0 = table[k - 1];
        const PropertyRow& r1 = table[k];
        if (r1.wsel <= zz) {
            moment += (r0.area + r1.area) * 0.5 * (r1.wsel - r0.wsel);
            continue;
        }
        const double f = (zz - r0.wsel) / (r1.wsel - r0.wsel);
        const double az = r0.area + (r1.area - r0.area) * f;
        moment += (r0.area + az) * 0.5 * (zz - r0.wsel);
        break;
    }
    // Above the top row the section widens no more: a prism of the top width.
    if (z > top.wsel) {
        const double dz = z - top.wsel;
        moment += top.area * dz + top.top_width * 0.5 * (dz * dz);
    }
    return moment;
}

double specific_force(const PropertyTable& table, double z, double q) {
    const double area = lookup_properties(table, z).area;
    if (area < smallest_area) return std::numeric_limits<double>::infinity();
    return q * q / (area * gravity) + first_moment_of_area(table, z);
}

}  // namespace velmora::geometry
