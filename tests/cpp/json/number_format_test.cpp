// The three number notations: the writer's (written results and reading messages),
// the debug form of the diagnostic lines and the plain decimal of station texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "json/number_format.hpp"
#include "json/writer.hpp"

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

// A reference layout of the three notations, written for clarity rather than speed:
// the shortest digits taken apart from to_chars' scientific text by search, then
// laid out by string concatenation, each rule as the notation states it.
struct Shortest {
    bool negative = false;
    std::string digits;  // d1 d2 ... dn, the value being ±d1.d2...dn × 10^exp10
    int exp10 = 0;
};

Shortest shortest(double v) {
    char buf[64];
    const std::string text(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific).ptr);
    Shortest s;
    s.negative = text[0] == '-';
    const std::size_t e = text.find('e');
    for (std::size_t i = s.negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.') s.digits += text[i];
    }
    s.exp10 = std::stoi(text.substr(e + 1));
    return s;
}

std::string reference_plain(const Shortest& s, bool point_zero) {
    const std::string sign = s.negative ? "-" : "";
    if (s.exp10 < 0) return sign + "0." + std::string(static_cast<std::size_t>(-s.exp10 - 1), '0') + s.digits;
    const auto whole = static_cast<std::size_t>(s.exp10) + 1;
    std::string all = s.digits;
    if (all.size() < whole) all += std::string(whole - all.size(), '0');
    if (all.size() == whole) return sign + all + (point_zero ? ".0" : "");
    return sign + all.substr(0, whole) + "." + all.substr(whole);
}

std::string reference_exponent(const Shortest& s, bool plus_sign) {
    std::string t = s.negative ? "-" : "";
    t += s.digits[0];
    if (s.digits.size() > 1) t += "." + s.digits.substr(1);
    t += "e";
    if (s.exp10 < 0) t += "-";
    if (s.exp10 >= 0 && plus_sign) t += "+";
    return t + std::to_string(std::abs(s.exp10));
}

std::string reference_json(double v) {
    if (!std::isfinite(v)) return "null";
    const Shortest s = shortest(v);
    return s.exp10 >= -5 && s.exp10 <= 15 ? reference_plain(s, true) : reference_exponent(s, true);
}

std::string reference_debug(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    const double m = std::fabs(v);
    const bool plain = m == 0.0 || (m >= 1e-4 && m < 1e16);
    return plain ? reference_plain(shortest(v), true) : reference_exponent(shortest(v), false);
}

std::string reference_plain_decimal(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return reference_plain(shortest(v), false);
}

// Doubles where a layout can go wrong: every power of ten a double can hold and its
// neighbours (the notation switches at 1e-5, 1e-4, 1e15 and 1e16), subnormals, the
// normal range's ends, integers around 2^53, short decimals, and random values over
// all bit patterns and over the plain range; each with both signs.
std::vector<double> tricky_doubles() {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {0.0, inf, std::nan(""), 5e-324, 1e-323, 1.5e-323,
                             std::numeric_limits<double>::min(), std::numeric_limits<double>::max()};
    const auto neighbours = [&v, inf](double x) {
        double down = x;
        double up = x;
        for (int i = 0; i < 3; ++i) {
            v.push_back(down);
            v.push_back(up);
            down = std::nextafter(down, 0.0);
            up = std::nextafter(up, inf);
        }
    };
    for (int k = -323; k <= 308; ++k) neighbours(std::strtod(("1e" + std::to_string(k)).c_str(), nullptr));
    for (double x : {std::numeric_limits<double>::min(), 0x1p52, 0x1p53, 0x1p54, 9.5e-5, 9.5e-6, 9999999999999998.0})
        neighbours(x);
    for (std::int64_t k = -8; k <= 8; ++k) v.push_back(static_cast<double>((std::int64_t{1} << 53) + k));
    for (int k = 1; k <= 2000; ++k) {
        v.push_back(k / 1000.0);
        v.push_back(k * 0.25);
        v.push_back(k * 1e13);
    }
    std::mt19937_64 rng(20261214);
    for (int i = 0; i < 100000; ++i) v.push_back(std::bit_cast<double>(rng()));
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-8, 18);
    for (int i = 0; i < 100000; ++i) v.push_back(mantissa(rng) * std::pow(10.0, exponent(rng)));
    const std::size_t positive = v.size();
    for (std::size_t i = 0; i < positive; ++i) v.push_back(-v[i]);
    return v;
}

TEST(Notations, MatchTheReferenceLayoutOnTrickyDoubles) {
    int mismatches = 0;
    for (const double v : tricky_doubles()) {
        const std::string expected[] = {reference_json(v), reference_debug(v), reference_plain_decimal(v)};
        const std::string actual[] = {format_number(v), format_debug_number(v), format_plain_decimal(v)};
        for (int n = 0; n < 3; ++n) {
            if (actual[n] == expected[n] || ++mismatches > 20) continue;
            ADD_FAILURE() << "notation " << n << ", bits " << std::hex << std::bit_cast<std::uint64_t>(v)
                          << ": " << actual[n] << " != " << expected[n];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The writer lays numbers out in its own buffer, which grows by stretches: one call
// per number and one list give the same text as the notation, across every growth.
TEST(Notations, WriterMatchesTheNotationAcrossBufferGrowth) {
    const std::vector<double> values = tricky_doubles();
    std::string expected = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) expected += ',';
        expected += reference_json(values[i]);
    }
    expected += ']';
    Writer one_by_one;
    one_by_one.begin_array();
    for (const double v : values) one_by_one.number(v);
    one_by_one.end_array();
    EXPECT_TRUE(one_by_one.text() == expected);
    Writer list;
    list.begin_object();
    list.field("v", values);
    list.end_object();
    EXPECT_TRUE(list.take() == "{\"v\":" + expected + "}");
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
