// A bridge prepared from its lists and the two nodes it lies between.
#include "solvers/bridge_interior/prepared_bridge.hpp"

#include "solvers/bridge_interior/interior_assembly.hpp"

namespace velmora::bridge_interior {

PreparedBridge prepare_bridge(const inputs::BridgeLists& lists, std::size_t i, const reach::ReachNode& up,
                              const reach::ReachNode& down, const reach::BridgeRun& run) {
    PreparedBridge p;
    // This is the node spacing in metres, and bridge_options passes it as the bridge length, not
    // params.length.
    p.reach_length = up.station - down.station;
    p.values = reach::bridge_values_at(lists, i, run.units);
    p.params = reach::bridge_params_at(lists, i, run.scheme);
    // An absent deck stays empty, and bridge_options then hands the hydraulics a null deck
    // pointer.
    p.deck = reach::bridge_deck_at(lists, i, run.units);
    // The length the bridge hydraulics fall back on is also the interior's.
    p.interior = assemble_bridge_reach(interior_inputs_at(lists, i, p.params.length), up, down, run.units,
                                       run.scheme.num_slices);
    return p;
}

bridge::BridgeOptions bridge_options(const PreparedBridge& b, geometry::UnitSystem units) {
    const reach::BridgeValues& v = b.values;
    // The inverts come from the assembled interior, so each is a face section's lowest point or
    // else the node's bed.
    return {.low_chord = v.low_chord, .high_chord = v.high_chord, .pier_width = v.pier_width,
            .num_piers = v.num_piers, .pier_shape = v.pier_shape, .weir_coeff = v.weir_coeff,
            .orifice_coeff = v.orifice_coeff, .z_down = b.interior.downstream_invert,
            .z_up = b.interior.upstream_invert, .units = units, .bridge_length = b.reach_length,
            .deck = b.deck ? &*b.deck : nullptr, .interior = &b.interior};
}

}  // namespace velmora::bridge_interior
