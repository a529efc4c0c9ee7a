// The memo of exact keys: a value is computed once per key, keys differ by any bit,
// and a slot keeps the latest key that maps to it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "utils/exact_memo.hpp"

namespace velmora {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Values of x², counting the computations.
struct Squares {
    ExactMemo<1, double> memo;
    int computed = 0;

    double at(double x) {
        return memo.remembered({key_bits(x)}, [&] {
            ++computed;
            return x * x;
        });
    }
};

TEST(ExactMemo, EachKeyIsComputedOnce) {
    Squares s{ExactMemo<1, double>(64)};
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(s.at(1.5), 2.25);
        EXPECT_EQ(s.at(3.0), 9.0);
    }
    EXPECT_EQ(s.computed, 2);
}

TEST(ExactMemo, KeptValueIsReadWithoutComputing) {
    Squares s{ExactMemo<1, double>(64)};
    EXPECT_EQ(s.memo.kept({key_bits(1.5)}), nullptr);
    s.at(1.5);
    const double* kept = s.memo.kept({key_bits(1.5)});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, 2.25);
    EXPECT_EQ(s.memo.kept({key_bits(-1.5)}), nullptr);
    EXPECT_EQ(s.computed, 1);
}

// 0.0 and -0.0, and NaNs of two payloads, compare equal or alike as numbers but are
// different keys: a kept value is reused only for the very bits it was computed from.
TEST(ExactMemo, KeysDifferByAnyBit) {
    const struct {
        double a, b;
    } pairs[] = {{0.0, -0.0}, {nan, -nan}, {1.0, std::nextafter(1.0, 2.0)}};
    for (const auto& p : pairs) {
        Squares s{ExactMemo<1, double>(64)};
        s.at(p.a);
        s.at(p.b);
        s.at(p.a);
        EXPECT_EQ(s.computed, 2) << p.a << " " << p.b;
    }
}

// With one slot every key maps to it: the latest key is kept, the one before it is
// computed again, and the values stay right.
TEST(ExactMemo, ASlotKeepsTheLatestKey) {
    Squares s{ExactMemo<1, double>(1)};
    EXPECT_EQ(s.at(2.0), 4.0);
    EXPECT_EQ(s.at(3.0), 9.0);
    EXPECT_EQ(s.at(3.0), 9.0);
    EXPECT_EQ(s.computed, 2);
    EXPECT_EQ(s.at(2.0), 4.0);
    EXPECT_EQ(s.computed, 3);
}

// Keys of several words are compared whole: the same number under another first word
// is another key.
TEST(ExactMemo, KeysAreComparedWhole) {
    ExactMemo<2, double> memo(64);
    int computed = 0;
    auto value = [&](std::uint64_t which, double x) {
        return memo.remembered({which, key_bits(x)}, [&] {
            ++computed;
            return static_cast<double>(which) + x;
        });
    };
    EXPECT_EQ(value(1, 0.5), 1.5);
    EXPECT_EQ(value(2, 0.5), 2.5);
    EXPECT_EQ(value(1, 0.5), 1.5);
    EXPECT_EQ(computed, 2);
}

// A computation may ask the memo again (a search whose steps are remembered too).
TEST(ExactMemo, AComputationMayAskTheMemoAgain) {
    ExactMemo<1, double> memo(4);
    auto factorial = [&](auto&& self, double n) -> double {
        return memo.remembered({key_bits(n)}, [&] { return n <= 1.0 ? 1.0 : n * self(self, n - 1.0); });
    };
    EXPECT_EQ(factorial(factorial, 10.0), 3628800.0);
    EXPECT_EQ(factorial(factorial, 10.0), 3628800.0);
}

}  // namespace
}  // namespace velmora
