// One culvert's or one bridge's values from entry i of the per-structure lists, with
// the defaults of the lists (inputs/structure_lists.hpp) where a list is absent or too
// short. The steady sweeps and the unsteady coupling build their structures here, so
// both read the lists alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "geometry/unit_system.hpp"
#include "inputs/structure_lists.hpp"
#include "solvers/reach/scheme_settings.hpp"
#include "structures/bridge/bridge_params.hpp"
#include "structures/bridge/deck.hpp"
#include "structures/culvert/culvert_solve_params.hpp"

namespace velmora::reach {

// What a culvert's record takes from the run rather than from its lists.
struct CulvertSite {
    double q = 0.0;         // discharge, run units
    double bed_up = 0.0;    // bed of the node upstream of the culvert, run units: the inlet invert's default
    double bed_down = 0.0;  // bed of the node downstream of it, run units: the outlet invert's default
    geometry::UnitSystem units = geometry::UnitSystem::Metric;
};

// Every field but the tailwater and the two velocities, which each caller sets. A
// barrel count below 2 is one barrel; the bottom zone's n defaults to the barrel's.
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
    double orifice_coeff = 0.0;
};

// What a bridge takes from its run rather than from its lists.
struct BridgeRun {
    geometry::UnitSystem units = geometry::UnitSystem::Metric;
    SchemeSettings scheme;
};

// A bridge without a weir coefficient takes the one of the run's unit system.
BridgeValues bridge_values_at(const inputs::BridgeLists& lists, std::size_t i, geometry::UnitSystem units);

// The run's loss coefficients for every bridge, the fallback orifice coefficient 0.8.
bridge::BridgeParams bridge_params_at(const inputs::BridgeLists& lists, std::size_t i,
                                      const SchemeSettings& scheme);

std::optional<bridge::DeckProfile> bridge_deck_at(const inputs::BridgeLists& lists, std::size_t i,
                                                  geometry::UnitSystem units);

}  // namespace velmora::reach
