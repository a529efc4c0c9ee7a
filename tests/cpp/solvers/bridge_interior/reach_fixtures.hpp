// Small sections and hand-built node lists shared by the bridge interior tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"
#include "geometry/processor/section_properties.hpp"
#include "solvers/reach/node_list.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::bridge_interior::testing_reach {

using geometry::CrossSection;
using geometry::PropertyTable;
using geometry::UnitSystem;

// Few levels keep the tables small; every table in a test uses the same count.
constexpr std::uint64_t slices = 6;

// A rectangle 10 wide with its bed at `bed` and walls 5 high, points at x 0 and 10,
// in the given units.
inline CrossSection rectangle_at(double station, double bed, UnitSystem units = UnitSystem::Metric) {
    CrossSection s;
    s.station = station;
    s.x = {0, 0, 10, 10};
    s.y = {bed + 5, bed, bed, bed + 5};
    s.unit_system = units;
    return s;
}

using reach::NodeList;

// A steady reach built from SI sections as the solver builds it: station, table,
// lowest point, section.
inline NodeList reach_of(const std::vector<CrossSection>& si_sections) {
    NodeList nodes;
    for (const CrossSection& s : si_sections) {
        reach::ReachNode node;
        node.station = s.station;
        node.table = geometry::build_property_table(s, slices);
        node.bed = geometry::lowest_elevation(s.y);
        node.section = s;
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// Nodes with stations only, for the searches that read nothing else.
inline NodeList nodes_at(const std::vector<double>& stations) {
    NodeList nodes(stations.size());
    for (std::size_t i = 0; i < stations.size(); ++i) nodes[i].station = stations[i];
    return nodes;
}

inline std::vector<double> stations_of(const NodeList& nodes) {
    std::vector<double> out;
    for (const reach::ReachNode& n : nodes) out.push_back(n.station);
    return out;
}

// The message of the broken invariant `call` ends with; empty when it returns.
inline std::string broken_message(const std::function<void()>& call) {
    try {
        call();
    } catch (const BrokenInvariant& e) {
        return e.message;
    }
    return "";
}

}  // namespace velmora::bridge_interior::testing_reach
