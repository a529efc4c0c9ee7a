// Layout of shortest round-trip digits in the writer's notation.
#include "json/number_format.hpp"

#include <charconv>
#include <cmath>

namespace velmora::json {

void append_number(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Scientific form of the shortest round trip: [-]d[.ddd]e[+-]xx.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    char digits[24];
    int n = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.') digits[n++] = *p;
    }
    // to_chars writes e+XX or e-XX; the buffer is not terminated, so read to `end`.
    int exp10 = 0;
    const bool negative_exp = p + 1 < end && p[1] == '-';
    for (const char* q = p + 2; q < end; ++q) exp10 = exp10 * 10 + (*q - '0');
    if (negative_exp) exp10 = -exp10;
    if (exp10 >= -5 && exp10 <= 15) {
        if (exp10 >= 0) {
            const int int_digits = exp10 + 1;
            for (int i = 0; i < int_digits; ++i) out += i < n ? digits[i] : '0';
            out += '.';
            if (n > int_digits) out.append(digits + int_digits, digits + n);
            else out += '0';
        } else {
            out += "0.";
            out.append(static_cast<std::size_t>(-exp10 - 1), '0');
            out.append(digits, digits + n);
        }
        return;
    }
    out += digits[0];
    if (n > 1) {
        out += '.';
        out.append(digits + 1, digits + n);
    }
    out += exp10 < 0 ? "e-" : "e+";
    out += std::to_string(exp10 < 0 ? -exp10 : exp10);
}

std::string format_number(double value) {
    std::string s;
    append_number(s, value);
    return s;
}

}  // namespace velmora::json
