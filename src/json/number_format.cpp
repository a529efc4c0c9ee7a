// Layout of shortest round-trip digits in the writer's notation.
#include "json/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace velmora::json {

namespace {

// Writes the notation into `buf` (at least 32 bytes); returns the length.
std::size_t format_into(char* buf, double value) {
    // Scientific form of the shortest round trip: [-]d[.ddd]e[+-]xx.
    char sci[40];
    const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const char* p = sci;
    const char* end = res.ptr;
    char* out = buf;
    if (*p == '-') {
        *out++ = '-';
        ++p;
    }
    char digits[24];
    int n = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.') digits[n++] = *p;
    }
    // to_chars writes e+XX or e-XX.
    int exp10 = 0;
    const bool negative_exp = p + 1 < end && p[1] == '-';
    for (const char* q = p + 2; q < end; ++q) exp10 = exp10 * 10 + (*q - '0');
    if (negative_exp) exp10 = -exp10;

    if (exp10 >= -5 && exp10 <= 15) {
        if (exp10 >= 0) {
            const int int_digits = exp10 + 1;
            for (int i = 0; i < int_digits; ++i) *out++ = i < n ? digits[i] : '0';
            *out++ = '.';
            if (n > int_digits) {
                std::memcpy(out, digits + int_digits, static_cast<std::size_t>(n - int_digits));
                out += n - int_digits;
            } else {
                *out++ = '0';
            }
        } else {
            *out++ = '0';
            *out++ = '.';
            for (int i = 0; i < -exp10 - 1; ++i) *out++ = '0';
            std::memcpy(out, digits, static_cast<std::size_t>(n));
            out += n;
        }
        return static_cast<std::size_t>(out - buf);
    }
    *out++ = digits[0];
    if (n > 1) {
        *out++ = '.';
        std::memcpy(out, digits + 1, static_cast<std::size_t>(n - 1));
        out += n - 1;
    }
    *out++ = 'e';
    *out++ = exp10 < 0 ? '-' : '+';
    out = std::to_chars(out, buf + 40, exp10 < 0 ? -exp10 : exp10).ptr;
    return static_cast<std::size_t>(out - buf);
}

}  // namespace

void append_number(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buf[48];
    out.append(buf, format_into(buf, value));
}

std::string format_number(double value) {
    std::string s;
    append_number(s, value);
    return s;
}

}  // namespace velmora::json
