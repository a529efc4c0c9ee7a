// What one bridge's computations ask again and again: the same face at the same
// level (every search of a point reads the faces at levels an earlier search read),
// the faces' critical depths and the choke of a discharge already asked. Kept by the
// exact bits of what was asked, so that a kept answer is the computed one, bit for bit.
#pragma once

#include <cstdint>

#include "geometry/processor/property_table.hpp"
#include "structures/bridge/abutment.hpp"
#include "structures/bridge/low_flow.hpp"
#include "structures/bridge/opening_geometry.hpp"
#include "utils/bisection.hpp"
#include "utils/exact_memo.hpp"

namespace velmora::bridge {

// A face's row at one level, as the opening reads it.
struct FaceRow {
    geometry::PropertyRow row;
    double gross = 0.0;  // G: the face's (effective) flow area within the opening
    // The face section cut to the opening, tabled, where the opening ends inside the
    // face: its first moment stands for the face's.
    const geometry::PropertyTable* opening = nullptr;
    // What the piers and the abutments take from it, at the level the row stands for
    // (the row's own, z where that is not a number), the abutments above the face's
    // invert where they have no ground.
    double level = 0.0;  // m
    PierBlockage piers;
    Overtopping abutments;
};

// Where the low-flow level of a tailwater reaches the lowest low chord, Q_o, and where
// the water first stands over it, Q_g (low_flow.cpp, onto_the_deck), m³/s; not a
// number where the search found none.
struct ChordPassage {
    double reached = 0.0;
    double over = 0.0;
};

// Slots of each memo, taken with the context. A rating curve reads some thousands of
// face levels and some hundreds of discharges.
constexpr std::size_t face_row_slots = 8192;
constexpr std::size_t discharge_slots = 512;
// The approaching flow's energy asks the face sections' areas at some hundreds of
// levels besides.
constexpr std::size_t section_area_slots = 2048;

// Held by the bridge's context (BridgeContext::memo) for as long as the context
// lives: one rating curve, one steady step, one unsteady run. Every key names the
// tables it was read from by the address of their rows, which stay in place while
// the context that reads them lives.
struct BridgeMemo {
    // face_properties: the rows' address, the face, the level.
    ExactMemo<3, FaceRow> face_rows{face_row_slots};
    // The face section's own area, where its row is not kept: as face_rows.
    ExactMemo<3, double> section_areas{section_area_slots};
    // pier_blockage_at on the faces' ground: the face, the level.
    ExactMemo<2, PierBlockage> piers{face_row_slots};
    // critical_faces: the discharge and both tables.
    ExactMemo<3, CriticalFaces> critical{discharge_slots};
    // The level at which the opening chokes: the low-flow method, the discharge, the
    // energy limits, both faces at critical depth, the downstream critical level and
    // both tables.
    ExactMemo<11, double> choke{discharge_slots};
    // The highest level of the momentum method over a tailwater of class A: the
    // tailwater and both tables.
    ExactMemo<3, double> highest_class_a{discharge_slots};
    // Where the low-flow level reaches the lowest low chord and where the water first
    // stands over it: the low-flow method, the answer asked, the tailwater and both
    // tables.
    ExactMemo<5, ChordPassage> chord_passage{discharge_slots};
    // critical_momentum: the discharge, both faces at critical depth and both tables.
    ExactMemo<7, double> critical_momentum{discharge_slots};
    // The momentum method's choked level for the Yarnell methods where the opening
    // chokes: the discharge, both faces at critical depth and both tables.
    ExactMemo<7, double> choked{discharge_slots};
    // The choke's hold: class A at its fixed discharges, and its peak between two of
    // them: the method, the energy limits, both tables and the discharge (or its index).
    ExactMemo<7, double> held_samples{discharge_slots};
    ExactMemo<7, GoldenSection> held_peaks{discharge_slots};
    // bridge_energy_wsel: the discharge, the tailwater, the loss it counts, the energy
    // limits and both tables.
    ExactMemo<7, double> energy{discharge_slots};
};

// A table as a memo key names it.
inline std::uint64_t table_key(const geometry::PropertyTable& table) { return key_bits(table.data()); }

}  // namespace velmora::bridge
