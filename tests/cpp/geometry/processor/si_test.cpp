// The SI working copy and the unit conversions of ineffective areas and point lists.
#include "geometry/processor/si.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::geometry {
namespace {

// Builds a US customary section with every optional part present and lists of deliberately unequal
// length: three n values for two n stations, and three obstruction stations against two
// elevations. Each call returns a new value, so tests can compare a converted result against an
// untouched copy.
CrossSection us_section() {
    CrossSection s;
    s.station = 100;
    s.x = {0, 10};
    s.y = {5, 0};
    s.n_stations = {0, 4};
    s.n_values = {0.03, 0.05, 0.07};  // the surplus value passes through too
    s.unit_system = UnitSystem::USCustomary;
    s.is_overbank = std::vector<bool>{true, false};
    s.blocked_obstructions = std::vector<BlockedObstruction>{{{1, 2, 3}, {4, 5}}};
    // One left ineffective block at station 2, elevation 6, and an empty right side, so both the
    // filled and the empty block lists go through the conversion.
    s.ineffective_flow_areas = IneffectiveFlowAreas{{{2, 6}}, {}};
    return s;
}

// Lengths are multiplied by 0.3048, so station 100 becomes 30.48, and the unit system is set to
// Metric. Manning n values and overbank flags are not lengths and pass through unchanged. Exact
// equality holds because each expected value is built with the same single multiplication.
TEST(SectionToSi, UsSectionIsMultipliedByTheFoot) {
    const CrossSection si = section_to_si(us_section());
    EXPECT_EQ(si.unit_system, UnitSystem::Metric);
    EXPECT_EQ(si.station, 100 * 0.3048);
    EXPECT_EQ(si.x, (std::vector<double>{0, 10 * 0.3048}));
    EXPECT_EQ(si.y, (std::vector<double>{5 * 0.3048, 0}));
    EXPECT_EQ(si.n_stations, (std::vector<double>{0, 4 * 0.3048}));
    EXPECT_EQ(si.n_values, us_section().n_values);
    EXPECT_EQ(si.is_overbank, us_section().is_overbank);
    // Lists of unequal length are converted as they are.
    const std::vector<BlockedObstruction> obstructions{{{0.3048, 2 * 0.3048, 3 * 0.3048}, {4 * 0.3048, 5 * 0.3048}}};
    // Every obstruction value is scaled, including the station 1, which becomes 0.3048.
    EXPECT_EQ(si.blocked_obstructions, obstructions);
    EXPECT_EQ(si.ineffective_flow_areas, (IneffectiveFlowAreas{{{2 * 0.3048, 6 * 0.3048}}, {}}));
}

// Resetting the three optional members checks that an absent part comes back absent rather than as
// an empty value.
TEST(SectionToSi, AbsentPartsStayAbsent) {
    CrossSection s = us_section();
    s.is_overbank.reset();
    s.blocked_obstructions.reset();
    s.ineffective_flow_areas.reset();
    const CrossSection si = section_to_si(s);
    // On a std::optional, EXPECT_FALSE checks that no value is held.
    EXPECT_FALSE(si.is_overbank);
    EXPECT_FALSE(si.blocked_obstructions);
    EXPECT_FALSE(si.ineffective_flow_areas);
}

// A section that is already metric comes back unchanged, so a second conversion changes nothing.
TEST(SectionToSi, WorkingCopyConvertsToItself) {
    const CrossSection si = section_to_si(us_section());
    EXPECT_EQ(section_to_si(si), si);
}

// sections_to_si keeps the count and the order. The metric entry passes through unchanged, while
// the US entry matches a single-section conversion.
TEST(SectionToSi, ListConvertsEachInOrder) {
    CrossSection metric = us_section();
    metric.unit_system = UnitSystem::Metric;
    const std::vector<CrossSection> si = sections_to_si({us_section(), metric});
    ASSERT_EQ(si.size(), 2u);
    EXPECT_EQ(si[0], section_to_si(us_section()));
    EXPECT_EQ(si[1], metric);
}

// From metric to US customary, each value is multiplied by 3.280839895013123. 10 × 0.3048 × that
// factor may differ from 10 in the last bits, so EXPECT_DOUBLE_EQ (within a few ulps) is used for
// those values.
TEST(ConvertIneffectiveAreas, BetweenUnitSystems) {
    const IneffectiveFlowAreas metric{{{10 * 0.3048, 5 * 0.3048}}, {{0.3048, 2 * 0.3048}}};
    const IneffectiveFlowAreas feet = convert_ineffective_areas(metric, UnitSystem::Metric, UnitSystem::USCustomary);
    ASSERT_EQ(feet.left_blocks.size(), 1u);
    ASSERT_EQ(feet.right_blocks.size(), 1u);
    // Multiplied by 3.280839895013123, not divided by 0.3048: equal to round-off.
    EXPECT_DOUBLE_EQ(feet.left_blocks[0].station, 10);
    EXPECT_DOUBLE_EQ(feet.left_blocks[0].elevation, 5);
    // Exact equality with the product pins down that the conversion multiplies by the factor
    // rather than dividing by 0.3048.
    EXPECT_EQ(feet.right_blocks[0].station, 0.3048 * 3.280839895013123);
    // When the source and target systems are the same, the areas are returned unchanged.
    EXPECT_EQ(convert_ineffective_areas(metric, UnitSystem::USCustomary, UnitSystem::USCustomary), metric);
    EXPECT_EQ(convert_ineffective_areas(metric, UnitSystem::Metric, UnitSystem::Metric), metric);
    // The from-system argument is taken as given. Values already in metres, labelled USCustomary,
    // are multiplied by 0.3048 a second time, so 10 × 0.3048 becomes 10 × 0.3048 × 0.3048.
    EXPECT_EQ(convert_ineffective_areas(metric, UnitSystem::USCustomary, UnitSystem::Metric),
              (IneffectiveFlowAreas{{{10 * 0.3048 * 0.3048, 5 * 0.3048 * 0.3048}},
                                    {{0.3048 * 0.3048, 2 * 0.3048 * 0.3048}}}));
}

// One row of the parameterised test: four input lists and the expected result, where nullopt means
// no areas at all.
struct FromListsCase {
    std::string name;
    std::vector<double> left_stations, left_elevations, right_stations, right_elevations;
    std::optional<IneffectiveFlowAreas> expected;
};

// Stations and elevations pair by index and the shorter list sets the count, so three stations and
// two elevations give two blocks. In these rows the result is nullopt whenever neither side forms
// a pair. One pair on either side gives areas, with the other side left as an empty list.
const FromListsCase from_lists_cases[] = {
    {"LeftLongerStations", {1, 2, 3}, {7, 8}, {}, {}, IneffectiveFlowAreas{{{1, 7}, {2, 8}}, {}}},
    {"LeftWithoutElevations", {1, 2}, {}, {}, {}, std::nullopt},
    {"AllEmpty", {}, {}, {}, {}, std::nullopt},
    {"RightOnly", {}, {}, {4}, {9, 10}, IneffectiveFlowAreas{{}, {{4, 9}}}},
    {"BothSides", {1}, {7}, {4}, {9}, IneffectiveFlowAreas{{{1, 7}}, {{4, 9}}}},
};

class IneffectiveAreasFromLists : public testing::TestWithParam<FromListsCase> {};

// The whole optional is compared, so the rows check presence as well as the blocks.
TEST_P(IneffectiveAreasFromLists, PairsByIndex) {
    const FromListsCase& c = GetParam();
    EXPECT_EQ(ineffective_areas_from_lists(c.left_stations, c.left_elevations, c.right_stations,
                                           c.right_elevations),
              c.expected);
}

// The row's name becomes the test name, so each name must be unique and a valid gtest identifier.
INSTANTIATE_TEST_SUITE_P(All, IneffectiveAreasFromLists, testing::ValuesIn(from_lists_cases),
                         [](const auto& info) { return info.param.name; });

// Both members of each pair are multiplied and the sign is kept, so (3, -4) becomes (0.9144,
// -1.2192). An empty list stays empty.
TEST(ScalePoints, BothMembersOfEveryPair) {
    EXPECT_EQ(scale_points({{1, 2}, {3, -4}}, 0.3048),
              (std::vector<std::pair<double, double>>{{0.3048, 2 * 0.3048}, {3 * 0.3048, -4 * 0.3048}}));
    EXPECT_TRUE(scale_points({}, 0.3048).empty());
}

}  // namespace
}  // namespace velmora::geometry
