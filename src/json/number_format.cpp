// Shortest round-trip digits of a double, laid out in the system's three notations.
#include "json/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace velmora::json {

namespace {

// The shortest digits d1 d2 ... dn that read back to a finite value, the value
// being ±d1.d2...dn × 10^exp10. Zero has the one digit 0 and exponent 0.
struct ShortestDigits {
    bool negative = false;
    char digits[17] = {};  // a double never needs more than 17
    int count = 0;
    int exp10 = 0;
};

ShortestDigits shortest_digits(double value) {
    // Scientific form of the shortest round trip: [-]d[.ddd]e[+-]xx.
    char sci[40];
    const char* const end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char* p = sci;
    ShortestDigits d;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    const char* const e = static_cast<const char*>(std::memchr(p, 'e', static_cast<std::size_t>(end - p)));
    d.digits[d.count++] = *p;
    for (const char* q = p + 2; q < e; ++q) d.digits[d.count++] = *q;
    for (const char* q = e + 2; q < end; ++q) d.exp10 = d.exp10 * 10 + (*q - '0');
    if (e[1] == '-') d.exp10 = -d.exp10;
    return d;
}

// Writes sign and digits with the point at its place: zeros pad a whole part
// longer than the digits and lead a value below 1; a whole number gets ".0" when
// `point_zero` asks for it and no point otherwise.
void lay_out_plain(std::string& out, const ShortestDigits& d, bool point_zero) {
    if (d.negative) out += '-';
    if (d.exp10 < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.exp10 - 1), '0');
        out.append(d.digits, static_cast<std::size_t>(d.count));
        return;
    }
    const int whole = d.exp10 + 1;
    const int from_digits = d.count < whole ? d.count : whole;
    out.append(d.digits, static_cast<std::size_t>(from_digits));
    out.append(static_cast<std::size_t>(whole - from_digits), '0');
    if (d.count > whole) {
        out += '.';
        out.append(d.digits + whole, static_cast<std::size_t>(d.count - whole));
    } else if (point_zero) {
        out += ".0";
    }
}

// d[.ddd]e[+|-]x: one digit, the further digits only when there are any, then the
// exponent without leading zeros; a non-negative exponent carries "+" when asked.
void lay_out_exponent(std::string& out, const ShortestDigits& d, bool plus_sign) {
    if (d.negative) out += '-';
    out += d.digits[0];
    if (d.count > 1) {
        out += '.';
        out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
    }
    out += 'e';
    if (d.exp10 < 0) {
        out += '-';
    } else if (plus_sign) {
        out += '+';
    }
    char buf[8];
    const int magnitude = d.exp10 < 0 ? -d.exp10 : d.exp10;
    out.append(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, magnitude).ptr - buf));
}

// The debug form's and plain decimal's texts of the non-finite values.
const char* non_finite_text(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0.0 ? "inf" : "-inf";
}

}  // namespace

void append_number(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    const ShortestDigits d = shortest_digits(value);
    if (d.exp10 >= -5 && d.exp10 <= 15) {
        lay_out_plain(out, d, true);
    } else {
        lay_out_exponent(out, d, true);
    }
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
    const ShortestDigits d = shortest_digits(value);
    if (magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16)) {
        lay_out_plain(out, d, true);
    } else {
        lay_out_exponent(out, d, false);
    }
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

std::string format_plain_decimal(double value) {
    if (!std::isfinite(value)) return non_finite_text(value);
    std::string s;
    lay_out_plain(s, shortest_digits(value), false);
    return s;
}

}  // namespace velmora::json
