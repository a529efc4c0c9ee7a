// The mixed-regime choice: its depth threshold and its five rules in order, with the
// latch carried down the reach; and the profile by regime.
#include "solvers/steady/profile_choice.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "step_tables.hpp"

namespace velmora::steady {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(MixedDepthThreshold, TenthOfCriticalDepthCapped) {
    EXPECT_EQ(mixed_depth_threshold(0.5), 0.02);   // 0.05 capped
    EXPECT_EQ(mixed_depth_threshold(0.1), 0.1 * 0.1);
    EXPECT_EQ(mixed_depth_threshold(0.2), 0.02);   // 0.1 × 0.2 rounds just above the cap
    EXPECT_EQ(mixed_depth_threshold(-0.3), 0.0);   // bed above the critical elevation
    EXPECT_EQ(mixed_depth_threshold(nan), 0.0);
}

// Bed 0 and critical elevation 0.5 give the threshold 0.02 m. Depths 0.01 are dry,
// 1.0 wet. Forces are given directly.
struct RuleCase {
    const char* name;
    bool latched_before;
    double z_sub, z_sup, force_sub, force_sup;
    double wsel;
    MixedRule rule;
    bool latched_after;
};

const RuleCase rule_cases[] = {
    {"DrySupercriticalWetSubcritical", false, 1.0, 0.01, 1, 9, 1.0, MixedRule::ShallowSupercritical, true},
    {"BothDryGreaterSupercriticalForce", false, 0.01, 0.015, 1, 9, 0.015, MixedRule::GreaterSupercriticalForce, true},
    {"BothDryGreaterSubcriticalForce", false, 0.015, 0.01, 9, 1, 0.015, MixedRule::Default, true},
    {"LatchedKeepsSubcriticalAgainstForce", true, 1.0, 2.0, 1, 9, 1.0, MixedRule::LatchedSubcritical, true},
    {"LatchedButSubcriticalDry", true, 0.01, 2.0, 9, 1, 2.0, MixedRule::ShallowSubcritical, true},
    {"GreaterSupercriticalForce", false, 1.0, 0.5, 1, 9, 0.5, MixedRule::GreaterSupercriticalForce, false},
    {"NaNForceTakesSupercritical", false, 1.0, 0.5, nan, 1, 0.5, MixedRule::GreaterSupercriticalForce, false},
    {"DrySubcriticalWetSupercritical", false, 0.01, 0.5, 9, 1, 0.5, MixedRule::ShallowSubcritical, false},
    {"EqualForcesTieToSubcritical", false, 1.0, 0.5, 5, 5, 1.0, MixedRule::Default, false},
    {"AtTheThresholdIsWet", false, 0.02, 0.02, 5, 5, 0.02, MixedRule::Default, false},
};

class MixedRules : public testing::TestWithParam<RuleCase> {};

TEST_P(MixedRules, FirstRuleThatApplies) {
    const RuleCase& c = GetParam();
    bool latched = c.latched_before;
    const MixedPick pick = mixed_pick({c.z_sub, c.z_sup, 0.0, 0.5, c.force_sub, c.force_sup}, latched);
    EXPECT_EQ(pick.wsel, c.wsel);
    EXPECT_EQ(pick.rule, c.rule);
    EXPECT_EQ(latched, c.latched_after);
}

INSTANTIATE_TEST_SUITE_P(All, MixedRules, testing::ValuesIn(rule_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each node a rectangle 10 m wide, bed 0, rows every metre to 5 m: specific force is
// worked on paper.
SteadyReach three_nodes() {
    SteadyReach r;
    r.nodes.resize(3);
    for (SteadyNode& n : r.nodes) {
        n.node.table = testing_tables::rectangle_rows(10.0, 0.0, 5);
        n.critical_wsel = 0.5;
    }
    return r;
}

TEST(ChooseProfile, ByRegime) {
    const SteadyReach r = three_nodes();
    SweepProfiles s;
    s.subcritical_wsel = {3, 2, 1};
    s.supercritical_wsel = {0.3, 0.2, 0.1};
    EXPECT_EQ(choose_profile(ProfileRegime::Subcritical, r, s, 10.0), s.subcritical_wsel);
    EXPECT_EQ(choose_profile(ProfileRegime::Supercritical, r, s, 10.0), s.supercritical_wsel);
    // Codes above 2 run the mixed choice over profiles the sweeps left at 0.
    SweepProfiles zeros;
    zeros.subcritical_wsel = {0, 0, 0};
    zeros.supercritical_wsel = {0, 0, 0};
    EXPECT_EQ(choose_profile(profile_regime(3), r, zeros, 10.0), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(choose_profile(profile_regime(255), r, zeros, 10.0), (std::vector<double>{0, 0, 0}));
}

// Q = 10 m³/s in the 10 m rectangle: M(z) = 100 / (9.80665 × 10 z) + 5 z².
// Node 0: M(3) = 0.34 + 45 beats M(0.3) = 3.40 + 0.45, so the subcritical 3.
// Node 1: the supercritical 0.01 is dry, the latch turns on and the subcritical 2
// is taken. Node 2: latched, the subcritical 0.5 is taken although
// M(0.5) = 2.04 + 1.25 is less than M(0.2) = 5.10 + 0.2.
TEST(ChooseProfile, MixedLatchCarriesDownstream) {
    const SteadyReach r = three_nodes();
    SweepProfiles s;
    s.subcritical_wsel = {3, 2, 0.5};
    s.supercritical_wsel = {0.3, 0.01, 0.2};
    EXPECT_EQ(choose_profile(ProfileRegime::Mixed, r, s, 10.0), (std::vector<double>{3, 2, 0.5}));
    // Without the dry node upstream the last node follows its forces.
    s.supercritical_wsel = {0.3, 0.3, 0.2};
    EXPECT_EQ(choose_profile(ProfileRegime::Mixed, r, s, 10.0), (std::vector<double>{3, 2, 0.2}));
}

}  // namespace
}  // namespace velmora::steady
