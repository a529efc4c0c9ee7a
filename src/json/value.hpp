// A parsed JSON value kept whole: entries that a record reads only after the
// document has been read to its end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora::json {

// The items of a kept string, array or object: one block of exactly their number,
// allocated once when the container closes and never grown.
template <class T>
class Block {
public:
    Block() = default;
    Block(Block&& other) noexcept
        : items_(std::exchange(other.items_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    Block& operator=(Block&& other) noexcept {
        if (this != &other) {
            release();
            items_ = std::exchange(other.items_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    Block(const Block& other) : Block(other.begin(), other.end()) {}
    Block& operator=(const Block& other) {
        if (this != &other) *this = Block(other);
        return *this;
    }
    ~Block() { release(); }

    // Copies [first, last); with move iterators, moves them. The items are built in
    // place in storage of exactly their number.
    template <class It>
    Block(It first, It last) {
        const auto count = static_cast<std::size_t>(std::distance(first, last));
        if (count == 0) return;
        T* const items = std::allocator<T>().allocate(count);
        try {
            std::uninitialized_copy(first, last, items);
        } catch (...) {
            std::allocator<T>().deallocate(items, count);
            throw;
        }
        items_ = items;
        size_ = count;
    }

    const T* begin() const { return items_; }
    const T* end() const { return items_ + size_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    const T& front() const { return items_[0]; }
    // The bytes of a string.
    operator std::string_view() const
        requires std::is_same_v<T, char>
    {
        return {items_, size_};
    }

private:
    void release() noexcept {
        if (items_ == nullptr) return;
        std::destroy_n(items_, size_);
        std::allocator<T>().deallocate(items_, size_);
        items_ = nullptr;
        size_ = 0;
    }

    T* items_ = nullptr;
    std::size_t size_ = 0;
};

class Value;
using Entry = std::pair<std::string, Value>;

// One JSON value. Numbers, booleans and null are held in place; a string, array or
// object owns one block of its bytes, items or entries (document order, repeats
// kept). The accessors of another kind's items answer with an empty block.
class Value {
public:
    // The kinds that own a block come last.
    enum class Kind : std::uint8_t { Null, Bool, U64, I64, F64, String, Array, Object };

    Value() : items_() {}
    static Value of_bool(bool b);
    static Value of_u64(std::uint64_t u);
    static Value of_i64(std::int64_t i);
    static Value of_f64(double d);
    static Value of_string(Block<char> text);
    static Value of_array(Block<Value> items);
    static Value of_object(Block<Entry> entries);

    Value(const Value& other);
    // Scalars move by their bytes alone; only a block changes hands out of line.
    Value(Value&& other) noexcept : kind_(other.kind_), scalar_(other.scalar_), items_() {
        if (holds_items()) take_items(std::move(other));
    }
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value() {
        if (holds_items()) release_items();
    }

    Kind kind() const { return kind_; }
    bool boolean() const { return kind_ == Kind::Bool && scalar_.boolean; }
    std::uint64_t u64() const { return kind_ == Kind::U64 ? scalar_.u64 : 0; }
    std::int64_t i64() const { return kind_ == Kind::I64 ? scalar_.i64 : 0; }
    double f64() const { return kind_ == Kind::F64 ? scalar_.f64 : 0.0; }
    std::string_view text() const { return kind_ == Kind::String ? std::string_view(items_.text) : std::string_view(); }
    const Block<Value>& array() const;
    const Block<Entry>& object() const;

    bool is_number() const { return kind_ == Kind::U64 || kind_ == Kind::I64 || kind_ == Kind::F64; }
    // The nearest double of any number kind; 0 for the other kinds.
    double as_f64() const;

private:
    bool holds_items() const { return kind_ >= Kind::String; }
    // Ends the block of a string, array or object; the value is left null.
    void release_items() noexcept;
    // This value has `other`'s kind and no block yet: it takes over `other`'s block,
    // and `other` is left null.
    void take_items(Value&& other) noexcept;

    Kind kind_ = Kind::Null;
    union Scalar {
        bool boolean;
        std::uint64_t u64 = 0;
        std::int64_t i64;
        double f64;
    } scalar_;
    // The member that `kind_` names; none for the scalar kinds.
    union Items {
        Items() {}
        ~Items() {}
        Block<char> text;
        Block<Value> array;
        Block<Entry> object;
    } items_;
};

// Entries of an object that its own reader did not take, in document order; a group
// that claims an entry empties its slot.
using EntryBuffer = std::vector<std::optional<Entry>>;

// "null", "boolean `true`", "integer `5`", "floating point `1.0`", "string \"a\"",
// "sequence" or "map": the value as type messages name it.
std::string unexpected(const Value& value);

}  // namespace velmora::json
