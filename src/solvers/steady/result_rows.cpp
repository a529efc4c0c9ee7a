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

void append_row(SteadyResult& out, double z, double zc, const geometry::PropertyRow& row, double q,
                UnitSystem units) {
    const double a = row.area;
    const double t = row.top_width;
    const double k = row.conveyance;
    const double v = a > min_area ? q / a : 0.0;
    const double fr = a > min_area && t > min_top_width ? v / std::sqrt(gravity * a / t) : 0.0;
    const double s = k > min_conveyance ? (q / k) * (q / k) : 0.0;
    out.wsel.push_back(length_from_si(z, units));
    out.critical_wsel.push_back(length_from_si(zc, units));
    out.velocity.push_back(length_from_si(v, units));
    out.area.push_back(area_from_si(a, units));
    out.froude.push_back(fr);
    out.top_width.push_back(length_from_si(t, units));
    out.eg_slope.push_back(s);
}

void take_culvert_lists(SteadyResult& out, CulvertResultLists&& c) {
    out.culvert_control_types = std::move(c.control_types);
    out.culvert_wsel_inlet = std::move(c.wsel_inlet);
    out.culvert_wsel_outlet = std::move(c.wsel_outlet);
    out.culvert_q_barrels = std::move(c.q_barrels);
    out.culvert_q_weirs = std::move(c.q_weirs);
    out.culvert_barrel_depths = std::move(c.barrel_depths);
    out.culvert_barrel_velocities = std::move(c.barrel_velocities);
    out.culvert_barrel_froude = std::move(c.barrel_froude);
}

}  // namespace

SteadyResult result_rows(const reach::SortedSections& sorted, const SteadyReach& reach, const std::vector<double>& profile,
                         SweepProfiles&& sweeps, const RunSettings& run) {
    SteadyResult out;
    const std::vector<std::size_t> order = reach::section_order(sorted);
    for (std::vector<double>* list : {&out.wsel, &out.critical_wsel, &out.velocity, &out.area, &out.froude,
                                      &out.top_width, &out.eg_slope}) {
        list->reserve(order.size());
    }
    for (const std::size_t s : order) {
        const std::size_t n = checked_at(reach.section_nodes, s);
        const double z = checked_at(profile, n);
        const SteadyNode& node = checked_at(reach.nodes, n);
        const geometry::PropertyRow row = geometry::lookup_properties(node.node.table, z);
        append_row(out, z, node.critical_wsel, row, run.q_si, run.units);
    }
    if (sweeps.culverts) take_culvert_lists(out, std::move(*sweeps.culverts));
    return out;
}

}  // namespace velmora::steady
