// Compact JSON into one growable buffer: keys in the order written, strings
// escaped, numbers in the writer's notation, non-finite numbers as null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/number_format.hpp"

namespace velmora::json {

class Writer {
public:
    Writer() { out_.reserve(128); }

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }
    void key(std::string_view k);

    void number(double v) {
        char* p = room(1 + number_room);
        if (comma_due_) *p++ = ',';
        comma_due_ = depth_ > 0;
        pos_ = static_cast<std::size_t>(write_number(p, v) - out_.data());
    }
    // "[a,b,c]" as one value.
    void numbers(std::span<const double> list);
    void integer(std::uint64_t v);
    void string(std::string_view s);
    void boolean(bool b);
    void null();

    // Room for `count` more numbers, reserved ahead of a long list or of rows so
    // that the buffer is allocated once, not grown and copied while they are written.
    void expect_numbers(std::size_t count);

    // key and value in one call, the common case of result records
    void field(std::string_view k, double v) { key(k); number(v); }
    void field(std::string_view k, std::string_view s) { key(k); string(s); }
    void field(std::string_view k, const std::optional<double>& v) {
        key(k);
        if (v) number(*v); else null();
    }
    void field(std::string_view k, const std::vector<double>& list) { key(k); numbers(list); }

    std::string take() {
        out_.resize(pos_);
        pos_ = 0;
        return std::move(out_);
    }
    std::string_view text() const { return {out_.data(), pos_}; }

private:
    // Where to write next, with at least n bytes of room after it.
    char* room(std::size_t n) {
        if (out_.size() - pos_ < n) grow(n);
        return out_.data() + pos_;
    }
    void grow(std::size_t n);
    void before_value();
    void open(char c);
    void close(char c);

    // out_[0, pos_) is the text so far; out_[pos_, size) is room, zeroed, that texts
    // are laid out in by pointer: the string's size changes once per stretch of room,
    // not once per byte.
    std::string out_;
    std::size_t pos_ = 0;
    int depth_ = 0;           // open containers
    bool comma_due_ = false;  // the next value or key follows another in its container
};

}  // namespace velmora::json
