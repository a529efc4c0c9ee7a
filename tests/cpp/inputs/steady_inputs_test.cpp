// Reading SteadyInputs documents as the module does: messages with their positions,
// the object and positional forms, the key identifier and the per-bridge block lists.
#include "inputs/steady_inputs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample_documents.hpp"

namespace velmora::inputs {
namespace {

using testing_documents::all_steady_fields;
using testing_documents::array_of;
using testing_documents::KeyValue;
using testing_documents::object_of;

// Reads through the module's document path with the record name SteadyInputs and a lambda that
// runs deserialize_steady_inputs on the reader. The result is "" on success, otherwise the message
// with its position and without the prefix.
std::string read_error(std::string_view text, SteadyInputs* out = nullptr) {
    return testing_documents::read_message(
        text, "SteadyInputs", [](json::Reader& r) { return deserialize_steady_inputs(r); }, out);
}

// Expects success and streams the text into the failure output. If reading fails, the
// default-constructed record is returned.
SteadyInputs read_ok(std::string_view text) {
    SteadyInputs rec;
    EXPECT_EQ(read_error(text, &rec), "") << text;
    return rec;
}

// The first nine positions with the three required values: no sections, flow 1,
// regime 0; 45 bytes, no closing bracket.
const std::string nine = "[[], 1, null, null, null, 0, null, null, null";

// Each element adds 6 bytes, so nulls(50) adds 300. After the 45-byte nine prefix, that brings the
// text to 345 bytes, which is how the column numbers in the positional cases are computed.
std::string nulls(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += ", null";
    return out;
}

// nested_arrays(3) is "[[[]]]": depth opening brackets, then as many closing ones, 2 × depth bytes
// in total.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

struct Case {
    const char* name;
    std::string text;
    std::string message;
};

const std::vector<Case> error_cases = {
    // The document value itself.
    {"EmptyText", "", "EOF while parsing a value at line 1 column 0"},
    {"Spaces", "   ", "EOF while parsing a value at line 1 column 3"},
    {"Null", "null", "invalid type: null, expected struct SteadyInputs at line 1 column 4"},
    {"Integer", "12", "invalid type: integer `12`, expected struct SteadyInputs at line 1 column 2"},
    {"Float", " 2.50", "invalid type: floating point `2.5`, expected struct SteadyInputs at line 1 column 5"},
    {"String", R"("a\u0041")", R"(invalid type: string "aA", expected struct SteadyInputs at line 1 column 9)"},
    {"LeadingX", "x", "expected value at line 1 column 1"},
    {"BrokenLiteral", "tru", "EOF while parsing a value at line 1 column 3"},

    // Required keys, checked at the closing brace in declaration order.
    {"EmptyObject", "{}", "missing field `cross_sections` at line 1 column 2"},
    {"OnlyUnknownKeys", R"({"a": 1, "a": [{}]})", "missing field `cross_sections` at line 1 column 19"},
    {"MissingCrossSections", R"({"flow_rate": 1, "regime": 0})",
     "missing field `cross_sections` at line 1 column 29"},
    {"MissingFlowRate", R"({"cross_sections": [], "regime": 0})", "missing field `flow_rate` at line 1 column 35"},
    {"MissingRegime", R"({"cross_sections": [], "flow_rate": 0})", "missing field `regime` at line 1 column 38"},
    {"MissingOnSecondLine", "{\"regime\": 0\n}", "missing field `cross_sections` at line 2 column 1"},
    {"OtherCaseKeyIgnored", R"({"cross_sections": [], "Flow_rate": 1, "flow_rate ": 1, "regime": 0})",
     "missing field `flow_rate` at line 1 column 68"},

    // A repeated key fails before its value is looked at, positioned after the
    // whitespace that follows it (and a closing brace right behind).
    {"Duplicate", R"({"regime": 0, "regime": 1})", "duplicate field `regime` at line 1 column 22"},
    {"DuplicateBeforeBrace", R"({"regime": 0, "regime" })", "duplicate field `regime` at line 1 column 24"},
    {"DuplicateThenNewline", "{\"regime\": 0, \"regime\"\n: 1}", "duplicate field `regime` at line 2 column 0"},
    {"DuplicateBadValue", R"({"regime": 0, "regime": "x"})", "duplicate field `regime` at line 1 column 22"},
    {"DuplicateAfterNull", R"({"num_slices": null, "num_slices": 5})",
     "duplicate field `num_slices` at line 1 column 33"},
    {"DuplicateEscapedKey", R"({"regime": 0, "r\u0065gime": 1})", "duplicate field `regime` at line 1 column 27"},

    // Separators and keys.
    {"TrailingComma", R"({"regime": 0,})", "trailing comma at line 1 column 14"},
    {"KeyNumber", R"({1: 0})", "key must be a string at line 1 column 2"},
    {"KeyBare", R"({regime: 0})", "key must be a string at line 1 column 2"},
    {"CommaFirst", R"({,"regime": 0})", "key must be a string at line 1 column 2"},
    {"NoCommaBetween", R"({"regime": 0 "flow_rate": 1})", "expected `,` or `}` at line 1 column 14"},
    {"MissingColon", R"({"regime" 0})", "expected `:` at line 1 column 11"},
    {"UnknownKeyMissingColon", R"({"other" 0})", "expected `:` at line 1 column 10"},
    {"EofAfterValue", R"({"regime": 0)", "EOF while parsing an object at line 1 column 12"},
    {"EofAfterComma", R"({"regime": 0,)", "EOF while parsing a value at line 1 column 13"},
    {"EofBeforeColon", R"({"regime")", "EOF while parsing an object at line 1 column 9"},
    {"EofInKey", R"({"regi)", "EOF while parsing a string at line 1 column 6"},
    {"ColonThenBrace", R"({"regime":})", "expected value at line 1 column 11"},
    {"KeyBadEscape", R"({"re\gime": 0})", "invalid escape at line 1 column 6"},
    {"KeyControlCharacter", "{\"re\tg\": 0}",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 5"},
    {"KeyLoneSurrogate", R"({"\udc00": 0})", "lone leading surrogate in hex escape at line 1 column 8"},

    // Values of the wrong kind: after a literal, before an array or object.
    {"NullFlowRate", R"({"flow_rate": null})", "invalid type: null, expected f64 at line 1 column 18"},
    {"EscapedKeyFlowRate", R"({"flow\u005frate": null})", "invalid type: null, expected f64 at line 1 column 23"},
    {"NullRegime", R"({"regime": null})", "invalid type: null, expected u8 at line 1 column 15"},
    {"NullCrossSections", R"({"cross_sections": null})",
     "invalid type: null, expected a sequence at line 1 column 23"},
    {"RegimeTooLarge", R"({"regime": 256})", "invalid value: integer `256`, expected u8 at line 1 column 14"},
    {"RegimeNegative", R"({"regime": -1})", "invalid value: integer `-1`, expected u8 at line 1 column 13"},
    {"RegimeFraction", R"({"regime": 1.0})", "invalid type: floating point `1.0`, expected u8 at line 1 column 14"},
    {"RegimeExponent", R"({"regime": 1e0})", "invalid type: floating point `1.0`, expected u8 at line 1 column 14"},
    {"RegimeMinusZero", R"({"regime": -0})", "invalid type: floating point `-0.0`, expected u8 at line 1 column 13"},
    {"RegimeString", R"({"regime": "0"})", R"(invalid type: string "0", expected u8 at line 1 column 14)"},
    {"RegimeList", R"({"regime": [0]})", "invalid type: sequence, expected u8 at line 1 column 11"},
    {"BcTypeTooLarge", R"({"downstream_bc_type": 2147483648})",
     "invalid value: integer `2147483648`, expected i32 at line 1 column 33"},
    {"BcTypeTooSmall", R"({"upstream_bc_type": -2147483649})",
     "invalid value: integer `-2147483649`, expected i32 at line 1 column 32"},
    {"BcTypeMinusZero", R"({"downstream_bc_type": -0})",
     "invalid type: floating point `-0.0`, expected i32 at line 1 column 25"},
    {"NumSlicesNegative", R"({"num_slices": -1})", "invalid value: integer `-1`, expected usize at line 1 column 17"},
    {"NumSlicesFraction", R"({"num_slices": 1.5})",
     "invalid type: floating point `1.5`, expected usize at line 1 column 18"},
    {"NumSlicesBeyond64Bits", R"({"num_slices": 18446744073709551616})",
     "invalid type: floating point `1.8446744073709552e+19`, expected usize at line 1 column 35"},
    {"NumSlicesMisspeltNull", R"({"num_slices": nul})", "expected ident at line 1 column 19"},
    {"NumSlicesEofInNull", R"({"num_slices": nu)", "EOF while parsing a value at line 1 column 17"},
    {"FlowRateString", R"({"flow_rate": "5"})", R"(invalid type: string "5", expected f64 at line 1 column 17)"},
    {"FlowRateOutOfRange", R"({"flow_rate": 1e400})", "number out of range at line 1 column 19"},
    {"FlowRatePlus", R"({"flow_rate": +1})", "expected value at line 1 column 15"},
    {"FlowRateLeadingZero", R"({"flow_rate": 01})", "invalid number at line 1 column 16"},
    {"RatingNotList", R"({"downstream_bc_rating_q": 5})",
     "invalid type: integer `5`, expected a sequence at line 1 column 28"},
    {"RatingNullElement", R"({"downstream_bc_rating_q": [1, null]})",
     "invalid type: null, expected f64 at line 1 column 35"},
    {"RatingNestedList", R"({"downstream_bc_rating_q": [[1]]})",
     "invalid type: sequence, expected f64 at line 1 column 28"},
    {"RatingTrailingComma", R"({"downstream_bc_rating_q": [1,]})", "trailing comma at line 1 column 31"},
    {"IntegersFraction", R"({"culvert_barrels": [1, 2.5]})",
     "invalid type: floating point `2.5`, expected i32 at line 1 column 27"},
    {"ListOfListsFlat", R"({"culvert_barrel_spans": [4]})",
     "invalid type: integer `4`, expected a sequence at line 1 column 27"},
    {"SectionsNotList", R"({"tributary_cross_sections": {}})",
     "invalid type: map, expected a sequence at line 1 column 29"},
    {"SectionListsInnerNull", R"({"bridge_internal_cross_sections": [null]})",
     "invalid type: null, expected a sequence at line 1 column 40"},
    {"SectionNotRecord", R"({"cross_sections": [5]})",
     "invalid type: integer `5`, expected struct CrossSection at line 1 column 21"},
    {"SectionMissingStation", R"({"cross_sections": [{}]})", "missing field `station` at line 1 column 22"},
    {"SectionTooLong", R"({"cross_sections": [[1, [], [], [], [], "Metric", null, null, null, 5]]})",
     "trailing characters at line 1 column 69"},

    // Values of unknown keys are checked for syntax only.
    {"UnknownKeyTrailingComma", R"({"other": [1,]})", "expected value at line 1 column 14"},
    {"UnknownKeyBadLiteral", R"({"other": tru})", "expected ident at line 1 column 14"},
    {"UnknownKeyObjectTrailingComma", R"({"other": {"a": 1,}})", "key must be a string at line 1 column 19"},

    // After the document only whitespace.
    {"TrailingCharacters", R"({"cross_sections": [], "flow_rate": 1, "regime": 0} x)",
     "trailing characters at line 1 column 53"},
    {"TrailingBrace", R"({"cross_sections": [], "flow_rate": 1, "regime": 0}})",
     "trailing characters at line 1 column 52"},

    // Positional form: nine positions required, 88 at most.
    {"ArrayEmpty", "[]", "invalid length 0, expected struct SteadyInputs with 88 elements at line 1 column 2"},
    {"ArrayEight", "[[], 1, null, null, null, 0, null, null]",
     "invalid length 8, expected struct SteadyInputs with 88 elements at line 1 column 40"},
    {"ArrayEightNewlineBracket", "[[], 1, null, null, null, 0, null, null\n]",
     "invalid length 8, expected struct SteadyInputs with 88 elements at line 2 column 1"},
    {"ArrayNineTrailingComma", nine + ",]", "trailing comma at line 1 column 47"},
    {"ArrayNoComma", "[[] 1]", "expected `,` or `]` at line 1 column 5"},
    {"ArrayEof", "[[], 1", "EOF while parsing a list at line 1 column 6"},
    {"ArrayEofAfterComma", "[[], 1,", "EOF while parsing a value at line 1 column 7"},
    {"ArrayFlowRateNull", "[[], null]", "invalid type: null, expected f64 at line 1 column 9"},
    {"ArrayRegime", "[[], 1, null, null, null, 256, null, null, null]",
     "invalid value: integer `256`, expected u8 at line 1 column 29"},
    {"ArrayCulvertStationsNumber", nine + ", 5]", "invalid type: integer `5`, expected a sequence at line 1 column 48"},
    // Position 59 follows 45 + 50 × 6 = 345 bytes; a message without a position
    // lands after the comma and blank behind the value, or after the bracket.
    {"ArrayBlocksNotArrayThenMore", nine + nulls(50) + ", 5, 1]",
     "ineffective blocks must be an array at line 1 column 350"},
    {"ArrayBlocksNotArrayLast", nine + nulls(50) + ", 5]", "ineffective blocks must be an array at line 1 column 349"},
    {"ArrayEightyNine", nine + nulls(79) + ", 7]", "trailing characters at line 1 column 522"},
    {"ArrayEightyEightTrailingComma", nine + nulls(79) + ",]", "trailing comma at line 1 column 521"},
    {"ArrayEightyEightCommaThenEnd", nine + nulls(79) + ",", "trailing characters at line 1 column 520"},
    {"ArrayEightyEightThenEnd", nine + nulls(79), "EOF while parsing a list at line 1 column 519"},

    // Nesting: the document is level 1; a typed value reaching level 128 fails at
    // that bracket (column 345 + 2 + 127 in the array form, 37 + 127 in the object).
    {"ArrayBlocksNestedTooDeep", nine + nulls(50) + ", " + nested_arrays(127) + "]",
     "recursion limit exceeded at line 1 column 474"},
    {"ArrayBlocksNested127Levels", nine + nulls(50) + ", " + nested_arrays(126) + "]",
     "ineffective block value must be a number at line 1 column 600"},
    {"ObjectBlocksNestedTooDeep", R"({"bridge_ineffective_left_stations": )" + nested_arrays(127) + "}",
     "recursion limit exceeded at line 1 column 164"},

    // The per-bridge block lists judge the whole value; their messages land at the
    // closing brace when it follows.
    {"BlocksNotArray", R"({"bridge_ineffective_left_stations": "abc"})",
     "ineffective blocks must be an array at line 1 column 43"},
    {"BlocksMixed", R"({"bridge_ineffective_left_stations": [1, [2]]})",
     "ineffective blocks must be a flat number array (one block per bridge) or nested array of block "
     "arrays at line 1 column 46"},
    {"BlocksNullElement", R"({"bridge_ineffective_left_stations": [null]})",
     "ineffective blocks must be a flat number array (one block per bridge) or nested array of block "
     "arrays at line 1 column 44"},
    // Followed by a comma, the message stays after the whitespace behind the value.
    {"BlocksNullInner", R"({"bridge_ineffective_left_stations": [[1, null]] , "x": 1})",
     "ineffective block value must be a number at line 1 column 49"},
};

// Each row's text goes through read_error, and the full returned message, including the position,
// must match exactly.
class SteadyReadError : public testing::TestWithParam<Case> {};
TEST_P(SteadyReadError, MessageAndPosition) { EXPECT_EQ(read_error(GetParam().text), GetParam().message); }
INSTANTIATE_TEST_SUITE_P(All, SteadyReadError, testing::ValuesIn(error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the three required keys are given. The result equals a default-constructed SteadyInputs, so
// every optional field is empty and the required ones match their defaults (no sections, flow 0,
// regime 0).
TEST(SteadyRead, MinimalDocumentLeavesEveryOptionalFieldNone) {
    const SteadyInputs rec = read_ok(R"({"cross_sections": [], "flow_rate": 0, "regime": 0})");
    EXPECT_EQ(rec, SteadyInputs{});
    EXPECT_FALSE(rec.culverts.culvert_stations.has_value());
    EXPECT_FALSE(rec.junction_main_station.has_value());
}

// Known keys differ from unknown ones here. The repeated unknown key "x" is accepted, while a
// repeated known key fails with a duplicate-field message.
TEST(SteadyRead, KeysInAnyOrderUnknownAndEscapedKeys) {
    // An integer flow rate becomes 5.0; regime keeps any code; the escaped key is
    // `regime`; other case, blanks and repeats of unknown keys are passed over.
    const SteadyInputs rec = read_ok(
        "{\"Regime\": 9, \"x\": 1, \"r\\u0065gime\": 200, \"x\": [1, {\"y\": null}],\n"
        " \"flow_rate\": 5, \" flow_rate\": \"no\", \"downstream_bc_type\": -2147483648,"
        " \"num_slices\": 18446744073709551615, \"cross_sections\": [], \"upstream_wsel\": null}\n");
    EXPECT_EQ(rec.flow_rate, 5.0);
    EXPECT_EQ(rec.regime, 200);
    // The smallest i32 is accepted. The error table shows that one less is rejected.
    EXPECT_EQ(rec.downstream_bc_type, -2147483648);
    // The largest 64-bit value is accepted. 2^64 is read as a floating point number and rejected.
    EXPECT_EQ(rec.num_slices, 18446744073709551615ull);
    EXPECT_FALSE(rec.upstream_wsel.has_value());
}

// An unknown key's value is only syntax-checked, and 1000 levels pass. A typed value already fails
// at level 128.
TEST(SteadyRead, UnknownKeyValueMayNestBeyondTheBudget) {
    const SteadyInputs rec = read_ok(R"({"deep": )" + nested_arrays(1000) +
                                     R"(, "cross_sections": [], "flow_rate": 1, "regime": 0})");
    EXPECT_EQ(rec.flow_rate, 1.0);
}

// Positions left off the end read as absent, but an explicit [] at position 9 is a present empty
// list, so the two records differ. The nine-position array also equals the object holding just the
// three required keys.
TEST(SteadyRead, EmptyListIsPresentAndDiffersFromNone) {
    const SteadyInputs bare = read_ok(nine + "]");
    const SteadyInputs with_list = read_ok(nine + ", []]");
    EXPECT_EQ(bare.flow_rate, 1.0);
    EXPECT_FALSE(bare.culverts.culvert_stations.has_value());
    EXPECT_EQ(with_list.culverts.culvert_stations, std::vector<double>{});
    EXPECT_NE(bare, with_list);
    EXPECT_EQ(bare, read_ok(R"({"cross_sections": [], "flow_rate": 1, "regime": 0})"));
}

// nine plus 30 nulls fills positions 0 to 38, so [6] lands at position 39.
TEST(SteadyRead, FortyPositionsLeaveTheRestNone) {
    // Position 39 is bridge_abutment_block_widths; 40 to 87 are left off.
    const SteadyInputs rec = read_ok(nine + nulls(30) + ", [6]]");
    EXPECT_EQ(rec.bridges.bridge_abutment_block_widths, std::vector<double>{6.0});
    // Apart from flow_rate and the one block list, the defaults already match what the nine prefix
    // holds: no sections and regime 0.
    SteadyInputs expected;
    expected.flow_rate = 1.0;
    expected.bridges.bridge_abutment_block_widths = std::vector<double>{6.0};
    EXPECT_EQ(rec, expected);
}

// The table must hold exactly steady_inputs_field_count entries, and each key's id must equal its
// index. These two checks tie the table order to the positional order that array_of relies on.
TEST(SteadyRead, ObjectAndPositionalFormsOfEveryFieldAgree) {
    ASSERT_EQ(all_steady_fields.size(), steady_inputs_field_count);
    for (std::size_t i = 0; i < all_steady_fields.size(); ++i) {
        EXPECT_EQ(steady_inputs_field_id(all_steady_fields[i].key), i) << all_steady_fields[i].key;
    }
    const SteadyInputs from_object = read_ok(object_of(all_steady_fields));
    const SteadyInputs from_array = read_ok(array_of(all_steady_fields));
    EXPECT_EQ(from_object, from_array);

    // Keys in reverse order read the same.
    std::vector<KeyValue> reversed(all_steady_fields.rbegin(), all_steady_fields.rend());
    // Reversing the entries changes only the object form, since keys are matched by name, so the
    // record is unchanged.
    EXPECT_EQ(read_ok(object_of(reversed)), from_object);

    // The fields outside the shared structure lists, and a sample of those.
    const SteadyInputs& r = from_object;
    // The first section is written as an object and the second positionally, and both forms are
    // accepted inside the list.
    ASSERT_EQ(r.cross_sections.size(), 2u);
    EXPECT_EQ(r.cross_sections[0].station, 1000.0);
    EXPECT_EQ(r.cross_sections[0].unit_system, geometry::UnitSystem::USCustomary);
    EXPECT_EQ(r.cross_sections[1].station, 800.0);
    EXPECT_EQ(r.flow_rate, 12.5);
    EXPECT_EQ(r.num_slices, 40u);
    EXPECT_EQ(r.coeff_contraction, 0.1);
    EXPECT_EQ(r.coeff_expansion, 0.3);
    EXPECT_EQ(r.regime, 2);
    EXPECT_EQ(r.downstream_wsel, 101.25);
    EXPECT_EQ(r.upstream_wsel, 104.0);
    EXPECT_EQ(r.max_spacing, 15.0);
    EXPECT_EQ(r.culverts.culvert_shape_types, (std::vector<std::int32_t>{1, -3}));
    EXPECT_EQ(r.culverts.culvert_barrel_spans, (std::vector<std::vector<double>>{{4.0, 4.5}, {}}));
    EXPECT_EQ(r.bridges.bridge_high_flow_methods, std::vector<std::int32_t>{-2});
    // A flat number list gives one block per bridge, so [20, -3] becomes two bridges with one
    // block each.
    EXPECT_EQ(r.bridges.bridge_ineffective_left_stations, (geometry::PerBridgeValues{{20.0}, {-3.0}}));
    // [] means no bridges, while [[]] on the next line means one bridge with no blocks. The two
    // are not equal.
    EXPECT_EQ(r.bridges.bridge_ineffective_right_stations, geometry::PerBridgeValues{});
    EXPECT_EQ(r.bridges.bridge_ineffective_right_elevations, geometry::PerBridgeValues{{}});
    ASSERT_TRUE(r.bridges.bridge_internal_cross_sections.has_value());
    // The second internal entry was the empty list [], so it stays as an empty inner list rather
    // than being dropped.
    ASSERT_EQ(r.bridges.bridge_internal_cross_sections->size(), 2u);
    EXPECT_EQ((*r.bridges.bridge_internal_cross_sections)[0].at(0).station, 500.0);
    EXPECT_EQ(r.downstream_bc_type, 3);
    EXPECT_EQ(r.downstream_bc_slope, 0.001);
    EXPECT_EQ(r.downstream_bc_rating_q, (std::vector<double>{0.0, 50.0, 100.0}));
    EXPECT_EQ(r.downstream_bc_rating_wsel, (std::vector<double>{100.0, 101.5, 102.25}));
    EXPECT_EQ(r.upstream_bc_type, -7);
    EXPECT_EQ(r.upstream_bc_slope, 0.002);
    EXPECT_EQ(r.upstream_bc_rating_q, std::vector<double>{10.0});
    EXPECT_EQ(r.upstream_bc_rating_wsel, std::vector<double>{103.0});
    ASSERT_TRUE(r.tributary_cross_sections.has_value());
    EXPECT_EQ(r.tributary_cross_sections->at(0).station, 50.0);
    EXPECT_EQ(r.tributary_flow_rate, 4.5);
    EXPECT_EQ(r.junction_main_station, 300.0);
}

// One value text for the per-bridge block key. nullopt means the field should read as absent.
struct BlocksCase {
    const char* name;
    std::string value;
    std::optional<geometry::PerBridgeValues> expected;
};

// Flat numbers become one single-block bridge each, nested lists are kept as given, and null
// leaves the field absent.
const std::vector<BlocksCase> blocks_cases = {
    {"Flat", "[10, 20.5, -3]", geometry::PerBridgeValues{{10.0}, {20.5}, {-3.0}}},
    {"Nested", "[[10, 12], [], [30]]", geometry::PerBridgeValues{{10.0, 12.0}, {}, {30.0}}},
    {"Empty", "[]", geometry::PerBridgeValues{}},
    {"OneBridgeNoBlocks", "[[]]", geometry::PerBridgeValues{{}}},
    {"Null", "null", std::nullopt},
};

class SteadyBlocks : public testing::TestWithParam<BlocksCase> {};
// The case's value text is spliced into a minimal valid document under the upstream
// right-elevation key, so only the block reading varies between rows.
TEST_P(SteadyBlocks, ReadFromTheText) {
    const SteadyInputs rec = read_ok(R"({"cross_sections": [], "flow_rate": 1, "regime": 0,)"
                                     R"( "bridge_ineffective_right_elevations_upstream": )" +
                                     GetParam().value + "}");
    EXPECT_EQ(rec.bridges.bridge_ineffective_right_elevations_upstream, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(All, SteadyBlocks, testing::ValuesIn(blocks_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A key and the id it should map to.
struct IdCase {
    std::string_view key;
    std::size_t id;
};

// Keys map to their declaration index. Anything else gives 88, one past the last index, which is
// the count of known fields. Only an exact byte match counts, so a different case, a hyphen, extra
// or missing characters, surrounding blanks, the empty key and a key with an embedded NUL byte
// (passed as a 10-byte view) all miss.
TEST(SteadyFieldId, ExactMatchesOnly) {
    const IdCase cases[] = {
        {"cross_sections", 0},
        {"flow_rate", 1},
        {"max_spacing", 8},
        {"culvert_stations", 9},
        {"culvert_barrel_rises", 30},
        {"bridge_stations", 31},
        {"bridge_ineffective_right_elevations_downstream", 70},  // the longest key, 46 bytes
        {"bridge_opening_reach_station_origins", 76},
        {"downstream_bc_type", 77},
        {"junction_main_station", 87},
        {"Flow_rate", 88},
        {"FLOW_RATE", 88},
        {"flow-rate", 88},
        {"flow_rates", 88},
        {"flow_rat", 88},
        {"flow_rate ", 88},
        {" flow_rate", 88},
        {"culvert_span", 88},
        {"bridge_ineffective_left_stations_up", 88},
        {"", 88},
        {std::string_view("flow_rate\0", 10), 88},
    };
    // Streaming the key into the failure output shows which key went wrong.
    for (const IdCase& c : cases) EXPECT_EQ(steady_inputs_field_id(c.key), c.id) << c.key;
}

}  // namespace
}  // namespace velmora::inputs
