// The per-culvert and per-bridge lists, named once with their defaults, as the two
// groups that the steady record and the unsteady record both hold, and the one way to
// read entry i of a list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "geometry/cross_section.hpp"
#include "geometry/ineffective_blocks.hpp"
#include "json/kinds.hpp"
#include "json/record.hpp"

namespace velmora::inputs {

// Value kinds of the lists. Entry i belongs to structure i (of `culvert_stations`
// or `bridge_stations`); null and an absent key give none, `[]` an empty list.
using Reals = json::Opt<json::List<json::F64>>;              // one number per structure
using Integers = json::Opt<json::List<json::I32>>;           // one code or count per structure
using RealLists = json::Opt<json::List<json::List<json::F64>>>;  // one list per structure
using BlockLists = geometry::IneffectiveBlocksKind;          // flat or nested block values
using Sections = json::Opt<json::List<geometry::CrossSectionKind>>;
using SectionLists = json::Opt<json::List<json::List<geometry::CrossSectionKind>>>;

// The default of one list: the value structure i takes where the list has no entry i,
// and the default as the reference (docs/reference.md) states it. A list whose
// structure then takes no value (no road crest, no piers at stations) or a value by a
// rule of its builder (the inverts from the reach, the bottom n from the barrel's, the
// bridge weir coefficient by the run's units) has no value here.
template <class T>
struct ListDefault {
    std::optional<T> value;
    std::string_view documented;
    // The value, for the builders; reading a list without one fails to compile.
    consteval T number() const { return value.value(); }
};

// The value type of a list's default: a number or a code; the lists of lists and of
// sections have none.
template <class Kind>
struct DefaultValue {
    using type = std::monostate;
};
template <>
struct DefaultValue<Reals> {
    using type = double;
};
template <>
struct DefaultValue<Integers> {
    using type = std::int32_t;
};

}  // namespace velmora::inputs

// X(Rec, field, Kind, default value, documented default) for each of the 22 culvert
// lists in declaration order; the field name is the JSON key. Lengths and elevations
// in the run's units, and so are the defaults: a 4.0 span is 4 ft in a US run.
#define VELMORA_CULVERT_LISTS(X, Rec)                                                                                  \
    X(Rec, culvert_stations, Reals, std::nullopt, "none (no culverts)") /* river station; the count of culverts */     \
    X(Rec, culvert_shape_types, Integers, 0, "0") /* CulvertShape code */                                              \
    X(Rec, culvert_spans, Reals, 4.0, "4.0")                                                                           \
    X(Rec, culvert_rises, Reals, 4.0, "4.0")                                                                           \
    X(Rec, culvert_roughness_ns, Reals, 0.013, "0.013") /* Manning n of the barrel */                                  \
    X(Rec, culvert_lengths, Reals, 100.0, "100.0")                                                                     \
    X(Rec, culvert_entrance_loss_coeffs, Reals, 0.5, "0.5")                                                            \
    X(Rec, culvert_exit_loss_coeffs, Reals, 1.0, "1.0")                                                                \
    X(Rec, culvert_barrels, Integers, 1, "1") /* number of barrels */                                                  \
    X(Rec, culvert_roughness_n_bottoms, Reals, std::nullopt, "the barrel's n") /* Manning n of the bottom zone */      \
    X(Rec, culvert_depth_bottom_ns, Reals, 0.0, "0") /* height of the bottom roughness zone */                         \
    X(Rec, culvert_depth_blockeds, Reals, 0.0, "0") /* height of the sediment-filled layer */                          \
    X(Rec, culvert_inlet_types, Integers, 0, "0") /* CulvertInletType code */                                          \
    X(Rec, culvert_z_ups, Reals, std::nullopt, "bed of the upstream section") /* invert at the inlet */                \
    X(Rec, culvert_z_downs, Reals, std::nullopt, "bed of the downstream section") /* invert at the outlet */           \
    X(Rec, culvert_crest_elevs, Reals, std::nullopt, "none (no road weir)") /* road crest: overtopping */              \
    X(Rec, culvert_weir_coeffs, Reals, 0.0, "0 (2.6 in the feet form)")                                                \
    X(Rec, culvert_weir_lengths, Reals, 0.0, "0 (sum of the spans)")                                                   \
    X(Rec, culvert_skew_angles, Reals, 0.0, "0") /* degrees */                                                         \
    X(Rec, culvert_active_barrels, Integers, 0, "0 (all barrels)") /* barrels that carry flow */                       \
    X(Rec, culvert_barrel_spans, RealLists, std::nullopt, "none (every barrel has the span)") /* per barrel */         \
    X(Rec, culvert_barrel_rises, RealLists, std::nullopt, "none (every barrel has the rise)") /* per barrel */

// The same for each of the 46 bridge lists in declaration order.
#define VELMORA_BRIDGE_LISTS(X, Rec)                                                                                   \
    X(Rec, bridge_stations, Reals, std::nullopt, "none (no bridges)") /* river station; the count of bridges */        \
    X(Rec, bridge_low_chords, Reals, 0.0, "0") /* underside of the deck */                                             \
    X(Rec, bridge_high_chords, Reals, 0.0, "0") /* top of the deck */                                                  \
    X(Rec, bridge_pier_widths, Reals, 0.0, "0")                                                                        \
    X(Rec, bridge_num_piers, Integers, 0, "0")                                                                         \
    X(Rec, bridge_pier_shapes, Integers, 0, "0") /* PierShape code */                                                  \
    X(Rec, bridge_weir_coeffs, Reals, std::nullopt, "2.6 (US), 1.44 (metric)")                                         \
    X(Rec, bridge_orifice_coeffs, Reals, 0.5, "0.5")                                                                   \
    X(Rec, bridge_abutment_block_widths, Reals, std::nullopt, "none") /* both abutments together */                    \
    X(Rec, bridge_abutment_left_widths, Reals, std::nullopt, "none")                                                   \
    X(Rec, bridge_abutment_right_widths, Reals, std::nullopt, "none")                                                  \
    X(Rec, bridge_abutment_left_stations, Reals, std::nullopt, "none")                                                 \
    X(Rec, bridge_abutment_right_stations, Reals, std::nullopt, "none")                                                \
    X(Rec, bridge_abutment_left_top_elevations, Reals, std::nullopt, "none")                                           \
    X(Rec, bridge_abutment_right_top_elevations, Reals, std::nullopt, "none")                                          \
    X(Rec, bridge_abutment_left_top_profile_stations, RealLists, std::nullopt, "none")                                 \
    X(Rec, bridge_abutment_left_top_profile_elevations, RealLists, std::nullopt, "none")                               \
    X(Rec, bridge_abutment_right_top_profile_stations, RealLists, std::nullopt, "none")                                \
    X(Rec, bridge_abutment_right_top_profile_elevations, RealLists, std::nullopt, "none")                              \
    X(Rec, bridge_low_flow_methods, Integers, 0, "0") /* LowFlowMethod code */                                         \
    X(Rec, bridge_high_flow_methods, Integers, 0, "0") /* HighFlowMethod code */                                       \
    X(Rec, bridge_lengths, Reals, 0.0, "0") /* along the reach */                                                      \
    X(Rec, bridge_wspro_coeffs, Reals, 0.8, "0.8")                                                                     \
    X(Rec, bridge_pressure_flow_coeffs_inlet, Reals, 0.0, "0.0 (computed)") /* <= 1e-6: computed coefficient */        \
    X(Rec, bridge_max_weir_submergence, Reals, 0.98, "0.98")                                                           \
    X(Rec, bridge_deck_stations, RealLists, std::nullopt, "none (flat deck at the chords)")                            \
    X(Rec, bridge_deck_low_elevations, RealLists, std::nullopt, "none")                                                \
    X(Rec, bridge_deck_high_elevations, RealLists, std::nullopt, "none")                                               \
    X(Rec, bridge_ineffective_left_stations, BlockLists, std::nullopt, "none (no blocks)") /* both faces */            \
    X(Rec, bridge_ineffective_left_elevations, BlockLists, std::nullopt, "none")                                       \
    X(Rec, bridge_ineffective_right_stations, BlockLists, std::nullopt, "none")                                        \
    X(Rec, bridge_ineffective_right_elevations, BlockLists, std::nullopt, "none")                                      \
    X(Rec, bridge_ineffective_left_stations_upstream, BlockLists, std::nullopt, "the list for both faces")             \
    X(Rec, bridge_ineffective_left_elevations_upstream, BlockLists, std::nullopt, "the list for both faces")           \
    X(Rec, bridge_ineffective_right_stations_upstream, BlockLists, std::nullopt, "the list for both faces")            \
    X(Rec, bridge_ineffective_right_elevations_upstream, BlockLists, std::nullopt, "the list for both faces")          \
    X(Rec, bridge_ineffective_left_stations_downstream, BlockLists, std::nullopt, "the list for both faces")           \
    X(Rec, bridge_ineffective_left_elevations_downstream, BlockLists, std::nullopt, "the list for both faces")         \
    X(Rec, bridge_ineffective_right_stations_downstream, BlockLists, std::nullopt, "the list for both faces")          \
    X(Rec, bridge_ineffective_right_elevations_downstream, BlockLists, std::nullopt, "the list for both faces")        \
    X(Rec, bridge_skew_angles, Reals, 0.0, "0") /* degrees */                                                          \
    X(Rec, bridge_pier_stations, RealLists, std::nullopt, "none") /* one station per pier */                           \
    X(Rec, bridge_upstream_cross_sections, Sections, std::nullopt, "none") /* in their own unit system */              \
    X(Rec, bridge_downstream_cross_sections, Sections, std::nullopt, "none")                                           \
    X(Rec, bridge_internal_cross_sections, SectionLists, std::nullopt, "none")                                         \
    X(Rec, bridge_opening_reach_station_origins, Reals, std::nullopt, "none") /* origin of relative block stations */

// A member declaration and a key-table row (every list may be left off the positional
// form) of a group, a count, and a default, for use with the two lists above.
#define VELMORA_LIST_MEMBER(Group, name, Kind, value, documented) ::velmora::inputs::Kind::type name;
#define VELMORA_LIST_ROW(Group, name, Kind, value, documented) \
    ::velmora::json::field<&Group::name, ::velmora::inputs::Kind>(#name, ::velmora::json::Presence::Trailing),
#define VELMORA_LIST_COUNT(Group, name, Kind, value, documented) +1
#define VELMORA_LIST_DEFAULT(Group, name, Kind, value, documented) \
    ::velmora::inputs::ListDefault<::velmora::inputs::DefaultValue<::velmora::inputs::Kind>::type> name{value, documented};
#define VELMORA_DOCUMENTED_DEFAULT(defaults, name, Kind, given, text) \
    ::velmora::inputs::DocumentedDefault{#name, defaults.name.documented, ::velmora::inputs::as_number(defaults.name.value)},
// The same row in the table of a record that holds the group as member `Member`: the
// record's own key table lists the group's keys in place.
#define VELMORA_GROUP_LIST_ROW(Member, name, Kind, value, documented)                                      \
    ::velmora::json::group_field<Member, &::velmora::json::member_type_t<decltype(Member)>::name,        \
                                 ::velmora::inputs::Kind>(#name, ::velmora::json::Presence::Trailing),

namespace velmora::inputs {

// The 22 culvert lists: entry i of each belongs to culvert i of `culvert_stations`.
struct CulvertLists {
    VELMORA_CULVERT_LISTS(VELMORA_LIST_MEMBER, CulvertLists)
    bool operator==(const CulvertLists&) const = default;
};

// The 46 bridge lists: entry i of each belongs to bridge i of `bridge_stations`.
struct BridgeLists {
    VELMORA_BRIDGE_LISTS(VELMORA_LIST_MEMBER, BridgeLists)
    bool operator==(const BridgeLists&) const = default;
};

// The number of bridges: the length of `bridge_stations`, none without the list.
inline std::size_t bridge_count(const BridgeLists& bridges) {
    return bridges.bridge_stations ? bridges.bridge_stations->size() : 0;
}

inline constexpr std::size_t culvert_lists_field_count = 22;
inline constexpr std::size_t bridge_lists_field_count = 46;

// Both groups of a run, borrowed: what the placement and the records of its culverts
// and bridges read of its document.
struct StructureGroups {
    const CulvertLists& culverts;
    const BridgeLists& bridges;
};

// The defaults of the lists, one member per list, in the lists' order; the builders of
// the per-structure records read them here.
struct CulvertListDefaults {
    VELMORA_CULVERT_LISTS(VELMORA_LIST_DEFAULT, _)
};
struct BridgeListDefaults {
    VELMORA_BRIDGE_LISTS(VELMORA_LIST_DEFAULT, _)
};
inline constexpr CulvertListDefaults culvert_list_defaults{};
inline constexpr BridgeListDefaults bridge_list_defaults{};

// The bridge weir coefficient of a bridge without one: the same broad-crested weir in
// each unit system's form.
inline constexpr double default_bridge_weir_coeff_us = 2.6;
inline constexpr double default_bridge_weir_coeff_metric = 1.44;

// Every list's default by key, for checking the reference against the table.
struct DocumentedDefault {
    std::string_view key;
    std::string_view documented;
    std::optional<double> value;
};
template <class T>
constexpr std::optional<double> as_number(const std::optional<T>& value) {
    if constexpr (std::is_same_v<T, std::monostate>) {
        return std::nullopt;
    } else {
        return value ? std::optional<double>(*value) : std::nullopt;
    }
}
inline constexpr DocumentedDefault culvert_documented_defaults[] = {
    VELMORA_CULVERT_LISTS(VELMORA_DOCUMENTED_DEFAULT, culvert_list_defaults)};
inline constexpr DocumentedDefault bridge_documented_defaults[] = {
    VELMORA_BRIDGE_LISTS(VELMORA_DOCUMENTED_DEFAULT, bridge_list_defaults)};

// Entry i of a per-structure list when the list is present and has an entry i,
// otherwise `fallback`: an absent list and a short one both mean "not given". The
// result has the fallback's type, so `std::optional<T>{}` asks for "entry i or none".
template <class T, class R>
R entry_or(const std::optional<std::vector<T>>& list, std::size_t i, R fallback) {
    if (!list || i >= list->size()) return fallback;
    return R((*list)[i]);
}

// Entry i of a per-structure list, or none.
template <class T>
std::optional<T> entry_if(const std::optional<std::vector<T>>& list, std::size_t i) {
    return entry_or(list, i, std::optional<T>{});
}

}  // namespace velmora::inputs
