// The energy balance between the faces of a rectangular opening.
#include "structures/bridge/energy_method.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "bridge_test_support.hpp"
#include "utils/units.hpp"

namespace velmora::bridge {
namespace {

using testing::PlainBridge;
using testing::rectangle_table;
using testing::ten_metres;

// A deck at 0.6-0.9 m under an upstream bed at 1 m dams the 10 m channel; the water
// falls from the upstream face over it to the downstream face running critical, d_c =
// (Q² / (g 10²))^(1/3) over its bed at 0. From the upstream critical level 1 + d_c the
// balance, with either loss, has energy to spare over the downstream energy 1.5 d_c:
// the answer is that level. The WSPRO-type loss once read the upstream face's area at
// the chord, under its ground, and never closed (the top of its search, 20 m above).
class DammedChannel : public ::testing::TestWithParam<double> {};

TEST_P(DammedChannel, BalanceStandsAtTheUpstreamCriticalLevel) {
    const double q = GetParam();
    PlainBridge b;
    b.low_chord = 0.6;
    b.high_chord = 0.9;
    b.z_up = 1.0;
    const BridgeContext ctx = b.context();
    static const geometry::PropertyTable upstream = rectangle_table(10.0, 1.0);
    const double d_c = std::cbrt(q * q / (gravity * 100.0));
    const double critical = 1.0 + d_c;
    for (const bool wspro : {false, true}) {
        const double z = bridge_energy_wsel(q, d_c, ctx, {upstream, ten_metres()}, wspro, {.lowest = critical});
        EXPECT_NEAR(z, critical, 1e-9) << q << " " << wspro;
    }
}

INSTANTIATE_TEST_SUITE_P(All, DammedChannel, ::testing::Values(2.0, 14.0, 60.0));

}  // namespace
}  // namespace velmora::bridge
