// What a steady run fixes before its sweeps: the run settings, the prepared reach
// and the two boundary values; and what the sweeps hand back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/unit_system.hpp"
#include "solvers/reach/node_list.hpp"
#include "solvers/reach/scheme_settings.hpp"
#include "solvers/steady/steady_result.hpp"

namespace velmora::steady {

// The meaning of `SteadyInputs::regime`. Codes 3 to 255 are no member: they run no
// sweep and end in the mixed choice over two all-zero profiles, without an error.
// A ProfileRegime holds any code of the input, the ones without a member included.
enum class ProfileRegime : std::uint8_t { Subcritical = 0, Supercritical = 1, Mixed = 2 };

constexpr ProfileRegime profile_regime(std::uint8_t code) { return static_cast<ProfileRegime>(code); }
constexpr std::uint8_t regime_code(ProfileRegime regime) { return static_cast<std::uint8_t>(regime); }

constexpr bool runs_subcritical_sweep(ProfileRegime regime) {
    return regime == ProfileRegime::Subcritical || regime == ProfileRegime::Mixed;
}
constexpr bool runs_supercritical_sweep(ProfileRegime regime) {
    return regime == ProfileRegime::Supercritical || regime == ProfileRegime::Mixed;
}

// Settings of one run, fixed for the whole call.
struct RunSettings {
    geometry::UnitSystem units = geometry::UnitSystem::Metric;  // of the first input section
    double q_si = 0.0;    // m³/s
    double q_run = 0.0;   // `flow_rate` unconverted: rating boundaries and culverts use it
    reach::SchemeSettings scheme;
    std::optional<double> max_spacing;  // m; none (also for a value not above 0) inserts nothing
    ProfileRegime regime = ProfileRegime::Subcritical;
};

// One node of the steady reach with what the run works out for it before the sweeps.
struct SteadyNode {
    reach::ReachNode node;
    double critical_depth = 0.0;  // m above the table's lowest row
    double critical_wsel = 0.0;   // bed + critical depth, m
    // The bridge whose upstream face is this node (the last such bridge), lying
    // between this node and the next.
    std::optional<std::size_t> bridge;
    bool operator==(const SteadyNode&) const = default;
};

// The reach as the sweeps see it; nothing here changes once the sweeps start.
struct SteadyReach {
    std::vector<SteadyNode> nodes;           // node 0 upstream
    std::vector<std::size_t> section_nodes;  // per station-sorted input section: its node
    // Per bridge (position in the `bridge_*` lists): the node at its upstream face.
    std::vector<std::optional<std::size_t>> bridge_face_nodes;
};

// The station of every node, in node order.
inline std::vector<double> node_stations(const SteadyReach& reach) {
    std::vector<double> stations;
    stations.reserve(reach.nodes.size());
    for (const SteadyNode& n : reach.nodes) stations.push_back(n.node.station);
    return stations;
}

// The start values of the two sweeps before clamping against the critical elevation, m.
struct BoundaryValues {
    double downstream = 0.0;  // the subcritical sweep starts here at the last node
    double upstream = 0.0;    // the supercritical sweep starts here at node 0
};

// Everything the sweeps read besides the input record.
struct SteadyWorkingState {
    RunSettings run;
    SteadyReach reach;
    BoundaryValues boundaries;
};

// What the sweeps hand back: one elevation per node per sweep (0 where a sweep did
// not run), and the culvert lists, each present exactly when the input gives
// `culvert_stations`; only subcritical culvert steps write them.
struct SweepProfiles {
    std::vector<double> subcritical_wsel;
    std::vector<double> supercritical_wsel;
    CulvertResultLists culverts;
};

}  // namespace velmora::steady
