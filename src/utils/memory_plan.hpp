// Allocations sized by a count read from the input are planned before they are made:
// a list that could never fit in the machine ends the call with MemoryError at once,
// instead of growing until the operating system kills the interpreter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

// a × b, or the largest 64-bit count when the product does not fit: a plan whose
// bytes overflow is as impossible as one of 2^64 - 1 bytes.
std::uint64_t saturating_product(std::uint64_t a, std::uint64_t b);

// a + b, or the largest 64-bit count when the sum does not fit.
std::uint64_t saturating_sum(std::uint64_t a, std::uint64_t b);

// The machine's physical memory in bytes (pages × page size). Builds for fuzzing
// may cap it below the fuzzer's own allocation limit, so that a plan the machine
// would refuse is also refused there rather than reported as a crash.
std::uint64_t physical_memory_bytes();

// Whether count items of bytes_each bytes fit in `limit` bytes.
bool fits_in_memory(std::uint64_t count, std::uint64_t bytes_each, std::uint64_t limit);

// Throws std::bad_alloc (MemoryError at the module boundary) when count items of
// bytes_each bytes exceed the physical memory; allocates nothing.
void reserve_planned(std::uint64_t count, std::uint64_t bytes_each);

// The same plan, then list.reserve(count). bytes_each may include what each element
// will own (a node's table rows, say), so that the plan covers the whole list.
template <class T>
void reserve_planned(std::vector<T>& list, std::uint64_t count, std::uint64_t bytes_each = sizeof(T)) {
    reserve_planned(count, bytes_each);
    list.reserve(static_cast<std::size_t>(count));
}

}  // namespace velmora
