// Reading UnsteadyInputs documents as the module does: own keys from the text, the
// culvert and bridge groups from kept entries, and which error wins.
#include "inputs/unsteady_inputs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inputs/steady_inputs.hpp"
#include "sample_documents.hpp"

namespace velmora::inputs {
namespace {

using testing_documents::all_steady_fields;
using testing_documents::KeyValue;
using testing_documents::object_of;

// Runs deserialize_unsteady_inputs over the text through the shared test helper and returns the
// helper's message; when out is given, the record read from the text is stored there, which
// read_ok depends on.
std::string read_error(std::string_view text, UnsteadyInputs* out = nullptr) {
    return testing_documents::read_message(
        text, "UnsteadyInputs", [](json::Reader& r) { return deserialize_unsteady_inputs(r); }, out);
}

// Reads a document that must succeed. An empty message counts as success, and any other message
// fails the test with the document text streamed after it. The record is still returned, so later
// checks run against whatever was stored.
UnsteadyInputs read_ok(std::string_view text) {
    UnsteadyInputs rec;
    EXPECT_EQ(read_error(text, &rec), "") << text;
    return rec;
}

// The seven required keys, every list empty but the hydrographs; `extra` entries
// go in front of the closing brace.
std::string doc(std::string_view extra = "") {
    // The seven required keys, with dt 60, num_steps 2 and two-entry hydrographs. The text stops
    // before the closing brace so that extra entries can be appended after a comma.
    std::string out =
        R"({"cross_sections": [], "initial_wsel": [], "initial_q": [], "dt": 60, "num_steps": 2,)"
        R"( "upstream_q_hydrograph": [1, 2], "downstream_wsel_hydrograph": [3, 4.5])";
    // With no extra entries, no comma is added, so doc() alone is a complete object rather than a
    // trailing-comma fault.
    if (!extra.empty()) {
        out += ", ";
        out += extra;
    }
    // The bare document is 158 bytes, so its closing brace sits at column 158 and doc() + " x"
    // puts the stray x at column 160, the position the TrailingCharacters case expects.
    return out + "}";
}

// Builds depth opening brackets, then as many closing ones; 3 gives "[[[]]]". After the 9-byte
// prefix {"deep": , depth 127 puts its last opening bracket at byte 136, the column
// KeptValueTooDeep reports, while depth 126 stays within the limit.
std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One document and the message its read must give. The name becomes the gtest case name, so each
// name must be unique within its table and made only of letters, digits or underscores.
struct Case {
    const char* name;
    std::string text;
    // For the closing-brace table this is the message without its position; that suite appends the
    // column itself.
    std::string message;
};

// Faults met while the text is read, each with its own position.
const std::vector<Case> text_cases = {
    {"EmptyText", "", "EOF while parsing a value at line 1 column 0"},
    {"Array", "[]", "invalid type: sequence, expected struct UnsteadyInputs at line 1 column 0"},
    {"Integer", "5", "invalid type: integer `5`, expected struct UnsteadyInputs at line 1 column 1"},
    {"Float", "1.5", "invalid type: floating point `1.5`, expected struct UnsteadyInputs at line 1 column 3"},
    {"String", R"("x")", R"(invalid type: string "x", expected struct UnsteadyInputs at line 1 column 3)"},
    {"Null", "null", "invalid type: null, expected struct UnsteadyInputs at line 1 column 4"},
    {"NotAValue", "+", "expected value at line 1 column 1"},
    {"EmptyObject", "{}", "missing field `cross_sections` at line 1 column 2"},
    {"DuplicateAfterNull", R"({"theta": null, "theta": 0.9})", "duplicate field `theta` at line 1 column 23"},
    {"DuplicateBlankBeforeColon", R"({"theta": null, "theta" : 0.9})", "duplicate field `theta` at line 1 column 24"},
    {"EscapedKey", R"({"d\u0074": null})", "invalid type: null, expected f64 at line 1 column 16"},
    {"DtString", R"({"dt": "60"})", R"(invalid type: string "60", expected f64 at line 1 column 11)"},
    {"NumStepsFraction", R"({"num_steps": 10.0})",
     "invalid type: floating point `10.0`, expected usize at line 1 column 18"},
    {"NumStepsNegative", R"({"num_steps": -1})", "invalid value: integer `-1`, expected usize at line 1 column 16"},
    {"NumStepsNull", R"({"num_steps": null})", "invalid type: null, expected usize at line 1 column 18"},
    {"InitialQNull", R"({"initial_q": null})", "invalid type: null, expected a sequence at line 1 column 18"},
    {"HydrographMap", R"({"upstream_q_hydrograph": {}})", "invalid type: map, expected a sequence at line 1 column 26"},
    {"HydrographNullElement", R"({"upstream_q_hydrograph": [1, null]})",
     "invalid type: null, expected f64 at line 1 column 34"},
    {"CouplingOrderFraction", R"({"structure_coupling_order": 1.5})",
     "invalid type: floating point `1.5`, expected i32 at line 1 column 32"},
    {"CouplingOrderTooLarge", R"({"structure_coupling_order": 2147483648})",
     "invalid value: integer `2147483648`, expected i32 at line 1 column 39"},
    {"ThetaMisspeltNull", R"({"theta": nill})", "expected ident at line 1 column 12"},
    {"SectionNotRecord", R"({"cross_sections": [true]})",
     "invalid type: boolean `true`, expected struct CrossSection at line 1 column 24"},
    // Kept values are parsed whole, so their syntax errors come while the text is
    // read, and a kept array closed after a comma is a trailing comma.
    {"KeptValueNoComma", R"({"comment": {"a": [1 2]}})", "expected `,` or `]` at line 1 column 22"},
    {"KeptValueTrailingComma", R"({"comment": {"a": [1, null,]}})", "trailing comma at line 1 column 28"},
    {"KeptValueOutOfRange", R"({"culvert_spans": [1e999]})", "number out of range at line 1 column 24"},
    // Kept values count nesting: the document is level 1, the 127th bracket level 128.
    {"KeptValueTooDeep", R"({"deep": )" + nested_arrays(127) + "}", "recursion limit exceeded at line 1 column 136"},
    // An own key's fault is met in the text, before any group is read.
    {"OwnValueBeforeGroups", R"({"culvert_spans": 5, "dt": null})", "invalid type: null, expected f64 at line 1 column 31"},
    {"MissingComma", R"({"dt": 1 "num_steps": 2})", "expected `,` or `}` at line 1 column 10"},
    {"TrailingComma", R"({"dt": 1,})", "trailing comma at line 1 column 10"},
    {"TrailingCharacters", doc() + " x", "trailing characters at line 1 column 160"},
};

// Runs every entry of text_cases as its own named test.
class UnsteadyTextError : public testing::TestWithParam<Case> {};
// The whole message must match, the line and column included, since each text fault carries the
// place where reading stopped.
TEST_P(UnsteadyTextError, MessageAndPosition) { EXPECT_EQ(read_error(GetParam().text), GetParam().message); }
INSTANTIATE_TEST_SUITE_P(All, UnsteadyTextError, testing::ValuesIn(text_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Shared by the bridge block cases whose value mixes numbers with arrays, or holds an element that
// is neither a number nor an array.
const std::string flat_or_nested =
    "ineffective blocks must be a flat number array (one block per bridge) or nested array of block arrays";

// Faults found after the object has been read: missing own keys, then the culvert
// group, then the bridge group. All of them stand at the closing brace, the last
// byte of these one-line documents.
const std::vector<Case> closing_brace_cases = {
    {"MissingDtBeforeNumSteps",
     R"({"cross_sections": [], "initial_wsel": [], "initial_q": [], "upstream_q_hydrograph": [],)"
     R"( "downstream_wsel_hydrograph": []})",
     "missing field `dt`"},
    {"MissingBeforeGroups",
     R"({"culvert_spans": 5, "bridge_stations": 5, "cross_sections": [], "initial_wsel": [],)"
     R"( "initial_q": [], "dt": 1, "num_steps": 1, "upstream_q_hydrograph": []})",
     "missing field `downstream_wsel_hydrograph`"},
    {"OtherCaseOwnKeyIgnored", R"({"Cross_sections": [], "cross_sections ": []})", "missing field `cross_sections`"},
    {"DeepKeptValueWithinBudget", R"({"deep": )" + nested_arrays(126) + "}", "missing field `cross_sections`"},

    // Culvert group.
    {"CulvertListNumber", doc(R"("culvert_lengths": 5)"), "invalid type: integer `5`, expected a sequence"},
    {"CulvertListMap", doc(R"("culvert_lengths": {})"), "invalid type: map, expected a sequence"},
    {"CulvertRealNull", doc(R"("culvert_roughness_ns": [0.013, null])"), "invalid type: null, expected f64"},
    {"CulvertRealString", doc(R"("culvert_spans": ["4"])"), R"(invalid type: string "4", expected f64)"},
    {"CulvertIntegerFraction", doc(R"("culvert_barrels": [2.0])"),
     "invalid type: floating point `2.0`, expected i32"},
    {"CulvertIntegerMinusZero", doc(R"("culvert_barrels": [-0])"),
     "invalid type: floating point `-0.0`, expected i32"},
    {"CulvertIntegerTooLarge", doc(R"("culvert_barrels": [3000000000])"),
     "invalid value: integer `3000000000`, expected i32"},
    {"CulvertIntegerTooSmall", doc(R"("culvert_inlet_types": [-3000000000])"),
     "invalid value: integer `-3000000000`, expected i32"},
    {"CulvertIntegerBeyond64Bits", doc(R"("culvert_barrels": [18446744073709551616])"),
     "invalid type: floating point `1.8446744073709552e+19`, expected i32"},
    {"CulvertIntegerString", doc(R"("culvert_barrels": ["2"])"), R"(invalid type: string "2", expected i32)"},
    {"CulvertBarrelSpansFlatReal", doc(R"("culvert_barrel_spans": [1.5])"),
     "invalid type: floating point `1.5`, expected a sequence"},
    {"CulvertBarrelSpansFlatInteger", doc(R"("culvert_barrel_spans": [2])"),
     "invalid type: integer `2`, expected a sequence"},
    {"CulvertBarrelSpansNullInner", doc(R"("culvert_barrel_spans": [[1], null])"),
     "invalid type: null, expected a sequence"},
    {"CulvertDuplicate", doc(R"("culvert_spans": [1], "x": 0, "culvert_spans": [2])"),
     "duplicate field `culvert_spans`"},
    {"CulvertDuplicateAfterNull", doc(R"("culvert_spans": null, "culvert_spans": "x")"),
     "duplicate field `culvert_spans`"},
    {"CulvertDuplicateEscaped", doc(R"("culvert_spans": [], "culvert\u005fspans": [])"),
     "duplicate field `culvert_spans`"},
    {"CulvertFirstValueFaulty", doc(R"("culvert_spans": 5, "culvert_spans": [1])"),
     "invalid type: integer `5`, expected a sequence"},
    {"CulvertFirstInDocumentWins", doc(R"("culvert_rises": true, "culvert_spans": 5)"),
     "invalid type: boolean `true`, expected a sequence"},

    // Bridge group, read only after the culvert group succeeded.
    {"BridgeListNumber", doc(R"("bridge_stations": 5)"), "invalid type: integer `5`, expected a sequence"},
    {"BridgeListMap", doc(R"("bridge_stations": {})"), "invalid type: map, expected a sequence"},
    {"BridgeIntegerFraction", doc(R"("bridge_num_piers": [2.0])"), "invalid type: floating point `2.0`, expected i32"},
    {"BridgeIntegerTooLarge", doc(R"("bridge_num_piers": [3000000000])"),
     "invalid value: integer `3000000000`, expected i32"},
    {"BridgeDeckNullInner", doc(R"("bridge_deck_stations": [[0, 10], null])"),
     "invalid type: null, expected a sequence"},
    {"BridgeBlocksText", doc(R"("bridge_ineffective_left_stations": "abc")"), "ineffective blocks must be an array"},
    {"BridgeBlocksMixed", doc(R"("bridge_ineffective_left_stations": [1, [2]])"), flat_or_nested},
    {"BridgeBlocksNullElement", doc(R"("bridge_ineffective_right_elevations_downstream": [null])"), flat_or_nested},
    {"BridgeBlocksInnerText", doc(R"("bridge_ineffective_left_stations": [[1], "a"])"), flat_or_nested},
    {"BridgeBlocksInnerValueText", doc(R"("bridge_ineffective_left_stations": [[1, "a"]])"),
     "ineffective block value must be a number"},
    {"BridgeBlocksTooDeep", doc(R"("bridge_ineffective_left_stations": [[[1]]])"),
     "ineffective block value must be a number"},
    {"BridgeDuplicateAfterNull", doc(R"("bridge_low_chords": null, "bridge_low_chords": [1])"),
     "duplicate field `bridge_low_chords`"},
    {"BridgeFirstInDocumentWins", doc(R"("bridge_skew_angles": [null], "bridge_stations": 5)"),
     "invalid type: null, expected f64"},
    {"CulvertBeforeBridge", doc(R"("bridge_stations": 5, "culvert_stations": 5)"),
     "invalid type: integer `5`, expected a sequence"},
    {"CulvertBeforeBridgeDuplicate", doc(R"("bridge_stations": 5, "culvert_z_ups": [], "culvert_z_ups": [])"),
     "duplicate field `culvert_z_ups`"},
    {"BridgeSectionNull", doc(R"("bridge_upstream_cross_sections": [null])"),
     "invalid type: null, expected struct CrossSection"},
    {"BridgeSectionString", doc(R"("bridge_downstream_cross_sections": ["abc"])"),
     R"(invalid type: string "abc", expected struct CrossSection)"},
    {"BridgeSectionTooLong",
     doc(R"("bridge_upstream_cross_sections": [[1, [], [], [], [], "Metric", null, null, null, 5]])"),
     "invalid length 10, expected 9 elements in sequence"},
    {"BridgeInternalSectionMissingStation",
     doc(R"("bridge_internal_cross_sections": [[{"x": [], "y": [], "n_stations": [], "n_values": []}]])"),
     "missing field `station`"},
    {"BridgeInternalNullInner", doc(R"("bridge_internal_cross_sections": [null])"),
     "invalid type: null, expected a sequence"},
};

class UnsteadyClosingBraceError : public testing::TestWithParam<Case> {};
// Each case must fail with its message placed at the closing brace of its document.
TEST_P(UnsteadyClosingBraceError, MessageAtTheClosingBrace) {
    const Case& c = GetParam();
    // Every case is one line that ends with its closing brace, so the brace's 1-based column
    // equals the text's size. For example, doc with "culvert_lengths": 5 is 157 + 2 + 20 + 1 = 180
    // bytes and must report column 180.
    EXPECT_EQ(read_error(c.text), c.message + " at line 1 column " + std::to_string(c.text.size()));
}
INSTANTIATE_TEST_SUITE_P(All, UnsteadyClosingBraceError, testing::ValuesIn(closing_brace_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Shows that group faults take the line and column of the closing brace, not those of the faulty
// entry.
TEST(UnsteadyRead, GroupFaultOnAnotherLine) {
    EXPECT_EQ(read_error(doc("\n\"culvert_spans\": 5\n  ")),
              "invalid type: integer `5`, expected a sequence at line 3 column 3");
}

TEST(UnsteadyRead, OwnKeysAsGiven) {
    // dt 60 becomes 60.0; empty lists, -1 as coupling order, a theta of null, and
    // keys that name nothing (other case, an object of numbers and nulls) are kept
    // as given or ignored.
    const UnsteadyInputs rec = read_ok(doc(
        R"("theta": null, "Theta": 0.9, "structure_coupling_order": -1, "comment": {"a": [1, null]},)"
        R"( "num_slices": 18446744073709551615, "max_spacing": 50, "coeff_contraction": 0.1,)"
        R"( "coeff_expansion": 0.3, "Culvert_spans": [1], "bridge_st\u0061tions": [100, 250.5, -3],)"
        R"( "bridge_low_chords": null, "culvert_stations": [])"));
    // Only the fields set below differ from a default record. theta and bridge_low_chords, given
    // as null, stay absent. Theta, Culvert_spans and the comment object differ from any key by
    // case or are unknown, so they leave nothing behind.
    UnsteadyInputs expected;
    expected.dt = 60.0;
    expected.num_steps = 2;
    expected.upstream_q_hydrograph = {1.0, 2.0};
    expected.downstream_wsel_hydrograph = {3.0, 4.5};
    expected.structure_coupling_order = -1;
    // The largest 64-bit unsigned value is read back exactly.
    expected.num_slices = 18446744073709551615ull;
    expected.max_spacing = 50.0;
    expected.coeff_contraction = 0.1;
    expected.coeff_expansion = 0.3;
    // A list given as empty is present and empty, unlike a list never given, which stays absent in
    // the default record.
    expected.culverts.culvert_stations = std::vector<double>{};
    expected.bridges.bridge_stations = std::vector<double>{100.0, 250.5, -3.0};
    EXPECT_EQ(rec, expected);
}

// With no culvert or bridge key, both groups compare equal to default-built groups. A theta that
// is never given stays absent.
TEST(UnsteadyRead, WithoutStructureKeysBothGroupsAreEmpty) {
    const UnsteadyInputs rec = read_ok(doc(R"("structure_coupling_order": 7)"));
    EXPECT_EQ(rec.culverts, UnsteadyCulvertInputs{});
    EXPECT_EQ(rec.bridges, UnsteadyBridgeInputs{});
    EXPECT_EQ(rec.structure_coupling_order, 7);
    EXPECT_FALSE(rec.theta.has_value());
}

TEST(UnsteadyRead, SectionsReadFromTheText) {
    // A cross section given as a positional array of seven elements is accepted. Its first element
    // is read as the station and its sixth as the unit system's name.
    const UnsteadyInputs rec = read_ok(
        R"({"cross_sections": [[10, [0, 1], [2, 0], [], [], "USCustomary", null]], "initial_wsel": [1],)"
        R"( "initial_q": [2], "dt": 1, "num_steps": 0, "upstream_q_hydrograph": [],)"
        R"( "downstream_wsel_hydrograph": []})");
    // ASSERT rather than EXPECT, so that the index below never runs on an empty vector.
    ASSERT_EQ(rec.cross_sections.size(), 1u);
    EXPECT_EQ(rec.cross_sections[0].station, 10.0);
    EXPECT_EQ(rec.cross_sections[0].unit_system, geometry::UnitSystem::USCustomary);
}

// The 68 structure lists mean the same read from kept entries of an unsteady
// document as read straight from the text of a steady one.
TEST(UnsteadyRead, GroupsMatchTheSteadyReadingOfTheSameLists) {
    // The steady record is read once from the full steady field list, and that read must itself
    // give no message. The lambda is called at once so the result can be const.
    const SteadyInputs steady = [] {
        SteadyInputs rec;
        EXPECT_EQ(testing_documents::read_message(
                      object_of(all_steady_fields), "SteadyInputs",
                      [](json::Reader& r) { return deserialize_steady_inputs(r); }, &rec),
                  "");
        return rec;
    }();
    // Bridge keys first, then culvert keys: each group claims its own in any order.
    std::vector<KeyValue> lists(all_steady_fields.begin() + 31, all_steady_fields.begin() + 77);
    // The culvert keys (steady 9 to 30) are appended after the bridge keys (steady 31 to 76), the
    // reverse of the steady order. This shows each group picks out its own keys wherever they
    // stand.
    lists.insert(lists.end(), all_steady_fields.begin() + 9, all_steady_fields.begin() + 31);
    std::string entries = object_of(lists);
    // object_of yields a braced object; dropping its first and last byte leaves bare entries that
    // doc places inside its own object.
    entries = entries.substr(1, entries.size() - 2);
    // The unsteady read must succeed with all 68 lists given as kept entries.
    const UnsteadyInputs unsteady = read_ok(doc(entries));

// Each list macro calls this once per list, with the group as its first argument. Only group and
// name are used, and the list's name is streamed so a mismatch says which list differs.
#define EXPECT_SAME_LIST(group, name, Kind, value, documented) EXPECT_EQ(steady.group.name, unsteady.group.name) << #name;
    // Together, the two expansions compare every culvert list and every bridge list between the
    // steady and the unsteady record.
    VELMORA_CULVERT_LISTS(EXPECT_SAME_LIST, culverts)
    VELMORA_BRIDGE_LISTS(EXPECT_SAME_LIST, bridges)
#undef EXPECT_SAME_LIST
    EXPECT_TRUE(unsteady.bridges.bridge_internal_cross_sections.has_value());
}

// Each lookup gives the key's index only for an exact, case-sensitive match. A key the table does
// not hold gets 13, 22 or 46, one more than the highest index checked for that table.
TEST(UnsteadyFieldIds, ExactMatchesOnly) {
    EXPECT_EQ(unsteady_inputs_field_id("cross_sections"), 0u);
    EXPECT_EQ(unsteady_inputs_field_id("structure_coupling_order"), 12u);
    EXPECT_EQ(unsteady_inputs_field_id("Theta"), 13u);
    // culvert_stations is a culvert group key, not one of the record's own keys, so the record's
    // table gives it the same 13 as the unknown Theta.
    EXPECT_EQ(unsteady_inputs_field_id("culvert_stations"), 13u);
    EXPECT_EQ(unsteady_culvert_inputs_field_id("culvert_stations"), 0u);
    EXPECT_EQ(unsteady_culvert_inputs_field_id("culvert_barrel_rises"), 21u);
    // A bridge key is unknown to the culvert table and gets its not-found value, 22.
    EXPECT_EQ(unsteady_culvert_inputs_field_id("bridge_stations"), 22u);
    EXPECT_EQ(unsteady_bridge_inputs_field_id("bridge_stations"), 0u);
    EXPECT_EQ(unsteady_bridge_inputs_field_id("bridge_ineffective_left_stations"), 28u);
    EXPECT_EQ(unsteady_bridge_inputs_field_id("bridge_opening_reach_station_origins"), 45u);
    EXPECT_EQ(unsteady_bridge_inputs_field_id("Bridge_stations"), 46u);
    // The groups use the steady order of the same keys.
    for (std::size_t i = 9; i < 31; ++i) {
        // Steady index i maps to culvert index i - 9; steady 30, culvert_barrel_rises, is culvert
        // 21.
        EXPECT_EQ(unsteady_culvert_inputs_field_id(all_steady_fields[i].key), i - 9);
    }
    for (std::size_t i = 31; i < 77; ++i) {
        // Steady indices 31 to 76 map to bridge indices 0 to 45, so both groups share the steady
        // order of their keys.
        EXPECT_EQ(unsteady_bridge_inputs_field_id(all_steady_fields[i].key), i - 31);
    }
}

}  // namespace
}  // namespace velmora::inputs
