// Table lookups of the grid nodes, kept per level.
#include "solvers/unsteady/node_levels.hpp"

namespace velmora::unsteady {
namespace {

// Half the elevation step of the central difference of conveyance.
constexpr double conveyance_offset = 0.01;  // m

}  // namespace

const NodeLevel& look_up_level(const reach::ReachNode& node, double wsel, NodeLevel& level) {
    // Levels move little from one step to the next: the bracket of the last level is
    // where this one is found, in a row or two.
    const geometry::PropertyRow row = geometry::lookup_properties_near(node.table, wsel, level.bracket);
    level.known = true;
    level.wsel = wsel;
    level.area = row.area;
    level.top_width = row.top_width;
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
