// Values of a pure computation kept by the exact bits of what it was asked. A search
// that halves the same brackets again, or a relation asked again at a level or a
// discharge it was already asked at, takes the kept value: the one the computation
// would give again, bit for bit.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace velmora {

// A fixed number of slots, a power of two, taken when the memo is made, so that
// asking it allocates nothing; a slot keeps the latest key that maps to it, and the
// memory stays bounded however many values a run asks for. Keys are compared whole,
// bit for bit: 0.0 and -0.0, or two NaNs of different payload, are different keys.
// The slots are taken from the C allocator: the keys zeroed, the values as they come,
// since a value is read only once its key is kept. A memo that is asked little then
// costs little more than its allocation, whose pages the system maps as they are
// first written.
template <std::size_t Width, class Value>
class ExactMemo {
    static_assert(std::is_trivially_copyable_v<Value> && std::is_trivially_destructible_v<Value>,
                  "values are kept in raw memory and copied as bytes");

public:
    using Key = std::array<std::uint64_t, Width>;

    explicit ExactMemo(std::size_t slot_count)
        : count_(std::bit_ceil(slot_count < 1 ? std::size_t{1} : slot_count)),
          keys_(static_cast<KeySlot*>(std::calloc(count_, sizeof(KeySlot)))),
          values_(static_cast<Value*>(std::malloc(count_ * sizeof(Value)))) {
        if (!keys_ || !values_) throw std::bad_alloc();
    }

    // The value for `key`: the kept one, else compute(), which is then kept. compute()
    // may ask this memo again.
    template <class Compute>
    Value remembered(const Key& key, Compute&& compute) {
        const std::size_t i = index(key);
        if (keys_[i].kept && same_key(keys_[i].key, key)) return values_[i];
        const Value value = compute();
        keys_[i] = {key, true};
        values_[i] = value;
        return value;
    }

    // The value kept for `key`, or none; asks nothing to be computed.
    const Value* kept(const Key& key) const {
        const std::size_t i = index(key);
        return keys_[i].kept && same_key(keys_[i].key, key) ? &values_[i] : nullptr;
    }

private:
    // Keys apart from their values: a look-up reads one key, and the value only when
    // the key is the one asked. All bytes zero: an empty slot.
    struct KeySlot {
        Key key;
        bool kept;
    };
    struct Free {
        void operator()(void* p) const { std::free(p); }
    };

    static bool same_key(const Key& a, const Key& b) {
        for (std::size_t i = 0; i < Width; ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

    std::size_t index(const Key& key) const {
        // Each word is mixed in whole (the finalizer of splitmix64), so that keys that
        // differ in any bit of any word, levels a hair apart or round numbers alike,
        // land apart in the top bits taken.
        std::uint64_t hash = 0;
        for (const std::uint64_t word : key) {
            hash ^= word;
            hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9u;
            hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBu;
            hash ^= hash >> 31;
        }
        const int shift = 64 - std::countr_zero(count_);
        return shift < 64 ? static_cast<std::size_t>(hash >> shift) : 0;
    }

    std::size_t count_;
    std::unique_ptr<KeySlot[], Free> keys_;
    std::unique_ptr<Value[], Free> values_;
};

// The bits a key keeps of a number, and of the address of something that stays where
// it is while the memo lives.
inline std::uint64_t key_bits(double x) { return std::bit_cast<std::uint64_t>(x); }
inline std::uint64_t key_bits(const void* p) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace velmora
