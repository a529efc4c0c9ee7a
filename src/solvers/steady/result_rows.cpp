// Result rows of a steady run.
#include "solvers/steady/result_rows.hpp"

#include <cmath>
#include <utility>

#include "utils/broken_invariant.hpp"
#include "utils/units.hpp"

namespace velmora::steady {
namespace {

// Flow area, top width and conveyance at or below these leave the quantities that
// divide by them at 0.
constexpr double min_area = 1e-6;         // m²
constexpr double min_top_width = 1e-6;    // m
constexpr double min_conveyance = 1e-6;   // m³/s

// The row at elevation z (m) with the critical elevation zc (m), from the table's row
// there, in the run's units.
SectionRow section_row(double z, double zc, const geometry::PropertyRow& row, double q, UnitSystem units) {
    const double a = row.area;
    const double t = row.top_width;
    const double k = row.conveyance;
    const double v = a > min_area ? q / a : 0.0;
    const double fr = a > min_area && t > min_top_width ? v / std::sqrt(gravity * a / t) : 0.0;
    const double s = k > min_conveyance ? (q / k) * (q / k) : 0.0;
    return {length_from_si(z, units), length_from_si(zc, units), length_from_si(v, units), area_from_si(a, units),
            fr,                       length_from_si(t, units),  s};
}

}  // namespace

SteadyResult result_rows(const reach::SortedSections& sorted, const SteadyReach& reach, const std::vector<double>& profile,
                         SweepProfiles&& sweeps, const RunSettings& run) {
    SteadyResult out;
    const std::vector<std::size_t> order = reach::section_order(sorted);
    json::reserve_columns(out, section_columns, order.size());
    for (const std::size_t s : order) {
        const std::size_t n = checked_at(reach.section_nodes, s);
        const double z = checked_at(profile, n);
        const SteadyNode& node = checked_at(reach.nodes, n);
        const geometry::PropertyRow row = geometry::lookup_properties(node.node.table, z);
        json::append_entries(out, section_columns, section_row(z, node.critical_wsel, row, run.q_si, run.units));
    }
    out.culverts = std::move(sweeps.culverts);
    return out;
}

}  // namespace velmora::steady
