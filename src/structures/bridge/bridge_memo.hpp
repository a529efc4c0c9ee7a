// What one bridge's computations ask again and again: the same face at the same
// level (every search of a point reads the faces at levels an earlier search read),
// the faces' critical depths and the choke of a discharge already asked. Kept by the
// exact bits of what was asked, so that a kept answer is the computed one, bit for bit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "geometry/processor/blending.hpp"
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

// What Yarnell's equation reads of the downstream face at one level, whatever the
// discharge (low_flow.cpp, yarnell_face): the depth, the gross area and the
// contraction term of the piers' area ratio.
struct YarnellFace {
    double y = 0.0;            // m
    double a_gross = 0.0;      // m²
    double contraction = 0.0;  // alpha + 15 alpha^4
};

// One of the fixed levels at which Yarnell's level is tried above a tailwater, with
// the downstream table and the level it was read at.
struct YarnellGridSlot {
    std::uint64_t table = 0;
    std::uint64_t level = 0;
    bool kept = false;
    YarnellFace face;
};
// Every fixed level up to the lowest low chord (low_flow.cpp, yarnell_levels), a place
// each.
constexpr std::size_t yarnell_grid_slots = 512;

// The walk up to the lowest tailwater of class A for one discharge up to the lowest low
// chord (low_flow.cpp, walked_class_a_edge): what it found, t_A, and the first fixed
// level of class A it met, m; not a number where there was none.
struct ClassAEdge {
    double t_a = 0.0;
    double lowest_a = 0.0;
};

// Slots of each memo, taken with the context. A rating curve reads some thousands of
// face levels and some hundreds of discharges.
constexpr std::size_t face_row_slots = 8192;
constexpr std::size_t discharge_slots = 512;
// Class A's balance is asked over several tailwaters of each discharge.
constexpr std::size_t class_a_slots = 2048;
// The approaching flow's energy asks the face sections' areas at some hundreds of
// levels besides.
constexpr std::size_t section_area_slots = 2048;

// Rows of a table whose first-moment sums are kept (4 KB each); tables of the usual 50
// to a few hundred levels fit.
constexpr std::size_t moment_sum_rows = 512;

// The first-moment sums (geometry::first_moment_sums) of the two tables asked last,
// the faces': every specific force at a face reads its table's moment, and the sums
// give it bit for bit without a scan of the rows. Empty where the table does not fit
// or its levels do not ascend.
class TableMomentSums {
public:
    std::span<const double> of(const geometry::PropertyTable& table);

private:
    struct Kept {
        const void* rows = nullptr;
        std::size_t size = 0;
        bool usable = false;
        std::array<double, moment_sum_rows> sums{};
    };
    std::array<Kept, 2> kept_{};
    std::size_t next_ = 0;
};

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
    // The search for the lowest tailwater of class A up to the lowest low chord: the
    // discharge, both faces at critical depth and both tables.
    ExactMemo<7, ClassAEdge> class_a_edges{discharge_slots};
    // The choke's hold: class A at its fixed discharges, and its peak between two of
    // them: the method, the energy limits, both tables and the discharge (or its index).
    ExactMemo<7, double> held_samples{discharge_slots};
    ExactMemo<7, GoldenSection> held_peaks{discharge_slots};
    // bridge_energy_wsel: the discharge, the tailwater, the loss it counts, the energy
    // limits and both tables.
    ExactMemo<7, double> energy{discharge_slots};
    // The level at which the opening and the deck weir together pass a discharge: the
    // answer asked, the discharge, the tailwater, both faces at critical depth and both
    // tables.
    ExactMemo<9, double> opening_and_weir{discharge_slots};
    // Yarnell's level within its range over a tailwater: the discharge, the tailwater
    // and both tables.
    ExactMemo<4, std::optional<double>> yarnell_within_range{discharge_slots};
    // The class A balance within its range over a tailwater: the low-flow method, the
    // discharge, the tailwater, the choke under which its least is not sought, the
    // energy limits and both tables.
    ExactMemo<8, double> class_a_within_range{discharge_slots};
    // The low-flow level of a discharge over a tailwater, as the searches over the
    // discharge at the deck ask it: the answer asked, the discharge, the tailwater and
    // both tables.
    ExactMemo<5, double> low_flow{discharge_slots};
    // Class A's momentum balance over a tailwater: the discharge, the tailwater, both
    // faces at critical depth and both tables.
    ExactMemo<8, double> class_a_momentum{class_a_slots};
    TableMomentSums moment_sums;
    // Yarnell's fixed levels above the downstream invert, by their place.
    std::array<YarnellGridSlot, yarnell_grid_slots> yarnell_grid{};
};

// compute(), or the value the context's memo keeps for `key` in `slot`, where the
// context has a memo.
template <std::size_t Width, class Value, class Compute>
Value remembered(const ContextMemo& memo, ExactMemo<Width, Value> BridgeMemo::*slot,
                 const typename ExactMemo<Width, Value>::Key& key, Compute&& compute) {
    BridgeMemo* kept = memo.get();
    if (kept == nullptr) return compute();
    return (kept->*slot).remembered(key, compute);
}

inline std::span<const double> TableMomentSums::of(const geometry::PropertyTable& table) {
    for (const Kept& k : kept_) {
        if (k.rows == table.data() && k.size == table.size() && k.rows != nullptr) {
            return k.usable ? std::span<const double>(k.sums.data(), k.size) : std::span<const double>();
        }
    }
    Kept& k = kept_[next_];
    next_ = 1 - next_;
    k.rows = table.data();
    k.size = table.size();
    k.usable = geometry::first_moment_sums(table, k.sums);
    return k.usable ? std::span<const double>(k.sums.data(), k.size) : std::span<const double>();
}

// A table as a memo key names it.
inline std::uint64_t table_key(const geometry::PropertyTable& table) { return key_bits(table.data()); }

}  // namespace velmora::bridge
