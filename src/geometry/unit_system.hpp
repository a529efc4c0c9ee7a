// The unit system of a record's lengths and its two JSON reading forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "json/reader.hpp"
#include "json/value.hpp"
#include "utils/units.hpp"

namespace velmora::geometry {

using velmora::UnitSystem;

// Exact, case-sensitive match on the decoded text; anything else fails with
// "unknown variant `{}`, expected `USCustomary` or `Metric`".
UnitSystem unit_system_variant(std::string_view text);
[[noreturn]] void unit_system_unknown_variant(std::string_view text);

// Straight from the text: "Metric", or {"Metric": null}.
UnitSystem deserialize_unit_system(json::Reader& r);
// From a kept value: also {"Metric": {}}; messages carry no position.
UnitSystem deserialize_unit_system(const json::Value& v);

struct UnitSystemKind {
    using type = UnitSystem;
    static UnitSystem read(json::Reader& r) { return deserialize_unit_system(r); }
    static UnitSystem read_kept(const json::Value& v) { return deserialize_unit_system(v); }
};

}  // namespace velmora::geometry
