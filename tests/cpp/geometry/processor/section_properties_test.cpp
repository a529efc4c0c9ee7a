// Area, perimeter, top width and conveyance of sections worked out by hand.
#include "geometry/processor/section_properties.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "sections.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::geometry {
namespace {

using namespace testing_sections;

CrossSection with_roughness(CrossSection s, std::vector<double> stations, std::vector<double> values) {
    s.n_stations = std::move(stations);
    s.n_values = std::move(values);
    return s;
}

CrossSection with_banks(CrossSection s, std::vector<bool> is_overbank) {
    s.is_overbank = std::move(is_overbank);
    return s;
}

// The rectangle with its floor raised to 3 m between stations 2 and 4 by an
// obstruction; the ground ramps up to it from (0, 0) and down from it to (10, 0).
const BlockedObstruction step_2_to_4{{2, 4}, {3, 3}};

// x [0, 0, 5, 10, 10]: the rectangle with a ground point mid-floor, so that
// pieces left and right of station 6 (and 4) can be told apart.
CrossSection split_rectangle() { return metric_section({0, 0, 5, 10, 10}, {5, 0, 0, 0, 5}); }

struct PropertyCase {
    std::string name;
    CrossSection section;
    double z;
    std::optional<IneffectiveFlowAreas> ineffective;
    std::optional<std::vector<BlockedObstruction>> obstructions;
    Row expected;
};

const double root20 = std::sqrt(20.0);
const double n_default = 0.035;

std::vector<PropertyCase> property_cases() {
    // Compound section: overbank pieces wet from 6 to 10 and 20 to 24 (4 m² and √20 m
    // each), a channel 10 m wide and 2 m deep; n 0.06, 0.03 and 0.08 by zone.
    const CrossSection compound = with_roughness(metric_section({0, 10, 20, 30}, {5, 0, 0, 5}),
                                                 {0, 10, 20}, {0.06, 0.03, 0.08});
    const double compound_p = 10 + 2 * root20;
    // Horton: n = (Σ n_i^1.5 P_i / P)^(2/3) over the whole wetted perimeter.
    const double horton_n = std::pow((std::pow(0.06, 1.5) * root20 + std::pow(0.03, 1.5) * 10 +
                                      std::pow(0.08, 1.5) * root20) /
                                         compound_p,
                                     2.0 / 3.0);
    // Obstruction at z = 2: wet triangles 0..4/3 (area 4/3, slope √(4 + 16/9)) and
    // 6..10 (area 4, slope √20), plus 2 m of each wall.
    const double step_p2 = 4 + std::sqrt(52.0 / 9.0) + root20;
    // At z = 4: 40 m² less the obstruction (3 + 6 + 9 m²); slopes √13 and √45, top 2.
    const double step_p4 = 10 + std::sqrt(13.0) + std::sqrt(45.0);
    const double trapezoid_p = 6 + 2 * std::sqrt(2.0);

    return {
        {"RectangleAtTwo", rectangle(0, 0, low_walls), 2, {}, {}, {2, 20, 14, 10, manning(20, 14, n_default), 20, 20, 20}},
        {"RectangleAtBed", rectangle(0, 0, low_walls), 0, {}, {}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"RectangleBelowBed", rectangle(0, 0, low_walls), -1, {}, {}, {-1, 0, 0, 0, 0, 0, 0, 0}},
        // Nothing is added beyond the ends of the ground line.
        {"RectangleAboveWalls", rectangle(0, 0, low_walls), 6, {}, {}, {6, 60, 20, 10, manning(60, 20, n_default), 60, 60, 60}},
        {"OnePoint", metric_section({0}, {0}), 2, {}, {}, {2, 0, 0, 0, 0, 0, 0, 0}},
        // Both sides clipped at stations 5 and 15.
        {"VShape", metric_section({0, 10, 20}, {10, 0, 10}), 5, {}, {},
         {5, 25, 2 * std::sqrt(50.0), 10, manning(25, 2 * std::sqrt(50.0), n_default), 25, 25, 25}},
        // Bed 6 m, side slopes 1:1; at 1 m depth area (6 + 8) / 2, top 8.
        {"Trapezoid", with_roughness(metric_section({0, 2, 8, 10}, {2, 0, 0, 2}), {0}, {0.025}), 1, {}, {},
         {1, 7, trapezoid_p, 8, manning(7, trapezoid_p, 0.025), 7, 7, 7}},
        {"CompoundWithBanks", with_banks(compound, {true, false, false, true}), 2, {}, {},
         {2, 28, compound_p, 18,
          manning(4, root20, 0.06) + manning(20, 10, 0.03) + manning(4, root20, 0.08), 20, 28, 20}},
        {"CompoundWithoutBanks", compound, 2, {}, {},
         {2, 28, compound_p, 18, manning(28, compound_p, horton_n), 28, 28, 28}},
        // Flags of another length than the points, or none false: no banks.
        {"BankFlagsShort", with_banks(compound, {true, false, false}), 2, {}, {},
         {2, 28, compound_p, 18, manning(28, compound_p, horton_n), 28, 28, 28}},
        {"BankFlagsAllOverbank", with_banks(compound, {true, true, true, true}), 2, {}, {},
         {2, 28, compound_p, 18, manning(28, compound_p, horton_n), 28, 28, 28}},
        // Roughness break at 10: the piece 9..11 (mid 10) takes 0.05, 8.98..11 (mid 9.99) 0.03.
        {"MidStationOnBreak", with_roughness(metric_section({9, 11}, {0, 0}), {0, 10}, {0.03, 0.05}), 1, {}, {},
         {1, 2, 2, 2, manning(2, 2, 0.05), 2, 2, 2}},
        {"MidStationLeftOfBreak", with_roughness(metric_section({8.98, 11}, {0, 0}), {0, 10}, {0.03, 0.05}), 1,
         {}, {}, {1, 2.02, 2.02, 2.02, manning(2.02, 2.02, 0.03), 2.02, 2.02, 2.02}},
        {"ObstructionRaisesFloor", rectangle(0, 0, low_walls), 2, {}, std::vector{step_2_to_4},
         {2, 16.0 / 3, step_p2, 16.0 / 3, manning(16.0 / 3, step_p2, n_default), 16.0 / 3, 16.0 / 3, 16.0 / 3}},
        {"ObstructionOverGroundPoints", metric_section({0, 0, 2, 4, 10, 10}, {5, 0, 0, 0, 0, 5}), 2, {},
         std::vector{step_2_to_4},
         {2, 16.0 / 3, step_p2, 16.0 / 3, manning(16.0 / 3, step_p2, n_default), 16.0 / 3, 16.0 / 3, 16.0 / 3}},
        {"ObstructionOverDoubledPoints",
         metric_section({0, 0, 2, 2, 4, 4, 10, 10}, {5, 0, 0, 0, 0, 0, 0, 5}), 2, {}, std::vector{step_2_to_4},
         {2, 16.0 / 3, step_p2, 16.0 / 3, manning(16.0 / 3, step_p2, n_default), 16.0 / 3, 16.0 / 3, 16.0 / 3}},
        {"ObstructionSubmerged", rectangle(0, 0, low_walls), 4, {}, std::vector{step_2_to_4},
         {4, 22, step_p4, 10, manning(22, step_p4, n_default), 22, 22, 22}},
        // Ignored: stations not ascending, elevations fewer than stations, below the ground.
        {"ObstructionDescending", rectangle(0, 0, low_walls), 2, {}, std::vector{BlockedObstruction{{4, 2}, {3, 3}}},
         {2, 20, 14, 10, manning(20, 14, n_default), 20, 20, 20}},
        {"ObstructionShortElevations", rectangle(0, 0, low_walls), 2, {}, std::vector{BlockedObstruction{{2, 3, 4}, {3, 3}}},
         {2, 20, 14, 10, manning(20, 14, n_default), 20, 20, 20}},
        {"ObstructionBelowGround", rectangle(0, 0, low_walls), 2, {}, std::vector{BlockedObstruction{{2, 4}, {-1, -1}}},
         {2, 20, 14, 10, manning(20, 14, n_default), 20, 20, 20}},
        // Left block (6, 3) below its elevation: the wall at 0 and the floor 0..5
        // (mid 2.5) are ineffective, the floor 5..10 (mid 7.5) and its wall are not.
        {"LeftBlockBelowElevation", split_rectangle(), 2, IneffectiveFlowAreas{{{6, 3}}, {}}, {},
         {2, 20, 14, 10, manning(10, 7, n_default), 20, 10, 10}},
        {"LeftBlockAtElevation", split_rectangle(), 3, IneffectiveFlowAreas{{{6, 3}}, {}}, {},
         {3, 30, 16, 10, manning(30, 16, n_default), 30, 30, 30}},
        {"RightBlockBelowElevation", split_rectangle(), 2, IneffectiveFlowAreas{{}, {{4, 3}}}, {},
         {2, 20, 14, 10, manning(10, 7, n_default), 20, 10, 10}},
        {"EmptyBlockLists", split_rectangle(), 2, IneffectiveFlowAreas{}, {},
         {2, 20, 14, 10, manning(20, 14, n_default), 20, 20, 20}},
    };
}

class SectionProperties : public testing::TestWithParam<PropertyCase> {};

TEST_P(SectionProperties, MatchHandComputation) {
    const PropertyCase& c = GetParam();
    const PropertyRow row = section_properties_at(c.section, c.z, c.ineffective ? &*c.ineffective : nullptr,
                                                  c.obstructions ? &*c.obstructions : nullptr);
    expect_row(row, c.expected);
}

INSTANTIATE_TEST_SUITE_P(All, SectionProperties, testing::ValuesIn(property_cases()),
                         [](const auto& info) { return info.param.name; });

// Lists left shorter than their partners end the call once a computation
// reaches the missing element, and only then.
struct ShortListCase {
    std::string name;
    CrossSection section;
    double z;
    std::string message;  // empty: the call completes
};

std::vector<ShortListCase> short_list_cases() {
    return {
        {"ElevationsShort", metric_section({0, 0, 10, 10}, {5, 0, 0}), 2,
         "index out of bounds: the len is 3 but the index is 3"},
        {"ElevationsNone", metric_section({0, 10}, {}), std::nan(""),
         "index out of bounds: the len is 0 but the index is 0"},
        {"RoughnessPastLastValue", with_roughness(metric_section({9, 11}, {0, 0}), {0, 10}, {0.03}), 1,
         "index out of bounds: the len is 1 but the index is 1"},
        {"RoughnessNone", with_roughness(metric_section({1, 3}, {0, 0}), {0}, {}), 1,
         "index out of bounds: the len is 0 but the index is 0"},
        {"RoughnessNoneLeftOfBreak", with_roughness(metric_section({-3, -1}, {0, 0}), {0}, {}), 1,
         "index out of bounds: the len is 0 but the index is 0"},
        // Pieces are summed in ground order: a roughness missing on the first
        // segment ends the call before the short ground list further right does.
        {"RoughnessBeforeShortElevations", with_roughness(metric_section({9, 11, 12, 13}, {0, 0, 0}), {0, 10}, {0.03}),
         1, "index out of bounds: the len is 1 but the index is 1"},
        {"ShortElevationsBeforeRoughness", with_roughness(metric_section({1, 3, 12, 13}, {0, 0}), {0, 10}, {0.03}),
         1, "index out of bounds: the len is 2 but the index is 2"},
        // Below the lowest ground the early zero row reads nothing further.
        {"ElevationsShortButDry", metric_section({0, 0, 10, 10}, {5, 0, 0}), 0, ""},
        // Only the wet piece left of the break asks for a roughness.
        {"RoughnessShortButDry", with_roughness(metric_section({9, 9.5, 10, 11}, {0, 0, 5, 5}), {0, 10}, {0.03}), 0.5,
         ""},
    };
}

class SectionPropertiesShortList : public testing::TestWithParam<ShortListCase> {};

TEST_P(SectionPropertiesShortList, EndsTheCallWithTheIndex) {
    const ShortListCase& c = GetParam();
    std::string message;
    try {
        section_properties_at(c.section, c.z, nullptr, nullptr);
    } catch (const BrokenInvariant& e) {
        message = e.message;
    }
    EXPECT_EQ(message, c.message);
}

INSTANTIATE_TEST_SUITE_P(All, SectionPropertiesShortList, testing::ValuesIn(short_list_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(SectionProperties, ShortRoughnessThrowsBrokenInvariant) {
    const CrossSection s = with_roughness(metric_section({9, 11}, {0, 0}), {0, 10}, {0.03});
    EXPECT_THROW(section_properties_at(s, 1, nullptr, nullptr), BrokenInvariant);
}

// A V: ground from (0, 10) down to (10, 0) and up to (20, 10), a right block at station
// 13 up to 8 m. The right piece is wet from 10 to 10 + z, its middle at 10 + z / 2:
// it crosses the block's station at z = 6, where that piece turns ineffective and the
// effective area falls from z² / 2 + z² / 2 to z² / 2. The left piece never reaches the
// station. A block at 4 m stands below the crossing: nothing turns there.
TEST(SectionLevels, BlockCrossingLevelsWhereAWetPieceTurns) {
    const CrossSection v = metric_section({0, 10, 20}, {10, 0, 10});
    const IneffectiveFlowAreas high{{}, {{13, 8}}};
    SectionLevels levels(v, nullptr);
    const std::vector<double> crossing = levels.block_crossing_levels(high);
    ASSERT_EQ(crossing.size(), 1u);
    EXPECT_DOUBLE_EQ(crossing[0], 6.0);
    EXPECT_NEAR(levels.at(6.0 - 1e-7, &high).effective_area, 36.0, 1e-5);
    EXPECT_NEAR(levels.at(6.0 + 1e-7, &high).effective_area, 18.0, 1e-5);
    EXPECT_TRUE(levels.block_crossing_levels(IneffectiveFlowAreas{{}, {{13, 4}}}).empty());
    // Mirrored: a left block at station 7 turns the left piece at the same level.
    EXPECT_EQ(levels.block_crossing_levels(IneffectiveFlowAreas{{{7, 8}}, {}}), std::vector<double>{6.0});
}

// The same V with a roughness break at station 13: the right piece's wet middle crosses
// it at z = 6, where the piece takes n = 0.06 in place of 0.03. Both pieces are wet
// over 6√2 there, so Horton's n over the section jumps from 0.03 to
// ((0.03^1.5 + 0.06^1.5) / 2)^(2/3) while the area stays 36 m². A break between equal
// values, and one the wet middles never reach, turn nothing.
TEST(SectionLevels, ZoneCrossingLevelsWhereAWetPieceTakesAnotherRoughness) {
    const CrossSection v = with_roughness(metric_section({0, 10, 20}, {10, 0, 10}), {0, 13}, {0.03, 0.06});
    SectionLevels levels(v, nullptr);
    EXPECT_EQ(levels.zone_crossing_levels(), std::vector<double>{6.0});
    const double horton_n = std::pow((std::pow(0.03, 1.5) + std::pow(0.06, 1.5)) / 2, 2.0 / 3);
    const double below = levels.at(6.0 - 1e-7, nullptr).conveyance;
    const double above = levels.at(6.0 + 1e-7, nullptr).conveyance;
    EXPECT_NEAR(above / below, 0.03 / horton_n, 1e-6);

    const CrossSection equal = with_roughness(v, {0, 13}, {0.03, 0.03});
    EXPECT_TRUE(SectionLevels(equal, nullptr).zone_crossing_levels().empty());
    const CrossSection far = with_roughness(v, {0, 17}, {0.03, 0.06});
    EXPECT_TRUE(SectionLevels(far, nullptr).zone_crossing_levels().empty());
}

// Halving over stations needs every one a number, in order; equal neighbours are in order.
TEST(NumbersInOrder, OnlyNumbersNotDescending) {
    const double nan = std::nan("");
    EXPECT_TRUE(numbers_in_order({}));
    EXPECT_TRUE(numbers_in_order({1, 2, 2, 5}));
    EXPECT_FALSE(numbers_in_order({2, 1}));
    EXPECT_FALSE(numbers_in_order({1, nan, 2}));
    EXPECT_FALSE(numbers_in_order({nan}));
}

}  // namespace
}  // namespace velmora::geometry
