// Reading a culvert rating-curve document: defaults, the units forms, and every
// failure with its exact message and position.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "pipeline.hpp"
#include "structures/culvert/rating_curve_inputs.hpp"

namespace velmora::culvert {
namespace {

// Reads the text through read_document with the type name that appears in every failure message
// and the generated deserializer; it either returns the parsed inputs or throws ValueError.
CulvertRatingCurveInputs read(std::string_view text) {
    return read_document(text, "CulvertRatingCurveInputs", deserialize_culvert_rating_curve_inputs);
}

// Turns a ValueError into its message. A text that parses returns an empty string, which fails the
// comparison against any expected message, and any other exception type escapes and fails the test
// on its own.
std::string read_error(std::string_view text) {
    try {
        read(text);
    } catch (const ValueError& e) {
        return e.message;
    }
    return "";
}

// The eleven required keys, nothing else.
const std::string required_keys =
    R"("shape_type":1,"span":4,"rise":3,"roughness_n":0.013,"length":100,)"
    R"("entrance_loss_coeff":0.5,"exit_loss_coeff":1,"z_down":100,"z_up":100.5,"tw_wsel":101,)"
    R"("units":"USCustomary")";

// With only q_values and the eleven required keys present, every other field must hold its default
// value.
TEST(CulvertRatingCurveInputs, DefaultsOfEveryOtherKey) {
    const CulvertRatingCurveInputs in = read(R"({"q_values":[10,2.5],)" + required_keys + "}");
    EXPECT_EQ(in.q_values, (std::vector<double>{10.0, 2.5}));
    const CulvertSolveParams& p = in.params;
    EXPECT_EQ(p.shape_type, 1);
    EXPECT_EQ(p.span, 4.0);  // an integer reads as a real
    EXPECT_EQ(p.z_up, 100.5);
    EXPECT_EQ(p.units, geometry::UnitSystem::USCustomary);
    EXPECT_EQ(p.q, 0.0);
    EXPECT_EQ(p.inlet_type, 0);
    // All eight real-valued optional fields default to zero.
    for (const double v : {p.manning_n_bottom, p.depth_bottom_n, p.depth_blocked, p.ds_velocity,
                           p.us_velocity, p.weir_coeff, p.weir_length, p.skew_deg}) {
        EXPECT_EQ(v, 0.0);
    }
    // The barrel counts differ: num_barrels defaults to 1, while active_barrels defaults to 0.
    EXPECT_EQ(p.num_barrels, 1);
    EXPECT_EQ(p.active_barrels, 0);
    EXPECT_FALSE(p.crest_elev.has_value());
    EXPECT_FALSE(p.barrel_spans.has_value());
    EXPECT_FALSE(p.barrel_rises.has_value());
}

// Keys that are not parameters, such as "shape_type_x" or the twice-given "Span", are skipped
// whatever their value, and their repeats raise no duplicate error. A null crest_elev stays empty,
// an empty barrel_spans list is present but empty, and q_values may come last.
TEST(CulvertRatingCurveInputs, GivenOptionalKeys) {
    const CulvertRatingCurveInputs in = read(
        "{" + required_keys +
        R"(,"q":7,"crest_elev":null,"barrel_spans":[],"barrel_rises":[2,3.5],"shape_type_x":1,)"
        R"("Span":[{}],"Span":1,"num_barrels":-3,"q_values":[]})");
    const CulvertSolveParams& p = in.params;
    EXPECT_TRUE(in.q_values.empty());
    EXPECT_EQ(p.q, 7.0);
    EXPECT_FALSE(p.crest_elev.has_value());
    ASSERT_TRUE(p.barrel_spans.has_value());
    EXPECT_TRUE(p.barrel_spans->empty());
    EXPECT_EQ(p.barrel_rises, (std::vector<double>{2.0, 3.5}));
    EXPECT_EQ(p.num_barrels, -3);  // read as given; the computations normalise it
    EXPECT_EQ(p.span, 4.0);        // "Span" is not a parameter key
}

TEST(CulvertRatingCurveInputs, CodesAreReadAsGiven) {
    // Codes outside their tables are the computations' business, not the reader's.
    std::string keys = required_keys;
    // Replaces the 14 characters of "shape_type":1 (12 for the quoted key, 1 for the colon, 1 for
    // the digit). The added active_barrels is the lowest i32, which is accepted, while one less
    // fails in IntegerBelowRange.
    keys.replace(keys.find(R"("shape_type":1)"), 14, R"("shape_type":-1,"active_barrels":-2147483648)");
    const CulvertSolveParams p = read(R"({"q_values":[],)" + keys + "}").params;
    EXPECT_EQ(p.shape_type, -1);
    EXPECT_EQ(p.active_barrels, -2147483648);
}

// Ids count fields in their declaration order, so q is 0, units 12 and barrel_rises 25. q_values
// belongs to the outer record, and lookup is case-sensitive, so both q_values and "Span" map to
// the sentinel.
TEST(CulvertSolveParamsFieldId, DeclarationOrder) {
    EXPECT_EQ(culvert_solve_params_field_id("q"), 0u);
    EXPECT_EQ(culvert_solve_params_field_id("units"), 12u);
    EXPECT_EQ(culvert_solve_params_field_id("barrel_rises"), 25u);
    EXPECT_EQ(culvert_solve_params_field_id("q_values"), not_a_culvert_parameter);
    EXPECT_EQ(culvert_solve_params_field_id("Span"), not_a_culvert_parameter);
}

struct UnitsCase {
    const char* name;
    const char* units;
    geometry::UnitSystem expected;
};

// Units can be given as a bare variant string, or as a map with exactly one variant key whose
// value is null or an empty map; whitespace inside the map is allowed.
const UnitsCase units_cases[] = {
    {"UsText", R"("USCustomary")", geometry::UnitSystem::USCustomary},
    {"MetricText", R"("Metric")", geometry::UnitSystem::Metric},
    {"MetricKeyNull", R"({"Metric":null})", geometry::UnitSystem::Metric},
    {"MetricKeyEmptyMap", R"({ "Metric" : { } })", geometry::UnitSystem::Metric},
    {"UsKeyNull", R"({"USCustomary":null})", geometry::UnitSystem::USCustomary},
};

class UnitsForm : public testing::TestWithParam<UnitsCase> {};

TEST_P(UnitsForm, Reads) {
    std::string keys = required_keys;
    // 13 is the length of "USCustomary" with its quotes, so only the value is swapped and the key
    // and its comma stay intact.
    keys.replace(keys.find(R"("USCustomary")"), 13, GetParam().units);
    EXPECT_EQ(read(R"({"q_values":[],)" + keys + "}").params.units, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, UnitsForm, testing::ValuesIn(units_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each case pairs a document with the message expected after the fixed prefix; text is a
// std::string so that cases can be built by concatenation.
struct ErrorCase {
    const char* name;
    std::string text;
    std::string message;  // after "Failed to parse CulvertRatingCurveInputs JSON: "
};

// Failures of parameter entries and missing parameters lie just after the closing
// brace; syntax and q_values failures where the reader meets them.
const ErrorCase error_cases[] = {
    {"Empty", "", "EOF while parsing a value at line 1 column 0"},
    {"EmptyObject", "{}", "missing field `q_values` at line 1 column 2"},
    {"SecondLine", "{\n}", "missing field `q_values` at line 2 column 1"},
    {"Array", "[]", "invalid type: sequence, expected struct CulvertRatingCurveInputs at line 1 column 0"},
    {"NotAValue", "x", "expected value at line 1 column 1"},
    {"NoParameters", R"({"q_values":[]})", "missing field `shape_type` at line 1 column 15"},
    {"NoSpan", R"({"q_values":[],"shape_type":0})", "missing field `span` at line 1 column 30"},
    {"NoTailwater",
     R"({"q_values":[],"shape_type":0,"span":1,"rise":1,"roughness_n":1,"length":1,)"
     R"("entrance_loss_coeff":1,"exit_loss_coeff":1,"z_down":1,"z_up":1})",
     "missing field `tw_wsel` at line 1 column 139"},
    {"NoUnits", R"({"q_values":[],)" + std::string(R"("shape_type":1,"span":4,"rise":3,"roughness_n":0.013,"length":100,)"
                                                   R"("entrance_loss_coeff":0.5,"exit_loss_coeff":1,"z_down":100,"z_up":100.5,"tw_wsel":101})"),
     "missing field `units` at line 1 column 167"},
    {"SpanCapitalised", R"({"q_values":[],"shape_type":0,"Span":1})", "missing field `span` at line 1 column 39"},
    {"MissingQValuesBeforeTypeError", R"({"span":"4"})", "missing field `q_values` at line 1 column 12"},
    {"IntegerAsReal", R"({"q_values":[],"num_barrels":2.0})",
     "invalid type: floating point `2.0`, expected i32 at line 1 column 33"},
    {"IntegerOutOfRange", R"({"q_values":[],"num_barrels":3000000000})",
     "invalid value: integer `3000000000`, expected i32 at line 1 column 40"},
    {"IntegerBelowRange", R"({"q_values":[],"active_barrels":-2147483649})",
     "invalid value: integer `-2147483649`, expected i32 at line 1 column 44"},
    {"IntegerNegativeZero", R"({"q_values":[],"shape_type":-0})",
     "invalid type: floating point `-0.0`, expected i32 at line 1 column 31"},
    {"IntegerExponent", R"({"q_values":[],"inlet_type":1e2})",
     "invalid type: floating point `100.0`, expected i32 at line 1 column 32"},
    {"RealAsString", R"({"q_values":[],"span":"4"})", R"(invalid type: string "4", expected f64 at line 1 column 26)"},
    {"DefaultedNull", R"({"q_values":[],"weir_coeff":null})", "invalid type: null, expected f64 at line 1 column 33"},
    {"CrestAsBoolean", R"({"q_values":[],"crest_elev":true})",
     "invalid type: boolean `true`, expected f64 at line 1 column 33"},
    {"SpansAsMap", R"({"q_values":[],"barrel_spans":{}})", "invalid type: map, expected a sequence at line 1 column 33"},
    {"SpanElementNull", R"({"q_values":[],"barrel_rises":[1,null]})",
     "invalid type: null, expected f64 at line 1 column 39"},
    {"DuplicateParameter", R"({"q_values":[],"crest_elev":null,"crest_elev":1})",
     "duplicate field `crest_elev` at line 1 column 48"},
    {"FirstBadEntryWins", R"({"q_values":[],"span":true,"rise":"x"})",
     "invalid type: boolean `true`, expected f64 at line 1 column 38"},
    {"DuplicateQValues", R"({"q_values":[],"q_values" :[]})", "duplicate field `q_values` at line 1 column 26"},
    {"QValuesNotList", R"({"q_values":{}})", "invalid type: map, expected a sequence at line 1 column 12"},
    {"QValuesElement", R"({"q_values":["a"]})", R"(invalid type: string "a", expected f64 at line 1 column 16)"},
    {"SyntaxAfterBadParameter", R"({"q_values":[],"span":"x","z":[1,]})", "trailing comma at line 1 column 34"},
    {"NumberOutOfRange", R"({"q_values":[],"junk":1e999})", "number out of range at line 1 column 27"},
    {"UnknownKeyTooDeep", R"({"q_values":[],"junk":)" + std::string(127, '[') + std::string(127, ']') + "}",
     "recursion limit exceeded at line 1 column 149"},
    {"UnitsUnknownText", R"({"q_values":[],"units":"SI"})",
     "unknown variant `SI`, expected `USCustomary` or `Metric` at line 1 column 28"},
    {"UnitsUnknownKey", R"({"q_values":[],"units":{"SI":null}})",
     "unknown variant `SI`, expected `USCustomary` or `Metric` at line 1 column 35"},
    {"UnitsNull", R"({"q_values":[],"units":null})", "invalid type: null, expected string or map at line 1 column 28"},
    {"UnitsArray", R"({"q_values":[],"units":["Metric"]})",
     "invalid type: sequence, expected string or map at line 1 column 34"},
    {"UnitsEmptyMap", R"({"q_values":[],"units":{}})", "invalid value: map, expected map with a single key at line 1 column 26"},
    {"UnitsTwoKeys", R"({"q_values":[],"units":{"Metric":null,"USCustomary":null}})",
     "invalid value: map, expected map with a single key at line 1 column 58"},
    {"UnitsKeyValue", R"({"q_values":[],"units":{"Metric":1}})", "invalid type: integer `1`, expected unit at line 1 column 36"},
    {"TrailingCharacters", R"({"q_values":[],)" + required_keys + "} x",
     "trailing characters at line 1 column " + std::to_string(18 + required_keys.size())},
};

// An empty fixture: each case carries everything its test needs.
class CulvertReadError : public testing::TestWithParam<ErrorCase> {};

// Positions are the reader's line and column at the failure. Missing parameters show the column
// just after the closing brace, so "{}" reports column 2. For trailing characters the column is
// that of the x: 15 characters of the q_values prefix, then required_keys, then 3 for the brace,
// space and x, which gives 18 + size.
TEST_P(CulvertReadError, MessageAndPosition) {
    EXPECT_EQ(read_error(GetParam().text), "Failed to parse CulvertRatingCurveInputs JSON: " + GetParam().message);
}

// Each instance is named after its case, so a failing message or position is reported by case
// name.
INSTANTIATE_TEST_SUITE_P(All, CulvertReadError, testing::ValuesIn(error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::culvert
