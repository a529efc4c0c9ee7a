// Values of every kind, and the ownership of the block a string, array or object holds.
#include "json/value.hpp"

#include <new>

namespace velmora::json {

// Each scalar factory starts from a null value and sets only the kind and its union member; no
// block is held, so the destructor ends nothing.
Value Value::of_bool(bool b) {
    Value v;
    v.kind_ = Kind::Bool;
    v.scalar_.boolean = b;
    return v;
}

Value Value::of_u64(std::uint64_t u) {
    Value v;
    v.kind_ = Kind::U64;
    v.scalar_.u64 = u;
    return v;
}

Value Value::of_i64(std::int64_t i) {
    Value v;
    v.kind_ = Kind::I64;
    v.scalar_.i64 = i;
    return v;
}

Value Value::of_f64(double d) {
    Value v;
    v.kind_ = Kind::F64;
    v.scalar_.f64 = d;
    return v;
}

// The block is moved into the union member before kind_ names it, so the value never claims a
// member that is not yet built.
Value Value::of_string(Block<char> text) {
    Value v;
    ::new (&v.items_.text) Block<char>(std::move(text));
    v.kind_ = Kind::String;
    return v;
}

Value Value::of_array(Block<Value> items) {
    Value v;
    ::new (&v.items_.array) Block<Value>(std::move(items));
    v.kind_ = Kind::Array;
    return v;
}

Value Value::of_object(Block<Entry> entries) {
    Value v;
    ::new (&v.items_.object) Block<Entry>(std::move(entries));
    v.kind_ = Kind::Object;
    return v;
}

// Scalars copy by their bytes; a string, array or object copies its block item by item into new
// storage of exact size, nested values included.
Value::Value(const Value& other) : kind_(other.kind_), scalar_(other.scalar_), items_() {
    switch (kind_) {
        case Kind::String: ::new (&items_.text) Block<char>(other.items_.text); break;
        case Kind::Array: ::new (&items_.array) Block<Value>(other.items_.array); break;
        case Kind::Object: ::new (&items_.object) Block<Entry>(other.items_.object); break;
        default: break;
    }
}

// The copy is built before anything here changes, so a failing allocation leaves this value as it
// was.
Value& Value::operator=(const Value& other) {
    if (this != &other) *this = Value(other);
    return *this;
}

// This value's own block is ended first; the kind and bytes then come from other, and a block kind
// takes over other's block, leaving other null.
Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        if (holds_items()) release_items();
        kind_ = other.kind_;
        scalar_ = other.scalar_;
        if (holds_items()) take_items(std::move(other));
    }
    return *this;
}

// One static empty block answers for every other kind, so callers can loop over the items without
// checking the kind.
const Block<Value>& Value::array() const {
    static const Block<Value> none;
    return kind_ == Kind::Array ? items_.array : none;
}

const Block<Entry>& Value::object() const {
    static const Block<Entry> none;
    return kind_ == Kind::Object ? items_.object : none;
}

// Integers beyond 2^53 round to the nearest double.
double Value::as_f64() const {
    switch (kind_) {
        case Kind::U64: return static_cast<double>(scalar_.u64);
        case Kind::I64: return static_cast<double>(scalar_.i64);
        case Kind::F64: return scalar_.f64;
        default: return 0.0;
    }
}

// Setting kind_ to Null afterwards keeps a later destructor or assignment from ending the block
// twice.
void Value::release_items() noexcept {
    switch (kind_) {
        case Kind::String: items_.text.~Block(); break;
        case Kind::Array: items_.array.~Block(); break;
        case Kind::Object: items_.object.~Block(); break;
        default: break;
    }
    kind_ = Kind::Null;
}

// Expects kind_ already copied from other; other's emptied block is then destroyed and other left
// null.
void Value::take_items(Value&& other) noexcept {
    switch (kind_) {
        case Kind::String: ::new (&items_.text) Block<char>(std::move(other.items_.text)); break;
        case Kind::Array: ::new (&items_.array) Block<Value>(std::move(other.items_.array)); break;
        case Kind::Object: ::new (&items_.object) Block<Entry>(std::move(other.items_.object)); break;
        default: break;
    }
    other.release_items();
}

}  // namespace velmora::json
