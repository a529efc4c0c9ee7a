// Values of a pure function of one barrel and one number, kept by the bits of that
// number. The searches of a culvert solution halve the same brackets again and again
// (every flow search of a barrel starts from the same discharge bracket), so they
// meet the same numbers;
// a kept value is the one the function would give again, bit for bit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::culvert {

// Fixed size, a power of two of slots; a slot keeps the latest number that maps to it.
// Without slots nothing is kept and every value is computed. A memo serves one round
// of values at a time: slots kept in an earlier round count as empty, so a memo is
// emptied for new values (a culvert solved again under another tailwater) without
// touching its slots, and keeps its memory from one solution to the next.
template <class Value>
struct BarrelMemo {
    static constexpr std::uint32_t no_barrel = 0xFFFFFFFFu;
    struct Slot {
        std::uint64_t bits = 0;
        std::uint32_t barrel = no_barrel;
        std::uint32_t round = 0;  // no round: the slot has never kept a value
        Value value{};
    };
    std::vector<Slot> slots;
    std::uint32_t round = 1;
};

// Empties the memo, at its size: the next round starts. After 2^32 - 1 rounds the
// slots are cleared once, so that no slot of an old round can pass for the new one.
template <class Value>
void forget_all(BarrelMemo<Value>& memo) {
    if (++memo.round == 0) {
        for (auto& slot : memo.slots) slot = {};
        memo.round = 1;
    }
}

// The value for barrel `barrel` (an index below no_barrel) at x: the kept one, else
// compute(), which is then kept.
template <class Value, class Compute>
Value remembered(BarrelMemo<Value>& memo, std::uint32_t barrel, double x, Compute&& compute) {
    if (memo.slots.empty()) return compute();
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    constexpr std::uint64_t mix = 0x9E3779B97F4A7C15u;  // 2^64 over the golden ratio
    const std::uint64_t hash = (bits ^ (static_cast<std::uint64_t>(barrel) * mix)) * mix;
    // The top bits of the product depend on every bit of the number; numbers that differ
    // only in the exponent (a bracket halved towards zero) land apart.
    const int shift = 64 - std::countr_zero(memo.slots.size());
    auto& slot = memo.slots[shift < 64 ? hash >> shift : 0];
    if (slot.barrel == barrel && slot.bits == bits && slot.round == memo.round) return slot.value;
    const Value value = compute();
    slot = {bits, barrel, memo.round, value};
    return value;
}

}  // namespace velmora::culvert
