// The water standing over a footprint on a face's ground, worked by hand.
#include "structures/bridge/ground_footprint.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velmora::bridge {
namespace {

struct WettingCase {
    const char* name;
    std::vector<double> ground_x, ground_y;
    double start, end;
    TopLine top;
    double level;
    double area, width, face_moment;  // by hand
};

// A bed at 0 from 0 to 10, a bank rising 1 in 1 from 10 to 20.
const std::vector<double> bank_x{0.0, 10.0, 20.0};
const std::vector<double> bank_y{0.0, 0.0, 10.0};

const WettingCase wetting_cases[] = {
    // Flat ground 2 wide under 1 of water: 2 × 1, and 1² / 2 × 2.
    {"OnTheBed", bank_x, bank_y, 2.0, 4.0, {}, 1.0, 2.0, 2.0, 1.0},
    // Over 9..11 at level 1: 1 wet on the bed, then the bank out of the water at 11:
    // 1 + 1/2, width 2, moment 1/2 + 1/6.
    {"OverTheToe", bank_x, bank_y, 9.0, 11.0, {}, 1.0, 1.5, 2.0, 0.5 + 1.0 / 6.0},
    // Footprint 14..18 on the bank at level 2: dry.
    {"DryBank", bank_x, bank_y, 14.0, 18.0, {}, 2.0, 0.0, 0.0, 0.0},
    // The same at level 6: wet from 14 to 16, a triangle 2 wide and 2 deep.
    {"HalfWetBank", bank_x, bank_y, 14.0, 18.0, {}, 6.0, 2.0, 2.0, 8.0 / 6.0},
    // A top at 3 over 10..20: the floor is 3 up to station 13, then the bank; at
    // level 5: 3 × 2 + the triangle 2 wide and 2 deep.
    {"TopOverTheBank", bank_x, bank_y, 10.0, 20.0, {{10.0}, {3.0}}, 5.0, 8.0, 5.0, 3.0 * 4.0 / 2.0 + 8.0 / 6.0},
    // Ends given the wrong way round are the same footprint.
    {"EndsSwapped", bank_x, bank_y, 18.0, 14.0, {}, 6.0, 2.0, 2.0, 8.0 / 6.0},
    // A wall up to 3 at station 5 inside the footprint 4..6, level 1: wet up to the wall.
    {"WallInside", {0.0, 5.0, 5.0, 10.0}, {0.0, 0.0, 3.0, 3.0}, 4.0, 6.0, {}, 1.0, 1.0, 1.0, 0.5},
    // A footprint starting at the foot of a wall stands on the bed beyond it.
    {"WallAtTheStart", {0.0, 0.0, 10.0}, {10.0, 0.0, 0.0}, 0.0, 2.0, {}, 2.0, 4.0, 2.0, 4.0},
    // And one ending at a wall on the far side.
    {"WallAtTheEnd", {0.0, 10.0, 10.0}, {0.0, 0.0, 10.0}, 8.0, 10.0, {}, 2.0, 4.0, 2.0, 4.0},
    // A level that is not a number stands on nothing.
    {"LevelNotANumber", bank_x, bank_y, 2.0, 4.0, {}, std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0},
};
class WaterOverFootprint : public ::testing::TestWithParam<WettingCase> {};
TEST_P(WaterOverFootprint, MatchesTheHandSum) {
    const WettingCase& c = GetParam();
    const std::optional<FloorProfile> floor = floor_profile(c.ground_x, c.ground_y, c.start, c.end, c.top);
    ASSERT_TRUE(floor.has_value());
    const Wetting w = wetting_at(*floor, c.level);
    EXPECT_NEAR(w.area, c.area, 1e-12);
    EXPECT_NEAR(w.width, c.width, 1e-12);
    EXPECT_NEAR(w.face_moment, c.face_moment, 1e-12);
}
INSTANTIATE_TEST_SUITE_P(All, WaterOverFootprint, ::testing::ValuesIn(wetting_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FloorProfile, NoFootprintWithoutFiniteEndsOrGround) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(floor_profile(bank_x, bank_y, nan, 4.0, {}).has_value());
    EXPECT_FALSE(floor_profile(bank_x, bank_y, 0.0, std::numeric_limits<double>::infinity(), {}).has_value());
    EXPECT_FALSE(floor_profile({}, {}, 0.0, 4.0, {}).has_value());
}

TEST(FloorProfile, GroundStationsThatAreNotNumbersAreLeftOut) {
    const std::vector<double> x{0.0, std::numeric_limits<double>::quiet_NaN(), 10.0};
    const std::vector<double> y{0.0, 5.0, 0.0};
    const std::optional<FloorProfile> floor = floor_profile(x, y, 2.0, 4.0, {});
    ASSERT_TRUE(floor.has_value());
    EXPECT_EQ(floor->stations, (std::vector<double>{2.0, 4.0}));
}

}  // namespace
}  // namespace velmora::bridge
