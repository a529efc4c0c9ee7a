// NaN handling of the shared larger/smaller helpers and the skew factor.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "utils/nan_math.hpp"
#include "utils/skew.hpp"

namespace velmora {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(NanMath, IgnoringNanTakesTheOtherOperand) {
    EXPECT_EQ(max_ignoring_nan(nan, 2.0), 2.0);
    EXPECT_EQ(max_ignoring_nan(2.0, nan), 2.0);
    EXPECT_EQ(min_ignoring_nan(nan, -1.0), -1.0);
    EXPECT_EQ(min_ignoring_nan(-1.0, nan), -1.0);
    EXPECT_TRUE(std::isnan(max_ignoring_nan(nan, nan)));
    EXPECT_EQ(max_ignoring_nan(1.0, 3.0), 3.0);
    EXPECT_EQ(min_ignoring_nan(1.0, 3.0), 1.0);
    // Agrees with the C library on every pair (the sign of a zero tie is left open).
    const double values[] = {nan, -0.0, 0.0, 1.5, -2.0, std::numeric_limits<double>::infinity()};
    for (double a : values) {
        for (double b : values) {
            const double mx = max_ignoring_nan(a, b), fx = std::fmax(a, b);
            const double mn = min_ignoring_nan(a, b), fn = std::fmin(a, b);
            EXPECT_TRUE((std::isnan(mx) && std::isnan(fx)) || mx == fx);
            EXPECT_TRUE((std::isnan(mn) && std::isnan(fn)) || mn == fn);
        }
    }
}

TEST(NanMath, ClampKeepsNan) {
    EXPECT_TRUE(std::isnan(clamp_keeping_nan(nan, 0.0, 1.0)));
    EXPECT_EQ(clamp_keeping_nan(-3.0, 0.0, 1.0), 0.0);
    EXPECT_EQ(clamp_keeping_nan(3.0, 0.0, 1.0), 1.0);
}

// The two equalities differ exactly on signed zeros and on NaNs of other payloads.
TEST(NanMath, EqualOrBothNanAgainstSameBits) {
    const struct {
        double a, b;
        bool equal_or_both_nan, same_bits;
    } cases[] = {
        {1.5, 1.5, true, true},
        {1.5, 2.5, false, false},
        {0.0, -0.0, true, false},
        {nan, nan, true, true},
        {nan, -nan, true, false},
        {nan, 1.0, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equal_or_both_nan(c.a, c.b), c.equal_or_both_nan) << c.a << " " << c.b;
        EXPECT_EQ(same_bits(c.a, c.b), c.same_bits) << c.a << " " << c.b;
    }
}

// Lists and optional values compare entry by entry as their numbers do.
TEST(NanMath, SameBitsOfListsAndOptionals) {
    using List = std::vector<double>;
    const struct {
        const char* name;
        List a, b;
        bool same;
    } lists[] = {
        {"BothEmpty", {}, {}, true},
        {"Equal", {1.0, nan}, {1.0, nan}, true},
        {"SignedZero", {1.0, 0.0}, {1.0, -0.0}, false},
        {"OtherNan", {nan}, {-nan}, false},
        {"Shorter", {1.0}, {1.0, 2.0}, false},
    };
    for (const auto& c : lists) {
        EXPECT_EQ(same_bits(c.a, c.b), c.same) << c.name;
        EXPECT_EQ(same_bits(std::optional<List>(c.a), std::optional<List>(c.b)), c.same) << c.name;
    }
    const std::array<double, 2> state{1.0, 0.0};
    EXPECT_TRUE(same_bits(state, state));
    EXPECT_FALSE(same_bits(state, std::array<double, 2>{1.0, -0.0}));
    EXPECT_TRUE(same_bits(std::optional<List>(), std::optional<List>()));
    EXPECT_FALSE(same_bits(std::optional<List>(), std::optional<List>(List{})));
    EXPECT_TRUE(same_bits(std::optional<double>(), std::optional<double>()));
    EXPECT_FALSE(same_bits(std::optional<double>(0.0), std::optional<double>()));
    EXPECT_FALSE(same_bits(std::optional<double>(0.0), std::optional<double>(-0.0)));
    EXPECT_TRUE(same_bits(std::optional<double>(nan), std::optional<double>(nan)));
}

TEST(Skew, FactorAndItsLimits) {
    EXPECT_EQ(skew_factor(0.0), 1.0);
    EXPECT_EQ(skew_factor(-10.0), 1.0);  // a negative skew counts as none
    EXPECT_EQ(skew_factor(nan), 1.0);    // as does one that is not a number
    EXPECT_DOUBLE_EQ(skew_factor(30.0), std::sqrt(3.0) / 2.0);
    EXPECT_EQ(skew_factor(59.0), 0.52);  // cos 59 degrees lies below the floor
    EXPECT_EQ(skew_factor(80.0), 0.52);
}

}  // namespace
}  // namespace velmora
