// The per-bridge ineffective-block lists: for every bridge, the values of its blocks
// on one side, given flat (one block per bridge) or nested.
#pragma once

#include <optional>
#include <vector>

#include "json/reader.hpp"
#include "json/value.hpp"

namespace velmora::geometry {

using PerBridgeValues = std::vector<std::vector<double>>;

// null gives none. The value's own messages carry no position; the enclosing
// record gives them one.
std::optional<PerBridgeValues> deserialize_ineffective_blocks(json::Reader& r);
std::optional<PerBridgeValues> deserialize_ineffective_blocks(const json::Value& v);

// Kind for record tables: the field type is std::optional<PerBridgeValues>.
struct IneffectiveBlocksKind {
    using type = std::optional<PerBridgeValues>;
    static type read(json::Reader& r) { return deserialize_ineffective_blocks(r); }
    static type read_kept(const json::Value& v) { return deserialize_ineffective_blocks(v); }
};

}  // namespace velmora::geometry
