// The cross-section readers: every path goes through the record tables, so the
// object, positional and kept forms share keys, presence and messages.
#include "geometry/cross_section.hpp"

#include "geometry/cross_section_json.hpp"

namespace velmora::geometry {

// The index follows the order of the fields in cross_section_record, so reordering that table
// changes every id a caller holds.
std::size_t cross_section_field_id(std::string_view key) {
    return cross_section_record.field_id(key);
}

// Each reader-form function passes the same table as its kept-form twin below, so the two forms
// cannot disagree on keys, presence or which fields may be left off.
CrossSection deserialize_cross_section(json::Reader& r) {
    return json::read_record(r, cross_section_record);
}

BlockedObstruction deserialize_blocked_obstruction(json::Reader& r) {
    return json::read_record(r, blocked_obstruction_record);
}

IneffectiveBlock deserialize_ineffective_block(json::Reader& r) {
    return json::read_record(r, ineffective_block_record);
}

IneffectiveFlowAreas deserialize_ineffective_flow_areas(json::Reader& r) {
    return json::read_record(r, ineffective_flow_areas_record);
}

// The kept form walks a value already parsed whole rather than the text, using the same table as
// its reader-form twin above.
CrossSection deserialize_cross_section(const json::Value& v) {
    return json::read_record_kept(v, cross_section_record);
}

BlockedObstruction deserialize_blocked_obstruction(const json::Value& v) {
    return json::read_record_kept(v, blocked_obstruction_record);
}

IneffectiveBlock deserialize_ineffective_block(const json::Value& v) {
    return json::read_record_kept(v, ineffective_block_record);
}

IneffectiveFlowAreas deserialize_ineffective_flow_areas(const json::Value& v) {
    return json::read_record_kept(v, ineffective_flow_areas_record);
}

}  // namespace velmora::geometry
