// Syntax messages with their positions, number classes, skipping and nesting.
#include <gtest/gtest.h>

#include <string>

#include "json/kinds.hpp"
#include "json/reader.hpp"
#include "json/record.hpp"

namespace velmora::json {
namespace {

// Reads one kept value and requires that only whitespace follows, as the
// module's pipeline does; returns "" or the positioned message.
std::string value_error(std::string_view text) {
    Reader r(text);
    try {
        r.parse_value();
        if (r.parse_whitespace()) r.peek_error(msg::trailing_characters);
    } catch (Error& e) {
        r.fix_position(e);
        return describe(text, e);
    }
    return "";
}

struct Case {
    const char* name;
    std::string_view text;
    std::string_view message;
};

const Case value_cases[] = {
    {"Empty", "", "EOF while parsing a value at line 1 column 0"},
    {"Spaces", "   ", "EOF while parsing a value at line 1 column 3"},
    {"BadLiteral", "nul", "EOF while parsing a value at line 1 column 3"},
    {"MisspeltLiteral", "nulx", "expected ident at line 1 column 4"},
    {"TrailingValue", "1 2", "trailing characters at line 1 column 3"},
    {"LeadingPlus", "+1", "expected value at line 1 column 1"},
    {"LeadingZero", "01", "invalid number at line 1 column 2"},
    {"BarePoint", "1.", "EOF while parsing a value at line 1 column 2"},
    {"PointThenLetter", "1.x", "invalid number at line 1 column 3"},
    {"ExponentNoDigit", "1ex", "invalid number at line 1 column 3"},
    {"MinusAlone", "-", "EOF while parsing a value at line 1 column 1"},
    {"Overflow", "1e400", "number out of range at line 1 column 5"},
    {"ListNoComma", "[1 2]", "expected `,` or `]` at line 1 column 4"},
    {"ListTrailingComma", "[1,]", "trailing comma at line 1 column 4"},
    {"ListEof", "[1", "EOF while parsing a list at line 1 column 2"},
    {"ListEofAfterComma", "[1,", "EOF while parsing a value at line 1 column 3"},
    {"ObjectKeyNotString", "{1:2}", "key must be a string at line 1 column 2"},
    {"ObjectNoColon", "{\"a\" 1}", "expected `:` at line 1 column 6"},
    {"ObjectTrailingComma", "{\"a\":1,}", "trailing comma at line 1 column 8"},
    {"ObjectEof", "{\"a\":1", "EOF while parsing an object at line 1 column 6"},
    {"StringEof", "\"ab", "EOF while parsing a string at line 1 column 3"},
    {"StringControl", "\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
    {"StringBadEscape", "\"\\x\"", "invalid escape at line 1 column 3"},
    {"StringBadHex", "\"\\u12x4\"", "invalid escape at line 1 column 7"},
    {"LoneTrail", "\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
    {"HighThenChar", "\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
    {"HighThenOther", "\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
    {"SecondLine", "[\n1 x]", "expected `,` or `]` at line 2 column 3"},
    {"AfterNewline", "[1,\n", "EOF while parsing a value at line 2 column 0"},
};

class ValueError : public testing::TestWithParam<Case> {};
TEST_P(ValueError, MessageAndPosition) { EXPECT_EQ(value_error(GetParam().text), GetParam().message); }
INSTANTIATE_TEST_SUITE_P(All, ValueError, testing::ValuesIn(value_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::json
