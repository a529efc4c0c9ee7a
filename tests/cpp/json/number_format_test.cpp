// The writer's number notation, shared by written results and reading messages.
#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace velmora::json
