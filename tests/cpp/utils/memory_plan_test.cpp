// The memory plan: products that saturate instead of wrapping, the byte comparison at
// its bound, and MemoryError's C++ side before anything is allocated.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "utils/memory_plan.hpp"

namespace velmora {
namespace {

constexpr std::uint64_t max_u64 = std::numeric_limits<std::uint64_t>::max();

struct FitCase {
    const char* name;
    std::uint64_t count;
    std::uint64_t bytes_each;
    std::uint64_t limit;
    bool fits;
};
const FitCase fit_cases[] = {
    {"NothingFitsAnywhere", 0, 64, 0, true},
    {"ExactlyTheLimit", 8, 8, 64, true},
    {"OneByteOver", 13, 5, 64, false},
    {"ProductWrapsToZero", std::uint64_t{1} << 62, 4, max_u64, false},  // 2^64 wraps to 0
    {"LargestCountOfBytes", max_u64, 1, max_u64, true},
    {"LargestCountOfPairs", max_u64, 2, max_u64, false},
};
class FitsInMemory : public testing::TestWithParam<FitCase> {};
TEST_P(FitsInMemory, ComparesTheWholeProduct) {
    const FitCase& c = GetParam();
    EXPECT_EQ(fits_in_memory(c.count, c.bytes_each, c.limit), c.fits);
}
INSTANTIATE_TEST_SUITE_P(All, FitsInMemory, testing::ValuesIn(fit_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaturatingProduct, ExactBelowTheTopAndPinnedAbove) {
    EXPECT_EQ(saturating_product(3, 7), 21u);
    EXPECT_EQ(saturating_product(std::uint64_t{1} << 32, std::uint64_t{1} << 31), std::uint64_t{1} << 63);
    EXPECT_EQ(saturating_product(std::uint64_t{1} << 32, std::uint64_t{1} << 32), max_u64);
    EXPECT_EQ(saturating_product(0, max_u64), 0u);
}

TEST(SaturatingSum, ExactBelowTheTopAndPinnedAbove) {
    EXPECT_EQ(saturating_sum(100, 26), 126u);
    EXPECT_EQ(saturating_sum(max_u64 - 1, 1), max_u64);
    EXPECT_EQ(saturating_sum(max_u64, 5), max_u64);
}

TEST(ReservePlanned, RefusesMoreThanTheMachineHoldsWithoutAllocating) {
    const std::uint64_t physical = physical_memory_bytes();
    ASSERT_GT(physical, 0u);
    // One byte more than the machine has: refused before any allocation is tried.
    EXPECT_THROW(reserve_planned(physical + 1, 1), std::bad_alloc);
    // A count whose bytes overflow 64 bits is refused, not wrapped to a small plan.
    EXPECT_THROW(reserve_planned(max_u64 / 2, 64), std::bad_alloc);
    EXPECT_NO_THROW(reserve_planned(physical, 1));

    std::vector<double> list;
    EXPECT_THROW(reserve_planned(list, max_u64 / 8 + 1), std::bad_alloc);
    EXPECT_EQ(list.capacity(), 0u);
    reserve_planned(list, 100);
    EXPECT_GE(list.capacity(), 100u);
}

TEST(ReservePlanned, CountsWhatEachElementOwns) {
    // A list of 10 entries that each own half the machine: the plan refuses the list,
    // though 10 bare entries would fit.
    std::vector<int> list;
    EXPECT_THROW(reserve_planned(list, 10, physical_memory_bytes() / 2), std::bad_alloc);
    EXPECT_EQ(list.capacity(), 0u);
}

}  // namespace
}  // namespace velmora
