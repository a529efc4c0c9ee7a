// Table levels, the lookup floor, interpolation and extrapolation, and the direct path.
#include "geometry/processor/property_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "geometry/processor/si.hpp"
#include "sections.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::geometry {
namespace {

using namespace testing_sections;

std::vector<double> levels(const PropertyTable& table) {
    std::vector<double> out;
    for (const PropertyRow& r : table) out.push_back(r.wsel);
    return out;
}

// Bed 6 m between stations 2 and 8, banks 2 m high; the roughness breaks at 1
// and 9 lie on the side slopes at elevation 1.
CrossSection trapezoid_with_breaks() {
    CrossSection s = metric_section({0, 2, 8, 10}, {2, 0, 0, 2});
    s.n_stations = {1, 9};
    s.n_values = {0.03, 0.04};
    return s;
}

struct LevelCase {
    std::string name;
    CrossSection section;
    std::uint64_t num_slices;
    std::vector<double> levels;
};

std::vector<LevelCase> level_cases() {
    return {
        // The point elevations 0 and 5 merge with the slices.
        {"RectangleSixSlices", rectangle(0, 0, low_walls), 6, {0, 1, 2, 3, 4, 5}},
        {"NoSlicesTakesEnds", rectangle(0, 0, low_walls), 0, {0, 5}},
        {"OneSliceAsNone", rectangle(0, 0, low_walls), 1, {0, 5}},
        // The ground at both breaks (1) joins the ends and the points.
        {"BreaksAddGroundLevel", trapezoid_with_breaks(), 0, {0, 1, 2}},
        {"BreaksMergeWithSlices", trapezoid_with_breaks(), 5, {0, 0.5, 1, 1.5, 2}},
        {"FlatSection", metric_section({0, 10}, {3, 3}), 100, {3}},
        // Within 1e-6 of the level kept the higher level goes; 1.5e-6 above it stays.
        {"NearLevelsMerge", metric_section({0, 1, 2, 3}, {1, 0, 5e-7, 1}), 0, {0, 1}},
        {"DistinctLevelsStay", metric_section({0, 1, 2, 3}, {1, 0, 1.5e-6, 1}), 0, {0, 1.5e-6, 1}},
        {"NoPoints", metric_section({}, {}), 100, {}},
        // Without a second point there is no ground at a break.
        {"OnePointIgnoresBreaks", [] {
             CrossSection s = metric_section({0}, {2});
             s.n_stations = {5};
             return s;
         }(), 0, {2}},
    };
}

class PropertyTableLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(PropertyTableLevels, AscendingAndDistinct) {
    EXPECT_EQ(levels(build_property_table(GetParam().section, GetParam().num_slices)), GetParam().levels);
}

INSTANTIATE_TEST_SUITE_P(All, PropertyTableLevels, testing::ValuesIn(level_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(PropertyTable, RowsAreSectionPropertiesAtTheLevels) {
    const PropertyTable table = build_property_table(rectangle(0, 0, low_walls), 6);
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table[0], PropertyRow{.wsel = 0});
    EXPECT_EQ(table[2], section_properties_at(rectangle(0, 0, low_walls), 2, nullptr, nullptr));
}

TEST(PropertyTable, ObstructionsOfTheSectionApply) {
    CrossSection s = rectangle(0, 0, low_walls);
    s.blocked_obstructions = std::vector<BlockedObstruction>{{{2, 4}, {3, 3}}};
    const PropertyTable table = build_property_table(s, 6);
    EXPECT_EQ(table[2], section_properties_at(s, 2, nullptr, &*s.blocked_obstructions));
    expect_close(table[2].area, 16.0 / 3);
}

// A surveyed section of `points` points 2,000 m above the datum: a channel between
// banks, floodplains that ripple, one part as flat as a lake bed, and `zones` roughness
// zones across it.
CrossSection surveyed(int points, int zones) {
    CrossSection s;
    s.unit_system = UnitSystem::Metric;
    std::vector<bool> overbank;
    for (int i = 0; i < points; ++i) {
        const double x = 400.0 * i / (points - 1);
        const double from_centre = std::abs(x - 200.0);
        double bed = from_centre < 15.0 ? 0.01 * from_centre * from_centre : 2.25 + 0.3 * std::sin(0.7 * x);
        if (x > 300.0 && x < 350.0) bed = 2.0;
        s.x.push_back(x);
        s.y.push_back(2000.0 + bed);
        overbank.push_back(from_centre >= 15.0);
    }
    s.is_overbank = overbank;
    for (int k = 0; k < zones; ++k) {
        s.n_stations.push_back(400.0 * k / zones);
        s.n_values.push_back(0.03 + 0.02 * k / zones);
    }
    return s;
}

// Walls 5 m high, 2,000 m above the datum, around a bed that steps a vertical metre up
// or down every 5 m: 2 `steps` + 3 pieces, the walls and the steps of no width
// (walls(1) is a bed 10 m wide with one step at 5 m).
CrossSection walls(int steps) {
    std::vector<double> x = {0, 0};
    std::vector<double> y = {2005, 2000};
    for (int k = 1; k <= steps; ++k) {
        x.insert(x.end(), {5.0 * k, 5.0 * k});
        y.insert(y.end(), {2000.0 + (k - 1) % 2, 2000.0 + k % 2});
    }
    x.insert(x.end(), {5.0 * (steps + 1), 5.0 * (steps + 1)});
    y.insert(y.end(), {y.back(), 2005});
    return metric_section(x, y);
}

// `s` with each `every`-th point given twice, overbank flag and all: pieces of no
// width and no length.
CrossSection with_repeated_points(CrossSection s, std::size_t every) {
    CrossSection out = s;
    out.x.clear();
    out.y.clear();
    std::vector<bool> overbank;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
        const std::size_t times = i % every == 0 ? 2 : 1;
        for (std::size_t t = 0; t < times; ++t) {
            out.x.push_back(s.x[i]);
            out.y.push_back(s.y[i]);
            overbank.push_back((*s.is_overbank)[i]);
        }
    }
    out.is_overbank = overbank;
    return out;
}

// Sections of more than 24 pieces are swept once over the levels; the rows are those
// the section gives level by level to round-off (the sums run in another order): within
// 1e-12 of each column's own scale, on a tall section with obstructions, many zones,
// breaks out of order, vertical walls, repeated points and a roughness list that ends
// short of a zone no water reaches (answered level by level).
TEST(PropertyTable, SweptRowsAreTheRowsLevelByLevel) {
    std::vector<std::pair<std::string, CrossSection>> cases = {
        {"Surveyed", surveyed(2000, 3)},
        {"ManyZones", surveyed(1500, 400)},
        {"Obstructed", [] {
             CrossSection s = surveyed(800, 5);
             s.blocked_obstructions = std::vector<BlockedObstruction>{{{100, 120, 140}, {2001, 2003, 2001}},
                                                                      {{195, 205}, {2000.5, 2000.5}}};
             return s;
         }()},
        {"BreaksOutOfOrder", [] {
             CrossSection s = surveyed(600, 0);
             s.n_stations = {0, 250, 100, 300};
             s.n_values = {0.03, 0.05, 0.04, 0.06};
             return s;
         }()},
        {"VerticalWalls", walls(13)},
        {"RepeatedPoints", with_repeated_points(surveyed(300, 4), 7)},
        {"RoughnessListEndsShortOfADryZone", [] {
             CrossSection s = surveyed(300, 0);
             s.n_stations = {0, 200, 500};
             s.n_values = {0.03, 0.04};
             return s;
         }()},
    };
    for (const auto& [name, section] : cases) {
        const PropertyTable table = build_property_table(section, 100);
        ASSERT_GT(table.size(), 100u) << name;
        const PropertyRow& top = table.back();
        for (const PropertyRow& row : table) {
            const PropertyRow one = section_properties_at(section, row.wsel, nullptr,
                                                          section.blocked_obstructions ? &*section.blocked_obstructions
                                                                                       : nullptr);
            EXPECT_EQ(row.wsel, one.wsel);
            for (double PropertyRow::*column :
                 {&PropertyRow::area, &PropertyRow::wetted_perimeter, &PropertyRow::top_width,
                  &PropertyRow::conveyance, &PropertyRow::channel_area, &PropertyRow::effective_area,
                  &PropertyRow::effective_channel_area}) {
                EXPECT_NEAR(row.*column, one.*column, 1e-12 * std::abs(top.*column)) << name << " at " << row.wsel;
                // Shallow rows keep their own relative precision too.
                EXPECT_NEAR(row.*column, one.*column, 1e-11 * std::abs(one.*column)) << name << " at " << row.wsel;
            }
        }
    }
}

// A station that is not a number spoils the measures of its pieces from the level at
// which they get wet, as level by level. 26 pieces 1 m wide with drops of 1, 2, 4 or
// 8 m and levels every metre: every area is a sum of a few halves, exact in any order.
// The station not a number stands on a crest at 8 between two points at 4.
TEST(PropertyTable, SweptRowsKeepAStationThatIsNotANumber) {
    std::vector<double> y = {8};
    for (int k = 0; k < 3; ++k) y.insert(y.end(), {0, 1, 3, 2, 6, 4, 8, 4});
    y.insert(y.end(), {8, 9});
    std::vector<double> x;
    for (std::size_t i = 0; i < y.size(); ++i) x.push_back(static_cast<double>(i));
    x[15] = std::nan("");
    CrossSection s = metric_section(x, y);
    const PropertyTable table = build_property_table(s, 10);
    ASSERT_EQ(levels(table), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    for (const PropertyRow& row : table) {
        const PropertyRow one = section_properties_at(s, row.wsel, nullptr, nullptr);
        EXPECT_EQ(std::isnan(row.area), std::isnan(one.area)) << row.wsel;
        if (!std::isnan(one.area)) {
            EXPECT_DOUBLE_EQ(row.area, one.area) << row.wsel;
        }
    }
}

TEST(PropertyTable, UsSectionBuildsFromItsWorkingCopy) {
    CrossSection us = trapezoid_with_breaks();
    us.unit_system = UnitSystem::USCustomary;
    const PropertyTable table = build_property_table(us, 5);
    EXPECT_EQ(table, build_property_table(section_to_si(us), 5));
    // 2 ft of bank is 0.6096 m.
    EXPECT_EQ(table.back().wsel, 2 * 0.3048);
}

TEST(PropertyTable, ListBuildsEachInOrder) {
    const std::vector<PropertyTable> tables =
        build_property_tables({rectangle(0, 0, low_walls), trapezoid_with_breaks(), metric_section({}, {})}, 3);
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(tables[0], build_property_table(rectangle(0, 0, low_walls), 3));
    EXPECT_EQ(tables[1], build_property_table(trapezoid_with_breaks(), 3));
    EXPECT_TRUE(tables[2].empty());
}

TEST(PropertyTable, LevelThatIsNotANumberEndsTheCall) {
    EXPECT_THROW(build_property_table(metric_section({0, 1, 2}, {1, std::nan(""), 1}), 10), BrokenInvariant);
}

// The message with which building the table of `s` ends; empty when it returns.
std::string broken_message(const CrossSection& s) {
    return test_support::broken_message([&] { build_property_table(s, 10); });
}

// The ground at a break right of the last point needs the elevation of the last
// point, which a short `y` does not have; a short `y` alone fails in the rows.
TEST(PropertyTable, ShortElevationsEndTheCallWithTheIndex) {
    CrossSection s = metric_section({0, 10, 20}, {2, 0});
    s.n_stations = {25};
    s.n_values = {0.03};
    EXPECT_EQ(broken_message(s), "index out of bounds: the len is 2 but the index is 2");
    s.n_stations.clear();
    EXPECT_THROW(build_property_table(s, 10), BrokenInvariant);
}

// A section of more than 24 pieces whose ground or roughness list ends short is tabled
// level by level, and ends the call as the section does at its highest level. The zone
// without roughness is a terrace at 2,002 m from station 410, right of the survey: its
// flat pieces are covered whole as soon as they are wet, never clipped, so that only
// the check of the roughness list before any sweep finds the value missing.
TEST(PropertyTable, LongSectionsWithShortListsFailAsLevelByLevel) {
    std::vector<std::pair<std::string, CrossSection>> cases = {
        {"ShortElevations", [] {
             CrossSection s = surveyed(40, 2);
             s.y.pop_back();
             return s;
         }()},
        {"ShortRoughness", [] {
             CrossSection s = surveyed(40, 0);
             s.x.insert(s.x.end(), {410, 420, 430});
             s.y.insert(s.y.end(), {2002, 2002, 2002});
             s.is_overbank->insert(s.is_overbank->end(), {true, true, true});
             s.n_stations = {0, 200, 410};
             s.n_values = {0.03, 0.04};
             return s;
         }()},
    };
    for (const auto& [name, section] : cases) {
        const double top = *std::max_element(section.y.begin(), section.y.end());
        const std::string message =
            test_support::broken_message([&] { section_properties_at(section, top, nullptr, nullptr); });
        EXPECT_NE(message, "") << name;
        EXPECT_EQ(broken_message(section), message) << name;
    }
}

// Inside the ground line the break's segment reads y[i] first; a segment narrower
// than 1e-9 needs y[i] alone, so a missing y[i + 1] does not end the call there.
TEST(PropertyTable, GroundAtABreakReadsOnlyTheElevationsItNeeds) {
    CrossSection s = metric_section({0, 10, 20, 30}, {2});
    s.n_stations = {25};
    s.n_values = {0.03};
    EXPECT_EQ(broken_message(s), "index out of bounds: the len is 1 but the index is 2");
    // Segment 1 is 1e-10 wide: the break at its middle takes y[1] = 0; every level
    // is 0, so the rows stay at the zero row and read no further point.
    s = metric_section({0, 5, 5 + 1e-10, 10}, {0, 0});
    s.n_stations = {5 + 5e-11};
    s.n_values = {0.03};
    EXPECT_EQ(build_property_table(s, 10), PropertyTable{PropertyRow{.wsel = 0}});
}

struct LookupCase {
    std::string name;
    double z;
    Row expected;
};

// Rectangle table with levels 0..5; its rows at 2 and 3 and 5 for reference.
const double k2 = manning(20, 14, 0.035);
const double k3 = manning(30, 16, 0.035);
const double k5 = manning(50, 20, 0.035);
// Between the zero row at 0 and the row at 1: one twentieth of the row at 1.
const double k1 = manning(10, 12, 0.035);

const LookupCase lookup_cases[] = {
    {"AtLevel", 2, {2, 20, 14, 10, k2, 20, 20, 20}},
    {"BetweenLevels", 2.5, {2.5, 25, 15, 10, (k2 + k3) / 2, 25, 25, 25}},
    // Floor: never less than 5 cm above the first level. The flat bed is 10 m wide
    // there, as the area 0.5 m² says, though its dry first row has no width.
    {"AtBedRaisedToFloor", 0, {0.05, 0.5, 0.6, 10, k1 * 0.05, 0.5, 0.5, 0.5}},
    {"BelowBedRaisedToFloor", -3, {0.05, 0.5, 0.6, 10, k1 * 0.05, 0.5, 0.5, 0.5}},
    {"NotANumberRaisedToFloor", std::nan(""), {0.05, 0.5, 0.6, 10, k1 * 0.05, 0.5, 0.5, 0.5}},
    // Above the top: vertical walls, 50 + 10 × 2 m², perimeter 20 + 2 × 2 m.
    {"AboveTop", 7, {7, 70, 24, 10, k5, 70, 70, 70}},
    {"AtTop", 5, {5, 50, 20, 10, k5, 50, 50, 50}},
};

class Lookup : public testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, RectangleTable) {
    expect_row(lookup_properties(build_property_table(rectangle(0, 0, low_walls), 6), GetParam().z), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, Lookup, testing::ValuesIn(lookup_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lookup, EmptyTableGivesZeroRowOfThatElevation) {
    EXPECT_EQ(lookup_properties({}, -2.5), PropertyRow{.wsel = -2.5});
}

TEST(Lookup, FlatSectionHasNoArea) {
    const PropertyTable table = build_property_table(metric_section({0, 10}, {3, 3}), 100);
    EXPECT_EQ(lookup_properties(table, 8).area, 0);
    EXPECT_EQ(lookup_properties(table, 8).wsel, 8);
}

// Rows closer than 1e-9 are one level: the lower row answers with its own wsel.
TEST(Lookup, DegenerateBracketReturnsLowerRow) {
    const PropertyTable table{{0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1},
                              {1 + 5e-10, 9, 9, 9, 9, 9, 9, 9}, {2, 2, 2, 2, 2, 2, 2, 2}};
    EXPECT_EQ(lookup_properties(table, 1 + 2e-10), table[1]);
}

class PropertiesWithIneffectiveAreas : public testing::Test {
protected:
    CrossSection section = rectangle(0, 0, low_walls);
    PropertyTable table = build_property_table(rectangle(0, 0, low_walls), 6);
};

TEST_F(PropertiesWithIneffectiveAreas, WithoutBlocksLooksTheTableUp) {
    const IneffectiveFlowAreas empty;
    EXPECT_EQ(properties_with_ineffective_areas(table, section, 0, nullptr), lookup_properties(table, 0));
    EXPECT_EQ(properties_with_ineffective_areas(table, section, 0, &empty), lookup_properties(table, 0));
    section.blocked_obstructions = std::vector<BlockedObstruction>{{{4, 2}, {3, 3}}, {{2}, {3}}};
    EXPECT_EQ(properties_with_ineffective_areas(table, section, 0, nullptr), lookup_properties(table, 0));
}

// Directly computed: no floor, so the first level gives the zero row.
TEST_F(PropertiesWithIneffectiveAreas, ValidObstructionComputesDirectly) {
    section.blocked_obstructions = std::vector<BlockedObstruction>{{{2, 4}, {3, 3}}};
    table = build_property_table(section, 6);
    EXPECT_EQ(properties_with_ineffective_areas(table, section, 0, nullptr), PropertyRow{.wsel = 0});
    expect_close(properties_with_ineffective_areas(table, section, 2, nullptr).area, 16.0 / 3);
}

TEST_F(PropertiesWithIneffectiveAreas, BlocksComputeDirectly) {
    const IneffectiveFlowAreas blocks{{{6, 3}}, {}};
    // Left of 6 lie the wall at 0 and the whole floor (mid-station 5): only the
    // right wall, without area, is effective, so nothing conveys.
    const PropertyRow row = properties_with_ineffective_areas(table, section, 2, &blocks);
    expect_row(row, {2, 20, 14, 10, 0, 20, 0, 0});
    EXPECT_EQ(row, section_properties_at(section, 2, &blocks, nullptr));
}

TEST_F(PropertiesWithIneffectiveAreas, UsSectionIsConverted) {
    CrossSection us = rectangle(0, 0, low_walls);
    us.unit_system = UnitSystem::USCustomary;
    const IneffectiveFlowAreas blocks{{{6 * 0.3048, 3 * 0.3048}}, {}};
    EXPECT_EQ(properties_with_ineffective_areas(table, us, 0.6, &blocks),
              section_properties_at(section_to_si(us), 0.6, &blocks, nullptr));
}

}  // namespace
}  // namespace velmora::geometry
