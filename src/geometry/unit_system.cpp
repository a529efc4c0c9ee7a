// Reading a unit system: a member name, or a one-key object naming it.
#include "geometry/unit_system.hpp"

#include <string>

#include "json/error.hpp"
#include "json/messages.hpp"

namespace velmora::geometry {

namespace msg = json::msg;

// Throws through json::fail with no position; a caller that reads from text adds one.
void unit_system_unknown_variant(std::string_view text) {
    json::fail("unknown variant `" + std::string(text) +
               "`, expected `USCustomary` or `Metric`");
}

// The fall-through after the failing call needs no return, because that call is declared never to
// return.
UnitSystem unit_system_variant(std::string_view text) {
    if (text == "USCustomary") return UnitSystem::USCustomary;
    if (text == "Metric") return UnitSystem::Metric;
    unit_system_unknown_variant(text);
}

namespace {

// The member name as a string token; an unknown name is placed after its quote.
UnitSystem read_variant_name(json::Reader& r) {
    // Consumes the opening quote that parse_whitespace only looked at, so that parse_str starts
    // inside the string.
    r.eat_char();
    const std::string_view name = r.parse_str();
    try {
        return unit_system_variant(name);
    } catch (json::Error& e) {
        // The same error object is rethrown after its position is set.
        r.fix_position(e);
        throw;
    }
}

}  // namespace

UnitSystem deserialize_unit_system(json::Reader& r) {
    const auto c = r.parse_whitespace();
    if (!c) r.peek_error(msg::eof_value);
    if (*c == '"') return read_variant_name(r);
    if (*c != '{') r.peek_error(msg::expected_value);

    // The nesting level is raised for the object and lowered once its single value has been read,
    // before the closing brace is checked.
    r.enter_nesting();
    r.eat_char();
    const auto k = r.parse_whitespace();
    if (!k) r.peek_error(msg::eof_object);
    // An empty object is rejected here, since the object form needs exactly one key.
    if (*k == '}') r.peek_error(msg::expected_value);
    if (*k != '"') r.peek_error(msg::key_must_be_a_string);
    const UnitSystem unit = read_variant_name(r);
    r.parse_object_colon();

    // The member carries no data: its value must be null.
    const auto v = r.parse_whitespace();
    if (!v) r.peek_error(msg::eof_value);
    // Only the null literal is accepted as the value, so {"Metric": {}} fails in this reader
    // though the kept-value reader accepts it.
    if (*v == 'n') {
        r.eat_char();
        r.parse_ident("ull");
    } else {
        r.peek_invalid_type("unit");
    }
    r.leave_nesting();

    const auto end = r.parse_whitespace();
    if (!end) r.error(msg::eof_object);
    if (*end != '}') r.error(msg::expected_value);
    r.eat_char();
    return unit;
}

UnitSystem deserialize_unit_system(const json::Value& v) {
    using Kind = json::Value::Kind;
    if (v.kind() == Kind::String) return unit_system_variant(v.text());
    if (v.kind() != Kind::Object) {
        json::fail(json::invalid_type(json::unexpected(v), "string or map"));
    }
    // An object with zero keys, or with two or more, fails before any key is looked at.
    if (v.object().size() != 1) json::fail(json::invalid_value("map", "map with a single key"));
    const auto& [key, value] = v.object().front();
    const UnitSystem unit = unit_system_variant(key);
    const bool empty_map = value.kind() == Kind::Object && value.object().empty();
    if (value.kind() != Kind::Null && !empty_map) {
        json::fail(json::invalid_type(json::unexpected(value), "unit"));
    }
    return unit;
}

}  // namespace velmora::geometry
