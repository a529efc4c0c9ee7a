// The memory plan: a byte count compared with the machine's physical memory.
#include "utils/memory_plan.hpp"

#include <unistd.h>

#include <limits>
#include <new>

namespace velmora {

std::uint64_t saturating_product(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) return std::numeric_limits<std::uint64_t>::max();
    return product;
}

std::uint64_t saturating_sum(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::numeric_limits<std::uint64_t>::max();
    return sum;
}

std::uint64_t physical_memory_bytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    // Where the system cannot tell (-1), no plan is refused: the allocation itself
    // then decides, as it would without a plan.
    std::uint64_t bytes = pages > 0 && page_size > 0
                              ? saturating_product(static_cast<std::uint64_t>(pages),
                                                   static_cast<std::uint64_t>(page_size))
                              : std::numeric_limits<std::uint64_t>::max();
#ifdef VELMORA_MEMORY_CAP_MB
    const std::uint64_t cap = std::uint64_t{VELMORA_MEMORY_CAP_MB} << 20;
    if (bytes > cap) bytes = cap;
#endif
    return bytes;
}

bool fits_in_memory(std::uint64_t count, std::uint64_t bytes_each, std::uint64_t limit) {
    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(count, bytes_each, &bytes)) return false;
    return bytes <= limit;
}

void reserve_planned(std::uint64_t count, std::uint64_t bytes_each) {
    if (!fits_in_memory(count, bytes_each, physical_memory_bytes())) throw std::bad_alloc();
}

}  // namespace velmora
