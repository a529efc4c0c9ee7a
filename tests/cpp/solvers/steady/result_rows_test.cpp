// Result rows: each input section found by its own SI station, the row's quantities
// worked by hand, and the conversion back to feet.
#include "solvers/steady/result_rows.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora::steady {
namespace {

using geometry::CrossSection;
using geometry::UnitSystem;

// Only station and units are set; the one node is found through the sorted section's station.
CrossSection at(double station, UnitSystem units = UnitSystem::Metric) {
    CrossSection s;
    s.station = station;
    s.unit_system = units;
    return s;
}

// A rectangle 10 m wide, bed 0, rows every metre, conveyance 100 m³/s per metre of depth.
SteadyReach one_node() {
    // One node whose table is filled below; section_nodes and critical_wsel are set after it.
    SteadyReach r;
    r.nodes.resize(1);
    // Rows for depths 0 to 5 m: area 10 d, top width 10 and conveyance 100 d, the values the row
    // test reads back at 2 m.
    for (int d = 0; d <= 5; ++d) {
        const double a = 10.0 * d;
        r.nodes[0].node.table.push_back({static_cast<double>(d), a, 10.0 + 2 * d, 10.0, 100.0 * d, a, a, a});
    }
    // The single input section maps to node 0, whose critical elevation 0.5 is reported as
    // critical_wsel.
    r.section_nodes = {0};
    r.nodes[0].critical_wsel = 0.5;
    return r;
}

// Only units and q_si are set; the expected rows are worked from q_si = 10.
RunSettings run_in(UnitSystem units, double q_si) {
    RunSettings run;
    run.units = units;
    run.q_si = q_si;
    return run;
}

// At 2 m with Q = 10: A = 20, V = 0.5, Fr = 0.5 / sqrt(g × 20 / 10), K = 200,
// S = (10 / 200)² = 0.0025.
TEST(ResultRows, QuantitiesOfTheRow) {
    const reach::SortedSections sorted = reach::sort_sections({at(0)});
    // The profile {2.0} is the chosen elevation at the one node. The empty SweepProfiles leaves
    // the culvert and tributary lists unset.
    const SteadyResult r = result_rows(sorted, one_node(), {2.0}, SweepProfiles{}, run_in(UnitSystem::Metric, 10));
    EXPECT_EQ(r.wsel, std::vector<double>{2.0});
    EXPECT_EQ(r.critical_wsel, std::vector<double>{0.5});
    EXPECT_EQ(r.area, std::vector<double>{20.0});
    EXPECT_EQ(r.velocity, std::vector<double>{0.5});
    EXPECT_EQ(r.top_width, std::vector<double>{10.0});
    // Froude number uses hydraulic depth A / T = 20 / 10 = 2 m.
    EXPECT_EQ(r.froude, std::vector<double>{0.5 / std::sqrt(9.80665 * 20.0 / 10.0)});
    EXPECT_EQ(r.eg_slope, std::vector<double>{0.05 * 0.05});
    EXPECT_FALSE(r.culverts.control_types || r.tributary_wsel);
}

// A US run divides back: lengths by 0.3048 and area by 0.09290304 = 0.3048². Energy slope is a
// ratio, so it is unchanged.
TEST(ResultRows, FeetBackByDivision) {
    const reach::SortedSections sorted = reach::sort_sections({at(0, UnitSystem::USCustomary)});
    const SteadyResult r = result_rows(sorted, one_node(), {2.0}, SweepProfiles{}, run_in(UnitSystem::USCustomary, 10));
    EXPECT_EQ(r.wsel, std::vector<double>{2.0 / 0.3048});
    EXPECT_EQ(r.critical_wsel, std::vector<double>{0.5 / 0.3048});
    EXPECT_EQ(r.area, std::vector<double>{20.0 / 0.09290304});
    EXPECT_EQ(r.velocity, std::vector<double>{0.5 / 0.3048});
    EXPECT_EQ(r.top_width, std::vector<double>{10.0 / 0.3048});
    EXPECT_EQ(r.eg_slope, std::vector<double>{0.05 * 0.05});
}

// Without flow area, top width or conveyance the quantities that divide by them are 0.
TEST(ResultRows, NoDivisionByVanishingColumns) {
    SteadyReach reach = one_node();
    // With zero conveyance the slope (Q / K)² would divide by zero, so the row reports 0.
    for (geometry::PropertyRow& row : reach.nodes[0].node.table) row.conveyance = 0;
    const reach::SortedSections sorted = reach::sort_sections({at(0)});
    const SteadyResult r = result_rows(sorted, reach, {2.0}, SweepProfiles{}, run_in(UnitSystem::Metric, 10));
    EXPECT_EQ(r.eg_slope, std::vector<double>{0.0});

    // With an empty table the row has no area or top width, so velocity and Froude number come out
    // as 0 instead of dividing.
    reach.nodes[0].node.table = {};
    const SteadyResult empty = result_rows(sorted, reach, {2.0}, SweepProfiles{}, run_in(UnitSystem::Metric, 10));
    EXPECT_EQ(empty.velocity, std::vector<double>{0.0});
    EXPECT_EQ(empty.froude, std::vector<double>{0.0});
}

TEST(ResultRows, CulvertListsOfTheSweepsGoThrough) {
    SweepProfiles sweeps;
    // The eight culvert lists from the sweeps are handed to the result; three of them are checked
    // against their inputs.
    sweeps.culverts = CulvertResultLists{{{"inlet", ""}}, {{1, 0}}, {{2, 0}}, {{3, 0}},
                                         {{4, 0}},         {{5, 0}}, {{6, 0}}, {{7, 0}}};
    const reach::SortedSections sorted = reach::sort_sections({at(0)});
    const SteadyResult r = result_rows(sorted, one_node(), {2.0}, std::move(sweeps), run_in(UnitSystem::Metric, 10));
    EXPECT_EQ(r.culverts.control_types, (std::vector<std::string>{"inlet", ""}));
    EXPECT_EQ(r.culverts.wsel_inlet, (std::vector<double>{1, 0}));
    EXPECT_EQ(r.culverts.barrel_froude, (std::vector<double>{7, 0}));
}

}  // namespace
}  // namespace velmora::steady
