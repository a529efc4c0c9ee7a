// Shortest round-trip digits of a double, laid out in the system's three notations.
#include "json/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace velmora::json {

namespace {

// Room the JSON and debug notations need for any finite double (at most 25 bytes),
// with slack for the constant-size copies below, which may write past the text's end.
constexpr std::size_t number_room = 64;
// A double never needs more than 17 significant digits.
constexpr std::size_t max_digits = 17;

// The shortest digits d1 d2 ... dn that read back to a finite value, the value being
// ±d1.d2...dn × 10^exp10; zero has the one digit 0 and exponent 0. The digits stand
// contiguous in `text` from `digits`, with at least max_digits readable bytes after
// them, so that they can be copied by a constant size.
struct ShortestDigits {
    char text[48] = {};
    const char* digits = nullptr;
    int count = 0;
    int exp10 = 0;
    bool negative = false;
};

// std::to_chars in scientific form writes [-]d[.ddd]e[+-]xx[x]: the exponent has two
// or three digits, so the 'e' stands four or five bytes before the end.
void shortest_digits(double value, ShortestDigits& d) {
    char* const end = std::to_chars(d.text, d.text + 32, value, std::chars_format::scientific).ptr;
    d.negative = d.text[0] == '-';
    char* const lead = d.text + (d.negative ? 1 : 0);
    const bool three = end[-4] != 'e';
    const char* const e = end - (three ? 5 : 4);
    int magnitude = (e[2] - '0') * 10 + (e[3] - '0');
    if (three) magnitude = magnitude * 10 + (e[4] - '0');
    d.exp10 = e[1] == '-' ? -magnitude : magnitude;
    // The first digit moves onto the point (or onto the 'e' of a single digit), so
    // that all digits follow one another.
    lead[1] = lead[0];
    d.digits = lead + 1;
    const auto after_point = static_cast<int>(e - lead) - 1;
    d.count = after_point > 1 ? after_point : 1;
}

// Sign and digits with the point at its place, at `p`: zeros pad a whole part longer
// than the digits and lead a value below 1; a whole number gets ".0" when
// `point_zero` asks for it and no point otherwise. `p` has room for the text and
// number_room bytes more. Returns the end.
char* write_plain(char* p, const ShortestDigits& d, bool point_zero) {
    if (d.negative) *p++ = '-';
    const auto count = static_cast<std::size_t>(d.count);
    if (d.exp10 < 0) {
        const auto zeros = static_cast<std::size_t>(-d.exp10 - 1);
        std::memcpy(p, "0.00000", 8);
        if (zeros > 5) std::memset(p + 2, '0', zeros);
        p += 2 + zeros;
        std::memcpy(p, d.digits, max_digits);
        return p + count;
    }
    const auto whole = static_cast<std::size_t>(d.exp10) + 1;
    std::memcpy(p, d.digits, max_digits);
    if (count > whole) {
        std::memmove(p + whole + 1, p + whole, max_digits);
        p[whole] = '.';
        return p + count + 1;
    }
    if (whole - count <= 16) {
        std::memset(p + count, '0', 16);
    } else {
        std::memset(p + count, '0', whole - count);
    }
    p += whole;
    if (!point_zero) return p;
    std::memcpy(p, ".0", 2);
    return p + 2;
}

// d[.ddd]e[+|-]x at `p`: one digit, the further digits only when there are any, then
// the exponent without leading zeros; a non-negative exponent carries "+" when
// asked. Returns the end.
char* write_exponent(char* p, const ShortestDigits& d, bool plus_sign) {
    if (d.negative) *p++ = '-';
    const auto count = static_cast<std::size_t>(d.count);
    p[0] = d.digits[0];
    p[1] = '.';
    std::memcpy(p + 2, d.digits + 1, max_digits);
    p += count > 1 ? count + 1 : 1;
    *p++ = 'e';
    if (d.exp10 < 0) {
        *p++ = '-';
    } else if (plus_sign) {
        *p++ = '+';
    }
    const int magnitude = d.exp10 < 0 ? -d.exp10 : d.exp10;
    if (magnitude >= 100) *p++ = static_cast<char>('0' + magnitude / 100);
    if (magnitude >= 10) *p++ = static_cast<char>('0' + magnitude / 10 % 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
    return p;
}

// The debug form's and plain decimal's texts of the non-finite values.
const char* non_finite_text(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0.0 ? "inf" : "-inf";
}

// Lays out a text at the end of `out` with `write`, which takes the place to write
// at, in number_room bytes and returns the text's end: no search, one resize back.
template <class Write>
void append_in_room(std::string& out, Write write) {
    const std::size_t at = out.size();
    out.resize(at + number_room);
    char* const start = out.data() + at;
    out.resize(at + static_cast<std::size_t>(write(start) - start));
}

char* write_number(char* p, double value) {
    if (!std::isfinite(value)) {
        std::memcpy(p, "null", 4);
        return p + 4;
    }
    ShortestDigits d;
    shortest_digits(value, d);
    if (d.exp10 >= -5 && d.exp10 <= 15) return write_plain(p, d, true);
    return write_exponent(p, d, true);
}

}  // namespace

void append_number(std::string& out, double value) {
    append_in_room(out, [value](char* p) { return write_number(p, value); });
}

std::string format_number(double value) {
    std::string s;
    append_number(s, value);
    return s;
}

void append_debug_number(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += non_finite_text(value);
        return;
    }
    // The bounds are on the value, as written: 1e-4 itself is plain.
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16);
    append_in_room(out, [value, plain](char* p) {
        ShortestDigits d;
        shortest_digits(value, d);
        return plain ? write_plain(p, d, true) : write_exponent(p, d, false);
    });
}

std::string format_debug_number(double value) {
    std::string s;
    append_debug_number(s, value);
    return s;
}

std::string format_debug_list(std::span<const double> values) {
    std::string s = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) s += ", ";
        append_debug_number(s, values[i]);
    }
    s += ']';
    return s;
}

// Without an exponent the text grows with the decimal exponent: up to 324 zeros.
std::string format_plain_decimal(double value) {
    if (!std::isfinite(value)) return non_finite_text(value);
    ShortestDigits d;
    shortest_digits(value, d);
    const std::size_t length = 3 + max_digits + static_cast<std::size_t>(d.exp10 < 0 ? -d.exp10 : d.exp10);
    std::string s(length + number_room, '\0');
    s.resize(static_cast<std::size_t>(write_plain(s.data(), d, false) - s.data()));
    return s;
}

}  // namespace velmora::json
