// The JSON tables of the cross-section records: key, presence and value reader of
// every field, once, for the object, positional-array and kept-value forms.
#pragma once

#include "geometry/cross_section.hpp"
#include "geometry/unit_system.hpp"
#include "json/kinds.hpp"
#include "json/record.hpp"

namespace velmora::geometry {

using RealListKind = json::List<json::F64>;

// The string is the record's name, and the field order is the order of the positional-array form:
// [[0,10],[5,6]] reads as stations 0 and 10 with elevations 5 and 6. Both lists are required. The
// table must be defined before BlockedObstructionKind, which takes it as a template argument.
inline constexpr auto blocked_obstruction_record = json::record<BlockedObstruction>(
    "BlockedObstruction",
    json::field<&BlockedObstruction::stations, RealListKind>("stations", json::Presence::Required),
    json::field<&BlockedObstruction::elevations, RealListKind>("elevations",
                                                               json::Presence::Required));

// Both numbers are required. In object form, a block missing either key fails to read. In
// positional form, a block is [station, elevation]: [40.0, 102.5] gives station 40 and elevation
// 102.5. Neither field is Trailing, so the positional array may not be cut short.
inline constexpr auto ineffective_block_record = json::record<IneffectiveBlock>(
    "IneffectiveBlock",
    json::field<&IneffectiveBlock::station, json::F64>("station", json::Presence::Required),
    json::field<&IneffectiveBlock::elevation, json::F64>("elevation", json::Presence::Required));

using BlockedObstructionKind = json::RecordKind<BlockedObstruction, blocked_obstruction_record>;
using IneffectiveBlockKind = json::RecordKind<IneffectiveBlock, ineffective_block_record>;

// Each block in these lists is read through IneffectiveBlockKind, so this table must follow that
// alias. Both sides are required keys, so a section with ineffective areas on one side still gives
// the other side's list. IneffectiveFlowAreasKind wraps this table for the Opt field of
// cross_section_record.
inline constexpr auto ineffective_flow_areas_record = json::record<IneffectiveFlowAreas>(
    "IneffectiveFlowAreas",
    json::field<&IneffectiveFlowAreas::left_blocks, json::List<IneffectiveBlockKind>>(
        "left_blocks", json::Presence::Required),
    json::field<&IneffectiveFlowAreas::right_blocks, json::List<IneffectiveBlockKind>>(
        "right_blocks", json::Presence::Required));

using IneffectiveFlowAreasKind =
    json::RecordKind<IneffectiveFlowAreas, ineffective_flow_areas_record>;

// The positional form needs the first seven elements (`is_overbank` may be null
// there); obstructions and ineffective areas may be left off at the end.
inline constexpr auto cross_section_record = json::record<CrossSection>(
    "CrossSection",
    json::field<&CrossSection::station, json::F64>("station", json::Presence::Required),
    json::field<&CrossSection::x, RealListKind>("x", json::Presence::Required),
    json::field<&CrossSection::y, RealListKind>("y", json::Presence::Required),
    json::field<&CrossSection::n_stations, RealListKind>("n_stations", json::Presence::Required),
    json::field<&CrossSection::n_values, RealListKind>("n_values", json::Presence::Required),
    json::field<&CrossSection::unit_system, UnitSystemKind>("unit_system",
                                                            json::Presence::Required),
    json::field<&CrossSection::is_overbank, json::Opt<json::List<json::Bool>>>(
        "is_overbank", json::Presence::Optional),
    json::field<&CrossSection::blocked_obstructions,
                json::Opt<json::List<BlockedObstructionKind>>>("blocked_obstructions",
                                                              json::Presence::Trailing),
    json::field<&CrossSection::ineffective_flow_areas, json::Opt<IneffectiveFlowAreasKind>>(
        "ineffective_flow_areas", json::Presence::Trailing));

}  // namespace velmora::geometry
