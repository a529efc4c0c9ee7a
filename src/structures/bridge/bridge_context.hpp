// Everything the bridge hydraulics need about one bridge, in SI, and its builder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/processor/property_table.hpp"
#include "geometry/processor/section_properties.hpp"
#include "geometry/unit_system.hpp"
#include "structures/bridge/abutment.hpp"
#include "structures/bridge/bridge_interior.hpp"
#include "structures/bridge/bridge_params.hpp"
#include "structures/bridge/deck.hpp"
#include "structures/bridge/ground_footprint.hpp"

namespace velmora::bridge {

struct BridgeMemo;

// The answers one context's computations have already given (bridge_memo.hpp). A
// copy of the context starts an empty memo of its own: a copy may be changed before
// it is asked, and the original's answers would not be its answers.
class ContextMemo {
public:
    ContextMemo();
    explicit ContextMemo(bool made);  // made: with a memo; else none, and every answer is computed
    ContextMemo(const ContextMemo& other);
    ContextMemo(ContextMemo&& other) noexcept;
    ContextMemo& operator=(const ContextMemo& other);
    ContextMemo& operator=(ContextMemo&& other) noexcept;
    ~ContextMemo();

    BridgeMemo* get() const { return memo_.get(); }

private:
    std::unique_ptr<BridgeMemo> memo_;
};

// A face section that its table cannot answer (it has ineffective areas or valid
// obstructions), held with the pieces its levels share: the opening's searches ask
// for it at every trial level, and the pieces are worked out once, at the first.
struct ExactFace {
    ExactFace(geometry::CrossSection si_section, std::optional<geometry::IneffectiveFlowAreas> face_blocks);
    ExactFace(const ExactFace&) = delete;
    ExactFace& operator=(const ExactFace&) = delete;

    // properties_with_ineffective_areas of the face at z, bit for bit.
    geometry::PropertyRow at(double z) const { return levels.at(z, blocks ? &*blocks : nullptr); }

    geometry::CrossSection section;                        // SI
    std::optional<geometry::IneffectiveFlowAreas> blocks;  // the face's
    mutable geometry::SectionLevels levels;                // bound to `section`
};

// Built for one bridge at one discharge; owns copies of everything it holds. All
// lengths and elevations in metres.
struct BridgeContext {
    std::optional<Abutment> left_abutment;
    std::optional<Abutment> right_abutment;
    std::vector<double> pier_stations;  // pier centres; empty when none are given
    std::optional<DeckProfile> deck;
    std::optional<geometry::IneffectiveFlowAreas> upstream_ineffective;
    std::optional<geometry::IneffectiveFlowAreas> downstream_ineffective;
    std::optional<geometry::CrossSection> upstream_section;    // SI
    std::optional<geometry::CrossSection> downstream_section;  // SI
    // Set by the builder where a face is answered exactly, from the section and the
    // ineffective areas above; copies of the context share them.
    std::shared_ptr<const ExactFace> upstream_exact;
    std::shared_ptr<const ExactFace> downstream_exact;
    // Each face section cut to the opening and tabled, where the abutments or the deck
    // end inside it (opening_table); none where the opening spans the face.
    std::shared_ptr<const geometry::PropertyTable> upstream_opening;
    std::shared_ptr<const geometry::PropertyTable> downstream_opening;
    // The sums of those tables' rows that their first moment is read from at every
    // level a search asks (geometry::first_moment_sums); none where a table gives none.
    std::vector<double> upstream_opening_moments;
    std::vector<double> downstream_opening_moments;
    // Made by the builder; a context made otherwise has none and computes every answer.
    ContextMemo memo;
    // Levels at which a face's effective area or conveyance jumps as the water rises by
    // a hair (a block's elevation, a wet piece turning effective or not, or taking
    // another roughness), ascending, m.
    std::vector<double> face_jump_levels;
    double low_chord_min = 0.0;   // lowest deck underside
    double low_chord_max = 0.0;   // highest deck underside
    double high_chord_min = 0.0;  // lowest deck top: the crest of weir flow
    double pier_width = 0.0;      // one pier
    double pier_blockage = 0.0;   // pier_blockage_width of this context, worked out once by the builder
    // Ground under each pier that pier_blockage counts, on the downstream face section
    // (the builder's pier_grounds, stations given or laid out), where Yarnell's pier
    // area is measured; empty without the section.
    std::vector<double> pier_grounds_down;
    // The footprint of each counted pier and of each abutment on each face section
    // (pier_floors, abutment_floors); empty without the section.
    std::vector<FloorProfile> pier_floors_up;
    std::vector<FloorProfile> pier_floors_down;
    std::vector<FloorProfile> abutment_floors_up;
    std::vector<FloorProfile> abutment_floors_down;
    double skew_factor = 1.0;     // between 0.52 and 1
    double weir_coeff = 0.0;      // SI form
    double invert_up = 0.0;
    double invert_down = 0.0;
    double length = 0.0;          // along the flow, already divided by the skew factor
    double wspro_coeff = 0.0;
    double coeff_contraction = 0.0;
    double coeff_expansion = 0.0;
    double pressure_flow_coeff_inlet = 0.0;
    double orifice_coeff = 0.0;   // submerged pressure flow
    double max_weir_submergence = 0.0;
    std::int32_t num_piers = 0;
    bool high_flow_energy = false;  // high flow by the energy method
    PierShape pier_shape = PierShape::SquareNoseTail;
    LowFlowMethod low_flow_method = LowFlowMethod::Automatic;
};

// One bridge as its callers give it: numbers in input units (ft, and the US weir
// coefficient, for USCustomary) except `bridge_length` (m, used as is). `deck` (m)
// and `interior` are borrowed and may be null.
struct BridgeOptions {
    double low_chord = 0.0;     // underside of the deck
    double high_chord = 0.0;    // top of the deck
    double pier_width = 0.0;    // one pier
    std::int32_t num_piers = 0;
    std::int32_t pier_shape = 0;  // PierShape code
    double weir_coeff = 0.0;
    double orifice_coeff = 0.0;
    double z_down = 0.0;        // invert at the downstream face
    double z_up = 0.0;          // invert at the upstream face
    geometry::UnitSystem units = geometry::UnitSystem::Metric;
    double bridge_length = 0.0;  // m
    const DeckProfile* deck = nullptr;
    const BridgeInterior* interior = nullptr;
};

// A US weir coefficient is turned into its SI form.
BridgeContext build_bridge_context(const BridgeOptions& options, const BridgeParams& params);

// A face section with an obstruction that counts: its table, which leaves
// obstructions out, cannot answer for it.
bool has_valid_obstruction(const std::optional<geometry::CrossSection>& section);

// The abutment widths add up to more than 1e-6: the bridge has at least one abutment.
bool has_abutments(const BridgeContext& ctx);

}  // namespace velmora::bridge
