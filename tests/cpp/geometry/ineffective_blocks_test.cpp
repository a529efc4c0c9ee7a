// Per-bridge ineffective-block lists: flat and nested forms, their three messages,
// and where an enclosing record places those messages.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "geometry/ineffective_blocks.hpp"
#include "json/messages.hpp"
#include "json/reader.hpp"
#include "json/record.hpp"

namespace velmora::geometry {
namespace {

using Result = std::optional<PerBridgeValues>;
// The list read, or the message: its own messages carry no position, the JSON
// reader's syntax messages do.
using Outcome = std::variant<Result, std::string>;

template <class Read>
Outcome outcome_of(std::string_view text, Read&& read) {
    json::Reader r(text);
    try {
        Result result = read(r);
        if (r.parse_whitespace()) r.peek_error(json::msg::trailing_characters);
        return result;
    } catch (const json::Error& e) {
        if (!e.positioned) return e.message;
        return json::describe(text, e);
    }
}

Outcome direct(std::string_view text) {
    return outcome_of(text, [](json::Reader& r) { return deserialize_ineffective_blocks(r); });
}

Outcome kept(std::string_view text) {
    return outcome_of(text, [](json::Reader& r) {
        return deserialize_ineffective_blocks(r.parse_value());
    });
}

constexpr std::string_view not_array = "ineffective blocks must be an array";
constexpr std::string_view not_number = "ineffective block value must be a number";
constexpr std::string_view mixed =
    "ineffective blocks must be a flat number array (one block per bridge) or nested array of "
    "block arrays";

struct Case {
    const char* name;
    std::string text;
    Outcome expected;
};

Outcome message(std::string_view text) { return std::string(text); }
Outcome values(PerBridgeValues v) { return Result(std::move(v)); }

const Case cases[] = {
    // Flat: one block per bridge.
    {"Flat", "[10, 20.5, -3]", values({{10.0}, {20.5}, {-3.0}})},
    {"FlatExponentAndLongInteger", "[1e2, 18446744073709551616]",
     values({{100.0}, {18446744073709551616.0}})},
    // Nested: any number of blocks per bridge.
    {"Nested", "[[10, 12], [], [30]]", values({{10.0, 12.0}, {}, {30.0}})},
    {"OneBridgeWithoutBlocks", "[[]]", values({{}})},
    {"Empty", " [ ] ", values({})},
    {"Null", " null ", Result()},

    {"MixedFlatFirst", "[1, [2]]", message(mixed)},
    {"MixedNestedFirst", "[[1], 2]", message(mixed)},
    {"NullElement", "[null]", message(mixed)},
    {"StringElement", R"(["a"])", message(mixed)},
    {"BooleanElement", "[true]", message(mixed)},
    {"MapElement", "[{}]", message(mixed)},
    // The shape is decided on all elements before any inner value is converted.
    {"MixedWithBadInnerValue", "[[1, null], 2]", message(mixed)},

    {"InnerNull", "[[1, null]]", message(not_number)},
    {"InnerString", R"([[1, "a"]])", message(not_number)},
    {"InnerArray", "[[[1]]]", message(not_number)},
    {"InnerNullInLaterBridge", "[[1], [2, null]]", message(not_number)},

    {"Number", "5", message(not_array)},
    {"String", R"("abc")", message(not_array)},
    {"True", "true", message(not_array)},
    {"Map", R"({"a":[1]})", message(not_array)},

    // The JSON reader's own messages, positioned.
    {"NullCut", "nul", message("EOF while parsing a value at line 1 column 3")},
    {"NullMisspelt", "nulx", message("expected ident at line 1 column 4")},
    {"TrailingComma", "[1,]", message("trailing comma at line 1 column 4")},
    {"MissingComma", "[[1] [2]]", message("expected `,` or `]` at line 1 column 6")},
    {"OutOfRange", "[1e400]", message("number out of range at line 1 column 6")},
    {"Eof", "[[1],", message("EOF while parsing a value at line 1 column 5")},
    // Each array takes a level of the budget of 128: the 128th bracket fails, 127
    // levels parse and are then judged by shape.
    {"DepthLimit", std::string(128, '[') + std::string(128, ']'),
     message("recursion limit exceeded at line 1 column 128")},
    {"DeepestAllowed", std::string(127, '[') + std::string(127, ']'), message(not_number)},
};

class IneffectiveBlocksRead : public testing::TestWithParam<Case> {};

TEST_P(IneffectiveBlocksRead, Direct) { EXPECT_EQ(direct(GetParam().text), GetParam().expected); }
TEST_P(IneffectiveBlocksRead, Kept) { EXPECT_EQ(kept(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(All, IneffectiveBlocksRead, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A record holding two lists, as the steady input holds twelve: its closing step
// gives the list's messages their position.
struct TwoSides {
    Result left;
    Result right;
};

constexpr auto two_sides_record = json::record<TwoSides>(
    "TwoSides",
    json::field<&TwoSides::left, IneffectiveBlocksKind>("left", json::Presence::Trailing),
    json::field<&TwoSides::right, IneffectiveBlocksKind>("right", json::Presence::Trailing));

struct PlacedCase {
    const char* name;
    std::string_view text;
    std::string_view message;
};

const PlacedCase placed_cases[] = {
    {"ObjectAtClosingBrace", R"({"left":5})",
     "ineffective blocks must be an array at line 1 column 10"},
    // Before a comma the reader only passes the blanks.
    {"ObjectBeforeComma", R"({"left":5 ,"right":null})",
     "ineffective blocks must be an array at line 1 column 10"},
    {"ArrayAtClosingBracket", "[5]", "ineffective blocks must be an array at line 1 column 3"},
    // Before a further element the reader passes the comma and the blank after it.
    {"ArrayBeforeFurtherElement", "[5, [1]]",
     "ineffective blocks must be an array at line 1 column 4"},
    {"SecondLine", "[[[1]],\n [[null]]]",
     "ineffective block value must be a number at line 2 column 10"},
    {"SyntaxKeepsItsPlace", "[[[1] 2]]", "expected `,` or `]` at line 1 column 7"},
};

class IneffectiveBlocksPlaced : public testing::TestWithParam<PlacedCase> {};

TEST_P(IneffectiveBlocksPlaced, ByEnclosingRecord) {
    const std::string_view text = GetParam().text;
    json::Reader r(text);
    try {
        json::read_record(r, two_sides_record);
        FAIL() << "read without error";
    } catch (const json::Error& e) {
        ASSERT_TRUE(e.positioned);
        EXPECT_EQ(json::describe(text, e), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(All, IneffectiveBlocksPlaced, testing::ValuesIn(placed_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IneffectiveBlocksInRecord, BothFormsRead) {
    const TwoSides expected{PerBridgeValues{{1.0}, {2.0}}, std::nullopt};
    for (const std::string_view text :
         {R"({"left":[1,2],"right":null})", "[[1,2]]", "[[1,2],null]"}) {
        json::Reader r(text);
        const TwoSides got = json::read_record(r, two_sides_record);
        EXPECT_EQ(got.left, expected.left) << text;
        EXPECT_EQ(got.right, expected.right) << text;
    }
}

}  // namespace
}  // namespace velmora::geometry
