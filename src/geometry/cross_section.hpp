// The surveyed geometry of one cross section and its JSON readers, straight from
// the text and from kept values.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "geometry/unit_system.hpp"
#include "json/reader.hpp"
#include "json/value.hpp"

namespace velmora::geometry {

// A polyline that raises the ground of a section.
struct BlockedObstruction {
    std::vector<double> stations;
    std::vector<double> elevations;
    bool operator==(const BlockedObstruction&) const = default;
};

// Water left (right) of `station` is ineffective while the surface lies below `elevation`.
struct IneffectiveBlock {
    double station = 0.0;
    double elevation = 0.0;
    bool operator==(const IneffectiveBlock&) const = default;
};

struct IneffectiveFlowAreas {
    std::vector<IneffectiveBlock> left_blocks;
    std::vector<IneffectiveBlock> right_blocks;
    bool operator==(const IneffectiveFlowAreas&) const = default;
};

struct CrossSection {
    double station = 0.0;             // river station along the reach
    std::vector<double> x;            // lateral station of each ground point
    std::vector<double> y;            // ground elevation of each point
    std::vector<double> n_stations;   // where Manning roughness zones begin
    std::vector<double> n_values;     // Manning n of each zone
    UnitSystem unit_system = UnitSystem::Metric;
    std::optional<std::vector<bool>> is_overbank;  // per point: true in an overbank
    std::optional<std::vector<BlockedObstruction>> blocked_obstructions;
    std::optional<IneffectiveFlowAreas> ineffective_flow_areas;
    bool operator==(const CrossSection&) const = default;
};

// Index of the field (0 `station` .. 8 `ineffective_flow_areas`) whose key equals
// `key` byte for byte, else 9: a key that names no field is passed over.
std::size_t cross_section_field_id(std::string_view key);

// Direct readers: object or positional-array form at the reader's position.
CrossSection deserialize_cross_section(json::Reader& r);
BlockedObstruction deserialize_blocked_obstruction(json::Reader& r);
IneffectiveBlock deserialize_ineffective_block(json::Reader& r);
IneffectiveFlowAreas deserialize_ineffective_flow_areas(json::Reader& r);

// Readers over kept values; their messages carry no position of their own.
CrossSection deserialize_cross_section(const json::Value& v);
BlockedObstruction deserialize_blocked_obstruction(const json::Value& v);
IneffectiveBlock deserialize_ineffective_block(const json::Value& v);
IneffectiveFlowAreas deserialize_ineffective_flow_areas(const json::Value& v);

// Kinds for record tables (json/record.hpp): json::List<CrossSectionKind>,
// json::Opt<json::List<json::List<CrossSectionKind>>> and so on.
struct CrossSectionKind {
    using type = CrossSection;
    static CrossSection read(json::Reader& r) { return deserialize_cross_section(r); }
    static CrossSection read_kept(const json::Value& v) { return deserialize_cross_section(v); }
};

}  // namespace velmora::geometry
