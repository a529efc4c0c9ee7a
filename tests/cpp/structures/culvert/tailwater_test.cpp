// The tailwater at which a culvert gives a wanted headwater.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "culvert_test_params.hpp"
#include "structures/culvert/tailwater.hpp"

namespace velmora::culvert {
namespace {

using testing_params::box_4x4;

TEST(CulvertTailwater, TargetBelowTheInvertHeadwaterGivesTheInvert) {
    CulvertSolveParams p = box_4x4();
    p.q = 64.0;
    const double at_invert = solve_culvert_at_tailwater(p, 100.0).wsel;
    const CulvertTailwater t = culvert_tailwater_for_headwater(p, at_invert - 0.01);
    EXPECT_EQ(t.tw_wsel, 100.0);
    EXPECT_EQ(t.result.wsel, at_invert);
}

TEST(CulvertTailwater, OutletControlTargetIsReached) {
    // Under outlet control the headwater rises with the tailwater: the tailwater found
    // gives the target within 1e-4, and one a little lower falls short.
    CulvertSolveParams p = box_4x4();
    p.q = 64.0;
    const double target = 106.0;
    const CulvertTailwater t = culvert_tailwater_for_headwater(p, target);
    EXPECT_GE(t.result.wsel, target - 1e-4);
    EXPECT_NEAR(t.result.wsel, target - 1e-4, 1e-9);
    EXPECT_EQ(t.result.wsel, solve_culvert_at_tailwater(p, t.tw_wsel).wsel);
    EXPECT_LT(solve_culvert_at_tailwater(p, t.tw_wsel - 1e-6).wsel, target - 1e-4);
    EXPECT_EQ(t.result.control_type, CulvertControlType::Outlet);
}

TEST(CulvertTailwater, InletControlTargetGivesPracticallyTheInvert) {
    // The inlet headwater does not depend on the tailwater: every midpoint reaches the
    // target, so hi halves towards the invert 50 times from max(100.1, T + rise); the
    // last steps are below the round-off of 100 ft and the invert itself comes back.
    CulvertSolveParams p = box_4x4();
    p.q = 64.0;
    const double target = solve_culvert_at_tailwater(p, 100.0).wsel;
    double hi = target + 4.0;
    for (int i = 0; i < 50; ++i) hi = (100.0 + hi) / 2.0;
    const CulvertTailwater t = culvert_tailwater_for_headwater(p, target);
    EXPECT_EQ(t.tw_wsel, hi);
    EXPECT_NEAR(t.tw_wsel, 100.0, 1e-13);
    EXPECT_EQ(t.result.wsel, solve_culvert_at_tailwater(p, hi).wsel);
}

struct ReachCase {
    const char* name;
    double rise;
    double z_up;
    double target;
    double tailwater;  // the initial top of the bracket, returned untouched
};

// No discharge and an approach velocity of 1 ft/s: the outlet headwater is the
// tailwater less 1.3 / 2g = 0.0202 ft, the inlet headwater the inlet invert. With
// the bracket only 0.01 ft above the target, no tailwater in it reaches the target.
const ReachCase out_of_reach_cases[] = {
    {"RiseZeroCountsAsLeastRise", 0.0, 100.5, 103.0, 103.0 + 0.01},
    {"RiseBelowLeastRise", 0.005, 100.5, 103.0, 103.0 + 0.01},
    {"RiseNotANumber", std::numeric_limits<double>::quiet_NaN(), 100.5, 103.0, 103.0 + 0.01},
    {"LeastBracketAboveInvert", 0.0, 99.0, 100.085, 100.0 + 0.1},
};

class TargetOutOfReach : public testing::TestWithParam<ReachCase> {};

TEST_P(TargetOutOfReach, ReturnsTheTopOfTheBracket) {
    const ReachCase& c = GetParam();
    CulvertSolveParams p = box_4x4();
    p.rise = c.rise;
    p.z_up = c.z_up;
    p.us_velocity = 1.0;
    const CulvertTailwater t = culvert_tailwater_for_headwater(p, c.target);
    EXPECT_EQ(t.tw_wsel, c.tailwater);
    EXPECT_LT(t.result.wsel, c.target - 1e-4);
    EXPECT_EQ(t.result.wsel, solve_culvert_at_tailwater(p, c.tailwater).wsel);
}

INSTANTIATE_TEST_SUITE_P(All, TargetOutOfReach, testing::ValuesIn(out_of_reach_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::culvert
