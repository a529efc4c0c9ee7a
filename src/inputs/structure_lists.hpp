// The per-culvert and per-bridge lists, named once, as the two groups that the steady
// record and the unsteady record both hold, and the one way to read entry i of a list.
#pragma once

#include <cstddef>
#include <optional>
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

}  // namespace velmora::inputs

// X(Rec, field, Kind) for each of the 22 culvert lists in declaration order; the
// field name is the JSON key. Lengths and elevations in the run's units.
#define VELMORA_CULVERT_LISTS(X, Rec)                                                     \
    X(Rec, culvert_stations, Reals)          /* river station; the count of culverts */    \
    X(Rec, culvert_shape_types, Integers)    /* CulvertShape code */                       \
    X(Rec, culvert_spans, Reals)                                                           \
    X(Rec, culvert_rises, Reals)                                                           \
    X(Rec, culvert_roughness_ns, Reals)      /* Manning n of the barrel */                 \
    X(Rec, culvert_lengths, Reals)                                                         \
    X(Rec, culvert_entrance_loss_coeffs, Reals)                                            \
    X(Rec, culvert_exit_loss_coeffs, Reals)                                                \
    X(Rec, culvert_barrels, Integers)        /* number of barrels */                       \
    X(Rec, culvert_roughness_n_bottoms, Reals) /* Manning n of the bottom zone */          \
    X(Rec, culvert_depth_bottom_ns, Reals)   /* height of the bottom roughness zone */     \
    X(Rec, culvert_depth_blockeds, Reals)    /* height of the sediment-filled layer */     \
    X(Rec, culvert_inlet_types, Integers)    /* CulvertInletType code */                   \
    X(Rec, culvert_z_ups, Reals)             /* invert at the inlet */                     \
    X(Rec, culvert_z_downs, Reals)           /* invert at the outlet */                    \
    X(Rec, culvert_crest_elevs, Reals)       /* roadway crest; a value allows overtopping */ \
    X(Rec, culvert_weir_coeffs, Reals)                                                     \
    X(Rec, culvert_weir_lengths, Reals)                                                    \
    X(Rec, culvert_skew_angles, Reals)       /* degrees */                                 \
    X(Rec, culvert_active_barrels, Integers) /* barrels that carry flow */                 \
    X(Rec, culvert_barrel_spans, RealLists)  /* one span per barrel */                     \
    X(Rec, culvert_barrel_rises, RealLists)  /* one rise per barrel */

// X(Rec, field, Kind) for each of the 46 bridge lists in declaration order.
#define VELMORA_BRIDGE_LISTS(X, Rec)                                                      \
    X(Rec, bridge_stations, Reals)           /* river station; the count of bridges */     \
    X(Rec, bridge_low_chords, Reals)         /* underside of the deck */                   \
    X(Rec, bridge_high_chords, Reals)        /* top of the deck */                         \
    X(Rec, bridge_pier_widths, Reals)                                                      \
    X(Rec, bridge_num_piers, Integers)                                                     \
    X(Rec, bridge_pier_shapes, Integers)     /* PierShape code */                          \
    X(Rec, bridge_weir_coeffs, Reals)                                                      \
    X(Rec, bridge_orifice_coeffs, Reals)                                                   \
    X(Rec, bridge_abutment_block_widths, Reals) /* both abutments together */              \
    X(Rec, bridge_abutment_left_widths, Reals)                                             \
    X(Rec, bridge_abutment_right_widths, Reals)                                            \
    X(Rec, bridge_abutment_left_stations, Reals)                                           \
    X(Rec, bridge_abutment_right_stations, Reals)                                          \
    X(Rec, bridge_abutment_left_top_elevations, Reals)                                     \
    X(Rec, bridge_abutment_right_top_elevations, Reals)                                    \
    X(Rec, bridge_abutment_left_top_profile_stations, RealLists)                           \
    X(Rec, bridge_abutment_left_top_profile_elevations, RealLists)                         \
    X(Rec, bridge_abutment_right_top_profile_stations, RealLists)                          \
    X(Rec, bridge_abutment_right_top_profile_elevations, RealLists)                        \
    X(Rec, bridge_low_flow_methods, Integers)  /* LowFlowMethod code */                    \
    X(Rec, bridge_high_flow_methods, Integers) /* HighFlowMethod code */                   \
    X(Rec, bridge_lengths, Reals)            /* along the reach */                         \
    X(Rec, bridge_wspro_coeffs, Reals)                                                     \
    X(Rec, bridge_pressure_flow_coeffs_inlet, Reals) /* <= 1e-6: computed coefficient */   \
    X(Rec, bridge_max_weir_submergence, Reals)                                             \
    X(Rec, bridge_deck_stations, RealLists)                                                \
    X(Rec, bridge_deck_low_elevations, RealLists)                                          \
    X(Rec, bridge_deck_high_elevations, RealLists)                                         \
    X(Rec, bridge_ineffective_left_stations, BlockLists)     /* both faces */              \
    X(Rec, bridge_ineffective_left_elevations, BlockLists)                                 \
    X(Rec, bridge_ineffective_right_stations, BlockLists)                                  \
    X(Rec, bridge_ineffective_right_elevations, BlockLists)                                \
    X(Rec, bridge_ineffective_left_stations_upstream, BlockLists) /* upstream face only */ \
    X(Rec, bridge_ineffective_left_elevations_upstream, BlockLists)                        \
    X(Rec, bridge_ineffective_right_stations_upstream, BlockLists)                         \
    X(Rec, bridge_ineffective_right_elevations_upstream, BlockLists)                       \
    X(Rec, bridge_ineffective_left_stations_downstream, BlockLists) /* downstream only */  \
    X(Rec, bridge_ineffective_left_elevations_downstream, BlockLists)                      \
    X(Rec, bridge_ineffective_right_stations_downstream, BlockLists)                       \
    X(Rec, bridge_ineffective_right_elevations_downstream, BlockLists)                     \
    X(Rec, bridge_skew_angles, Reals)        /* degrees */                                 \
    X(Rec, bridge_pier_stations, RealLists)  /* one station per pier */                    \
    X(Rec, bridge_upstream_cross_sections, Sections)   /* in their own unit system */      \
    X(Rec, bridge_downstream_cross_sections, Sections)                                     \
    X(Rec, bridge_internal_cross_sections, SectionLists)                                   \
    X(Rec, bridge_opening_reach_station_origins, Reals) /* origin of relative block stations */

// A member declaration and a key-table row (every list may be left off the positional
// form) of a group, and a count, for use with the two lists above.
#define VELMORA_LIST_MEMBER(Group, name, Kind) ::velmora::inputs::Kind::type name;
#define VELMORA_LIST_ROW(Group, name, Kind) \
    ::velmora::json::field<&Group::name, ::velmora::inputs::Kind>(#name, ::velmora::json::Presence::Trailing),
#define VELMORA_LIST_COUNT(Group, name, Kind) +1
// The same row in the table of a record that holds the group as member `Member`: the
// record's own key table lists the group's keys in place.
#define VELMORA_GROUP_LIST_ROW(Member, name, Kind)                                                         \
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

inline constexpr std::size_t culvert_lists_field_count = 22;
inline constexpr std::size_t bridge_lists_field_count = 46;

// Entry i of a per-structure list when the list is present and has an entry i,
// otherwise `fallback`: an absent list and a short one both mean "not given". The
// result has the fallback's type, so `std::optional<T>{}` asks for "entry i or none".
template <class T, class R>
R entry_or(const std::optional<std::vector<T>>& list, std::size_t i, R fallback) {
    if (!list || i >= list->size()) return fallback;
    return R((*list)[i]);
}

}  // namespace velmora::inputs
