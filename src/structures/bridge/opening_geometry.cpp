// Net opening at a bridge face: face properties less piers and abutments.
#include "structures/bridge/opening_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "geometry/processor/blending.hpp"
#include "structures/bridge/bisection.hpp"
#include "structures/bridge/bridge_memo.hpp"
#include "structures/bridge/ground_footprint.hpp"
#include "structures/bridge/polyline.hpp"
#include "utils/nan_math.hpp"
#include "utils/units.hpp"

namespace velmora::bridge {
namespace {

using geometry::PropertyRow;
using geometry::PropertyTable;

// Floors that keep every quotient of the bridge hydraulics finite.
constexpr double min_net_area = 1e-5;         // m²
constexpr double min_net_top_width = 0.001;   // m
constexpr double min_opening_area = 1e-4;     // m²
// A channel area at or below this means the section has no channel of its own.
constexpr double min_channel_area = 1e-6;     // m²
// Deck span when there is no deck, m.
constexpr double default_span_start = 0.0;
constexpr double default_span_end = 10.0;

// Evenly spaced piers up to this count are laid out one by one on the face's ground.
constexpr std::int64_t max_laid_out_piers = 1000;

const std::optional<geometry::CrossSection>& face_section(const BridgeContext& ctx, Face face) {
    return face == Face::Upstream ? ctx.upstream_section : ctx.downstream_section;
}

const std::optional<geometry::IneffectiveFlowAreas>& face_blocks(const BridgeContext& ctx, Face face) {
    return face == Face::Upstream ? ctx.upstream_ineffective : ctx.downstream_ineffective;
}

// The face section cut to the opening: its ground at the bounds and every point
// strictly between them, each with its bank mark (a cut end takes the mark of the
// first point at or beyond it), its roughness and obstructions kept; a cut end stands
// as a wall up to the section's highest ground (an abutment's face, or the water
// beyond the deck's end that passes no flow), so that the table reaches as high as
// the face's. None where the opening spans the whole section or holds no ground.
std::optional<geometry::CrossSection> cut_to_opening(const geometry::CrossSection& section,
                                                    const OpeningBounds& bounds) {
    const std::vector<double>& x = section.x;
    const std::vector<double>& y = section.y;
    if (x.size() < 2 || y.size() < x.size() || !geometry::numbers_in_order(x)) return std::nullopt;
    const bool cut_start = bounds.start > x.front();
    const bool cut_end = bounds.end < x.back();
    if (!cut_start && !cut_end) return std::nullopt;
    if (!(bounds.end > bounds.start) || !(bounds.start < x.back()) || !(bounds.end > x.front())) return std::nullopt;
    const std::optional<std::vector<bool>>& marks = section.is_overbank;
    const bool marked = marks && marks->size() >= x.size();
    auto mark_at = [&](double s) {
        const std::size_t i = static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), s) - x.begin());
        return marked && (*marks)[i < x.size() ? i : x.size() - 1];
    };
    double top = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < x.size(); ++i) top = max_ignoring_nan(top, y[i]);
    geometry::CrossSection cut = section;
    cut.x.clear();
    cut.y.clear();
    std::vector<bool> cut_marks;
    auto add = [&](double s, double z, bool mark) {
        cut.x.push_back(s);
        cut.y.push_back(z);
        cut_marks.push_back(mark);
    };
    if (cut_start) {
        add(bounds.start, top, mark_at(bounds.start));
        add(bounds.start, interpolate_along(x, y, bounds.start), mark_at(bounds.start));
    }
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] > bounds.start && x[i] < bounds.end) add(x[i], y[i], marked && (*marks)[i]);
    }
    if (cut_end) {
        add(bounds.end, interpolate_along(x, y, bounds.end), mark_at(bounds.end));
        add(bounds.end, top, mark_at(bounds.end));
    }
    if (marked) cut.is_overbank = std::move(cut_marks);
    return cut;
}

// What the abutments take at `level`: the water standing over each on the face's
// ground, or, without a face section, above the face invert.
Overtopping abutment_overtopping(const BridgeContext& ctx, Face face, double level, double invert) {
    const std::vector<FloorProfile>& floors = face == Face::Upstream ? ctx.abutment_floors_up : ctx.abutment_floors_down;
    if (floors.empty()) return abutments_overtopping(ctx.left_abutment, ctx.right_abutment, level, invert);
    Overtopping total;
    for (const FloorProfile& floor : floors) {
        const Wetting w = wetting_at(floor, level);
        total.area += w.area;
        total.width += w.width;
    }
    return total;
}

// The face section's own row at z, before the opening, the piers and the abutments
// take their parts.
PropertyRow face_section_row(const PropertyTable& table, double z, const BridgeContext& ctx, Face face) {
    const auto& section = face_section(ctx, face);
    const auto& blocks = face_blocks(ctx, face);
    const std::shared_ptr<const ExactFace>& exact = face == Face::Upstream ? ctx.upstream_exact : ctx.downstream_exact;
    if (exact) return exact->at(z);
    if (section) return geometry::properties_with_ineffective_areas(table, *section, z, blocks ? &*blocks : nullptr);
    PropertyRow row = geometry::lookup_properties(table, z);
    row.effective_area = row.area;
    row.effective_channel_area = row.channel_area;
    return row;
}

FaceRow face_row(const PropertyTable& table, double z, const BridgeContext& ctx, Face face) {
    const auto& blocks = face_blocks(ctx, face);
    FaceRow f;
    f.row = face_section_row(table, z, ctx, face);
    // The opening is what stands between the abutments and under the deck, so its
    // gross area is the face's (effective) flow area there, the banks' marks aside: an
    // opening that spans the floodplain passes its water too, and the floodplain beyond
    // the abutments or the deck's ends passes none. Where the opening ends inside the
    // face, its own section's table answers for the area, the top width and the
    // conveyance. The abutments and piers take their own parts from it.
    const bool blocks_present = geometry::has_blocks(blocks ? &*blocks : nullptr);
    f.gross = blocks_present ? f.row.effective_area : f.row.area;
    const std::shared_ptr<const PropertyTable>& opening =
        face == Face::Upstream ? ctx.upstream_opening : ctx.downstream_opening;
    if (opening && !opening->empty()) {
        const PropertyRow cut = geometry::lookup_properties(*opening, z);
        f.opening = opening.get();
        f.gross = min_ignoring_nan(f.gross, cut.area);
        f.row.top_width = cut.top_width;
        f.row.conveyance = min_ignoring_nan(f.row.conveyance, cut.conveyance);
        f.row.channel_area = cut.channel_area;
    }
    // The piers and abutments are measured at the level the face's row stands for:
    // a table answers no shallower than its floor, a few centimetres above its first
    // level, and below it the face's area stays that of the floor. Measured at z
    // itself, what they take grew while the face did not, and the net area fell as
    // the water rose.
    f.level = std::isnan(f.row.wsel) ? z : f.row.wsel;
    f.piers = pier_blockage_at(ctx, face, f.level);
    f.abutments = abutment_overtopping(ctx, face, f.level, face_invert(ctx, face));
    return f;
}

// The face's row at z, remembered by the context's memo where it has one: the
// searches of one point read the same faces at the same levels again and again.
FaceRow face_properties(const PropertyTable& table, double z, const BridgeContext& ctx, Face face) {
    BridgeMemo* memo = ctx.memo.get();
    if (memo == nullptr) return face_row(table, z, ctx, face);
    const ExactMemo<3, FaceRow>::Key key{table_key(table), static_cast<std::uint64_t>(face), key_bits(z)};
    return memo->face_rows.remembered(key, [&] { return face_row(table, z, ctx, face); });
}

// The face section's area at z: the one its remembered row holds, else its own row's
// alone, remembered apart. The approaching flow's energy asks it at levels the
// opening's searches do not, where what the opening, the piers and the abutments take
// would be worked out for nothing.
double face_section_area(const PropertyTable& table, double z, const BridgeContext& ctx, Face face) {
    BridgeMemo* memo = ctx.memo.get();
    if (memo == nullptr) return face_section_row(table, z, ctx, face).area;
    const ExactMemo<3, FaceRow>::Key key{table_key(table), static_cast<std::uint64_t>(face), key_bits(z)};
    if (const FaceRow* kept = memo->face_rows.kept(key)) return kept->row.area;
    return memo->section_areas.remembered(key, [&] { return face_section_row(table, z, ctx, face).area; });
}

using Span = StationSpan;

Span deck_span(const BridgeContext& ctx) {
    const DeckProfile* deck = valid_deck(ctx.deck ? &*ctx.deck : nullptr);
    if (deck == nullptr) return {default_span_start, default_span_end};
    return {deck->stations.front(), deck->stations.back()};
}

}  // namespace

// Where piers can stand: under the deck, and without a deck profile across the face
// sections, from their first to their last station (a pier anywhere in the opening
// narrows it). Without a deck or a face section, the deck's default span.
StationSpan pier_span(const BridgeContext& ctx) {
    if (valid_deck(ctx.deck ? &*ctx.deck : nullptr) != nullptr) return deck_span(ctx);
    bool found = false;
    Span span{0.0, 0.0};
    for (const auto* section : {&ctx.upstream_section, &ctx.downstream_section}) {
        if (!*section || (*section)->x.empty()) continue;
        const std::vector<double>& x = (*section)->x;
        if (!found) span = {x.front(), x.back()};
        span.start = min_ignoring_nan(span.start, x.front());
        span.end = max_ignoring_nan(span.end, x.back());
        found = true;
    }
    return found ? span : deck_span(ctx);
}

namespace {

// How net_from_face finds the face's first moment: not at all (the critical-depth
// search reads the area and the top width alone), by a scan of the table, or from
// the sums of its rows (first_moment_sums) where a search has them.
struct MomentSource {
    bool wanted = true;
    std::span<const double> sums;

    double at(const PropertyTable& table, double z) const {
        return sums.empty() ? geometry::first_moment_of_area(table, z) : geometry::first_moment_of_area(table, sums, z);
    }
};
constexpr MomentSource no_moment{false, {}};

// The opening table's moment as its builder's sums give it: bit for bit the sum row by
// row, at a cost that grows with the logarithm of the rows, not with their count.
MomentSource opening_moment(const FaceRow& f, const BridgeContext& ctx, Face face) {
    const std::vector<double>& sums = face == Face::Upstream ? ctx.upstream_opening_moments : ctx.downstream_opening_moments;
    const bool kept = f.opening != nullptr && sums.size() == f.opening->size();
    return {true, kept ? std::span<const double>(sums) : std::span<const double>()};
}

// The water level a face is asked at: the face's table, the level z and the invert
// its depth is measured from.
struct FaceLevel {
    const PropertyTable& table;
    double z;
    double invert;
};

// The net opening at z.
NetOpening net_from_face(const FaceRow& f, const FaceLevel& at, const BridgeContext& ctx, Face face,
                         MomentSource moment_source = {}) {
    const PropertyTable& table = at.table;
    const double z = at.z;
    const double invert = at.invert;
    const PierBlockage& piers = f.piers;
    const double y = z - invert;
    const double y_pos = max_ignoring_nan(y, 0.0);
    // The row's abutments stand on the face's invert; a depth read from another
    // invert measures them again.
    const Overtopping abutments = same_bits(invert, face_invert(ctx, face))
                                      ? f.abutments
                                      : abutment_overtopping(ctx, face, f.level, invert);
    NetOpening n;
    n.area = max_ignoring_nan(f.gross - piers.area - abutments.area, min_net_area);
    if (moment_source.wanted) {
        const double moment = f.opening != nullptr ? opening_moment(f, ctx, face).at(*f.opening, z)
                                                   : moment_source.at(table, z);
        // The opening's moment is the face's, scaled by the share of the face left open;
        // without a face area the net area is taken as a rectangle of depth y.
        n.first_moment = f.gross > min_net_area ? n.area / f.gross * moment : 0.5 * y_pos * n.area;
    }
    // The open surface: the face's top width less the width of water the piers and
    // abutments stand in.
    double top = f.row.top_width - (piers.width + abutments.width);
    if (f.row.channel_area > min_channel_area) {
        // The mean width of the open opening caps it; a top width that is not a number
        // gives way to it. The mean is over the depth of water standing on the face (or
        // on the opening cut from it), from its lowest ground where that lies above the
        // bridge's invert, and of the area left open: a pier or abutment standing in
        // shallower water than that depth takes less than its wet width from the mean,
        // as it does from the area.
        const PropertyTable& ground_table = f.opening != nullptr ? *f.opening : table;
        const double ground = ground_table.empty() ? invert : max_ignoring_nan(invert, ground_table.front().wsel);
        top = min_ignoring_nan(top, (f.gross - (piers.area + abutments.area)) / max_ignoring_nan(z - ground, 0.001));
    }
    n.top_width = max_ignoring_nan(top, min_net_top_width);
    return n;
}

// The first i in [1, n + 1) at which `holds` turns true, for a `holds` that stays true
// once it is; n + 1 when it never does.
template <class Holds>
std::int64_t first_holding(std::int64_t n, Holds&& holds) {
    std::int64_t lo = 1;
    std::int64_t hi = n + 1;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (holds(mid)) hi = mid; else lo = mid + 1;
    }
    return lo;
}

// Whether a pier of width w at station s reaches into the span.
bool pier_in_span(const Span& span, double s, double w) { return span.start < s + w / 2 && s - w / 2 < span.end; }

// Station of pier i (1 to n) of n piers of width w standing evenly spaced across the
// span, as they are counted and laid out on the ground.
double evenly_spaced_pier_station(const Span& span, double w, std::int64_t i, std::int64_t n) {
    const double u = max_ignoring_nan(max_ignoring_nan(span.end - span.start, 0.001) - w, w);
    return span.start + w / 2 + static_cast<double>(i) * u / (static_cast<double>(n) + 1);
}

// How many of n evenly spaced piers of width w reach into the span. Pier i stands at
// a + w/2 + i u / (n + 1); with u never negative that station never decreases with i
// (and when it is infinite or not a number it is the same for every i), so the piers
// past the span's start are those from some i on and the piers before its end those
// up to some i. Two bisections with the very expressions of the pier-by-pier test
// give the same count in time that grows with log n, not n: a pier count near 2^31
// would otherwise take seconds at every trial elevation.
std::int64_t evenly_spaced_piers_inside(const Span& span, double w, std::int64_t n) {
    auto station = [&](std::int64_t i) { return evenly_spaced_pier_station(span, w, i, n); };
    const std::int64_t first_past_start = first_holding(n, [&](std::int64_t i) { return span.start < station(i) + w / 2; });
    const std::int64_t first_past_end = first_holding(n, [&](std::int64_t i) { return !(station(i) - w / 2 < span.end); });
    return first_past_end > first_past_start ? first_past_end - first_past_start : 0;
}

}  // namespace

std::shared_ptr<const PropertyTable> opening_table(const BridgeContext& ctx, Face face, const OpeningBounds& bounds,
                                                   std::uint64_t num_slices) {
    const std::optional<geometry::CrossSection>& section = face_section(ctx, face);
    if (!section) return nullptr;
    const std::optional<geometry::CrossSection> cut = cut_to_opening(*section, bounds);
    if (!cut) return nullptr;
    return std::make_shared<const PropertyTable>(geometry::build_property_table(*cut, num_slices));
}

std::vector<double> opening_moment_sums(const PropertyTable* opening) {
    if (opening == nullptr) return {};
    std::vector<double> sums(opening->size());
    if (!geometry::first_moment_sums(*opening, sums)) return {};
    return sums;
}

double specific_force_of(double q, const NetOpening& n) { return q * q / (gravity * n.area) + n.first_moment; }

double face_invert(const BridgeContext& ctx, Face face) {
    return face == Face::Upstream ? ctx.invert_up : ctx.invert_down;
}

double pier_blockage_width(const BridgeContext& ctx) {
    const double w = ctx.pier_width / ctx.skew_factor;  // one pier across the flow
    const Span span = pier_span(ctx);
    std::int64_t count = 0;
    if (!ctx.pier_stations.empty()) {
        for (double s : ctx.pier_stations) {
            if (pier_in_span(span, s, w)) ++count;
        }
    } else if (ctx.num_piers >= 1) {
        // Piers without stations stand evenly spaced across the span.
        count = evenly_spaced_piers_inside(span, w, ctx.num_piers);
    }
    return w * static_cast<double>(count);
}

namespace {

// The stations of the piers that pier_blockage_width counts, given or laid out evenly
// across the span; none beyond a count no real bridge has (those are taken over the
// whole depth above the invert).
std::vector<double> counted_pier_stations(const BridgeContext& ctx) {
    const double w = ctx.pier_width / ctx.skew_factor;
    const Span span = pier_span(ctx);
    std::vector<double> stations = ctx.pier_stations;
    if (stations.empty()) {
        if (ctx.num_piers < 1 || ctx.num_piers > max_laid_out_piers) return {};
        for (std::int64_t i = 1; i <= ctx.num_piers; ++i) {
            stations.push_back(evenly_spaced_pier_station(span, w, i, ctx.num_piers));
        }
    }
    std::erase_if(stations, [&](double s) { return !pier_in_span(span, s, w); });
    return stations;
}

bool has_ground(const std::optional<geometry::CrossSection>& section) {
    return section && !section->x.empty() && section->y.size() >= section->x.size();
}

}  // namespace

std::vector<double> pier_grounds(const BridgeContext& ctx, Face face) {
    std::vector<double> grounds;
    const std::optional<geometry::CrossSection>& section = face_section(ctx, face);
    if (!has_ground(section)) return grounds;
    // Each pier stands on the ground at its station, so that piers on banks the water
    // has not reached block nothing.
    for (const double s : counted_pier_stations(ctx)) grounds.push_back(interpolate_along(section->x, section->y, s));
    return grounds;
}

std::vector<FloorProfile> pier_floors(const BridgeContext& ctx, Face face) {
    std::vector<FloorProfile> floors;
    const std::optional<geometry::CrossSection>& section = face_section(ctx, face);
    if (!has_ground(section)) return floors;
    const double w = ctx.pier_width / ctx.skew_factor;
    for (const double s : counted_pier_stations(ctx)) {
        std::optional<FloorProfile> f = floor_profile(section->x, section->y, s - w / 2, s + w / 2, {});
        // A pier whose footprint cannot be laid on the ground leaves every pier to the
        // depth above the invert.
        if (!f) return {};
        floors.push_back(std::move(*f));
    }
    return floors;
}

std::vector<FloorProfile> abutment_floors(const BridgeContext& ctx, Face face, const OpeningBounds& opening) {
    std::vector<FloorProfile> floors;
    const std::optional<geometry::CrossSection>& section = face_section(ctx, face);
    if (!has_ground(section)) return floors;
    for (const bool is_left : {true, false}) {
        const std::optional<Abutment>& a = is_left ? ctx.left_abutment : ctx.right_abutment;
        if (!a || !(a->width > 1e-6)) continue;
        // Only the part of the footprint within the opening takes water from it: an
        // abutment that bounds the opening stands outside it, and its water is not in
        // the opening to be taken twice (an empty floor takes nothing).
        const double start = max_ignoring_nan(is_left ? a->station : a->station - a->width, opening.start);
        const double end = min_ignoring_nan(is_left ? a->station + a->width : a->station, opening.end);
        if (!(end > start)) {
            floors.emplace_back();
            continue;
        }
        std::optional<FloorProfile> f = floor_profile(section->x, section->y, start, end, abutment_top_line(*a));
        // An abutment whose footprint cannot be laid on the ground is measured from the
        // invert, as without a section.
        if (!f) return {};
        floors.push_back(std::move(*f));
    }
    return floors;
}

namespace {

PierBlockage pier_blockage_on(const BridgeContext& ctx, Face face, double z) {
    const std::vector<FloorProfile>& floors = face == Face::Upstream ? ctx.pier_floors_up : ctx.pier_floors_down;
    PierBlockage b;
    if (floors.empty()) {
        const double y = max_ignoring_nan(z - face_invert(ctx, face), 0.0);
        b.area = ctx.pier_blockage * y;
        b.width = ctx.pier_blockage;
        b.face_moment = 0.5 * y * b.area;
        return b;
    }
    // Each pier takes the water standing over its footprint on the face's ground: no
    // more width than the water has there, nothing on ground the water does not reach.
    for (const FloorProfile& floor : floors) {
        const Wetting w = wetting_at(floor, z);
        b.area += w.area;
        b.width += w.width;
        b.face_moment += w.face_moment;
    }
    return b;
}

}  // namespace

PierBlockage pier_blockage_at(const BridgeContext& ctx, Face face, double z) {
    const std::vector<FloorProfile>& floors = face == Face::Upstream ? ctx.pier_floors_up : ctx.pier_floors_down;
    // Piers on the face's ground are measured pier by pier, and the same levels come
    // back (Yarnell's levels above a tailwater are fixed): the context's memo keeps them.
    BridgeMemo* memo = ctx.memo.get();
    if (floors.empty() || memo == nullptr) return pier_blockage_on(ctx, face, z);
    return memo->piers.remembered({static_cast<std::uint64_t>(face), key_bits(z)},
                                  [&] { return pier_blockage_on(ctx, face, z); });
}

std::span<const double> face_moment_sums(const PropertyTable& table, const BridgeContext& ctx) {
    BridgeMemo* memo = ctx.memo.get();
    if (memo == nullptr) return {};
    return memo->moment_sums.of(table);
}

NetOpening net_opening_properties(const PropertyTable& table, double z, double invert, const BridgeContext& ctx,
                                  Face face) {
    return net_from_face(face_properties(table, z, ctx, face), {table, z, invert}, ctx, face,
                         {true, face_moment_sums(table, ctx)});
}

NetOpening face_opening(const PropertyTable& table, double z, const BridgeContext& ctx, Face face) {
    return net_opening_properties(table, z, face_invert(ctx, face), ctx, face);
}

namespace {

// The first moment from the sums given, else from those the context's memo keeps.
MomentSource summed(const PropertyTable& table, const BridgeContext& ctx, std::span<const double> moment_sums) {
    return {true, moment_sums.empty() ? face_moment_sums(table, ctx) : moment_sums};
}

}  // namespace

NetOpening face_opening(const PropertyTable& table, double z, const BridgeContext& ctx, Face face,
                        std::span<const double> moment_sums) {
    return net_from_face(face_properties(table, z, ctx, face), {table, z, face_invert(ctx, face)}, ctx, face,
                         summed(table, ctx, moment_sums));
}

double net_opening_conveyance(const PropertyTable& table, double z, double invert, const BridgeContext& ctx,
                              Face face) {
    return net_opening_flow(table, z, invert, ctx, face).conveyance;
}

double face_net_area(const PropertyTable& table, double z, const BridgeContext& ctx, Face face) {
    const double invert = face_invert(ctx, face);
    return net_from_face(face_properties(table, z, ctx, face), {table, z, invert}, ctx, face, no_moment).area;
}

double face_whole_area(const PropertyTable& table, double z, const BridgeContext& ctx, Face face) {
    return max_ignoring_nan(face_section_area(table, z, ctx, face), min_net_area);
}

double subcritical_approach_level(const PropertyTable& table, double q, double from, const BridgeContext& ctx,
                                  Face face) {
    if (!(q > 1e-5) || table.empty()) return from;
    // 1 - Fr² of the whole face: negative while the approach at z is supercritical.
    auto subcritical_margin = [&](double z) {
        const PropertyRow row = face_section_row(table, z, ctx, face);
        const double a = max_ignoring_nan(row.area, min_net_area);
        return 1 - q * q * row.top_width / (gravity * (a * a * a));
    };
    // A margin that is not a number leaves `from` as it is.
    if (!(subcritical_margin(from) < 0)) return from;
    // At least 10 m are searched, however shallow the table; below the table's floor its
    // rows stand at the floor, which the search then passes.
    const double upper = from + max_ignoring_nan(table.back().wsel - table.front().wsel, 10.0);
    return bisect(from, upper, bisection_evaluations, [&](double mid) {
               const double r = subcritical_margin(mid);
               if (std::fabs(r) < 1e-6) return Step::Done;
               return r < 0 ? Step::Above : Step::Below;
           })
        .mid;
}

namespace {

// The net conveyance of a face row whose net area is `area`.
double net_conveyance(const FaceRow& f, double area) {
    return f.gross <= 1e-6 ? 0.0 : f.row.conveyance * (area / f.gross);
}

}  // namespace

NetOpeningFlow net_opening_flow(const PropertyTable& table, double z, double invert, const BridgeContext& ctx,
                                Face face) {
    const FaceRow f = face_properties(table, z, ctx, face);
    NetOpeningFlow out;
    out.area = net_from_face(f, {table, z, invert}, ctx, face, no_moment).area;
    out.conveyance = net_conveyance(f, out.area);
    return out;
}

NetOpeningAndFlow face_opening_and_flow(const PropertyTable& table, double z, const BridgeContext& ctx, Face face,
                                        std::span<const double> moment_sums) {
    const FaceRow f = face_properties(table, z, ctx, face);
    // The net area does not depend on whether the first moment is asked.
    const NetOpening opening =
        net_from_face(f, {table, z, face_invert(ctx, face)}, ctx, face, summed(table, ctx, moment_sums));
    NetOpeningAndFlow out{opening, net_conveyance(f, opening.area), std::nullopt};
    if (same_bits(f.level, z)) out.piers = f.piers;
    return out;
}

double opening_critical_depth(const PropertyTable& table, double invert, double q, const BridgeContext& ctx,
                              Face face) {
    if (!(q > 1e-5) || table.empty()) return 0.0;
    const double z0 = table.front().wsel;
    // At least 10 m of depth is searched, however shallow the table. A face answered
    // by its table answers no shallower than the table's floor and stays as it is there
    // below it: where the flow is still subcritical at the floor, no shallower level
    // can tell its critical depth, and the critical level is the floor's. Searched from
    // the first level, the search ran down the floor's unchanging answers to the bed,
    // and a trickle under a supercritical tailwater stood on the upstream bed.
    const double upper = max_ignoring_nan(table.back().wsel - z0, 10.0);
    const double floor = max_ignoring_nan(face_properties(table, z0, ctx, face).row.wsel - z0, 0.0);
    const double depth = bisect(floor, upper, bisection_evaluations, [&](double mid) {
               const double z = z0 + mid;
               const NetOpening n =
                   net_from_face(face_properties(table, z, ctx, face), {table, z, invert}, ctx, face, no_moment);
               // 1 - Fr²: negative while the flow at this depth is supercritical.
               const double r = 1 - q * q * n.top_width / (gravity * (n.area * n.area * n.area));
               if (std::fabs(r) < 1e-6) return Step::Done;
               return r < 0 ? Step::Above : Step::Below;
           })
        .mid;
    // As a depth over the invert the level is read from, which need not be the
    // table's lowest point.
    return z0 + depth - invert;
}

double critical_specific_force(const PropertyTable& table, double invert, double q, const BridgeContext& ctx,
                               Face face) {
    const double d = opening_critical_depth(table, invert, q, ctx, face);
    return specific_force_of(q, net_opening_properties(table, invert + d, invert, ctx, face));
}

double opening_specific_force(const PropertyTable& table, double z, double invert, double q,
                              const BridgeContext& ctx, Face face) {
    return specific_force_of(q, net_opening_properties(table, z, invert, ctx, face));
}

double net_opening_area(const BridgeContext& ctx, const PropertyTable& table, double invert, Face face) {
    const double lc = ctx.low_chord_min;
    const double p = ctx.pier_blockage;
    const double h = max_ignoring_nan(lc - invert, 0.0);
    const Span span = deck_span(ctx);
    const double w = max_ignoring_nan(span.end - span.start, 0.0) * ctx.skew_factor;
    const double gross = w > 1e-6 ? w * h : face_properties(table, lc, ctx, face).gross;
    return max_ignoring_nan(gross - p * h - abutment_overtopping(ctx, face, lc, invert).area, min_opening_area);
}

double pressure_flow_area(const BridgeContext& ctx, const PropertyTable& upstream_table,
                          const PropertyTable& downstream_table) {
    const double lc = ctx.low_chord_min;
    // Shape ratio: the deck's underside area over the rectangle under its lowest point,
    // so that an arched or sloping underside opens the orifice accordingly.
    double ratio = 1.0;
    if (const DeckProfile* deck = valid_deck(ctx.deck ? &*ctx.deck : nullptr)) {
        double length = 0.0;
        double area = 0.0;
        for (std::size_t i = 0; i + 1 < deck->stations.size(); ++i) {
            const double l = (deck->stations[i + 1] - deck->stations[i]) * ctx.skew_factor;
            if (!(l > 0)) continue;
            length += l;
            area += 0.5 *
                    (max_ignoring_nan(deck->low_elevations[i] - ctx.invert_up, 0.0) +
                     max_ignoring_nan(deck->low_elevations[i + 1] - ctx.invert_up, 0.0)) *
                    l;
        }
        const double l_floor = max_ignoring_nan(length, 1e-6);
        const double h_floor = max_ignoring_nan(lc - ctx.invert_up, 0.0);
        if (l_floor * h_floor > 1e-6) ratio = clamp_keeping_nan(area / (l_floor * h_floor), 0.05, 2.0);
    }
    double base = 0.0;
    if (!ctx.upstream_section && !ctx.downstream_section) {
        base = min_ignoring_nan(net_opening_area(ctx, upstream_table, ctx.invert_up, Face::Upstream),
                                net_opening_area(ctx, downstream_table, ctx.invert_down, Face::Downstream));
    } else {
        // A face whose invert stands at or above the chord has no opening under it; its
        // table, which answers no shallower than its floor a few centimetres up, would
        // lend it one.
        const double up =
            lc > ctx.invert_up ? net_opening_properties(upstream_table, lc, ctx.invert_up, ctx, Face::Upstream).area : 0.0;
        const double down = lc > ctx.invert_down
                                ? net_opening_properties(downstream_table, lc, ctx.invert_down, ctx, Face::Downstream).area
                                : 0.0;
        base = max_ignoring_nan(min_ignoring_nan(up, down), min_opening_area);
    }
    return ratio * base;
}

double overtopped_deck_length(const BridgeContext& ctx, double e, double fallback) {
    const DeckProfile* deck = valid_deck(ctx.deck ? &*ctx.deck : nullptr);
    if (deck == nullptr) return fallback;
    double length = 0.0;
    for (std::size_t i = 0; i + 1 < deck->stations.size(); ++i) {
        const double l = (deck->stations[i + 1] - deck->stations[i]) * ctx.skew_factor;
        if (!(l > 0)) continue;
        // The part of the segment whose top lies below e, along its straight top: the
        // length grows with e from the deck's low point on, so that the weir never
        // passes less as the water rises (a whole segment counted once its midpoint is
        // overtopped, with the whole valley standing in before, made it jump both ways).
        const double h0 = deck->high_elevations[i];
        const double h1 = deck->high_elevations[i + 1];
        const double low = h0 < h1 ? h0 : h1;
        const double high = h0 < h1 ? h1 : h0;
        if (!(low < e)) continue;
        length += high <= e ? l : l * ((e - low) / (high - low));
    }
    return length > 0.001 ? length : max_ignoring_nan(fallback, 0.001);
}

}  // namespace velmora::bridge
