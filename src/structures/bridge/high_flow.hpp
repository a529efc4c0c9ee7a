// Flow that reaches the deck: pressure flow under it, weir flow over it, or an
// energy balance when the weir is drowned or the bridge asks for one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "geometry/processor/property_table.hpp"
#include "structures/bridge/bisection.hpp"
#include "structures/bridge/bridge_context.hpp"
#include "structures/bridge/energy_method.hpp"

namespace velmora::bridge {

// Factor on free weir flow at a submergence of `percent` (tailwater head over energy
// head over the deck, in per cent): 1 at 0 or below, and the table's last, at 98 per
// cent, from there on.
double weir_submergence_factor(double percent);

// Energy elevation (m) of discharge q approaching the bridge at upstream elevation z:
// the velocity head over the whole upstream face section, not the net opening, so
// that the head on the deck and the orifice rises with the water and not with the
// discharge alone (on the net opening's small area a larger discharge could pass the
// deck at a lower level).
double upstream_energy_elevation(double q, double z, const BridgeContext& ctx,
                                 const geometry::PropertyTable& upstream_table);

// Tailwater head over the deck top divided by the energy head over it, held to 0..1.5.
double submergence_ratio(double ws_down, double energy, double deck_top);

// Discharge (m³/s) under the deck at upstream elevation z: orifice flow with the
// outlet drowned, sluice-gate flow with it free. q gives the approach velocity head,
// a_o is the orifice area.
double pressure_flow(double z, double ws_down, double q, const BridgeContext& ctx,
                     const geometry::PropertyTable& upstream_table, double a_o);

// The relation of pressure_flow read on at any upstream elevation z, below the lowest
// low chord as well, where no pressure flow runs: it says how far the water stands
// from needing the deck to pass a discharge.
double pressure_relation(double z, double ws_down, double q, const BridgeContext& ctx,
                         const geometry::PropertyTable& upstream_table, double a_o);

// pressure_flow at the first level it counts above the lowest low chord: the value
// to which sluice flow jumps as the water passes the chord.
double pressure_flow_above_chord(double ws_down, double q, const BridgeContext& ctx,
                                 const geometry::PropertyTable& upstream_table, double a_o);

// Discharge (m³/s) over the deck of weir length l (m) at upstream elevation z.
double weir_flow(double z, double ws_down, double q, const BridgeContext& ctx,
                 const geometry::PropertyTable& upstream_table, double l);

// Discharge (m³/s) over the deck at upstream elevation z, over the length of deck
// that the energy line of q overtops (the upstream top width at the deck top, at
// least 1 m, where no deck segment is overtopped or there is no deck profile).
double deck_weir_flow(double z, double ws_down, double q, const BridgeContext& ctx,
                      const geometry::PropertyTable& upstream_table);

// Upstream elevation (m), searched from `lower` to 50 m above the deck top, at which
// the deck weir passes q_weir while the whole discharge q approaches; for a share of
// nothing, the level at which the weir starts to flow. The weir's flow rises with the
// elevation above the upstream face's critical level, the lowest `lower` that keeps
// the answer unique.
double deck_weir_wsel(double q_weir, double q, double ws_down, double lower, const BridgeContext& ctx,
                      const geometry::PropertyTable& upstream_table);

// The deck weir of one discharge q approaching over one tailwater.
struct DeckWeir {
    double q = 0.0;        // m³/s
    double ws_down = 0.0;  // m
    const BridgeContext& ctx;
    const geometry::PropertyTable& upstream_table;
};

// deck_weir_wsel for share after share of one search's discharge. Every search halves
// the same bracket, so searches for nearby shares stand at the same levels until their
// shares part: the weir's flow at the levels of the searches so far is kept by the
// halving it was asked at and read again where a search stands there again, to the
// bit.
class DeckWeirShares {
public:
    // The weir's searches start from `lower` (m), as deck_weir_wsel's.
    DeckWeirShares(const DeckWeir& weir, double lower);
    double wsel(double q_weir);

private:
    struct Kept {
        std::uint64_t level_bits = 0;
        double passed = 0.0;
        bool known = false;
    };
    DeckWeir weir_;
    double lower_;            // m
    double fallback_length_;  // the weir's length where no deck segment is overtopped, m
    std::array<Kept, bisection_evaluations> kept_{};
};

// Upstream elevation (m) at which pressure flow under the deck and weir flow over it
// pass q with the weir drowned just to its limit s_max: the tailwater then stands at
// hc + s_max (E - hc) for the upstream energy elevation E, and the orifice and the weir
// pass A_o C_o sqrt(2g (1 - s_max) (E - hc)) + L f(s_max) C (E - hc)^1.5 = q. The weir's
// level rises with the tailwater up to there, so this is the highest level the weir
// relation gives q within its range. Searched from the deck top (a level below it stands
// below the tailwater that drowns the weir). Not a number where a limit of 0 or less
// leaves the weir no range.
double weir_limit_level(double q, const BridgeContext& ctx, const geometry::PropertyTable& upstream_table,
                        double a_o);

// Upstream elevation (m) at which pressure flow alone passes q.
double pressure_flow_wsel(double q, double ws_down, const BridgeContext& ctx,
                          const geometry::PropertyTable& upstream_table, double a_o);

// Upstream elevation (m) at which pressure_relation passes q: below the lowest low
// chord where pressure flow at the chord would pass more than q.
double pressure_relation_wsel(double q, double ws_down, const BridgeContext& ctx,
                              const geometry::PropertyTable& upstream_table, double a_o);

// Upstream water-surface elevation (m) of high flow, never below ws_down; `limits`
// go to the energy balance wherever high flow takes it.
double bridge_high_flow(double q, const BridgeContext& ctx, double ws_down,
                        const geometry::PropertyTable& upstream_table,
                        const geometry::PropertyTable& downstream_table, const EnergyLimits& limits = {});

}  // namespace velmora::bridge
