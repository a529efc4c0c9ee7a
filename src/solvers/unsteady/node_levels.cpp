// Table lookups of the grid nodes, kept per level.
#include "solvers/unsteady/node_levels.hpp"

namespace velmora::unsteady {
namespace {

// Half the elevation step of the central difference of conveyance.
constexpr double conveyance_offset = 0.01;  // m

// The top width of `row`, a row of `table`'s lowest bracket, read from a bed row whose
// width agrees with the bracket's area. A table's first row lies at the lowest ground:
// a flat bed there is still dry and gives that row no top width, so the width read
// between it and the next row climbs from nothing (6 m at 5 cm of depth in a bed 24 m
// wide), while the bracket's area grows by the whole bed's width. The unsteady
// continuity stores water by the top width, so such a node would store a quarter of
// what its area takes in. The bed row's width that the trapezoidal rule needs for the
// bracket's area, 2 (A1 - A0) / (z1 - z0) - T1, is the flat bed's width in a
// trapezoid, nothing in a V; it only mends a bed row that reads narrower, and never
// past the next row's width. Every level above the lowest bracket keeps its bits.
double lowest_bracket_top_width(const geometry::PropertyTable& table, const geometry::PropertyRow& row) {
    if (table.size() < 2 || !(row.wsel < table[1].wsel)) return row.top_width;
    const geometry::PropertyRow& bed = table[0];
    const geometry::PropertyRow& next = table[1];
    const double dz = next.wsel - bed.wsel;
    if (!(dz > 0.0)) return row.top_width;
    const double agreeing = 2.0 * (next.area - bed.area) / dz - next.top_width;
    const double bed_width = max_ignoring_nan(bed.top_width, min_ignoring_nan(agreeing, next.top_width));
    if (!(bed_width > bed.top_width)) return row.top_width;
    return bed_width + (next.top_width - bed_width) * ((row.wsel - bed.wsel) / dz);
}

}  // namespace

const NodeLevel& look_up_level(const reach::ReachNode& node, double wsel, NodeLevel& level) {
    // Levels move little from one step to the next: the bracket of the last level is
    // where this one is found, in a row or two.
    const geometry::PropertyRow row = geometry::lookup_properties_near(node.table, wsel, level.bracket);
    level.known = true;
    level.wsel = wsel;
    level.area = row.area;
    level.top_width = lowest_bracket_top_width(node.table, row);
    level.conveyance = row.conveyance;
    level.has_slope = false;
    return level;
}

const NodeLevel& level_with_slope(const reach::ReachNode& node, double wsel, NodeLevel& level) {
    level_at(node, wsel, level);
    if (level.has_slope) return level;
    // Both neighbours lie within a row or so of the level's own bracket; each search
    // starts there and leaves that bracket for the next level.
    constexpr auto conveyance = &geometry::PropertyRow::conveyance;
    std::size_t up = level.bracket;
    std::size_t down = level.bracket;
    const double k_up = geometry::lookup_column_near(node.table, wsel + conveyance_offset, conveyance, up);
    const double k_down = geometry::lookup_column_near(node.table, wsel - conveyance_offset, conveyance, down);
    level.conveyance_slope = (k_up - k_down) / (2.0 * conveyance_offset);
    level.has_slope = true;
    return level;
}

}  // namespace velmora::unsteady
