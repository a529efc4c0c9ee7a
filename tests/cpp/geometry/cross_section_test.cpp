// Cross-section records from JSON: the object and positional forms, read straight
// from the text (alone and as a list element) and from a kept value.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "geometry/cross_section.hpp"
#include "json/kinds.hpp"
#include "json/messages.hpp"
#include "json/reader.hpp"

namespace velmora::geometry {
namespace {

// Reads `text` as a whole document with `read`: only whitespace may follow. Returns
// "" on success or the message with its position. A direct reader positions its
// own messages, so an unpositioned one is reported as such.
template <class Read>
std::string direct_error(std::string_view text, Read&& read) {
    json::Reader r(text);
    try {
        read(r);
        // A true result means something other than blanks follows the value. It is reported at
        // that spot as trailing characters, so a record followed by junk fails even though its own
        // reader succeeded.
        if (r.parse_whitespace()) r.peek_error(json::msg::trailing_characters);
    } catch (const json::Error& e) {
        // A message without position would lack the "at line" suffix and match no expected string.
        // Tagging it makes the failure show which kind of error came through.
        if (!e.positioned) return "without position: " + e.message;
        // describe appends the line and column the error carries, counted in `text`, giving
        // "message at line L column C".
        return json::describe(text, e);
    }
    return "";
}

std::string section_error(std::string_view text) {
    // Only whether and where the read throws matters here; the record it returns is dropped by
    // direct_error.
    return direct_error(text, [](json::Reader& r) { return deserialize_cross_section(r); });
}

std::string section_list_error(std::string_view text) {
    // Errors inside any element must come out of the list reader with the same wording, positioned
    // from the start of the list text.
    return direct_error(text,
                        [](json::Reader& r) { return json::List<CrossSectionKind>::read(r); });
}

// The section as the first element of a list that opens on the line above.
std::string listed_section_error(std::string_view text) {
    // The added "[\n" moves every position in `text` one line down with its column kept, which is
    // the shift one_line_down applies. Nothing closes the list, so the test relies on every error
    // case failing inside the section first.
    return section_list_error("[\n" + std::string(text));
}

// The kept path: the document is parsed whole first, so its syntax errors come with
// their position; the kept reader's own message must carry none.
std::string kept_section_error(std::string_view text) {
    json::Reader r(text);
    json::Value v;
    try {
        // The document is parsed alone first. Its syntax errors, such as broken JSON, numbers out
        // of range or nesting too deep, are described with position just like direct ones.
        v = r.parse_value();
    } catch (const json::Error& e) {
        return json::describe(text, e);
    }
    try {
        // The record reader now works on a value that has no text behind it. A positioned message
        // here is flagged so that it fails the comparison.
        deserialize_cross_section(v);
    } catch (const json::Error& e) {
        if (e.positioned) return "positioned: " + e.message;
        // Returned bare, as the kept column of error_cases holds it.
        return e.message;
    }
    return "";
}

// "... at line L column C" becomes "... at line L+1 column C".
std::string one_line_down(std::string_view message) {
    // rfind takes the last " at line ", so only the position suffix is split off. The function
    // expects that suffix, and every direct string in error_cases ends with one.
    const std::size_t at = message.rfind(" at line ");
    const std::size_t column = message.find(" column ", at);
    const int line = std::stoi(std::string(message.substr(at + 9, column - at - 9)));
    return std::string(message.substr(0, at)) + " at line " + std::to_string(line + 1) +
           std::string(message.substr(column));
}

// name becomes each test's suffix through the name generator of the instantiation, so it must be
// unique and made of letters and digits only.
struct ErrorCase {
    const char* name;
    std::string_view text;
    std::string_view direct;  // with position
    std::string_view kept;    // "" when the kept path reads the document
};

// Each case runs three ways: alone, as the first element of a list one line down, and through a
// kept value. The wording differs where the direct reader stops at the first surprise in the text,
// while the kept path has already parsed everything. For example, UnitSystemNull is "expected
// value" straight from text but a type error on a kept null.
const ErrorCase error_cases[] = {
    // The value is neither object nor array.
    {"Integer", "5", "invalid type: integer `5`, expected struct CrossSection at line 1 column 1",
     "invalid type: integer `5`, expected struct CrossSection"},
    {"NegativeZero", "-0",
     "invalid type: floating point `-0.0`, expected struct CrossSection at line 1 column 2",
     "invalid type: floating point `-0.0`, expected struct CrossSection"},
    {"String", R"("abc")",
     R"(invalid type: string "abc", expected struct CrossSection at line 1 column 5)",
     R"(invalid type: string "abc", expected struct CrossSection)"},
    {"Null", "null", "invalid type: null, expected struct CrossSection at line 1 column 4",
     "invalid type: null, expected struct CrossSection"},
    {"False", " false",
     "invalid type: boolean `false`, expected struct CrossSection at line 1 column 6",
     "invalid type: boolean `false`, expected struct CrossSection"},
    {"NoValue", "x", "expected value at line 1 column 1", "expected value at line 1 column 1"},
    {"MisspeltNull", "nux", "expected ident at line 1 column 3",
     "expected ident at line 1 column 3"},

    // Object form: missing fields at the closing brace, first in declaration order.
    {"EmptyObject", "{}", "missing field `station` at line 1 column 2", "missing field `station`"},
    {"StationAndYAbsent", R"({"x":[]})", "missing field `station` at line 1 column 8",
     "missing field `station`"},
    {"CapitalStationIsUnknown", R"({"Station":1})", "missing field `station` at line 1 column 13",
     "missing field `station`"},
    {"UnitSystemAbsent", R"({"station":1,"x":[],"y":[],"n_stations":[],"n_values":[] })",
     "missing field `unit_system` at line 1 column 58", "missing field `unit_system`"},
    {"MissingOnThirdLine", "{\n\"station\": 1\n}", "missing field `x` at line 3 column 1",
     "missing field `x`"},

    // Repeated keys: placed after the key (and its blanks); the colon is not read.
    {"DuplicateStation", R"({"station":1,"station":2})",
     "duplicate field `station` at line 1 column 22", "duplicate field `station`"},
    {"DuplicateBeforeBlanks", R"({"station":1,"station"  :2})",
     "duplicate field `station` at line 1 column 24", "duplicate field `station`"},
    {"DuplicateOnThirdLine", "{\n  \"station\": 1,\n  \"station\": 2}",
     "duplicate field `station` at line 3 column 11", "duplicate field `station`"},
    // Straight from the text the second value is never read; kept, it was parsed.
    {"DuplicateWithMalformedValue", R"({"station":1,"station":x})",
     "duplicate field `station` at line 1 column 22", "expected value at line 1 column 24"},
    {"DuplicateAfterNull", R"({"is_overbank":null,"is_overbank":[true]})",
     "duplicate field `is_overbank` at line 1 column 33", "duplicate field `is_overbank`"},

    // Field values.
    {"StationString", R"({"station":"100"})",
     R"(invalid type: string "100", expected f64 at line 1 column 16)",
     R"(invalid type: string "100", expected f64)"},
    {"StationOutOfRange", R"({"station":1e400})", "number out of range at line 1 column 16",
     "number out of range at line 1 column 16"},
    {"XNull", R"({"x":null})", "invalid type: null, expected a sequence at line 1 column 9",
     "invalid type: null, expected a sequence"},
    {"XMap", R"({"x":{}})", "invalid type: map, expected a sequence at line 1 column 5",
     "invalid type: map, expected a sequence"},
    {"XElementNull", R"({"x":[1,null]})", "invalid type: null, expected f64 at line 1 column 12",
     "invalid type: null, expected f64"},
    {"OverbankElementNull", R"({"is_overbank":[null]})",
     "invalid type: null, expected a boolean at line 1 column 20",
     "invalid type: null, expected a boolean"},
    {"OverbankElementInteger", R"({"is_overbank":[true,1]})",
     "invalid type: integer `1`, expected a boolean at line 1 column 22",
     "invalid type: integer `1`, expected a boolean"},
    {"OverbankMisspeltNull", R"({"is_overbank":nil})", "expected ident at line 1 column 17",
     "expected ident at line 1 column 17"},
    {"UnitSystemNull", R"({"unit_system":null})", "expected value at line 1 column 16",
     "invalid type: null, expected string or map"},
    {"UnitSystemLowerCase", R"({"unit_system":"metric"})",
     "unknown variant `metric`, expected `USCustomary` or `Metric` at line 1 column 23",
     "unknown variant `metric`, expected `USCustomary` or `Metric`"},
    // Only a kept value may name the member with an empty object.
    {"UnitSystemEmptyMapValue",
     R"({"unit_system":{"Metric":{}},"station":1,"x":[0],"y":[0],"n_stations":[],"n_values":[]})",
     "invalid type: map, expected unit at line 1 column 25", ""},

    // Positional form: 7 to 9 elements; too few placed at the closing bracket.
    {"EmptyArray", "[]",
     "invalid length 0, expected struct CrossSection with 9 elements at line 1 column 2",
     "invalid length 0, expected struct CrossSection with 9 elements"},
    {"BlankArray", "[ ]",
     "invalid length 0, expected struct CrossSection with 9 elements at line 1 column 3",
     "invalid length 0, expected struct CrossSection with 9 elements"},
    {"SixElements", R"([1,[],[],[],[],"Metric"])",
     "invalid length 6, expected struct CrossSection with 9 elements at line 1 column 24",
     "invalid length 6, expected struct CrossSection with 9 elements"},
    {"TenElements", R"([1,[],[],[],[],"Metric",null,null,null,5])",
     "trailing characters at line 1 column 40",
     "invalid length 10, expected 9 elements in sequence"},
    {"NineThenTrailingComma", R"([1,[],[],[],[],"Metric",null,null,null,])",
     "trailing comma at line 1 column 40", "trailing comma at line 1 column 40"},
    {"NineThenCommaAtEnd", R"([1,[],[],[],[],"Metric",null,null,null,)",
     "trailing characters at line 1 column 39", "EOF while parsing a value at line 1 column 39"},
    {"SevenThenTrailingComma", R"([1,[],[],[],[],"Metric",null,])",
     "trailing comma at line 1 column 30", "trailing comma at line 1 column 30"},
    {"ElementsWithoutComma", "[1 []]", "expected `,` or `]` at line 1 column 4",
     "expected `,` or `]` at line 1 column 4"},
    {"ArrayEof", "[1,[]", "EOF while parsing a list at line 1 column 5",
     "EOF while parsing a list at line 1 column 5"},
    {"OverbankNumberInArray", R"([1,[],[],[],[],"Metric",5])",
     "invalid type: integer `5`, expected a sequence at line 1 column 25",
     "invalid type: integer `5`, expected a sequence"},
    {"StationNullInArray", R"([null,[],[],[],[],"Metric",null])",
     "invalid type: null, expected f64 at line 1 column 5", "invalid type: null, expected f64"},

    // Nested records.
    {"ObstructionWithoutElevations", R"({"blocked_obstructions":[{"stations":[]}]})",
     "missing field `elevations` at line 1 column 40", "missing field `elevations`"},
    {"ObstructionOneElement", R"({"blocked_obstructions":[[[0,1]]]})",
     "invalid length 1, expected struct BlockedObstruction with 2 elements at line 1 column 32",
     "invalid length 1, expected struct BlockedObstruction with 2 elements"},
    {"ObstructionThreeElements", R"({"blocked_obstructions":[[[0],[1],[2]]]})",
     "trailing characters at line 1 column 35",
     "invalid length 3, expected 2 elements in sequence"},
    {"ObstructionString", R"({"blocked_obstructions":["a"]})",
     R"(invalid type: string "a", expected struct BlockedObstruction at line 1 column 28)",
     R"(invalid type: string "a", expected struct BlockedObstruction)"},
    {"ObstructionsMap", R"({"blocked_obstructions":{}})",
     "invalid type: map, expected a sequence at line 1 column 24",
     "invalid type: map, expected a sequence"},
    {"AreasOnlyLeft", R"({"ineffective_flow_areas":{"left_blocks":[]}})",
     "missing field `right_blocks` at line 1 column 44", "missing field `right_blocks`"},
    {"AreasNumber", R"({"ineffective_flow_areas":5})",
     "invalid type: integer `5`, expected struct IneffectiveFlowAreas at line 1 column 27",
     "invalid type: integer `5`, expected struct IneffectiveFlowAreas"},
    {"AreasMisspeltNull", R"({"ineffective_flow_areas":nil})",
     "expected ident at line 1 column 28", "expected ident at line 1 column 28"},
    {"AreasOneElement", R"({"ineffective_flow_areas":[[]]})",
     "invalid length 1, expected struct IneffectiveFlowAreas with 2 elements at line 1 column 30",
     "invalid length 1, expected struct IneffectiveFlowAreas with 2 elements"},
    {"BlockOneNumber", R"({"ineffective_flow_areas":[[[5]],[]]})",
     "invalid length 1, expected struct IneffectiveBlock with 2 elements at line 1 column 31",
     "invalid length 1, expected struct IneffectiveBlock with 2 elements"},
    {"BlockThreeNumbers", R"({"ineffective_flow_areas":[[[1,2,3]],[]]})",
     "trailing characters at line 1 column 34",
     "invalid length 3, expected 2 elements in sequence"},
    {"BlockElevationNull",
     R"({"ineffective_flow_areas":{"left_blocks":[{"station":1,"elevation":null}],)"
     R"("right_blocks":[]}})",
     "invalid type: null, expected f64 at line 1 column 71", "invalid type: null, expected f64"},
    {"BlockDuplicateStation",
     R"({"ineffective_flow_areas":{"right_blocks":[{"station":1,"station":2}]}})",
     "duplicate field `station` at line 1 column 65", "duplicate field `station`"},

    // Broken JSON inside the record.
    {"UnknownKeyMalformedValue", R"({"other":[1 2]})", "expected `,` or `]` at line 1 column 13",
     "expected `,` or `]` at line 1 column 13"},
    {"TrailingCommaInObject", R"({"station":1,})", "trailing comma at line 1 column 14",
     "trailing comma at line 1 column 14"},
    {"MissingColon", R"({"station" 1})", "expected `:` at line 1 column 12",
     "expected `:` at line 1 column 12"},
    {"KeyNotString", "{1:2}", "key must be a string at line 1 column 2",
     "key must be a string at line 1 column 2"},
    {"MissingComma", R"({"station":1 "x":[]})", "expected `,` or `}` at line 1 column 14",
     "expected `,` or `}` at line 1 column 14"},
    {"ObjectEof", R"({"station":1)", "EOF while parsing an object at line 1 column 12",
     "EOF while parsing an object at line 1 column 12"},
    {"ObjectEofAfterComma", R"({"station":1,)", "EOF while parsing a value at line 1 column 13",
     "EOF while parsing a value at line 1 column 13"},
};

// An empty fixture: the parameter alone drives the three tests below.
class SectionReadError : public testing::TestWithParam<ErrorCase> {};

TEST_P(SectionReadError, Direct) { EXPECT_EQ(section_error(GetParam().text), GetParam().direct); }

TEST_P(SectionReadError, DirectInList) {
    EXPECT_EQ(listed_section_error(GetParam().text), one_line_down(GetParam().direct));
}

// The kept path gives a message without position for record errors, or the parser's positioned one
// for syntax errors.
TEST_P(SectionReadError, Kept) { EXPECT_EQ(kept_section_error(GetParam().text), GetParam().kept); }

// The generator gives names such as All/SectionReadError.Direct/Integer.
INSTANTIATE_TEST_SUITE_P(All, SectionReadError, testing::ValuesIn(error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SectionReadEdge, EmptyText) {
    // Empty text fails at column 0, before any character is read.
    EXPECT_EQ(section_error(""), "EOF while parsing a value at line 1 column 0");
    EXPECT_EQ(section_error(" \n "), "EOF while parsing a value at line 2 column 1");
}

// Skipping a value straight from the text spends no nesting budget; a kept document
// is parsed whole, so the 127th array inside the section is the 128th level.
TEST(SectionReadEdge, DeepUnknownValueIsSkippedOnlyStraightFromText) {
    // An unknown key "deep" holds 200 nested arrays, far past the nesting limit, followed by every
    // required field.
    const std::string text = R"({"deep":)" + std::string(200, '[') + std::string(200, ']') +
                             R"(,"station":1,"x":[],"y":[],"n_stations":[],"n_values":[],)"
                             R"("unit_system":"Metric"})";
    // Straight from the text the unknown value is skipped without counting depth, so the record
    // reads.
    EXPECT_EQ(section_error(text), "");
    // `{"deep":` is 8 characters, so the n-th '[' sits at column 8 + n. The 127th is at column
    // 135, the 128th level counting the section's own brace.
    EXPECT_EQ(kept_section_error(text), "recursion limit exceeded at line 1 column 135");
}

TEST(SectionReadEdge, ErrorInLaterListElement) {
    const std::string_view text =
        "[[1,[],[],[],[],\"Metric\",null],\n {\"station\":2,\"x\":[]}]";
    EXPECT_EQ(section_list_error(text), "missing field `y` at line 2 column 21");
}

// The readers of the nested records stand on their own as well.
TEST(SectionReadEdge, NestedRecordReaders) {
    // Reads the same text twice with separate readers, once straight and once through a kept
    // value. It checks the two records agree and returns the direct one for comparison with the
    // expected record.
    const auto both = [](std::string_view text, auto direct, auto kept) {
        json::Reader r(text);
        const auto from_text = direct(r);
        json::Reader k(text);
        EXPECT_EQ(kept(k.parse_value()), from_text) << text;
        return from_text;
    };
    // Keys out of order still land in their fields: stations come first in BlockedObstruction, so
    // {1.0} then {2.0}.
    EXPECT_EQ(both(R"({"elevations":[2],"stations":[1]})",
                   [](json::Reader& r) { return deserialize_blocked_obstruction(r); },
                   [](const json::Value& v) { return deserialize_blocked_obstruction(v); }),
              (BlockedObstruction{{1.0}, {2.0}}));
    // The positional block is station then elevation: 3 and 4.5.
    EXPECT_EQ(both("[3, 4.5]", [](json::Reader& r) { return deserialize_ineffective_block(r); },
                   [](const json::Value& v) { return deserialize_ineffective_block(v); }),
              (IneffectiveBlock{3.0, 4.5}));
    // right_blocks written first still fills the second member, and the empty left list fills the
    // first.
    EXPECT_EQ(both(R"({"right_blocks":[[1,2]],"left_blocks":[]})",
                   [](json::Reader& r) { return deserialize_ineffective_flow_areas(r); },
                   [](const json::Value& v) { return deserialize_ineffective_flow_areas(v); }),
              (IneffectiveFlowAreas{{}, {{1.0, 2.0}}}));

    // A boolean is refused with the type found and the record expected. Column 4 is the last
    // letter of "true", as "null" gives column 4 in the error cases.
    json::Reader r("true");
    try {
        deserialize_ineffective_block(r);
        ADD_FAILURE() << "read without error";
    } catch (const json::Error& e) {
        EXPECT_EQ(json::describe("true", e),
                  "invalid type: boolean `true`, expected struct IneffectiveBlock at line 1 "
                  "column 4");
    }
}

// Records that read, the same on every path.
CrossSection required_only() {
    // The three optional fields are left at their defaults, which the explicit nulls of
    // OptionalsNull must read as.
    CrossSection s;
    s.station = 100.0;
    s.x = {0.0, 10.0};
    s.y = {5.0, 0.0};
    s.n_stations = {0.0};
    s.n_values = {0.035};
    s.unit_system = UnitSystem::USCustomary;
    return s;
}

CrossSection with_everything() {
    CrossSection s = required_only();
    // Every optional is present and non-empty, the record that AllFields, LooseObject and
    // NineElementsAllFields must all give.
    s.is_overbank = std::vector<bool>{true, false};
    s.blocked_obstructions = std::vector<BlockedObstruction>{{{1.0, 2.0}, {3.0, 4.0}}};
    s.ineffective_flow_areas = IneffectiveFlowAreas{{{1.0, 2.0}}, {{9.0, 8.5}}};
    return s;
}

// n_stations and n_values stay empty, as the positional cases give them with [].
CrossSection metric_point() {
    CrossSection s;
    s.station = 1.0;
    s.x = {0.0};
    s.y = {0.0};
    s.unit_system = UnitSystem::Metric;
    return s;
}

CrossSection metric_with_empty_lists() {
    CrossSection s = metric_point();
    // Present but empty differs from absent: NineElements gives all three lists empty, while
    // SevenElements gives null.
    s.is_overbank = std::vector<bool>{};
    s.blocked_obstructions = std::vector<BlockedObstruction>{};
    s.ineffective_flow_areas = IneffectiveFlowAreas{};
    return s;
}

// expected is a plain function pointer, so a captureless lambda such as the one for EightElements
// can stand in for a named builder.
struct ReadCase {
    const char* name;
    std::string_view text;
    CrossSection (*expected)();
};

// Several texts share one record, so different spellings must read to equal records. Since field
// ids match bytes exactly, LooseObject's escaped key can only match once it is unescaped.
const ReadCase read_cases[] = {
    {"RequiredOnly",
     R"({"station":100,"x":[0,10],"y":[5,0],"n_stations":[0],"n_values":[0.035],)"
     R"("unit_system":"USCustomary"})",
     required_only},
    {"OptionalsNull",
     R"({"station":100,"x":[0,10],"y":[5,0],"n_stations":[0],"n_values":[0.035],)"
     R"("unit_system":"USCustomary","is_overbank":null,"blocked_obstructions":null,)"
     R"("ineffective_flow_areas":null})",
     required_only},
    {"AllFields",
     R"({"station":100,"x":[0,10],"y":[5,0],"n_stations":[0],"n_values":[0.035],)"
     R"("unit_system":"USCustomary","is_overbank":[true,false],)"
     R"("blocked_obstructions":[{"stations":[1,2],"elevations":[3,4]}],)"
     R"("ineffective_flow_areas":{"left_blocks":[{"station":1,"elevation":2}],)"
     R"("right_blocks":[[9,8.5]]}})",
     with_everything},
    // Keys in any order, unknown keys repeated, a key letter escaped, the unit as a
    // one-key map, and every kind of blank between tokens.
    {"LooseObject",
     "{ \"ineffective_flow_areas\" :\t{\"right_blocks\":[{\"elevation\":8.5,\"station\":9}],"
     "\"left_blocks\":[[1,2e0]]},\r\n\"note\":{\"a\":[1,{\"b\":null}]},\"note\":\"again\","
     "\"unit_system\": { \"USCustomary\" : null } ,\"n_values\":[3.5e-2],\"n_stations\":[0],"
     "\"y\":[5,0],\"x\":[0,10],\"st\\u0061tion\":1e2,\"is_overbank\":[true,false],"
     "\"blocked_obstructions\":[[[1,2],[3,4]]]\n}",
     with_everything},
    {"SevenElements", R"([1,[0],[0],[],[],"Metric",null])", metric_point},
    {"EightElements", R"([1,[0],[0],[],[],"Metric",[],[]])",
     [] {
         // Eight elements give is_overbank and blocked_obstructions but leave
         // ineffective_flow_areas absent.
         CrossSection s = metric_point();
         s.is_overbank = std::vector<bool>{};
         s.blocked_obstructions = std::vector<BlockedObstruction>{};
         return s;
     }},
    {"NineElements", R"([1,[0],[0],[],[],{"Metric":null},[],[],[[],[]]])",
     metric_with_empty_lists},
    {"NineElementsAllFields",
     R"([100,[0,10],[5,0],[0],[0.035],"USCustomary",[true,false],)"
     R"([{"elevations":[3,4],"stations":[1,2]}],[[{"station":1,"elevation":2}],[[9,8.5]]]])",
     with_everything},
};

class SectionRead : public testing::TestWithParam<ReadCase> {};

TEST_P(SectionRead, SameRecordOnEveryPath) {
    const std::string_view text = GetParam().text;
    const CrossSection expected = GetParam().expected();

    json::Reader direct(text);
    EXPECT_EQ(deserialize_cross_section(direct), expected);
    // The direct reader must stop right after the record, having consumed every byte; LooseObject
    // checks this through its closing newline and brace.
    EXPECT_EQ(direct.index(), text.size());

    // Two copies joined by a comma check that each record leaves the list reader right at its
    // separator and that both come back equal.
    const std::string listed = "[" + std::string(text) + "," + std::string(text) + "]";
    json::Reader in_list(listed);
    EXPECT_EQ(json::List<CrossSectionKind>::read(in_list),
              (std::vector<CrossSection>{expected, expected}));

    json::Reader kept(text);
    // The kept path is the third way the same text must give the same record.
    EXPECT_EQ(deserialize_cross_section(kept.parse_value()), expected);
}

INSTANTIATE_TEST_SUITE_P(All, SectionRead, testing::ValuesIn(read_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys match byte for byte; every other text names no field (9) and is passed over.
TEST(SectionFieldId, ExactMatchesOnly) {
    // Near misses all get 9: a capital letter, a trailing blank, a letter added or dropped, or an
    // empty key. The string_view of length 2 keeps its NUL; a plain "x\0" literal would stop at
    // the NUL and equal "x".
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"station", 0},
        {"x", 1},
        {"y", 2},
        {"n_stations", 3},
        {"n_values", 4},
        {"unit_system", 5},
        {"is_overbank", 6},
        {"blocked_obstructions", 7},
        {"ineffective_flow_areas", 8},
        {"Station", 9},
        {"station ", 9},
        {"stations", 9},
        {"statio", 9},
        {"X", 9},
        {"", 9},
        {std::string_view("x\0", 2), 9},
    };
    // `<< key` names the failing key in the message.
    for (const auto& [key, id] : cases) EXPECT_EQ(cross_section_field_id(key), id) << key;
}

}  // namespace
}  // namespace velmora::geometry
