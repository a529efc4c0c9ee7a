// Layout of shortest round-trip digits in the writer's notation.
#include "json/number_format.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace velmora::json {

namespace {

// Writes the notation into `buf` (at least 48 bytes); returns the length.
std::size_t format_into(char* buf, double value) {
    // Scientific form of the shortest round trip: [-]d[.ddd]e[+-]xx, then laid out
    // again by whole pieces.
    char sci[40];
    const char* const sci_end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char* p = sci;
    char* out = buf;
    if (*p == '-') {
        *out++ = '-';
        ++p;
    }
    const char* const e = static_cast<const char*>(std::memchr(p, 'e', static_cast<std::size_t>(sci_end - p)));
    const char lead = p[0];
    const char* const frac = p + 2;  // digits after the point, if any
    const int nfrac = e - p > 1 ? static_cast<int>(e - frac) : 0;
    int exp10 = 0;
    for (const char* q = e + 2; q < sci_end; ++q) exp10 = exp10 * 10 + (*q - '0');
    if (e[1] == '-') exp10 = -exp10;

    if (exp10 >= 0 && exp10 <= 15) {
        // d ddd . ddd: the point moves exp10 places right, padding with zeros.
        *out++ = lead;
        const int moved = nfrac < exp10 ? nfrac : exp10;
        std::memcpy(out, frac, static_cast<std::size_t>(moved));
        out += moved;
        std::memset(out, '0', static_cast<std::size_t>(exp10 - moved));
        out += exp10 - moved;
        *out++ = '.';
        if (nfrac > moved) {
            std::memcpy(out, frac + moved, static_cast<std::size_t>(nfrac - moved));
            out += nfrac - moved;
        } else {
            *out++ = '0';
        }
    } else if (exp10 < 0 && exp10 >= -5) {
        // 0.000ddd
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', static_cast<std::size_t>(-exp10 - 1));
        out += -exp10 - 1;
        *out++ = lead;
        std::memcpy(out, frac, static_cast<std::size_t>(nfrac));
        out += nfrac;
    } else {
        *out++ = lead;
        if (nfrac > 0) {
            *out++ = '.';
            std::memcpy(out, frac, static_cast<std::size_t>(nfrac));
            out += nfrac;
        }
        *out++ = 'e';
        *out++ = exp10 < 0 ? '-' : '+';
        out = std::to_chars(out, buf + 48, exp10 < 0 ? -exp10 : exp10).ptr;
    }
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
