// The three number notations: the writer's (written results and reading messages),
// the debug form of the diagnostic lines and the plain decimal of station texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "json/number_format.hpp"

namespace velmora::json {
namespace {

struct NotationCase {
    const char* name;
    double value;
    std::string_view text;
};

const NotationCase notation_cases[] = {
    {"Zero", 0.0, "0.0"},
    {"NegativeZero", -0.0, "-0.0"},
    {"Hundred", 100.0, "100.0"},
    {"OneHundredThousandth", 0.00001, "0.00001"},
    {"OneMillionth", 1e-6, "1e-6"},
    {"TenToSixteen", 1e16, "1e+16"},
    {"OneAndAHalfE21", 1.5e21, "1.5e+21"},
    {"TenToFifteen", 1e15, "1000000000000000.0"},
    {"Fraction", 2.5, "2.5"},
    {"ShortestDigits", 0.1, "0.1"},
    {"ThirdNeedsSeventeen", 1.0 / 3.0, "0.3333333333333333"},
    {"SmallPlain", 0.000123, "0.000123"},
    {"SmallExponent", 1.25e-7, "1.25e-7"},
    {"LargeMantissa", 123456789012345680.0, "1.2345678901234568e+17"},
    {"Negative", -12.5, "-12.5"},
    {"Max", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    {"Subnormal", 5e-324, "5e-324"},
    {"NaN", std::nan(""), "null"},
    {"Infinity", std::numeric_limits<double>::infinity(), "null"},
    {"MinusInfinity", -std::numeric_limits<double>::infinity(), "null"},
};

class Notation : public testing::TestWithParam<NotationCase> {};
TEST_P(Notation, Text) { EXPECT_EQ(format_number(GetParam().value), GetParam().text); }
INSTANTIATE_TEST_SUITE_P(All, Notation, testing::ValuesIn(notation_cases),
                         [](const auto& info) { return std::string(info.param.name); });

const double inf = std::numeric_limits<double>::infinity();
const double max = std::numeric_limits<double>::max();

// The debug form: plain from 1e-4 up to but not including 1e16 (and 0), else an
// exponent without "+"; non-finite values spelled out.
const NotationCase debug_cases[] = {
    {"Zero", 0.0, "0.0"},
    {"NegativeZero", -0.0, "-0.0"},
    {"Hundred", 100.0, "100.0"},
    {"Half", 0.5, "0.5"},
    {"TenThousandthIsPlain", 1e-4, "0.0001"},
    {"BelowTenThousandth", 9.5e-5, "9.5e-5"},
    {"HundredThousandth", 1e-5, "1e-5"},
    {"TenToMinusSeven", 1e-7, "1e-7"},
    {"LargestBelowTenToSixteen", 9999999999999998.0, "9999999999999998.0"},
    {"TenToFifteen", 1e15, "1000000000000000.0"},
    {"TenToSixteen", 1e16, "1e16"},
    {"OneAndAHalfE16", 1.5e16, "1.5e16"},
    {"TenToTwentyOne", 1e21, "1e21"},
    {"NegativeLarge", -2.5e20, "-2.5e20"},
    {"ShortestDigits", 0.1, "0.1"},
    {"ThirdNeedsSeventeen", 1.0 / 3.0, "0.3333333333333333"},
    // 10 m in feet, 10 / 0.3048, needs all seventeen digits to read back.
    {"TenMetresInFeet", 10.0 / 0.3048, "32.808398950131235"},
    {"Max", max, "1.7976931348623157e308"},
    {"Subnormal", 5e-324, "5e-324"},
    {"NaN", std::nan(""), "NaN"},
    {"Infinity", inf, "inf"},
    {"MinusInfinity", -inf, "-inf"},
};

class DebugNotation : public testing::TestWithParam<NotationCase> {};
TEST_P(DebugNotation, Text) { EXPECT_EQ(format_debug_number(GetParam().value), GetParam().text); }
INSTANTIATE_TEST_SUITE_P(All, DebugNotation, testing::ValuesIn(debug_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DebugList, BracketsAndCommaBlankSeparators) {
    EXPECT_EQ(format_debug_list({}), "[]");
    const double one[] = {100.0};
    EXPECT_EQ(format_debug_list(one), "[100.0]");
    const double mixed[] = {0.5, -0.0, 1e-5, std::nan(""), 1.5e16};
    EXPECT_EQ(format_debug_list(mixed), "[0.5, -0.0, 1e-5, NaN, 1.5e16]");
}

// Plain decimal: never an exponent, no point for a whole number.
const NotationCase plain_cases[] = {
    {"Zero", 0.0, "0"},
    {"NegativeZero", -0.0, "-0"},
    {"Hundred", 100.0, "100"},
    {"Station", 12.5, "12.5"},
    {"NegativeFraction", -0.25, "-0.25"},
    {"TenToMinusSeven", 1e-7, "0.0000001"},
    {"SmallWithDigits", 1.25e-7, "0.000000125"},
    {"TenToSixteen", 1e16, "10000000000000000"},
    {"TenToTwentyOne", 1e21, "1000000000000000000000"},
    {"LargeMantissa", 123456789012345680.0, "123456789012345680"},
    {"ShortestDigits", 0.1, "0.1"},
    {"ThirdNeedsSeventeen", 1.0 / 3.0, "0.3333333333333333"},
    {"NaN", std::nan(""), "NaN"},
    {"Infinity", inf, "inf"},
    {"MinusInfinity", -inf, "-inf"},
};

class PlainDecimal : public testing::TestWithParam<NotationCase> {};
TEST_P(PlainDecimal, Text) { EXPECT_EQ(format_plain_decimal(GetParam().value), GetParam().text); }
INSTANTIATE_TEST_SUITE_P(All, PlainDecimal, testing::ValuesIn(plain_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlainDecimal, ExtremesWriteEveryDigit) {
    // 5e-324: "0." then 323 zeros and the 5; the largest double: 309 digits.
    const std::string tiny = format_plain_decimal(5e-324);
    EXPECT_EQ(tiny, "0." + std::string(323, '0') + "5");
    const std::string big = format_plain_decimal(max);
    EXPECT_EQ(big.size(), 309u);
    EXPECT_EQ(big.substr(0, 17), "17976931348623157");
    EXPECT_EQ(big.find_first_not_of('0', 17), std::string::npos);
}

double read_back(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Every notation reads back to the same double (strtod: subnormals included).
TEST(Notations, RoundTrip) {
    for (double v : {0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-7, 123.456, 6.02214076e23, 5e-324, max, -7.25e-300}) {
        EXPECT_EQ(read_back(format_number(v)), v) << v;
        EXPECT_EQ(read_back(format_debug_number(v)), v) << v;
        EXPECT_EQ(read_back(format_plain_decimal(v)), v) << v;
    }
}

}  // namespace
}  // namespace velmora::json
