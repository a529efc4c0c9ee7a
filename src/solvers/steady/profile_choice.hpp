// The profile a steady run returns: by regime, or node by node the mixed-regime
// choice between the subcritical and the supercritical elevation.
#pragma once

#include <cstdint>
#include <vector>

#include "solvers/steady/working_state.hpp"

namespace velmora::steady {

// One node's values for the mixed choice, m and m³.
struct MixedNode {
    double z_sub = 0.0;
    double z_sup = 0.0;
    double bed = 0.0;
    double critical_wsel = 0.0;
    double force_sub = 0.0;  // specific force at z_sub
    double force_sup = 0.0;  // specific force at z_sup
};

enum class MixedRule : std::uint8_t {
    ShallowSupercritical,  // a: supercritical depth below the threshold, subcritical not
    LatchedSubcritical,    // b: once latched, a subcritical depth at the threshold keeps it
    GreaterSupercriticalForce,  // c: the subcritical force is not at least the supercritical
    ShallowSubcritical,    // d: subcritical depth below the threshold, supercritical not
    Default,               // e: the subcritical value
};

struct MixedPick {
    double wsel = 0.0;
    MixedRule rule = MixedRule::Default;
};

// Depth below which a profile counts as dry at a node: a tenth of the critical depth,
// at most 0.02 m; a negative critical depth or one that is not a number gives 0.
double mixed_depth_threshold(double critical_depth);

// The first rule that applies, in order a to e; rule a turns the latch on, and it
// stays on for every node downstream.
MixedPick mixed_pick(const MixedNode& node, bool& latched);

// One elevation per node: the subcritical or the supercritical profile for regimes 0
// and 1; the mixed choice from node 0 downwards for 2 and for the codes 3 to 255
// (whose profiles are all 0).
std::vector<double> choose_profile(ProfileRegime regime, const SteadyReach& reach, const SweepProfiles& sweeps,
                                   double q_si);

}  // namespace velmora::steady
