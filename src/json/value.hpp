// A parsed JSON value kept whole: entries that a record reads only after the
// document has been read to its end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::json {

struct Value {
    // Declared, so that clang need not decide whether a Value is default-constructible
    // while `object`'s element type, which holds a Value, is still being completed.
    Value() = default;
    enum class Kind : std::uint8_t { Null, Bool, U64, I64, F64, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::uint64_t u64 = 0;
    std::int64_t i64 = 0;
    double f64 = 0.0;
    std::string text;
    std::vector<Value> array;
    std::vector<std::pair<std::string, Value>> object;  // document order, repeats kept

    bool is_number() const { return kind == Kind::U64 || kind == Kind::I64 || kind == Kind::F64; }
    // The nearest double of any number kind.
    double as_f64() const;
};

// Entries of an object that its own reader did not take, in document order; a group
// that claims an entry empties its slot.
using EntryBuffer = std::vector<std::optional<std::pair<std::string, Value>>>;

// "null", "boolean `true`", "integer `5`", "floating point `1.0`", "string \"a\"",
// "sequence" or "map": the value as type messages name it.
std::string unexpected(const Value& value);

}  // namespace velmora::json
