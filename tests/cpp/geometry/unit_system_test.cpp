// The unit system's two reading forms and their messages.
#include <gtest/gtest.h>

#include <string>

#include "geometry/unit_system.hpp"
#include "json/error.hpp"
#include "json/reader.hpp"

namespace velmora::geometry {
namespace {

// Direct form: "" on success (unit in `out`), else the positioned message.
std::string direct(std::string_view text, UnitSystem* out = nullptr) {
    // The unit is read straight from the text. On failure, fix_position is applied to the error
    // before describe formats it, which is how the expected direct messages end in a line and
    // column.
    json::Reader r(text);
    try {
        const UnitSystem u = deserialize_unit_system(r);
        // out is written only on success, so on failure the caller's preset value stays in place.
        if (out) *out = u;
    } catch (json::Error& e) {
        r.fix_position(e);
        return json::describe(text, e);
    }
    return "";
}

// Kept form: the message carries no position.
std::string kept(std::string_view text, UnitSystem* out = nullptr) {
    // The whole text is parsed into a json::Value first, and the unit is read from that value, so
    // these messages carry no position. parse_value is outside the try block, so a syntax error
    // here is not caught.
    json::Reader r(text);
    const json::Value v = r.parse_value();
    try {
        const UnitSystem u = deserialize_unit_system(v);
        if (out) *out = u;
    } catch (const json::Error& e) {
        // The bare message is returned, with no describe call and no position.
        return e.message;
    }
    return "";
}

// One input text with the message each form should give. An empty message means the text must read
// as Metric.
struct Case {
    const char* name;
    std::string_view text;
    std::string_view direct_message;  // "" when it reads as Metric
    std::string_view kept_message;
};

// The two forms differ. The direct form rejects numbers, null and arrays with "expected value" at
// the first byte, while the kept form names their type. A one-key map with an empty map as its
// value fails directly but is accepted when kept. For two keys, the direct read fails at column
// 15, right after the first null.
const Case cases[] = {
    {"Name", R"("Metric")", "", ""},
    {"EscapedName", R"("Metr\u0069c")", "", ""},
    {"OneKeyNull", R"({"Metric":null})", "", ""},
    {"OneKeyNullSpaced", " { \"Metric\" : null } ", "", ""},
    {"OneKeyEmptyMap", R"({"Metric": {}})", "invalid type: map, expected unit at line 1 column 11", ""},
    {"LowerCase", R"("metric")",
     "unknown variant `metric`, expected `USCustomary` or `Metric` at line 1 column 8",
     "unknown variant `metric`, expected `USCustomary` or `Metric`"},
    {"EmptyText", R"("")", "unknown variant ``, expected `USCustomary` or `Metric` at line 1 column 2",
     "unknown variant ``, expected `USCustomary` or `Metric`"},
    {"Number", "1", "expected value at line 1 column 1",
     "invalid type: integer `1`, expected string or map"},
    {"Null", "null", "expected value at line 1 column 1", "invalid type: null, expected string or map"},
    {"Array", R"(["Metric"])", "expected value at line 1 column 1", "invalid type: sequence, expected string or map"},
    {"EmptyObject", "{}", "expected value at line 1 column 2", "invalid value: map, expected map with a single key"},
    {"TwoKeys", R"({"Metric": null, "USCustomary": null})", "expected value at line 1 column 15",
     "invalid value: map, expected map with a single key"},
    {"UnknownKeyBeforeValue", R"({"Feet": 5})",
     "unknown variant `Feet`, expected `USCustomary` or `Metric` at line 1 column 7",
     "unknown variant `Feet`, expected `USCustomary` or `Metric`"},
    {"ValueNumber", R"({"Metric": 1})", "invalid type: integer `1`, expected unit at line 1 column 12",
     "invalid type: integer `1`, expected unit"},
    {"KeyNotString", "{1: null}", "key must be a string at line 1 column 2",
     "invalid type: integer `1`, expected string or map"},
};

class UnitSystemRead : public testing::TestWithParam<Case> {};

TEST_P(UnitSystemRead, DirectAndKeptForms) {
    const Case& c = GetParam();
    // Presetting USCustomary means a success that failed to store Metric would show up as a
    // mismatch.
    UnitSystem u = UnitSystem::USCustomary;
    EXPECT_EQ(direct(c.text, &u), c.direct_message);
    if (c.direct_message.empty()) {
        EXPECT_EQ(u, UnitSystem::Metric);
    }
    // The KeyNotString text is not valid JSON, so parse_value inside kept would throw outside its
    // try block. That row is therefore checked in the direct form only.
    if (c.name != std::string_view("KeyNotString")) {
        u = UnitSystem::USCustomary;
        EXPECT_EQ(kept(c.text, &u), c.kept_message);
        if (c.kept_message.empty()) {
            EXPECT_EQ(u, UnitSystem::Metric);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, UnitSystemRead, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The table covers only Metric, so USCustomary is checked here, together with its enum code 0 and
// Metric's code 1.
TEST(UnitSystemRead, UsCustomaryAndCodes) {
    UnitSystem u = UnitSystem::Metric;
    EXPECT_EQ(direct(R"("USCustomary")", &u), "");
    EXPECT_EQ(u, UnitSystem::USCustomary);
    EXPECT_EQ(static_cast<int>(UnitSystem::USCustomary), 0);
    EXPECT_EQ(static_cast<int>(UnitSystem::Metric), 1);
}

}  // namespace
}  // namespace velmora::geometry
