// Conversion of one bridge's values to SI, with their fallbacks.
#include "structures/bridge/bridge_context.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "geometry/processor/si.hpp"
#include "structures/bridge/bridge_memo.hpp"
#include "structures/bridge/opening_geometry.hpp"
#include "utils/nan_math.hpp"
#include "utils/skew.hpp"

namespace velmora::bridge {
namespace {

using geometry::UnitSystem;

// Lengths at or below these are taken as not given.
constexpr double min_given_length_m = 0.001;
constexpr double min_params_length = 1e-6;
// Bridge length when no source gives one, m.
constexpr double default_bridge_length = 10.0;
// A weir coefficient in US form (ft^0.5/s) divided by this is in SI form (m^0.5/s);
// the rounded ratio is the one bridges have always used.
constexpr double weir_coeff_us_per_si = 1.8113;
constexpr double min_orifice_coeff = 1e-6;

// The cut faces that answer for an opening narrower than its faces are tabled with
// the default number of slices.
constexpr std::uint64_t opening_slices = 100;

// Where the opening ends across the faces: the opening is what lies between its
// abutments and under its deck. An abutment placed at a station bounds it at the
// outer end of its footprint: the embankment stands from there inwards, and takes
// the water standing over its footprint from the opening as the piers do, so the
// footprint stays inside the cut (cut at the inner end, its water would be taken
// twice). At an end without one, the deck's end bounds it; without either that side
// stays open. An abutment without a station of its own (a block width, or a side
// width alone) stands at the section ends and bounds nothing.
OpeningBounds opening_bounds(const BridgeContext& ctx, const AbutmentInputs& in, const DeckProfile* deck) {
    constexpr double open = std::numeric_limits<double>::infinity();
    OpeningBounds b{-open, open};
    if (ctx.left_abutment && in.left.width && in.left.station) {
        b.start = ctx.left_abutment->station + ctx.left_abutment->width;
    } else if (deck != nullptr) {
        b.start = deck->stations.front();
    }
    if (ctx.right_abutment && in.right.width && in.right.station) {
        b.end = ctx.right_abutment->station - ctx.right_abutment->width;
    } else if (deck != nullptr) {
        b.end = deck->stations.back();
    }
    return b;
}

struct Chords {
    double low_min;
    double low_max;
    double high_min;
};

// Elements that are not a number are skipped.
Chords deck_chords(const DeckProfile& deck) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Chords c{inf, -inf, inf};
    for (double v : deck.low_elevations) {
        c.low_min = min_ignoring_nan(c.low_min, v);
        c.low_max = max_ignoring_nan(c.low_max, v);
    }
    for (double v : deck.high_elevations) c.high_min = min_ignoring_nan(c.high_min, v);
    return c;
}

double chosen_length(const BridgeParams& params, double bridge_length, const BridgeInterior* interior,
                     UnitSystem units) {
    if (interior != nullptr && interior->interior_length > min_given_length_m) return interior->interior_length;
    if (bridge_length > min_given_length_m) return bridge_length;
    if (params.length > min_params_length) {
        return length_to_si(params.length, units);
    }
    return default_bridge_length;
}

void copy_face_data(BridgeContext& ctx, const BridgeInterior& interior, UnitSystem units) {
    const bool us = units == UnitSystem::USCustomary;
    auto blocks = [&](const std::optional<geometry::IneffectiveFlowAreas>& areas) {
        std::optional<geometry::IneffectiveFlowAreas> out;
        if (areas) out = us ? geometry::convert_ineffective_areas(*areas, UnitSystem::USCustomary, UnitSystem::Metric)
                            : *areas;
        return out;
    };
    // In a US run each section converts by its own unit system; a metric run takes
    // the sections as they are.
    auto section = [&](const std::optional<geometry::CrossSection>& s) {
        std::optional<geometry::CrossSection> out;
        if (s) out = us ? geometry::section_to_si(*s) : *s;
        return out;
    };
    ctx.upstream_ineffective = blocks(interior.upstream_ineffective);
    ctx.downstream_ineffective = blocks(interior.downstream_ineffective);
    ctx.upstream_section = section(interior.upstream_section);
    ctx.downstream_section = section(interior.downstream_section);
}

// The face as properties_with_ineffective_areas answers it exactly; none where the
// table answers it (no blocks and no valid obstruction).
std::shared_ptr<const ExactFace> exact_face(const std::optional<geometry::CrossSection>& section,
                                            const std::optional<geometry::IneffectiveFlowAreas>& blocks) {
    if (!section) return nullptr;
    if (!geometry::has_blocks(blocks ? &*blocks : nullptr) && !has_valid_obstruction(section)) return nullptr;
    return std::make_shared<const ExactFace>(geometry::section_to_si(*section), blocks);
}

// The levels at which either face's effective area or conveyance jumps, where the face
// is answered exactly (a table smooths them over its rows): its blocks' elevations,
// where a wet piece's middle crosses a block's station below the block's elevation,
// and where it crosses a break between two roughness values.
std::vector<double> face_jump_levels(const BridgeContext& ctx) {
    std::vector<double> out;
    for (const auto* face : {&ctx.upstream_exact, &ctx.downstream_exact}) {
        if (!*face) continue;
        for (const double z : (*face)->levels.zone_crossing_levels()) out.push_back(z);
        if (!(*face)->blocks) continue;
        const geometry::IneffectiveFlowAreas& blocks = *(*face)->blocks;
        for (const auto* side : {&blocks.left_blocks, &blocks.right_blocks}) {
            for (const geometry::IneffectiveBlock& b : *side) out.push_back(b.elevation);
        }
        for (const double z : (*face)->levels.block_crossing_levels(blocks)) out.push_back(z);
    }
    // A level that is not a number holds nothing; sorted, each once.
    std::erase_if(out, [](double z) { return !std::isfinite(z); });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

ContextMemo::ContextMemo() = default;
ContextMemo::ContextMemo(bool made) : memo_(made ? std::make_unique<BridgeMemo>() : nullptr) {}
ContextMemo::ContextMemo(const ContextMemo& other) : ContextMemo(other.memo_ != nullptr) {}
ContextMemo::ContextMemo(ContextMemo&& other) noexcept = default;
ContextMemo& ContextMemo::operator=(const ContextMemo& other) {
    if (this != &other) memo_ = other.memo_ ? std::make_unique<BridgeMemo>() : nullptr;
    return *this;
}
ContextMemo& ContextMemo::operator=(ContextMemo&& other) noexcept = default;
ContextMemo::~ContextMemo() = default;

ExactFace::ExactFace(geometry::CrossSection si_section, std::optional<geometry::IneffectiveFlowAreas> face_blocks)
    : section(std::move(si_section)),
      blocks(std::move(face_blocks)),
      levels(section, section.blocked_obstructions ? &*section.blocked_obstructions : nullptr) {}

BridgeContext build_bridge_context(const BridgeOptions& options, const BridgeParams& params) {
    const UnitSystem units = options.units;
    const DeckProfile* const deck = options.deck;
    const BridgeInterior* const interior = options.interior;
    auto si = [units](double v) { return length_to_si(v, units); };
    const DeckProfile* good_deck = valid_deck(deck);
    BridgeContext ctx;

    if (good_deck != nullptr) {
        const Chords c = deck_chords(*good_deck);
        ctx.low_chord_min = c.low_min;
        ctx.low_chord_max = c.low_max;
        ctx.high_chord_min = c.high_min;
    } else {
        ctx.low_chord_min = si(options.low_chord);
        ctx.low_chord_max = ctx.low_chord_min;
        ctx.high_chord_min = si(options.high_chord);
    }

    ctx.skew_factor = skew_factor(interior != nullptr ? interior->skew_deg : 0.0);
    ctx.length = chosen_length(params, options.bridge_length, interior, units) / ctx.skew_factor;

    if (interior != nullptr && interior->pier_stations) {
        for (double s : *interior->pier_stations) ctx.pier_stations.push_back(si(s));
    }
    ctx.num_piers = ctx.pier_stations.empty() ? options.num_piers : static_cast<std::int32_t>(ctx.pier_stations.size());
    ctx.pier_width = si(options.pier_width);

    if (deck != nullptr) ctx.deck = *deck;
    if (interior != nullptr) copy_face_data(ctx, *interior, units);
    ctx.upstream_exact = exact_face(ctx.upstream_section, ctx.upstream_ineffective);
    ctx.downstream_exact = exact_face(ctx.downstream_section, ctx.downstream_ineffective);
    ctx.face_jump_levels = face_jump_levels(ctx);

    // Abutments without stations stand at the ends of the deck, and without a deck at
    // the ends of the face sections (without either, 0 and 10 m), where piers can stand.
    const StationSpan ends = pier_span(ctx);
    Abutments abutments = build_abutments(params.abutments, ends.start, ends.end, ctx.skew_factor, units);
    ctx.left_abutment = std::move(abutments.left);
    ctx.right_abutment = std::move(abutments.right);

    ctx.pier_shape = pier_shape_from_code(options.pier_shape);
    ctx.low_flow_method = low_flow_method_from_code(params.low_flow_method);
    ctx.high_flow_energy = high_flow_method_from_code(params.high_flow_method) == HighFlowMethod::Energy;

    ctx.orifice_coeff = options.orifice_coeff > min_orifice_coeff
            ? options.orifice_coeff : params.fallback_orifice_coeff;
    ctx.weir_coeff = is_us(units) ? options.weir_coeff / weir_coeff_us_per_si : options.weir_coeff;
    ctx.wspro_coeff = params.wspro_coeff;
    ctx.coeff_contraction = params.coeff_contraction;
    ctx.coeff_expansion = params.coeff_expansion;
    ctx.pressure_flow_coeff_inlet = params.pressure_flow_coeff_inlet;
    ctx.max_weir_submergence = params.max_weir_submergence;

    ctx.invert_up = si(options.z_up);
    ctx.invert_down = si(options.z_down);
    // The piers, the deck and the skew stay as they are for every level the opening is
    // asked about.
    ctx.pier_blockage = pier_blockage_width(ctx);
    ctx.pier_grounds_down = pier_grounds(ctx, Face::Downstream);
    ctx.pier_floors_up = pier_floors(ctx, Face::Upstream);
    ctx.pier_floors_down = pier_floors(ctx, Face::Downstream);
    const OpeningBounds bounds = opening_bounds(ctx, params.abutments, good_deck);
    ctx.abutment_floors_up = abutment_floors(ctx, Face::Upstream, bounds);
    ctx.abutment_floors_down = abutment_floors(ctx, Face::Downstream, bounds);
    ctx.upstream_opening = opening_table(ctx, Face::Upstream, bounds, opening_slices);
    ctx.downstream_opening = opening_table(ctx, Face::Downstream, bounds, opening_slices);
    ctx.upstream_opening_moments = opening_moment_sums(ctx.upstream_opening.get());
    ctx.downstream_opening_moments = opening_moment_sums(ctx.downstream_opening.get());
    ctx.memo = ContextMemo(true);
    return ctx;
}

bool has_valid_obstruction(const std::optional<geometry::CrossSection>& section) {
    if (!section || !section->blocked_obstructions) return false;
    return std::any_of(section->blocked_obstructions->begin(), section->blocked_obstructions->end(),
                       geometry::is_valid_obstruction);
}

bool has_abutments(const BridgeContext& ctx) {
    double total = 0.0;
    if (ctx.left_abutment) total += ctx.left_abutment->width;
    if (ctx.right_abutment) total += ctx.right_abutment->width;
    return total > 1e-6;
}

}  // namespace velmora::bridge
