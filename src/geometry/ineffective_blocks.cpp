// Reading a per-bridge ineffective-block list: the value is parsed whole, its shape
// decided from all elements, and only then converted.
#include "geometry/ineffective_blocks.hpp"

#include <algorithm>

#include "json/error.hpp"

namespace velmora::geometry {

namespace {

using Kind = json::Value::Kind;

bool is_array(const json::Value& v) { return v.kind() == Kind::Array; }
bool is_number(const json::Value& v) { return v.is_number(); }

}  // namespace

std::optional<PerBridgeValues> deserialize_ineffective_blocks(json::Reader& r) {
    // null parses to a null value, which the kept form reads as none.
    return deserialize_ineffective_blocks(r.parse_value());
}

std::optional<PerBridgeValues> deserialize_ineffective_blocks(const json::Value& v) {
    if (v.kind() == Kind::Null) return std::nullopt;
    if (!is_array(v)) json::fail("ineffective blocks must be an array");
    const auto& bridges = v.array();
    PerBridgeValues out;
    out.reserve(bridges.size());

    // Flat: one block per bridge. An empty array is flat and gives no bridges.
    if (std::all_of(bridges.begin(), bridges.end(), is_number)) {
        for (const json::Value& value : bridges) out.push_back({value.as_f64()});
        return out;
    }
    // Nested: any number of blocks per bridge.
    if (std::all_of(bridges.begin(), bridges.end(), is_array)) {
        for (const json::Value& bridge : bridges) {
            std::vector<double>& values = out.emplace_back();
            values.reserve(bridge.array().size());
            for (const json::Value& value : bridge.array()) {
                if (!is_number(value)) json::fail("ineffective block value must be a number");
                values.push_back(value.as_f64());
            }
        }
        return out;
    }
    json::fail(
        "ineffective blocks must be a flat number array (one block per bridge) or nested array "
        "of block arrays");
}

}  // namespace velmora::geometry
