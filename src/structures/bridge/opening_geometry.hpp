// Hydraulic quantities of the bridge opening at one face: the face section's
// properties less what piers and abutments occupy. All SI.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <span>

#include "geometry/processor/property_table.hpp"
#include "structures/bridge/bridge_context.hpp"
#include "structures/bridge/ground_footprint.hpp"

namespace velmora::bridge {

// Which face of the opening: the upstream face uses the context's upstream section,
// ineffective areas and invert, the downstream face the downstream ones.
enum class Face : bool { Downstream = false, Upstream = true };

// The property tables of a bridge's two faces, SI, borrowed.
struct FaceTables {
    const geometry::PropertyTable& upstream;
    const geometry::PropertyTable& downstream;
};

struct NetOpening {
    double area = 0.0;          // A_n, m², never below 1e-5
    double first_moment = 0.0;  // M_n, m³
    double top_width = 0.0;     // T_n, m, never below 0.001
};

// The invert of a face: `invert_up` or `invert_down` of the context.
double face_invert(const BridgeContext& ctx, Face face);

// Where piers and abutments without stations of their own stand: under the deck, and
// without a deck profile across the face sections, from their first to their last
// station; without either, 0 to 10 m.
struct StationSpan {
    double start;
    double end;
};
StationSpan pier_span(const BridgeContext& ctx);

// Total width of the piers across the flow within the deck span (m).
double pier_blockage_width(const BridgeContext& ctx);

// Ground elevation (m) under each pier that pier_blockage_width counts, on the face's
// section; empty without pier stations or without that section.
std::vector<double> pier_grounds(const BridgeContext& ctx, Face face);

// The footprint of each pier that pier_blockage_width counts on the face's section;
// empty without that section (the invert then stands in).
std::vector<FloorProfile> pier_floors(const BridgeContext& ctx, Face face);

// What the piers take from the flow of a face at level z: each pier over the depth of
// water standing at it, so that a pier on ground the water does not reach takes
// nothing. Without grounds every pier stands in the depth above the face's invert.
struct PierBlockage {
    double area = 0.0;         // m²
    double width = 0.0;        // across the water surface, m
    double face_moment = 0.0;  // first moment of the submerged pier faces about the surface, m³
};
PierBlockage pier_blockage_at(const BridgeContext& ctx, Face face, double z);

NetOpening net_opening_properties(const geometry::PropertyTable& table, double z, double invert,
                                  const BridgeContext& ctx, Face face);

// The same measured from the face's own invert.
NetOpening face_opening(const geometry::PropertyTable& table, double z, const BridgeContext& ctx, Face face);
// The same with the first moment from the sums of the table's rows
// (geometry::first_moment_sums); empty sums take those the context keeps, else scan
// the table.
NetOpening face_opening(const geometry::PropertyTable& table, double z, const BridgeContext& ctx, Face face,
                        std::span<const double> moment_sums);

// Net conveyance (SI, Manning constant 1): the face conveyance scaled by A_n / gross.
double net_opening_conveyance(const geometry::PropertyTable& table, double z, double invert,
                              const BridgeContext& ctx, Face face);

// The net area (m²) at z measured from the face's invert: face_opening's area, without
// the first moment that only the specific force reads.
double face_net_area(const geometry::PropertyTable& table, double z, const BridgeContext& ctx, Face face);

// Whole flow area (m²) of the face section at z, piers, abutments and ineffective
// areas included: the area the approaching flow has, at least 1e-5.
double face_whole_area(const geometry::PropertyTable& table, double z, const BridgeContext& ctx, Face face);

// The lowest level (m) at or above `from` at which discharge q (m³/s) approaches over
// the whole face section no faster than critical: `from` itself where the flow there is
// not supercritical, else the critical level above it, where q² T / (g A³) = 1 on the
// face's whole area A and top width T. From there up the approach energy
// z + q² / (2g A²) rises with z; below it, it rises as the water falls towards the bed.
double subcritical_approach_level(const geometry::PropertyTable& table, double q, double from,
                                  const BridgeContext& ctx, Face face);

// The net area and the net conveyance at one level from one lookup of the face.
struct NetOpeningFlow {
    double area = 0.0;
    double conveyance = 0.0;
};
NetOpeningFlow net_opening_flow(const geometry::PropertyTable& table, double z, double invert,
                                const BridgeContext& ctx, Face face);

// face_opening with the first moment from `moment_sums` (empty: those the context
// keeps, else a scan of the table), and the net conveyance there
// as net_opening_flow gives it on the face's invert: one lookup of the face serves
// both, as class A's momentum balance reads both at every trial level.
struct NetOpeningAndFlow {
    NetOpening opening;
    double conveyance = 0.0;
    // What the piers take at z itself (pier_blockage_at), where the face's row was
    // measured at z; none where it stands for another level.
    std::optional<PierBlockage> piers;
};
// The sums of the table's rows that give its first moment (geometry::first_moment_sums),
// as the context's memo keeps them; empty without a memo, or where the table does not
// fit or its levels do not ascend (the table is then scanned, to the same bits).
std::span<const double> face_moment_sums(const geometry::PropertyTable& table, const BridgeContext& ctx);

NetOpeningAndFlow face_opening_and_flow(const geometry::PropertyTable& table, double z, const BridgeContext& ctx,
                                        Face face, std::span<const double> moment_sums);

// Depth over `invert` of the level at which discharge q (m³/s) flows critical, by
// bisection on the net opening measured from `invert`; 0 for q of 1e-5 or less or an
// empty table.
double opening_critical_depth(const geometry::PropertyTable& table, double invert, double q,
                              const BridgeContext& ctx, Face face);

// Specific force (m³) of the net opening at critical depth above `invert`.
double critical_specific_force(const geometry::PropertyTable& table, double invert, double q,
                               const BridgeContext& ctx, Face face);

// Specific force (m³) of discharge q through net opening n.
double specific_force_of(double q, const NetOpening& n);

// Where the opening ends across the faces, m: an infinite bound leaves that side open.
struct OpeningBounds {
    double start;
    double end;
};

// The footprint of each abutment on the face's section, the part of it within the
// opening; empty without that section (the invert then stands in).
std::vector<FloorProfile> abutment_floors(const BridgeContext& ctx, Face face, const OpeningBounds& opening);

// The table of a face section cut to the opening's bounds, which answers for the
// opening's area, top width and conveyance; none where the opening spans the whole
// face or there is no section.
std::shared_ptr<const geometry::PropertyTable> opening_table(const BridgeContext& ctx, Face face,
                                                             const OpeningBounds& bounds, std::uint64_t num_slices);

// The sums of an opening table's rows its first moment is read from (first_moment_sums);
// none without a table, or where its levels do not ascend, and the moment is then
// summed row by row at each level.
std::vector<double> opening_moment_sums(const geometry::PropertyTable* opening);

// Specific force (m³) of discharge q through the net opening at elevation z.
double opening_specific_force(const geometry::PropertyTable& table, double z, double invert, double q,
                              const BridgeContext& ctx, Face face);

// Net area under the lowest low chord (m²), at least 1e-4.
double net_opening_area(const BridgeContext& ctx, const geometry::PropertyTable& table, double invert, Face face);

// Orifice area of pressure flow (m²).
double pressure_flow_area(const BridgeContext& ctx, const geometry::PropertyTable& upstream_table,
                          const geometry::PropertyTable& downstream_table);

// Deck length whose top lies below the energy elevation e (m), skew-projected, each
// segment's top taken as straight between its stations; `fallback` without a deck, and
// the larger of `fallback` and 0.001 m where the deck lies nowhere below e.
double overtopped_deck_length(const BridgeContext& ctx, double e, double fallback);

}  // namespace velmora::bridge
