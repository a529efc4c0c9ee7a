// Per-step result rows.
#include "solvers/unsteady/result_rows.hpp"

#include "utils/broken_invariant.hpp"
#include "utils/units.hpp"

namespace velmora::unsteady {
namespace {

constexpr double dry_area = 1e-6;  // m²; a drier node reports no velocity

}  // namespace

void append_section_rows(UnsteadyResult& result, const reach::NodeList& nodes, const GridState& state,
                         const SectionLookup& lookup, NodeLevels& levels, std::vector<SectionState>& row) {
    const geometry::UnitSystem units = lookup.units;
    row.clear();
    // Input section i maps to sorted position section_order[i], then to grid node section_nodes of
    // that position, so rows stay in input order whatever the sorting.
    for (const std::size_t position : lookup.section_order) {
        const std::size_t k = checked_at(lookup.section_nodes, position);
        const double node_wsel = checked_at(state.wsel, k);
        const double node_q = checked_at(state.q, k);
        // The level the guards already looked up at this water surface is reused; only a changed
        // surface searches the table again and refreshes levels[k].
        const double area = level_at(checked_at(nodes, k), node_wsel, checked_at(levels, k)).area;
        // An area at or below 1e-6 m², or a NaN area, reports velocity 0.
        const double v = area > dry_area ? node_q / area : 0.0;
        row.push_back({length_from_si(node_wsel, units), discharge_from_si(node_q, units), length_from_si(v, units)});
    }
    json::append_rows(result, section_columns, row);
}

}  // namespace velmora::unsteady
