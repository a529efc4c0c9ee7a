// Syntax messages with their positions, number classes, skipping and nesting.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "json/kinds.hpp"
#include "json/number_format.hpp"
#include "json/reader.hpp"
#include "json/record.hpp"

namespace velmora::json {
namespace {

// Reads one kept value and requires that only whitespace follows, as the
// module's pipeline does; returns "" or the positioned message.
std::string value_error(std::string_view text) {
    // Reader runs over the text in place; every fault it finds is thrown as an Error and caught
    // below.
    Reader r(text);
    try {
        // parse_value reads and keeps the whole value, so any syntax, range or nesting fault
        // throws from here.
        r.parse_value();
        // parse_whitespace returns true when a character is left after the whitespace. peek_error
        // then throws at that character, so "1 2" reports column 3, the position of the 2.
        if (r.parse_whitespace()) r.peek_error(msg::trailing_characters);
    } catch (Error& e) {
        // fix_position settles the error's position from the reader before describe adds "at line
        // L column C". Columns count the characters already consumed, so the empty text reports
        // column 0 and three spaces report column 3.
        r.fix_position(e);
        return describe(text, e);
    }
    return "";
}

// One table row. name becomes the instance's name suffix, so it must be unique and made of
// letters, digits or underscores. message is the exact text describe gives.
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
// Each instance is named after its case, as in All/ValueError.MessageAndPosition/Overflow.
INSTANTIATE_TEST_SUITE_P(All, ValueError, testing::ValuesIn(value_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Nesting, At127LevelsAKeptValueReadsAndAt128ItFails) {
    // depth brackets opened and then closed: nested(3) is "[[[]]]".
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_EQ(value_error(nested(127)), "");
    // The 128th opening bracket, at column 128, is the first level past the limit.
    EXPECT_EQ(value_error(nested(128)), "recursion limit exceeded at line 1 column 128");
    // The object is a level too. Its prefix {"a": takes 5 columns, so 126 arrays make 127 levels,
    // and 127 arrays fail at column 5 + 127 = 132.
    EXPECT_EQ(value_error("{\"a\":" + nested(126) + "}"), "");
    EXPECT_EQ(value_error("{\"a\":" + nested(127) + "}"), "recursion limit exceeded at line 1 column 132");
}

TEST(Numbers, ClassesOfTheGrammar) {
    struct NumberCase {
        std::string_view text;
        Number::Kind kind;
        double value;
    };
    // Integers that fit u64 stay U64 and negatives that fit i64 become I64. Everything else, -0
    // included, becomes F64, and an underflow keeps its sign as ±0.
    const NumberCase cases[] = {
        {"0", Number::Kind::U64, 0.0},
        {"18446744073709551615", Number::Kind::U64, 18446744073709551615.0},
        {"18446744073709551616", Number::Kind::F64, 18446744073709551616.0},
        {"-9223372036854775808", Number::Kind::I64, -9223372036854775808.0},
        {"-9223372036854775809", Number::Kind::F64, -9223372036854775809.0},
        {"-0", Number::Kind::F64, -0.0},
        {"1.0", Number::Kind::F64, 1.0},
        {"1E2", Number::Kind::F64, 100.0},
        {"1e-400", Number::Kind::F64, 0.0},
        {"-1e-400", Number::Kind::F64, -0.0},
        {"0.1e99999999999", Number::Kind::F64, 0.0},  // exponent beyond 32 bits, refused below
        {"0e99999999999", Number::Kind::F64, 0.0},
        {"1e-99999999999", Number::Kind::F64, 0.0},
        {"2.2250738585072011e-308", Number::Kind::F64, 2.2250738585072011e-308},
        {"1.7976931348623157e308", Number::Kind::F64, 1.7976931348623157e308},
    };
    for (const auto& c : cases) {
        Reader r(c.text);
        // Of the huge-exponent rows, only a nonzero mantissa with a positive exponent must throw.
        // A zero mantissa or a negative exponent still reads as 0.
        if (c.text == "0.1e99999999999") {
            EXPECT_THROW(r.parse_number(), Error);
            continue;
        }
        const Number n = r.parse_number();
        EXPECT_EQ(n.kind, c.kind) << c.text;
        EXPECT_EQ(n.as_f64(), c.value) << c.text;
        // EXPECT_EQ holds 0.0 and -0.0 equal, so the sign is compared on its own.
        EXPECT_EQ(std::signbit(n.as_f64()), std::signbit(c.value)) << c.text;
        // The number must consume the whole text, leaving the index just past its last character.
        EXPECT_EQ(r.index(), c.text.size()) << c.text;
    }
    // Range faults point past the number: 1.8e308 is above the largest double and is reported at
    // column 7, its length.
    EXPECT_EQ(value_error("1.8e308"), "number out of range at line 1 column 7");
    EXPECT_EQ(value_error("-1e99999999999"), "number out of range at line 1 column 14");
    // Inside a list the column still ends at the number, 1 + 16 = 17, not at the closing bracket.
    EXPECT_EQ(value_error("[1e99999999999999]"), "number out of range at line 1 column 17");
}

TEST(Numbers, RenderedInTypeMessages) {
    const auto render = [](std::string_view text) {
        Reader r(text);
        return unexpected(r.parse_number());
    };
    EXPECT_EQ(render("5"), "integer `5`");
    EXPECT_EQ(render("-5"), "integer `-5`");
    // Integral floats keep a fraction, tiny ones switch to exponent form, and an integer too long
    // for u64 prints as a float with its shortest digits.
    EXPECT_EQ(render("1e0"), "floating point `1.0`");
    EXPECT_EQ(render("-0"), "floating point `-0.0`");
    EXPECT_EQ(render("0.000001"), "floating point `1e-6`");
    EXPECT_EQ(render("12345678901234567890123"), "floating point `1.2345678901234568e+22`");
    EXPECT_EQ(unexpected_string("q\"\\\n\x01"), "string \"q\\\"\\\\\\n\\u{1}\"");
}

TEST(Numbers, RealsAreCorrectlyRoundedOnEveryPath) {
    // Decimal texts of every length the quick paths take and a few they leave to the
    // general conversion; each must give the double that from_chars gives.
    std::mt19937_64 rng(2024);
    // len drives both part lengths, digit the digits and exponent, and coin makes one-in-four or
    // three-in-four choices.
    std::uniform_int_distribution<int> len(1, 22);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> coin(0, 3);
    for (int k = 0; k < 20000; ++k) {
        std::string text = coin(rng) == 0 ? "-" : "";
        // Integer part of 1 to 12 digits whose first digit is 1..9, since a leading zero is
        // refused.
        const int int_len = len(rng) % 12 + 1;
        for (int i = 0; i < int_len; ++i) text += static_cast<char>('0' + (i == 0 ? digit(rng) % 9 + 1 : digit(rng)));
        // Three texts in four get a fraction of 1 to 22 digits, reaching lengths the quick paths
        // leave to the general conversion.
        if (coin(rng) != 0) {
            text += '.';
            const int frac_len = len(rng);
            for (int i = 0; i < frac_len; ++i) text += static_cast<char>('0' + digit(rng));
        }
        // One text in four gets an exponent from -30 to 33 in steps of 7.
        if (coin(rng) == 0) text += "e" + std::to_string(digit(rng) * 7 - 30);
        double expected = 0.0;
        // from_chars gives the correctly rounded double that serves as the reference.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        Reader r(text);
        EXPECT_EQ(F64::read(r), expected) << text;
        EXPECT_EQ(r.index(), text.size()) << text;
    }
    // Shortest round trip: what the writer writes reads back to the same double.
    std::uniform_real_distribution<double> any(-1e6, 1e6);
    for (int k = 0; k < 20000; ++k) {
        // Values from -1e6..1e6 scaled by 10^-5 up to 10^4, so magnitudes span many decades.
        const double v = any(rng) * std::pow(10.0, digit(rng) - 5);
        // The writer's text must read back to exactly v.
        const std::string text = format_number(v);
        Reader r(text);
        EXPECT_EQ(F64::read(r), v) << text;
    }
}

}  // namespace
}  // namespace velmora::json
