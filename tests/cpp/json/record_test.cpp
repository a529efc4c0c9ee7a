// The record mechanism on a small record: object and array forms, missing,
// duplicate and length messages with their positions, type messages, nesting,
// skipping, kept values and merged groups.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "json/kinds.hpp"
#include "json/reader.hpp"
#include "json/record.hpp"

namespace velmora::json {
namespace {

// Inner reads from an object or from an array of up to two elements. b is Trailing, so an array
// may stop after a.
struct Inner {
    double a = 0.0;
    std::optional<std::vector<double>> b;
    bool operator==(const Inner&) const = default;
};

// Field order here is the array order. RecordKind wraps the spec so Inner can serve as the element
// kind of List.
inline constexpr auto inner_spec =
    record<Inner>("Inner", field<&Inner::a, F64>("a", Presence::Required),
                  field<&Inner::b, Opt<List<F64>>>("b", Presence::Trailing));
using InnerKind = RecordKind<Inner, inner_spec>;

// Five fields, giving the array form its 5 slots.
struct Toy {
    std::vector<Inner> items;
    std::uint8_t code = 0;
    std::optional<std::int32_t> level;
    std::optional<std::uint64_t> count;
    std::optional<std::vector<bool>> flags;
    bool operator==(const Toy&) const = default;
};

// items and code must be present. level, as Optional, may be missing or null in an object but
// still needs its slot in an array. count and flags, as Trailing, may be cut from the array's end,
// so arrays take 3 to 5 elements.
inline constexpr auto toy_spec = record<Toy>(
    "Toy", field<&Toy::items, List<InnerKind>>("items", Presence::Required),
    field<&Toy::code, U8>("code", Presence::Required),
    field<&Toy::level, Opt<I32>>("level", Presence::Optional),
    field<&Toy::count, Opt<Usize>>("count", Presence::Trailing),
    field<&Toy::flags, Opt<List<Bool>>>("flags", Presence::Trailing));

// The pipeline's reading: one record, then only whitespace.
std::string read_error(std::string_view text, Toy* out = nullptr) {
    Reader r(text);
    try {
        // read_record takes either an object or an array.
        Toy t = read_record(r, toy_spec);
        if (r.parse_whitespace()) r.peek_error(msg::trailing_characters);
        // The record is copied out only once the whole text has passed, trailing check included.
        if (out) *out = t;
    } catch (Error& e) {
        r.fix_position(e);
        return describe(text, e);
    }
    return "";
}

struct Case {
    const char* name;
    std::string text;
    std::string message;
};

std::string nested_arrays(int depth) {
    // depth opening brackets followed by as many closing ones.
    return std::string(depth, '[') + std::string(depth, ']');
}

// Type faults on a map or a sequence point before its opening bracket, while scalars point past
// their last character. In {"items": {}} the column is 10, with the brace at 11. A duplicate is
// reported at the repeated key, before its value, so the @ is never looked at. Keys match after
// unescaping and by exact case. Values under unknown keys are checked while skipped, but a
// trailing comma there reads as expected value or key must be a string.
const std::vector<Case> read_cases = {
    {"EmptyText", "", "EOF while parsing a value at line 1 column 0"},
    {"Null", "null", "invalid type: null, expected struct Toy at line 1 column 4"},
    {"Integer", "12", "invalid type: integer `12`, expected struct Toy at line 1 column 2"},
    {"NegativeInteger", "-12", "invalid type: integer `-12`, expected struct Toy at line 1 column 3"},
    {"Float", "1e0", "invalid type: floating point `1.0`, expected struct Toy at line 1 column 3"},
    {"MinusZero", "-0", "invalid type: floating point `-0.0`, expected struct Toy at line 1 column 2"},
    {"HugeInteger", "18446744073709551616",
     "invalid type: floating point `1.8446744073709552e+19`, expected struct Toy at line 1 column 20"},
    {"String", R"("a\"b\\c\n")",
     R"(invalid type: string "a\"b\\c\n", expected struct Toy at line 1 column 11)"},
    {"True", "true", "invalid type: boolean `true`, expected struct Toy at line 1 column 4"},
    {"NotAValue", "x", "expected value at line 1 column 1"},
    {"EmptyObject", "{}", "missing field `items` at line 1 column 2"},
    {"MissingSecond", "{\"items\": []\n }", "missing field `code` at line 2 column 2"},
    {"Duplicate", R"({"code": 0, "code": 1})", "duplicate field `code` at line 1 column 18"},
    {"DuplicateBeforeBadValue", R"({"code": 0, "code" : @})", "duplicate field `code` at line 1 column 19"},
    {"DuplicateNull", R"({"level": null, "level": 1})", "duplicate field `level` at line 1 column 23"},
    {"EscapedKey", R"({"items": [], "c\u006fde": 300})",
     "invalid value: integer `300`, expected u8 at line 1 column 30"},
    {"OtherCaseKeyIgnored", R"({"items": [], "Code": 1})", "missing field `code` at line 1 column 24"},
    {"TrailingCommaObject", R"({"code": 0,})", "trailing comma at line 1 column 12"},
    {"MissingColon", R"({"code" 0})", "expected `:` at line 1 column 9"},
    {"ColonThenBrace", R"({"code":})", "expected value at line 1 column 9"},
    {"KeyNotString", R"({code: 0})", "key must be a string at line 1 column 2"},
    {"CommaFirst", R"({,"code": 0})", "key must be a string at line 1 column 2"},
    {"TrailingAfterRecord", R"({"items": [], "code": 1} x)", "trailing characters at line 1 column 26"},
    {"U8Negative", R"({"code": -1})", "invalid value: integer `-1`, expected u8 at line 1 column 11"},
    {"U8Fraction", R"({"code": 1.0})", "invalid type: floating point `1.0`, expected u8 at line 1 column 12"},
    {"U8Null", R"({"code": null})", "invalid type: null, expected u8 at line 1 column 13"},
    {"I32TooLarge", R"({"level": 2147483648})",
     "invalid value: integer `2147483648`, expected i32 at line 1 column 20"},
    {"I32MinusZero", R"({"level": -0})", "invalid type: floating point `-0.0`, expected i32 at line 1 column 12"},
    {"UsizeNegative", R"({"count": -1})", "invalid value: integer `-1`, expected usize at line 1 column 12"},
    {"NullIdent", R"({"level": nil})", "expected ident at line 1 column 12"},
    {"ListNotArray", R"({"items": 5})", "invalid type: integer `5`, expected a sequence at line 1 column 11"},
    {"ListOfMaps", R"({"items": {}})", "invalid type: map, expected a sequence at line 1 column 10"},
    {"ElementNull", R"({"items": [{"a": 1, "b": [null]}]})",
     "invalid type: null, expected f64 at line 1 column 30"},
    {"ElementArray", R"({"items": [{"a": 1, "b": [[1]]}]})",
     "invalid type: sequence, expected f64 at line 1 column 26"},
    {"BoolElement", R"({"items": [], "code": 0, "flags": [1]})",
     "invalid type: integer `1`, expected a boolean at line 1 column 36"},
    {"InnerMissing", R"({"items": [{"b": null}]})", "missing field `a` at line 1 column 22"},
    {"InnerNotRecord", R"({"items": [5]})", "invalid type: integer `5`, expected struct Inner at line 1 column 12"},
    {"NumberOutOfRange", R"({"items": [{"a": 1e999}]})", "number out of range at line 1 column 22"},
    {"ArrayEmpty", "[]", "invalid length 0, expected struct Toy with 5 elements at line 1 column 2"},
    {"ArrayOne", "[[] ]", "invalid length 1, expected struct Toy with 5 elements at line 1 column 5"},
    {"ArrayTwoNeedsThree", "[[], 1]", "invalid length 2, expected struct Toy with 5 elements at line 1 column 7"},
    {"ArrayTooLong", "[[], 1, null, null, null, 5]", "trailing characters at line 1 column 27"},
    {"ArrayTrailingComma", "[[], 1, null, null, null,]", "trailing comma at line 1 column 26"},
    {"ArrayShortTrailingComma", "[[], 1, null,]", "trailing comma at line 1 column 14"},
    {"ArrayNoComma", "[[] 1]", "expected `,` or `]` at line 1 column 5"},
    {"InnerArrayTooShort", R"({"items": [[]]})",
     "invalid length 0, expected struct Inner with 2 elements at line 1 column 13"},
    {"InnerArrayTooLong", R"({"items": [[1, null, 2]]})", "trailing characters at line 1 column 22"},
    {"SkippedTrailingCommaArray", R"({"other": [1,], "items": []})", "expected value at line 1 column 14"},
    {"SkippedTrailingCommaObject", R"({"other": {"a":1,}})", "key must be a string at line 1 column 18"},
    {"SkippedBadNumber", R"({"other": -})", "invalid number at line 1 column 12"},
    {"SkippedBadString", "{\"other\": \"a\tb\"}",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 12"},
};

class ToyReadError : public testing::TestWithParam<Case> {};
// A short array reports its length at the closing bracket. An extra element is reported as
// trailing characters at its start, column 27 for the 5 in ArrayTooLong.
TEST_P(ToyReadError, MessageAndPosition) { EXPECT_EQ(read_error(GetParam().text), GetParam().message); }
INSTANTIATE_TEST_SUITE_P(All, ToyReadError, testing::ValuesIn(read_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToyRead, ObjectAndArrayFormsGiveTheSameRecord) {
    Toy from_object, from_array;
    // The unknown key zzz is skipped, keys come in any order, and the second item uses array form
    // inside an object record.
    ASSERT_EQ(read_error(R"( {"zzz": [[[{"x": 1}]]], "code": 7, "items": [{"a": 1}, [2, [3, 4.5]]],)"
                         R"( "count": 18446744073709551615, "level": -2147483648} )",
                         &from_object),
              "");
    // Four slots: items, code, level and count. flags, being Trailing, is left off and stays
    // empty.
    ASSERT_EQ(read_error(R"([[{"a": 1}, [2, [3, 4.5]]], 7, -2147483648, 18446744073709551615])", &from_array),
              "");
    // Both forms must build equal records.
    EXPECT_EQ(from_object, from_array);
    EXPECT_EQ(from_object.items.size(), 2u);
    EXPECT_EQ(from_object.items[1].b, (std::vector<double>{3.0, 4.5}));
    // The u64 maximum fits Usize, and -2147483648, the i32 minimum, fits level.
    EXPECT_EQ(from_object.count, 18446744073709551615ull);
    EXPECT_FALSE(from_object.flags.has_value());
}

TEST(ToyRead, OneLevelBelowTheBudgetIsAccepted) {
    // The record, the items list and the inner record take 3 levels: 124 more
    // arrays make 127, the most the budget allows.
    Toy t;
    // An unknown key and a null b inside the inner record are accepted as well.
    EXPECT_EQ(read_error("{\"items\": [{\"a\": 1, \"other\": 0, \"b\": null}], \"code\": 0, \"x\": " +
                             nested_arrays(124) + "}",
                         &t),
              "");
    EXPECT_EQ(read_error("{\"items\": [{\"a\": 1, \"x\": 1}], \"code\": 0, \"x\": " + nested_arrays(124) + "}"),
              "");
}

TEST(ToyRead, SkippedValuesNestWithoutLimit) {
    // 100,000 levels under an unknown key: skipped on the heap, not the C++ stack.
    const std::string deep = "{\"other\": " + nested_arrays(100000) + ", \"items\": [], \"code\": 1}";
    Toy t;
    EXPECT_EQ(read_error(deep, &t), "");
    // The record after the deep skip is still read, so code is set.
    EXPECT_EQ(t.code, 1);
    const std::string broken = "{\"other\": " + std::string(100000, '[') + "}";
    // "{"other": " is 10 columns and the brackets 100,000 more, so the } that cannot start a value
    // sits at column 100011.
    EXPECT_EQ(read_error(broken), "expected value at line 1 column 100011");
}

// Kept values: messages carry no position of their own.
std::string kept_error(std::string_view text) {
    Reader r(text);
    // The text is parsed before the try, so only record faults are caught here, and the text must
    // be valid JSON.
    const Value v = r.parse_value();
    try {
        // read_record_kept converts an already parsed Value instead of reading text.
        read_record_kept(v, toy_spec);
    } catch (const Error& e) {
        // With no reader position to attach, these errors must stay unpositioned.
        EXPECT_FALSE(e.positioned);
        return e.message;
    }
    return "";
}

// Where the direct path stops at an extra element with trailing characters, the kept path sees the
// whole array and reports its length: 6 against 5, or 3 against 2.
const std::vector<Case> kept_cases = {
    {"Null", "null", "invalid type: null, expected struct Toy"},
    {"Float", "2.5", "invalid type: floating point `2.5`, expected struct Toy"},
    {"String", R"("x")", R"(invalid type: string "x", expected struct Toy)"},
    {"Missing", "{}", "missing field `items`"},
    {"Duplicate", R"({"items": [], "items": 5})", "duplicate field `items`"},
    {"U8Range", R"({"items": [], "code": 256})", "invalid value: integer `256`, expected u8"},
    {"InnerTooLong", R"({"items": [[1, null, 3]], "code": 1})", "invalid length 3, expected 2 elements in sequence"},
    {"InnerTooShort", R"({"items": [[]], "code": 1})", "invalid length 0, expected struct Inner with 2 elements"},
    {"ArrayTooLong", "[[], 1, null, null, null, 1]", "invalid length 6, expected 5 elements in sequence"},
    {"BoolElement", R"({"items": [], "code": 1, "flags": ["t"]})",
     R"(invalid type: string "t", expected a boolean)"},
};

class ToyKeptError : public testing::TestWithParam<Case> {};
TEST_P(ToyKeptError, Message) { EXPECT_EQ(kept_error(GetParam().text), GetParam().message); }
INSTANTIATE_TEST_SUITE_P(All, ToyKeptError, testing::ValuesIn(kept_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ToyKept, SameRecordAsTheDirectPath) {
    const std::string text = R"({"items": [{"a": 1}, [2, [3]]], "code": 7, "level": null, "flags": [true]})";
    Reader r(text);
    // The kept path must give the same Toy as read_error's direct path on the same text.
    const Toy kept = read_record_kept(r.parse_value(), toy_spec);
    Toy direct;
    ASSERT_EQ(read_error(text, &direct), "");
    EXPECT_EQ(kept, direct);
}

// A record whose unknown keys are kept for a merged group read afterwards.
struct Group {
    // Both group fields are Optional, so a group with neither key is valid.
    std::optional<double> g;
    std::optional<std::vector<double>> h;
};
inline constexpr auto group_spec = record<Group>("Group", field<&Group::g, Opt<F64>>("g", Presence::Optional),
                                                 field<&Group::h, Opt<List<F64>>>("h", Presence::Optional));
struct Outer {
    double own = 0.0;
    Group group;
};
// Callback that Outer runs with the buffer of entries its own fields did not claim. read_group
// takes g and h from it, and the rest is dropped.
void read_outer_groups(EntryBuffer& buffer, Outer& rec) { rec.group = read_group(buffer, group_spec); }
// Only own is a direct field. Every other key is kept as a parsed value for the group callback.
inline constexpr auto outer_spec =
    record_with_groups<Outer>("Outer", &read_outer_groups, field<&Outer::own, F64>("own", Presence::Required));

std::string outer_error(std::string_view text, Outer* out = nullptr) {
    Reader r(text);
    try {
        Outer o = read_record(r, outer_spec);
        if (out) *out = o;
    } catch (Error& e) {
        r.fix_position(e);
        return describe(text, e);
    }
    return "";
}

// Arrays are refused at column 0, before anything is consumed. Group values are converted only
// after the object closes: a missing own wins over a bad g, and a group's type or duplicate fault
// points past the closing brace, as with column 26 in GroupDuplicate. Unclaimed values are parsed,
// not skipped, so their syntax faults keep their own column and they meet the nesting limit. 17
// prefix columns plus 127 brackets, with the object as the 128th level, fail at column 144.
const std::vector<Case> group_cases = {
    {"ArrayHasNoForm", "[1]", "invalid type: sequence, expected struct Outer at line 1 column 0"},
    {"MissingOwnBeforeGroup", R"({"g": "x"})", "missing field `own` at line 1 column 10"},
    {"GroupTypeAtClosingBrace", "{\"own\": 1, \"g\": \"x\"\n }",
     "invalid type: string \"x\", expected f64 at line 2 column 2"},
    {"GroupDuplicate", R"({"g": 1, "own": 1, "g": 2})", "duplicate field `g` at line 1 column 26"},
    {"KeptValueSyntaxFirst", R"({"g": [1,], "own": 1})", "trailing comma at line 1 column 10"},
    {"KeptValueNesting", "{\"own\": 1, \"zz\": " + nested_arrays(127) + "}",
     "recursion limit exceeded at line 1 column 144"},
};

class GroupReadError : public testing::TestWithParam<Case> {};
TEST_P(GroupReadError, MessageAndPosition) { EXPECT_EQ(outer_error(GetParam().text), GetParam().message); }
INSTANTIATE_TEST_SUITE_P(All, GroupReadError, testing::ValuesIn(group_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GroupRead, ClaimsItsKeysAndDropsTheRest) {
    Outer o;
    // zz is held but claimed by no group, h fills the list, and the null g leaves g empty.
    ASSERT_EQ(outer_error(R"({"zz": {"k": [1, null]}, "h": [1, 2], "own": 3, "g": null})", &o), "");
    EXPECT_EQ(o.own, 3.0);
    EXPECT_FALSE(o.group.g.has_value());
    EXPECT_EQ(o.group.h, (std::vector<double>{1.0, 2.0}));
}

}  // namespace
}  // namespace velmora::json
