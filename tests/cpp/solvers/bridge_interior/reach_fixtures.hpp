// Small sections and hand-built node lists shared by the bridge interior tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"
#include "solvers/reach/node_list.hpp"
#include "test_support.hpp"

namespace velmora::bridge_interior::testing_reach {

using geometry::CrossSection;
using geometry::PropertyTable;
using geometry::UnitSystem;
using reach::NodeList;
using reach::node_stations;
using test_support::broken_message;
using test_support::low_walls;
using test_support::rectangle;

// Few levels keep the tables small; every table in a test uses the same count.
constexpr std::uint64_t slices = 6;

// A steady reach built from SI sections as the solver builds it.
inline NodeList reach_of(const std::vector<CrossSection>& si_sections) {
    return reach::nodes_of_sections(si_sections, slices);
}

// Nodes with stations only, for the searches that read nothing else.
inline NodeList nodes_at(const std::vector<double>& stations) {
    NodeList nodes(stations.size());
    for (std::size_t i = 0; i < stations.size(); ++i) nodes[i].station = stations[i];
    return nodes;
}

}  // namespace velmora::bridge_interior::testing_reach
