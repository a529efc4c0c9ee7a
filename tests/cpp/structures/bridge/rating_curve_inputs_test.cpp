// Reading BridgeRatingCurveInputs as the module does: reader defaults, every key in
// its field, and the messages with their positions.
#include "structures/bridge/rating_curve_inputs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pipeline.hpp"

namespace velmora::bridge {
namespace {

using geometry::CrossSection;
using geometry::UnitSystem;

// The reader's message without the module's prefix; "" when the document reads.
std::string read_error(std::string_view text, BridgeRatingCurveInputs* out = nullptr) {
    // Every message thrown for this type starts with this prefix; the helper checks it and strips
    // it, so each case compares only the reader's own text, position included.
    const std::string prefix = "Failed to parse BridgeRatingCurveInputs JSON: ";
    // read_document either returns a parsed value or throws ValueError; any other exception leaves
    // the helper, and gtest reports it as a failure of the test.
    try {
        // The type name passed here is the one the prefix above carries, and
        // deserialize_bridge_rating_curve_inputs does the reading on the document text.
        BridgeRatingCurveInputs in =
            read_document(text, "BridgeRatingCurveInputs", deserialize_bridge_rating_curve_inputs);
        // The caller's object is written only when the document reads; with no out pointer the
        // value is dropped, which is how the error cases call it.
        if (out) *out = std::move(in);
    } catch (const ValueError& e) {
        // A missing prefix fails the test here, but the rest of the message is still returned, so
        // the case's own comparison shows what was thrown as well.
        EXPECT_EQ(e.message.substr(0, prefix.size()), prefix);
        // The stripped message keeps the reader's "at line L column C" tail; the cases below
        // compare it whole, so a shifted position fails just like a wrong wording.
        return e.message.substr(prefix.size());
    }
    // An empty string stands for success; no error case expects an empty message, so success and
    // failure can never be mistaken for each other.
    return "";
}

// Reads a document that must be valid; the text is streamed into the failure message so the
// offending document is visible in the test output.
BridgeRatingCurveInputs read_ok(std::string_view text) {
    // Default-constructed so that, when reading fails, the comparisons that follow meet defaults
    // rather than an uninitialised object.
    BridgeRatingCurveInputs in;
    EXPECT_EQ(read_error(text, &in), "") << text;
    // On a failed read this returns the default-constructed value unchanged.
    return in;
}

// The required keys; 106 bytes, the object left open.
const std::string required =
    R"({"q_values": [1], "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0, "tw_wsel": 2, "units": "Metric")";

// Only the seven required keys are given; everything else must come from the reader's defaults.
TEST(BridgeRatingCurveInputs, AbsentKeysTakeTheReaderDefaults) {
    const BridgeRatingCurveInputs in = read_ok(required + "}");
    EXPECT_EQ(in.q_values, std::vector<double>{1.0});
    // Built from BridgeSolveParams' own initialisers with only the required fields set, so the
    // whole-struct comparison shows whether the reader fills any absent key differently from the
    // struct's defaults.
    BridgeSolveParams expected;
    expected.low_chord = 5;
    expected.high_chord = 6;
    expected.tw_wsel = 2;
    expected.units = UnitSystem::Metric;
    // One comparison over all members: a default the reader sets on its own, and the struct does
    // not, fails here.
    EXPECT_EQ(in.params, expected);
    // The defaults other than 0 and none.
    EXPECT_EQ(in.params.wspro_coeff, 0.8);
    // Exact equality: the reader must give the very double the literal 0.1 denotes, not a value
    // computed to near it.
    EXPECT_EQ(in.params.coeff_contraction, 0.1);
    EXPECT_EQ(in.params.coeff_expansion, 0.3);
    EXPECT_EQ(in.params.max_weir_submergence, 0.98);
    EXPECT_EQ(in.params.channel_width, 10.0);
    // num_slices is an unsigned size (the error cases call it usize), hence the unsigned literal
    // 50u.
    EXPECT_EQ(in.params.num_slices, 50u);
    // Optional sections and abutment widths stay empty when absent instead of taking a number.
    EXPECT_FALSE(in.params.xs_up.has_value());
    EXPECT_FALSE(in.params.abutment_left_width.has_value());
}

TEST(BridgeRatingCurveInputs, EveryKeyLandsInItsField) {
    // Each key has a value of its own, so that a row that fills the wrong member or
    // reads the wrong kind shows up as a difference.
    const std::string text = R"({
        "q_values": [10, 2.5e1, -3], "q": 7.5, "low_chord": 105, "high_chord": 108.5,
        "z_down": 99.5, "z_up": 100.25, "tw_wsel": 102, "units": {"USCustomary": null},
        "pier_width": 1.5, "num_piers": -2, "pier_shape_type": 3, "weir_coeff": 2.65,
        "orifice_coeff": 0.55, "abutment_block_width": 4,
        "abutment_left_width": 2, "abutment_right_width": 2.25,
        "abutment_left_station": 1, "abutment_right_station": 9,
        "abutment_left_top_elevation": 107, "abutment_right_top_elevation": 107.5,
        "abutment_left_top_profile_stations": [0, 1], "abutment_left_top_profile_elevations": [107, 106],
        "abutment_right_top_profile_stations": [9, 10], "abutment_right_top_profile_elevations": [106, 107],
        "low_flow_method": 4, "high_flow_method": 1, "length": 30,
        "wspro_coeff": 0.7, "coeff_contraction": 0.3, "coeff_expansion": 0.5,
        "pressure_coeff_inlet": 0.45, "max_weir_submergence": 0.95, "skew_deg": 20,
        "pier_stations": [3, 6], "deck_stations": [0, 10], "deck_low_elevations": [105, 105.5],
        "deck_high_elevations": [108.5, 109],
        "ineffective_left_station": 11, "ineffective_left_elevation": 12,
        "ineffective_right_station": 13, "ineffective_right_elevation": 14,
        "ineffective_left_stations": [15], "ineffective_left_elevations": [16],
        "ineffective_right_stations": [17], "ineffective_right_elevations": [18],
        "ineffective_left_station_upstream": 21, "ineffective_left_elevation_upstream": 22,
        "ineffective_right_station_upstream": 23, "ineffective_right_elevation_upstream": 24,
        "ineffective_left_stations_upstream": [25], "ineffective_left_elevations_upstream": [26],
        "ineffective_right_stations_upstream": [27], "ineffective_right_elevations_upstream": [28],
        "ineffective_left_station_downstream": 31, "ineffective_left_elevation_downstream": 32,
        "ineffective_right_station_downstream": 33, "ineffective_right_elevation_downstream": 34,
        "ineffective_left_stations_downstream": [35], "ineffective_left_elevations_downstream": [36],
        "ineffective_right_stations_downstream": [37], "ineffective_right_elevations_downstream": [38],
        "channel_width": 12, "manning_n": 0.035, "num_slices": 18446744073709551615,
        "xs_up": {"station": 120, "x": [0, 10], "y": [1, 2], "n_stations": [0], "n_values": [0.03],
                  "unit_system": "USCustomary"},
        "xs_down": [80, [0, 5], [3, 4], [0], [0.04], {"Metric": {}}, null],
        "opening_reach_station_origin": 42,
        "xs_internal": [{"station": 100, "x": [], "y": [], "n_stations": [], "n_values": [],
                         "unit_system": "Metric"}],
        "unclaimed": [1, {"a": null}], "unclaimed": true
    })";
    // The text mixes the forms the reader accepts: units as a single-key map, xs_up as a keyed
    // record, xs_down as a positional array, and an unknown key repeated with values of different
    // kinds.
    const BridgeRatingCurveInputs in = read_ok(text);
    // 2.5e1 must read as 25 and -3 must stay negative: q_values takes any f64, in any number
    // notation.
    EXPECT_EQ(in.q_values, (std::vector<double>{10, 25, -3}));

    // Built field by field rather than copied from anything parsed, so a key landing in the wrong
    // member makes the final comparison differ.
    BridgeSolveParams e;
    e.q = 7.5;
    e.low_chord = 105;
    e.high_chord = 108.5;
    e.z_down = 99.5;
    e.z_up = 100.25;
    e.tw_wsel = 102;
    e.units = UnitSystem::USCustomary;
    e.pier_width = 1.5;
    // A negative pier count is taken as given: the reader checks that the value fits an i32, not
    // whether it makes sense.
    e.num_piers = -2;
    e.pier_shape_type = 3;
    e.weir_coeff = 2.65;
    e.orifice_coeff = 0.55;
    e.abutment_block_width = 4;
    e.abutment_left_width = 2;
    e.abutment_right_width = 2.25;
    e.abutment_left_station = 1;
    e.abutment_right_station = 9;
    e.abutment_left_top_elevation = 107;
    e.abutment_right_top_elevation = 107.5;
    e.abutment_left_top_profile_stations = {0, 1};
    e.abutment_left_top_profile_elevations = {107, 106};
    e.abutment_right_top_profile_stations = {9, 10};
    e.abutment_right_top_profile_elevations = {106, 107};
    e.low_flow_method = 4;
    e.high_flow_method = 1;
    e.length = 30;
    e.wspro_coeff = 0.7;
    e.coeff_contraction = 0.3;
    e.coeff_expansion = 0.5;
    e.pressure_coeff_inlet = 0.45;
    e.max_weir_submergence = 0.95;
    e.skew_deg = 20;
    e.pier_stations = {3, 6};
    e.deck_stations = {0, 10};
    e.deck_low_elevations = {105, 105.5};
    e.deck_high_elevations = {108.5, 109};
    e.ineffective_left_station = 11;
    e.ineffective_left_elevation = 12;
    e.ineffective_right_station = 13;
    e.ineffective_right_elevation = 14;
    e.ineffective_left_stations = {15};
    e.ineffective_left_elevations = {16};
    e.ineffective_right_stations = {17};
    e.ineffective_right_elevations = {18};
    e.ineffective_left_station_upstream = 21;
    e.ineffective_left_elevation_upstream = 22;
    e.ineffective_right_station_upstream = 23;
    e.ineffective_right_elevation_upstream = 24;
    e.ineffective_left_stations_upstream = {25};
    e.ineffective_left_elevations_upstream = {26};
    e.ineffective_right_stations_upstream = {27};
    e.ineffective_right_elevations_upstream = {28};
    e.ineffective_left_station_downstream = 31;
    e.ineffective_left_elevation_downstream = 32;
    e.ineffective_right_station_downstream = 33;
    e.ineffective_right_elevation_downstream = 34;
    e.ineffective_left_stations_downstream = {35};
    e.ineffective_left_elevations_downstream = {36};
    e.ineffective_right_stations_downstream = {37};
    e.ineffective_right_elevations_downstream = {38};
    e.channel_width = 12;
    e.manning_n = 0.035;
    // 18446744073709551615 is the largest 64-bit unsigned value; it must arrive exactly, which
    // reading it through a double could not give, since the nearest double is 2^64.
    e.num_slices = 18446744073709551615u;
    // Members in order: station, x, y, n_stations, n_values and unit system, then three left
    // empty; the keyed form here omits the last three keys.
    e.xs_up = CrossSection{120, {0, 10}, {1, 2}, {0}, {0.03}, UnitSystem::USCustomary, {}, {}, {}};
    // The seven-element array fills the first six members; its null seventh element and the two
    // absent ones leave the last three members empty, matching the keyed form's result.
    e.xs_down = CrossSection{80, {0, 5}, {3, 4}, {0}, {0.04}, UnitSystem::Metric, {}, {}, {}};
    e.opening_reach_station_origin = 42;
    // A section with empty point lists is still kept as one element, not dropped from the list.
    e.xs_internal = std::vector<CrossSection>{CrossSection{100, {}, {}, {}, {}, UnitSystem::Metric, {}, {}, {}}};
    EXPECT_EQ(in.params, e);
}

TEST(BridgeRatingCurveInputs, NullGivesNoneForOptionalValues) {
    const BridgeRatingCurveInputs in = read_ok(
        required + R"(, "abutment_left_width": null, "xs_up": null, "xs_internal": null, "pier_stations": null})");
    // Comparing with the document that omits these keys shows that null and absence read alike for
    // optional fields; for a plain number, null is an error instead (see NullNumber and
    // NullDefaultedNumber).
    EXPECT_EQ(in.params, read_ok(required + "}").params);
}

TEST(BridgeRatingCurveInputs, EmptyListsAreKept) {
    const BridgeRatingCurveInputs in =
        read_ok(R"({"q_values": [], "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0, "tw_wsel": 2,)"
                R"( "units": "Metric", "xs_internal": [], "ineffective_left_stations": []})");
    // An empty q_values list is accepted; only its absence is an error (see EmptyObject).
    EXPECT_TRUE(in.q_values.empty());
    // An explicit empty list leaves the field holding an empty list, unlike the null that the test
    // above reads as none.
    EXPECT_EQ(in.params.xs_internal, std::vector<CrossSection>{});
    EXPECT_EQ(in.params.ineffective_left_stations, std::vector<double>{});
}

TEST(BridgeRatingCurveInputs, UnitsInEveryAcceptedForm) {
    // Three spellings of one unit: the bare variant name, and a single-key map whose value is null
    // or an empty object.
    for (const char* units : {R"("Metric")", R"({"Metric": null})", R"({"Metric": {}})"}) {
        // q_values is empty and every other key is fixed, so only the units spelling differs
        // between passes.
        const std::string text = R"({"q_values": [], "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0,)"
                                 R"( "tw_wsel": 2, "units": )" + std::string(units) + "}";
        EXPECT_EQ(read_ok(text).params.units, UnitSystem::Metric) << units;
    }
}

TEST(BridgeRatingCurveInputs, ReaderStopsBehindTheClosingBrace) {
    const std::string text = required + "} [";
    json::Reader r(text);
    // Called on a bare Reader rather than through read_document, so the trailing " [" is never
    // checked and the reader simply stops.
    deserialize_bridge_rating_curve_inputs(r);
    // required is 106 bytes, so the closing brace sits at index 106 and the reader stops at 107,
    // leaving the space and the bracket unread.
    EXPECT_EQ(r.index(), required.size() + 1);
}

// nested_arrays(3) gives "[[[]]]": depth opening brackets, then as many closing ones, used to
// reach the nesting budget.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One error case: the document text and the message expected once the prefix is stripped, position
// included.
struct Case {
    // Becomes the gtest parameter name, so it must be unique in the list and made only of letters,
    // digits and underscores.
    const char* name;
    std::string text;
    std::string message;
};

// `required` is 106 bytes long: a document that closes it at once puts its closing
// brace at column 107, and every fault found after the scan is reported there.
const std::vector<Case> error_cases = {
    // The document value itself: only an object is a BridgeRatingCurveInputs.
    {"Array", "[]", "invalid type: sequence, expected struct BridgeRatingCurveInputs at line 1 column 0"},
    {"Null", "null", "invalid type: null, expected struct BridgeRatingCurveInputs at line 1 column 4"},
    {"Text", R"("x")", R"(invalid type: string "x", expected struct BridgeRatingCurveInputs at line 1 column 3)"},

    // q_values is read while the object is scanned.
    {"EmptyObject", "{}", "missing field `q_values` at line 1 column 2"},
    {"OtherCaseQValues", R"({"Q_values": [1]})", "missing field `q_values` at line 1 column 17"},
    {"QValuesTwice", R"({"q_values": [], "q_values": [1]})", "duplicate field `q_values` at line 1 column 27"},
    {"QValuesTwiceBadValue", R"({"q_values": [], "q_values" "x"})",
     "duplicate field `q_values` at line 1 column 28"},
    {"QValuesNotAList", R"({"q_values": 5})", "invalid type: integer `5`, expected a sequence at line 1 column 14"},
    {"QValuesNullElement", R"({"q_values": [1, null]})", "invalid type: null, expected f64 at line 1 column 21"},
    {"QValuesBeforeMissingParams", R"({"q_values": {}, "low_chord": null})",
     "invalid type: map, expected a sequence at line 1 column 13"},

    // Missing parameters, in declaration order, at the closing brace.
    {"OnlyQValues", R"({"q_values": []})", "missing field `low_chord` at line 1 column 16"},
    {"MissingUnits",
     R"({"q_values": [], "low_chord": 5, "high_chord": 6, "z_down": 0, "z_up": 0, "tw_wsel": 2})",
     "missing field `units` at line 1 column 87"},
    {"MissingZUpBeforeUnits", R"({"q_values": [], "units": "Metric", "tw_wsel": 2, "z_down": 0,)"
                              R"( "high_chord": 1, "low_chord": 0})",
     "missing field `z_up` at line 1 column 95"},
    {"MissingOnSecondLine", "{\"q_values\": []\n}", "missing field `low_chord` at line 2 column 1"},

    // Parameter faults, in text order of the kept entries, at the closing brace.
    {"Duplicate", required + R"(, "low_chord": 7})", "duplicate field `low_chord` at line 1 column 123"},
    {"DuplicateFirstValueBad", R"({"q_values": [], "low_chord": "a", "low_chord": 7})",
     R"(invalid type: string "a", expected f64 at line 1 column 50)"},
    {"DuplicateNulls", required + R"(, "abutment_left_width": null, "abutment_left_width": null})",
     "duplicate field `abutment_left_width` at line 1 column 165"},
    {"WrongKindBeforeMissing", R"({"q_values": [], "num_piers": 1.5})",
     "invalid type: floating point `1.5`, expected i32 at line 1 column 34"},
    {"LowChordNull", required + R"(, "low_chord": null})", "duplicate field `low_chord` at line 1 column 126"},
    {"NullNumber", R"({"q_values": [], "low_chord": null})",
     "invalid type: null, expected f64 at line 1 column 35"},
    {"NullDefaultedNumber", required + R"(, "wspro_coeff": null})",
     "invalid type: null, expected f64 at line 1 column 128"},
    {"NullSize", required + R"(, "num_slices": null})", "invalid type: null, expected usize at line 1 column 127"},
    {"NullCode", required + R"(, "num_piers": null})", "invalid type: null, expected i32 at line 1 column 126"},
    {"CodeWithFraction", required + R"(, "num_piers": 2.0})",
     "invalid type: floating point `2.0`, expected i32 at line 1 column 125"},
    {"CodeWithExponent", required + R"(, "pier_shape_type": 1e2})",
     "invalid type: floating point `100.0`, expected i32 at line 1 column 131"},
    {"CodeOutOfRange", required + R"(, "num_piers": 3000000000})",
     "invalid value: integer `3000000000`, expected i32 at line 1 column 132"},
    {"NegativeSize", required + R"(, "num_slices": -1})",
     "invalid value: integer `-1`, expected usize at line 1 column 125"},
    {"SizeWithFraction", required + R"(, "num_slices": 5.5})",
     "invalid type: floating point `5.5`, expected usize at line 1 column 126"},
    {"NumberAsText", required + R"(, "pier_width": "1"})",
     R"(invalid type: string "1", expected f64 at line 1 column 126)"},
    {"ListNotAList", required + R"(, "deck_stations": 1})",
     "invalid type: integer `1`, expected a sequence at line 1 column 127"},
    {"ListElementNull", required + R"(, "pier_stations": [1, null]})",
     "invalid type: null, expected f64 at line 1 column 135"},
    {"OptionalNumberAsBool", required + R"(, "ineffective_left_station": true})",
     "invalid type: boolean `true`, expected f64 at line 1 column 141"},
    {"FirstFaultInTextOrder", required + R"(, "num_slices": -1, "num_piers": 0.5})",
     "invalid value: integer `-1`, expected usize at line 1 column 143"},

    // Units.
    {"UnitsEmptyMap", R"({"q_values": [], "units": {}})",
     "invalid value: map, expected map with a single key at line 1 column 29"},
    {"UnitsTwoKeys", R"({"q_values": [], "units": {"Metric": null, "USCustomary": null}})",
     "invalid value: map, expected map with a single key at line 1 column 64"},
    {"UnitsNull", R"({"q_values": [], "units": null})",
     "invalid type: null, expected string or map at line 1 column 31"},
    {"UnitsList", R"({"q_values": [], "units": ["Metric"]})",
     "invalid type: sequence, expected string or map at line 1 column 37"},
    {"UnitsUnknown", R"({"q_values": [], "units": "metric"})",
     "unknown variant `metric`, expected `USCustomary` or `Metric` at line 1 column 35"},
    {"UnitsUnknownKey", R"({"q_values": [], "units": {"SI": null}})",
     "unknown variant `SI`, expected `USCustomary` or `Metric` at line 1 column 39"},
    {"UnitsKeyWithValue", R"({"q_values": [], "units": {"Metric": 1}})",
     "invalid type: integer `1`, expected unit at line 1 column 40"},

    // Sections through the kept-value readers.
    {"SectionNotARecord", required + R"(, "xs_up": 5})",
     "invalid type: integer `5`, expected struct CrossSection at line 1 column 119"},
    {"SectionTooLong", required + R"(, "xs_down": [0, [], [], [], [], "Metric", null, null, null, 1]})",
     "invalid length 10, expected 9 elements in sequence at line 1 column 170"},
    {"SectionTooShort", required + R"(, "xs_down": [0, [], []]})",
     "invalid length 3, expected struct CrossSection with 9 elements at line 1 column 131"},
    {"SectionMissingStation", required + R"(, "xs_internal": [{"x": [], "y": [], "n_stations": [],)"
                                         R"( "n_values": [], "unit_system": "Metric"}]})",
     "missing field `station` at line 1 column 203"},
    {"SectionUnitsNull", required + R"(, "xs_up": [0, [], [], [], [], null]})",
     "invalid type: null, expected string or map at line 1 column 143"},
    {"SectionsNotAList", required + R"(, "xs_internal": {}})",
     "invalid type: map, expected a sequence at line 1 column 126"},
    {"SectionsNullElement", required + R"(, "xs_internal": [null]})",
     "invalid type: null, expected struct CrossSection at line 1 column 130"},
    {"SectionsTextElement", required + R"(, "xs_internal": ["a"]})",
     R"(invalid type: string "a", expected struct CrossSection at line 1 column 129)"},
    {"SectionNullStation", required + R"(, "xs_up": {"station": null}})",
     "invalid type: null, expected f64 at line 1 column 135"},
    {"SectionBlockTooLong", required + R"(, "xs_up": {"station": 0, "x": [], "y": [], "n_stations": [],)"
                                       R"( "n_values": [], "unit_system": "Metric", "ineffective_flow_areas":)"
                                       R"( {"left_blocks": [[1, 2, 3]], "right_blocks": []}}})",
     "invalid length 3, expected 2 elements in sequence at line 1 column 285"},

    // Syntax faults are found while the object is scanned, before any kept entry is
    // read.
    {"SyntaxAfterDuplicate", required + R"(, "low_chord": 7, "x": [1,]})", "trailing comma at line 1 column 133"},
    {"TrailingCommaInObject", required + R"(,})", "trailing comma at line 1 column 108"},
    {"UnclosedObject", required, "EOF while parsing an object at line 1 column 106"},
    {"NumberOutOfRangeAfterDuplicate", required + R"(, "low_chord": 1, "xs_up": {"station": 1e400}})",
     "number out of range at line 1 column 150"},
    // A section's repeated key has its value parsed with the document, so a malformed
    // repeat is a syntax fault rather than a duplicate.
    {"SectionRepeatedKeyMalformed", required + R"(, "xs_down": {"station": 0, "y": [], "y": [1,]}})",
     "trailing comma at line 1 column 152"},
    {"TrailingCharacters", required + "} x", "trailing characters at line 1 column 109"},
    // Every entry is kept as parsed, so the nesting budget of 127 levels counts the
    // object itself and every level of an unknown key's value.
    {"UnknownValueNestedToTheLimit", R"({"q_values": [], "x": )" + nested_arrays(126) + "}",
     "missing field `low_chord` at line 1 column 275"},
    {"UnknownValueTooDeep", R"({"q_values": [], "x": )" + nested_arrays(127) + "}",
     "recursion limit exceeded at line 1 column 149"},
    // Inside xs_up the document and the section take two levels: the 126th array is
    // the 128th level, its bracket at byte 252.
    {"SectionUnknownValueTooDeep", required + R"(, "xs_up": {"deep": )" + nested_arrays(200) + "}}",
     "recursion limit exceeded at line 1 column 252"},
};

class BridgeRatingCurveInputsError : public testing::TestWithParam<Case> {};

// Each case reads the document from scratch, so the cases are independent and their order in the
// list does not matter.
TEST_P(BridgeRatingCurveInputsError, MessageAndPosition) {
    // The text is streamed on failure so that a wrong message or column can be matched against its
    // document.
    EXPECT_EQ(read_error(GetParam().text), GetParam().message) << GetParam().text;
}

// The names come from the cases themselves, so a failure names its case instead of a numeric
// index.
INSTANTIATE_TEST_SUITE_P(All, BridgeRatingCurveInputsError, testing::ValuesIn(error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeRatingCurveInputs, UnknownKeysAreIgnoredAlsoWhenRepeated) {
    // Keys that differ from known ones only by case or by a trailing space are unknown: repeating
    // them, even with values of the wrong kind, is neither a duplicate nor a type error, unlike
    // the repeated low_chord in the Duplicate case.
    const BridgeRatingCurveInputs in = read_ok(required + R"(, "Low_chord": "x", "Low_chord": [null], "q ": {}})");
    // low_chord keeps the 5 from required; "Low_chord" never reaches it.
    EXPECT_EQ(in.params.low_chord, 5.0);
}

TEST(BridgeRatingCurveInputs, QAndQValuesAreSeparateFields) {
    // "q" is a key of the parameters, while q_values belongs to the inputs themselves; the shared
    // prefix must not route one into the other.
    const BridgeRatingCurveInputs in = read_ok(required + R"(, "q": 9})");
    // q_values keeps required's [1]; the scalar q did not overwrite it.
    EXPECT_EQ(in.q_values, std::vector<double>{1.0});
    EXPECT_EQ(in.params.q, 9.0);
}

TEST(BridgeRatingCurveInputs, KeyIdentifierMatchesExactly) {
    // The ids follow the key order q, low_chord, high_chord, z_down, z_up, tw_wsel, units, so "q"
    // is 0 and "units" is 6.
    EXPECT_EQ(bridge_solve_params_field_id("q"), 0u);
    EXPECT_EQ(bridge_solve_params_field_id("units"), 6u);
    EXPECT_EQ(bridge_solve_params_field_id("xs_internal"), 66u);
    // q_values is not a parameter key, so it gets the not_a_bridge_parameter sentinel rather than
    // an id.
    EXPECT_EQ(bridge_solve_params_field_id("q_values"), not_a_bridge_parameter);
    // Matching is case-sensitive: "Units" gets no id, the same rule that leaves "Low_chord"
    // unknown above.
    EXPECT_EQ(bridge_solve_params_field_id("Units"), not_a_bridge_parameter);
}

}  // namespace
}  // namespace velmora::bridge
