// One culvert's or one bridge's values from entry i of the per-structure lists, with
// the defaults a list that is absent or too short leaves. The steady sweeps and the
// unsteady coupling build their structures here, so both read the lists alike.
//
// Defaults (plain numbers in the run's units; a 4.0 span is 4 ft in a US run):
//   culvert: shape 0, inlet 0, span 4.0, rise 4.0, n 0.013, length 100.0, entrance
//     loss 0.5, exit loss 1.0, bottom n = the barrel n, bottom-n depth 0, blocked
//     depth 0, no roadway crest, weir coefficient 0, weir length 0, barrels 1 (a count
//     below 2 is 1), active barrels 0, skew 0, no per-barrel spans or rises; inverts:
//     the beds of the two nodes the culvert lies between.
//   bridge: low and high chord 0, pier width 0, no piers, pier shape 0, weir
//     coefficient 2.6 (US run) or 1.44 (metric run), orifice coefficient 0.5, skew 0,
//     no pier stations, length 0.0, WSPRO coefficient 0.8, pressure-flow inlet
//     coefficient 0.0, maximum weir submergence 0.98, method codes 0, the run's
//     contraction and expansion coefficients, fallback orifice coefficient 0.8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/unit_system.hpp"
#include "inputs/steady_inputs.hpp"
#include "inputs/unsteady_inputs.hpp"
#include "solvers/reach/node_list.hpp"
#include "structures/bridge/bridge_interior.hpp"
#include "structures/bridge/bridge_params.hpp"
#include "structures/bridge/deck.hpp"
#include "structures/culvert/culvert_solve_params.hpp"

namespace velmora::steady {

// What a culvert's record takes from the run rather than from its lists.
struct CulvertSite {
    double q = 0.0;         // discharge, run units
    double bed_up = 0.0;    // bed of the node upstream of the culvert, run units
    double bed_down = 0.0;  // bed of the node downstream of it, run units
    geometry::UnitSystem units = geometry::UnitSystem::Metric;
};

// Every field but the tailwater and the two velocities, which each caller sets.
culvert::CulvertSolveParams culvert_params_at(const inputs::CulvertLists& lists, std::size_t i,
                                              const CulvertSite& site);

// The per-bridge numbers the bridge hydraulics take one by one, in the run's units.
struct BridgeValues {
    double low_chord = 0.0;
    double high_chord = 0.0;
    double pier_width = 0.0;
    std::int32_t num_piers = 0;
    std::int32_t pier_shape = 0;  // PierShape code
    double weir_coeff = 0.0;
    double orifice_coeff = 0.5;
    double skew_deg = 0.0;
    std::optional<std::vector<double>> pier_stations;
};

// The run-level settings a bridge takes.
struct BridgeRun {
    geometry::UnitSystem units = geometry::UnitSystem::Metric;
    std::uint64_t num_slices = 100;
    double coeff_contraction = 0.1;
    double coeff_expansion = 0.3;
};

BridgeValues bridge_values_at(const inputs::BridgeLists& lists, std::size_t i,
                              geometry::UnitSystem units);

bridge::BridgeParams bridge_params_at(const inputs::BridgeLists& lists, std::size_t i,
                                      const BridgeRun& run);

std::optional<bridge::DeckProfile> bridge_deck_at(const inputs::BridgeLists& lists, std::size_t i,
                                                  geometry::UnitSystem units);

// The blocks of a bridge's upstream (downstream) face, in the run's units, their
// stations relative to the opening; none when neither side has a block. Each of the
// four lists is the face's own entry when given and not empty, else the entry of
// the list shared by both faces.
std::optional<geometry::IneffectiveFlowAreas> bridge_ineffective_upstream(
    const inputs::BridgeLists& lists, std::size_t i);
std::optional<geometry::IneffectiveFlowAreas> bridge_ineffective_downstream(
    const inputs::BridgeLists& lists, std::size_t i);

// The interior of bridge i lying between node `face` (its upstream face) and the
// next node. A face node without a next node ends the call (broken invariant).
bridge::BridgeInterior assemble_bridge_reach(const inputs::BridgeLists& lists, std::size_t i,
                                             const reach::NodeList& nodes, std::size_t face, const BridgeRun& run);

}  // namespace velmora::steady
