// Profile by regime and the mixed-regime choice.
#include "solvers/steady/profile_choice.hpp"

#include <cmath>

#include "geometry/processor/blending.hpp"
#include "utils/broken_invariant.hpp"

namespace velmora::steady {
namespace {

// A tenth of the critical depth, capped: the depth that counts as water at a node.
constexpr double threshold_fraction = 0.1;
constexpr double threshold_cap = 0.02;  // m

}  // namespace

double mixed_depth_threshold(double critical_depth) {
    // std::fmax takes a NaN critical depth as 0.
    return std::fmin(threshold_fraction * std::fmax(critical_depth, 0.0), threshold_cap);
}

MixedPick mixed_pick(const MixedNode& n, bool& latched) {
    const double t = mixed_depth_threshold(n.critical_wsel - n.bed);
    const double d_sub = n.z_sub - n.bed;
    const double d_sup = n.z_sup - n.bed;
    if (d_sup < t) {
        latched = true;
        if (d_sub >= t) return {n.z_sub, MixedRule::ShallowSupercritical};
        // Otherwise on to rule c: rule b cannot hold with d_sub below t.
    }
    if (latched && d_sub >= t) return {n.z_sub, MixedRule::LatchedSubcritical};
    // Written out so that a force that is not a number takes the supercritical value.
    if (!(n.force_sub >= n.force_sup)) return {n.z_sup, MixedRule::GreaterSupercriticalForce};
    if (d_sub < t && t <= d_sup) return {n.z_sup, MixedRule::ShallowSubcritical};
    return {n.z_sub, MixedRule::Default};
}

std::vector<double> choose_profile(ProfileRegime regime, const SteadyReach& reach, const SweepProfiles& sweeps,
                                   double q_si) {
    if (regime == ProfileRegime::Subcritical) return sweeps.subcritical_wsel;
    if (regime == ProfileRegime::Supercritical) return sweeps.supercritical_wsel;
    std::vector<double> profile;
    profile.reserve(reach.nodes.size());
    bool latched = false;
    for (std::size_t j = 0; j < reach.nodes.size(); ++j) {
        const SteadyNode& node = reach.nodes[j];
        const geometry::PropertyTable& table = node.node.table;
        MixedNode n;
        n.z_sub = checked_at(sweeps.subcritical_wsel, j);
        n.z_sup = checked_at(sweeps.supercritical_wsel, j);
        n.bed = node.node.bed;
        n.critical_wsel = node.critical_wsel;
        n.force_sub = geometry::specific_force(table, n.z_sub, q_si);
        n.force_sup = geometry::specific_force(table, n.z_sup, q_si);
        profile.push_back(mixed_pick(n, latched).wsel);
    }
    return profile;
}

}  // namespace velmora::steady
