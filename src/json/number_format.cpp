// Shortest round-trip digits of a double, laid out in the system's three notations.
//
// std::to_chars is the digit source of all three: in scientific form, or on the
// integer of a whole number below 1e16. The JSON and debug notations lay its text out
// where it was written, with copies of a constant size (which compile to a few
// register moves) instead of loops or searches: these two write every number of a
// result and every diagnostic line.
#include "json/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace velmora::json {

namespace {

// Enough for any text of to_chars in scientific form (at most 24 bytes).
constexpr std::ptrdiff_t scientific_room = 32;

// [-]d[.ddd]e±dd[d]: the shortest digits that read back to the value, one before the
// point, and an exponent of at least two digits.
char* write_scientific(char* at, double value) {
    return std::to_chars(at, at + scientific_room, value, std::chars_format::scientific).ptr;
}

// Where that text holds the digits: the value is ±d1.d2...dn × 10^exp10.
struct Scientific {
    char* lead = nullptr;  // d1; d2 ... dn follow the point after it
    int count = 0;         // n
    int exp10 = 0;
};

// The exponent has two or three digits, so its 'e' stands four or five bytes before
// the end; a single digit stands right before the 'e', without a point.
inline Scientific read_scientific(char* at, const char* end) {
    char* const lead = at + (*at == '-' ? 1 : 0);
    const bool three = end[-4] != 'e';
    const char* const e = end - (three ? 5 : 4);
    int magnitude = (e[2] - '0') * 10 + (e[3] - '0');
    if (three) magnitude = magnitude * 10 + (e[4] - '0');
    const auto before_e = static_cast<int>(e - lead);
    return {lead, before_e == 1 ? 1 : before_e - 1, e[1] == '-' ? -magnitude : magnitude};
}

// A whole number below 1e16 (0 included) in plain notation: its own digits and
// ".0". They are its shortest digits: any other decimal that reads back to it lies
// within one of it, so it is an odd neighbour or has a fraction, and has more
// significant digits either way. Integer digits cost a fraction of the shortest
// search, and whole values are common in results (zero flows, listed discharges).
char* whole_plain(char* at, double value, std::int64_t whole) {
    if (std::signbit(value)) *at++ = '-';
    char* const end = std::to_chars(at, at + 20, whole).ptr;
    std::memcpy(end, ".0", 2);
    return end + 2;
}

// Plain notation for a value with a fraction whose exponent lies in [-5, 15], in
// place of the scientific text at `at`: zeros lead a value below 1, otherwise the
// digits before the point move onto it and the point moves behind them. `at` has
// number_room bytes. Returns the end.
//
// Every move is a 16-byte copy of digits that to_chars has just stored byte by byte;
// such a load waits for those stores to reach the cache, so both loads come before
// any store, where their waits overlap.
char* fraction_plain(char* at, double value) {
    const Scientific s = read_scientific(at, write_scientific(at, value));
    char* const d = s.lead;
    const char first = d[0];
    // d2 ... dn and scratch after them: dn is at most the 16th byte.
    char rest[16];
    std::memcpy(rest, d + 2, 16);
    if (s.exp10 < 0) {
        const int zeros = -s.exp10 - 1;  // at most 4 between the point and d1
        std::memcpy(d, "0.000000", 8);
        d[2 + zeros] = first;
        std::memcpy(d + 3 + zeros, rest, 16);
        return d + 2 + zeros + s.count;
    }
    // d(exp10+2) ... dn, which follow the point (there is at least one).
    char fraction[16];
    std::memcpy(fraction, d + 2 + s.exp10, 16);
    std::memcpy(d + 1, rest, 16);
    d[s.exp10 + 1] = '.';
    std::memcpy(d + s.exp10 + 2, fraction, 16);
    return d + s.count + 1;
}

// Plain notation with at least one digit after the point, for a value that is 0 or
// whose magnitude lies in [1e-5, 1e16).
char* plain(char* at, double value) {
    // Exact below 1e16, far inside the range of the integer.
    const auto whole = static_cast<std::int64_t>(std::fabs(value));
    if (static_cast<double>(whole) == std::fabs(value)) return whole_plain(at, value, whole);
    return fraction_plain(at, value);
}

// The scientific text at `at` with the exponent's leading zero dropped ("1e-06"
// becomes "1e-6") and its plus sign kept only when asked. Returns the end.
char* exponent_in_place(char* at, double value, bool plus_sign) {
    char* end = write_scientific(at, value);
    char* const sign = end - (end[-4] == 'e' ? 3 : 4);
    if (sign[1] == '0') {  // only ever in a two-digit exponent
        sign[1] = sign[2];
        --end;
    }
    if (!plus_sign && *sign == '+') {
        std::memmove(sign, sign + 1, 3);
        --end;
    }
    return end;
}

// The debug form of a finite value at `at`, in number_room bytes. The bounds are on
// the value, as written: 1e-4 itself is plain.
char* write_debug_number(char* at, double value) {
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16)) return plain(at, value);
    return exponent_in_place(at, value, false);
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

}  // namespace

// The shortest digits read back to the value and reading rounds monotonically, so
// they lie below 1e-5 exactly when the value lies below the double nearest 1e-5, and
// below 1e16 exactly when the value does: the bounds on the first digit's exponent
// are bounds on the value, decided before any digit is made.
char* write_number(char* at, double value) {
    const double magnitude = std::fabs(value);
    if ((magnitude >= 1e-5 && magnitude < 1e16) || magnitude == 0.0) return plain(at, value);
    if (std::isfinite(value)) return exponent_in_place(at, value, true);
    std::memcpy(at, "null", 4);
    return at + 4;
}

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
    append_in_room(out, [value](char* p) { return write_debug_number(p, value); });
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

// Rare (station texts in messages) and up to 324 zeros long: plain string work.
std::string format_plain_decimal(double value) {
    if (!std::isfinite(value)) return non_finite_text(value);
    char text[scientific_room] = {};
    const Scientific s = read_scientific(text, write_scientific(text, value));
    std::string digits(1, s.lead[0]);
    if (s.count > 1) digits.append(s.lead + 2, static_cast<std::size_t>(s.count - 1));
    const std::string sign = std::signbit(value) ? "-" : "";
    if (s.exp10 < 0) return sign + "0." + std::string(static_cast<std::size_t>(-s.exp10 - 1), '0') + digits;
    const auto whole = static_cast<std::size_t>(s.exp10) + 1;
    if (digits.size() > whole) return sign + digits.substr(0, whole) + "." + digits.substr(whole);
    return sign + digits + std::string(whole - digits.size(), '0');
}

}  // namespace velmora::json
