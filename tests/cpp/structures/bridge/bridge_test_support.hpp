// Rectangular openings for the bridge tests: tables and contexts whose numbers can
// be worked out by hand.
#pragma once

#include <cstdint>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"
#include "structures/bridge/bridge_context.hpp"
#include "structures/bridge/solve_bridge.hpp"
#include "structures/bridge/supercritical.hpp"
#include "test_support.hpp"
#include "utils/units.hpp"

namespace velmora::bridge::testing {

// The table of a rectangle `width` wide on a bed at `bed` with walls 10 high and one
// roughness n, levels every 1 cm to the top of the walls (1001 slices): between rows
// the area interpolates exactly (w d at depth d) and the conveyance within 1e-6 of
// Manning's.
inline geometry::PropertyTable rectangle_table(double width, double bed, double n = 0.03) {
    return geometry::build_property_table(test_support::rectangle(0.0, bed, {.width = width, .n = n}), 1001);
}

// The 10 m rectangle on a bed at 0 that most tests use for both faces.
inline const geometry::PropertyTable& ten_metres() {
    static const geometry::PropertyTable table = rectangle_table(10.0, 0.0);
    return table;
}

// Velocity head of Q through the 10 m rectangle z deep (no piers, no abutments).
inline double head_at(double q, double z) { return q * q / (two_g * (10.0 * z * 10.0 * z)); }

// The plain metric bridge of most tests: no deck and no interior unless given, so the
// opening spans stations 0 to 10 m, and the chords, inverts and piers as given.
struct PlainBridge {
    double low_chord = 5.0;
    double high_chord = 6.0;
    double pier_width = 0.0;
    std::int32_t num_piers = 0;
    std::int32_t pier_shape = 0;
    double weir_coeff = 1.44;
    double orifice_coeff = 0.8;
    double z_down = 0.0;
    double z_up = 0.0;
    double bridge_length = 10.0;  // m
    const BridgeInterior* interior = nullptr;  // borrowed
    BridgeParams params;

    BridgeOptions options(const DeckProfile* deck) const {
        return {.low_chord = low_chord, .high_chord = high_chord, .pier_width = pier_width, .num_piers = num_piers,
                .pier_shape = pier_shape, .weir_coeff = weir_coeff, .orifice_coeff = orifice_coeff,
                .z_down = z_down, .z_up = z_up, .units = geometry::UnitSystem::Metric,
                .bridge_length = bridge_length, .deck = deck, .interior = interior};
    }

    BridgeContext context(const DeckProfile* deck = nullptr) const {
        return build_bridge_context(options(deck), params);
    }

    BridgeSolveResult solve(double q, double tw, const geometry::PropertyTable& up = ten_metres(),
                            const DeckProfile* deck = nullptr) const {
        return solve_bridge(q, tw, options(deck), params, up, ten_metres());
    }

    // The downstream elevation for a known upstream one, both faces the 10 m rectangle.
    double tailwater(double q, double ws_up) const {
        return bridge_supercritical(q, ws_up, options(nullptr), params, ten_metres(), ten_metres());
    }
};

}  // namespace velmora::bridge::testing
