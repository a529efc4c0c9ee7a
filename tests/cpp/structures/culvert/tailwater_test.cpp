// The tailwater at which a culvert gives a wanted headwater.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora::culvert
