// The compact JSON writer.
#include "json/writer.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace velmora::json {

namespace {

// Room is zeroed a stretch at a time, not up to the capacity: zeroing is the first
// touch of a fresh page, and a page touched only to be zeroed is a fault for nothing.
constexpr std::size_t room_stretch = 64 * 1024;

// A text of unknown length grows fourfold: each growth copies what was written into
// fresh pages, which fault again on that first touch, and over the same length
// growing fourfold copies about half as much as doubling. The capacity not yet
// written is never touched, so it costs address space only.
constexpr std::size_t growth_factor = 4;

// An escape takes at most 6 bytes ("\u001f") for 1 byte of text.
constexpr std::size_t max_escape = 6;

// The string in double quotes at `p`, escaped; returns the end.
char* write_escaped(char* p, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    *p++ = '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': std::memcpy(p, "\\\"", 2); p += 2; break;
            case '\\': std::memcpy(p, "\\\\", 2); p += 2; break;
            case '\b': std::memcpy(p, "\\b", 2); p += 2; break;
            case '\f': std::memcpy(p, "\\f", 2); p += 2; break;
            case '\n': std::memcpy(p, "\\n", 2); p += 2; break;
            case '\r': std::memcpy(p, "\\r", 2); p += 2; break;
            case '\t': std::memcpy(p, "\\t", 2); p += 2; break;
            default:
                if (c < 0x20) {
                    std::memcpy(p, "\\u00", 4);
                    p[4] = hex[c >> 4];
                    p[5] = hex[c & 0xF];
                    p += 6;
                } else {
                    *p++ = ch;
                }
        }
    }
    *p++ = '"';
    return p;
}

}  // namespace

void Writer::grow(std::size_t n) {
    const std::size_t need = pos_ + n;
    if (need > out_.capacity()) out_.reserve(std::max(need, growth_factor * out_.capacity()));
    out_.resize(std::min(out_.capacity(), std::max(need, pos_ + room_stretch)));
}

void Writer::expect_numbers(std::size_t count) {
    const std::size_t need = pos_ + count * (1 + max_number_text) + number_room + 2;
    if (need > out_.capacity()) out_.reserve(need);
}

void Writer::before_value() {
    char* const p = room(1);
    if (comma_due_) {
        *p = ',';
        ++pos_;
    }
    comma_due_ = depth_ > 0;
}

void Writer::open(char c) {
    before_value();
    *room(1) = c;
    ++pos_;
    ++depth_;
    comma_due_ = false;
}

void Writer::close(char c) {
    *room(1) = c;
    ++pos_;
    --depth_;
    comma_due_ = depth_ > 0;
}

void Writer::key(std::string_view k) {
    char* p = room(1 + 2 + max_escape * k.size() + 1);
    if (comma_due_) *p++ = ',';
    p = write_escaped(p, k);
    *p++ = ':';
    pos_ = static_cast<std::size_t>(p - out_.data());
    comma_due_ = false;
}

// One room check for the list's brackets, and one per number inside.
void Writer::numbers(std::span<const double> list) {
    before_value();
    expect_numbers(list.size());
    *room(1) = '[';
    ++pos_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        char* p = room(1 + number_room);
        *p = ',';
        p += i > 0 ? 1 : 0;
        pos_ = static_cast<std::size_t>(write_number(p, list[i]) - out_.data());
    }
    *room(1) = ']';
    ++pos_;
}

void Writer::integer(std::uint64_t v) {
    before_value();
    char* const p = room(20);  // 18446744073709551615
    pos_ = static_cast<std::size_t>(std::to_chars(p, p + 20, v).ptr - out_.data());
}

void Writer::string(std::string_view s) {
    before_value();
    char* const p = room(2 + max_escape * s.size());
    pos_ = static_cast<std::size_t>(write_escaped(p, s) - out_.data());
}

void Writer::boolean(bool b) {
    before_value();
    const std::string_view text = b ? "true" : "false";
    std::memcpy(room(text.size()), text.data(), text.size());
    pos_ += text.size();
}

void Writer::null() {
    before_value();
    std::memcpy(room(4), "null", 4);
    pos_ += 4;
}

}  // namespace velmora::json
