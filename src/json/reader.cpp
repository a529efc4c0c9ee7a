// The JSON grammar over the reading cursor: literals, numbers, strings, skipping,
// kept values and the separators of arrays and objects.
#include "json/reader.hpp"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "json/messages.hpp"
#include "json/number_format.hpp"

namespace velmora::json {

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

namespace {

// The items of one open container on the reader's stack, from the mark to the top.
// However the container ends, its items leave the stack with it.
template <class T>
class OpenItems {
public:
    // The mark is the stack height when the container opens. Nested containers push above it and
    // trim back to their own mark when they end, so between this container's items the top is
    // always its latest item. The destructor trims to the mark whether close ran or an exception
    // is propagating.
    explicit OpenItems(std::vector<T>& stack) : stack_(stack), mark_(stack.size()) {}
    OpenItems(const OpenItems&) = delete;
    OpenItems& operator=(const OpenItems&) = delete;
    ~OpenItems() { stack_.resize(mark_); }

    // Moves the items from the mark to the top into one Block. The moved-from slots stay on the
    // stack until the destructor trims them.
    Block<T> close() const {
        const auto first = stack_.begin() + static_cast<std::ptrdiff_t>(mark_);
        return Block<T>(std::make_move_iterator(first), std::make_move_iterator(stack_.end()));
    }

private:
    std::vector<T>& stack_;
    std::size_t mark_;
};

}  // namespace

// Integers print in full. A double uses the JSON notation of format_number, so 1e16 reads as
// "floating point `1e+16`".
std::string unexpected(const Number& number) {
    switch (number.kind) {
        case Number::Kind::U64: return "integer `" + std::to_string(number.u64) + "`";
        case Number::Kind::I64: return "integer `" + std::to_string(number.i64) + "`";
        case Number::Kind::F64: break;
    }
    return "floating point `" + format_number(number.f64) + "`";
}

std::string unexpected_string(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "string \"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case 0: out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u{";
                    if (c >= 0x10) out += hex[c >> 4];
                    out += hex[c & 0xF];
                    out += '}';
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
    return out;
}

std::string unexpected(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null: return "null";
        case Value::Kind::Bool: return value.boolean() ? "boolean `true`" : "boolean `false`";
        case Value::Kind::U64: return "integer `" + std::to_string(value.u64()) + "`";
        case Value::Kind::I64: return "integer `" + std::to_string(value.i64()) + "`";
        case Value::Kind::F64: return "floating point `" + format_number(value.f64()) + "`";
        case Value::Kind::String: return unexpected_string(value.text());
        case Value::Kind::Array: return "sequence";
        case Value::Kind::Object: return "map";
    }
    // Reached only for a kind outside the cases of the switch.
    return "map";
}

// For example, invalid_type("null", "a string") gives "invalid type: null, expected a string".
// invalid_value has the same shape with another prefix.
std::string invalid_type(std::string_view unexpected, std::string_view expected) {
    std::string s = "invalid type: ";
    s += unexpected;
    s += ", expected ";
    s += expected;
    return s;
}

std::string invalid_value(std::string_view unexpected, std::string_view expected) {
    std::string s = "invalid value: ";
    s += unexpected;
    s += ", expected ";
    s += expected;
    return s;
}

std::string_view Reader::msg_recursion_limit() { return msg::recursion_limit; }

// The position counts the peeked character as read, so it is index_ + 1. At the end of the text it
// is the text's size: with 10 bytes, index 3 reports 4 and index 10 reports 10.
void Reader::peek_error(std::string_view message) const {
    const std::size_t at = index_ < text_.size() ? index_ + 1 : text_.size();
    throw Error{std::string(message), at, true};
}

// Reports index_ as it stands. Callers that consumed the offending character first therefore point
// just past it.
void Reader::error(std::string_view message) const {
    throw Error{std::string(message), index_, true};
}

// The caller has already eaten the first letter. Each further character is consumed before it is
// compared, so a mismatch reports the position after it. Text ending early, as with "nul", gives
// eof_value.
void Reader::parse_ident(std::string_view rest) {
    for (const char expected : rest) {
        if (index_ >= text_.size()) error(msg::eof_value);
        const char c = text_[index_++];
        if (c != expected) error(msg::expected_ident);
    }
}

namespace {

// Decimal exponent of the first significant digit of a number's text.
long decimal_exponent(const char* p, const char* e) {
    if (*p == '-') ++p;
    // position is the decimal exponent of the digit under p. It starts at the exponent of the
    // first integer digit, which is int_digits - 1.
    long position = 0;  // exponent of the digit at p
    long int_digits = 0;
    for (const char* q = p; q < e && is_digit(*q); ++q) ++int_digits;
    position = int_digits - 1;
    long first = 0;
    bool found = false;
    // The point is skipped without lowering position. For "0.00123e5", the zeros bring position to
    // -3 at the '1', and the exponent 5 then gives 2, since the value is 123.
    for (; p < e && *p != 'e' && *p != 'E'; ++p) {
        if (*p == '.') continue;
        if (*p != '0') {
            first = position;
            found = true;
            break;
        }
        --position;
    }
    // A number whose digits are all zero reports 0, so it is never taken for an overflow.
    if (!found) return 0;
    const char* x = p;
    while (x < e && *x != 'e' && *x != 'E') ++x;
    long exp = 0;
    if (x < e) {
        ++x;
        bool neg = false;
        if (*x == '+' || *x == '-') neg = *x++ == '-';
        // No overflow check is needed here: parse_number has already returned for exponents that
        // do not fit 32 bits, before it calls this.
        for (; x < e; ++x) exp = exp * 10 + (*x - '0');
        if (neg) exp = -exp;
    }
    return first + exp;
}

}  // namespace

// Expects index_ on a '-' or a digit, as its callers here ensure. A non-negative integer that fits
// 64 bits comes back as U64 and a negative one that fits comes back as I64; everything else is
// F64. "-0" therefore reads as F64 -0.0.
Number Reader::parse_number() {
    // Works on a local pointer and stores the position back before every error and
    // at the end: the reader's member would otherwise be reloaded at every digit.
    const char* const data = text_.data();
    const char* const start = data + index_;
    const char* const end = data + text_.size();
    const char* p = start;
    // fail_at reports the stored position itself; fail_peek reports one past it.
    auto fail_at = [&](const char* at, std::string_view message) {
        index_ = static_cast<std::size_t>(at - data);
        error(message);
    };
    auto fail_peek = [&](const char* at, std::string_view message) {
        index_ = static_cast<std::size_t>(at - data);
        peek_error(message);
    };

    const bool positive = *p != '-';
    if (!positive) ++p;
    // A lone "-" at the end of the text.
    if (p == end) fail_at(p, msg::eof_value);
    const char first = *p++;
    // Scan the integer part, then the fraction; the digits are converted after
    // scanning, in one tight loop, while they fit 19 decimal places (below 2^64).
    const char* const int_start = p - 1;
    if (first == '0') {
        // A leading zero may not be followed by a digit: "01" fails at the '1'.
        if (p < end && is_digit(*p)) fail_peek(p, msg::invalid_number);
    } else if (first >= '1' && first <= '9') {
        while (p < end && is_digit(*p)) ++p;
    } else {
        // Anything but a digit after the sign, as in "-x", fails after that character.
        fail_at(p, msg::invalid_number);
    }
    const char* const int_end = p;
    const char* frac_start = p;
    const char* frac_end = p;
    bool floating = false;
    if (p < end && *p == '.') {
        floating = true;
        ++p;
        frac_start = p;
        while (p < end && is_digit(*p)) ++p;
        frac_end = p;
        // The point needs at least one digit: "1." at the end gives eof_value, and "1.e3" gives
        // invalid_number.
        if (frac_end == frac_start) fail_peek(p, p < end ? msg::invalid_number : msg::eof_value);
    }
    int exp10 = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        floating = true;
        ++p;
        bool positive_exp = true;
        if (p < end && (*p == '+' || *p == '-')) positive_exp = *p++ == '+';
        if (p == end) fail_at(p, msg::eof_value);
        const char c = *p++;
        if (!is_digit(c)) fail_at(p, msg::invalid_number);
        std::int64_t exp = c - '0';
        for (; p < end && is_digit(*p); ++p) {
            const int digit = *p - '0';
            // Keeps exp at or below INT32_MAX. Once another digit would pass that, the rest of the
            // exponent is skipped and the value settled from its sign and its digits.
            if (exp > (std::numeric_limits<std::int32_t>::max() - digit) / 10) {
                // An exponent beyond 32 bits: infinity is refused (at the number's last
                // character, like any number out of range), the rest is zero.
                bool nonzero = false;
                // The range from int_start to frac_end covers the integer and fraction digits. The
                // point falls outside '1'..'9'. So "1e99999999999" is out of range, while
                // "0e99999999999" and "-1e-99999999999" give 0.0 and -0.0.
                for (const char* q = int_start; q < frac_end; ++q) nonzero |= *q >= '1' && *q <= '9';
                while (p < end && is_digit(*p)) ++p;
                if (positive_exp && nonzero) fail_at(p, msg::number_out_of_range);
                index_ = static_cast<std::size_t>(p - data);
                Number z;
                z.kind = Number::Kind::F64;
                z.f64 = positive ? 0.0 : -0.0;
                return z;
            }
            exp = exp * 10 + digit;
        }
        exp10 = static_cast<int>(positive_exp ? exp : -exp);
    }
    // From here on, index_ stands past the number, so the overflow error below reports the
    // number's end.
    index_ = static_cast<std::size_t>(p - data);

    const auto int_len = int_end - int_start;
    const auto frac_len = frac_end - frac_start;
    std::uint64_t significand = 0;
    // Nineteen digits are at most 9999999999999999999, below 2^64. The leading zero of "0.5"
    // counts as one of the digits.
    bool exact = int_len + frac_len <= 19;  // all digits fit one 64-bit integer
    if (exact) {
        for (const char* q = int_start; q < int_end; ++q) significand = significand * 10 + static_cast<std::uint64_t>(*q - '0');
        for (const char* q = frac_start; q < frac_end; ++q) significand = significand * 10 + static_cast<std::uint64_t>(*q - '0');
    } else if (!floating && int_len == 20) {
        // Twenty digits may still fit 64 bits; beyond that an integer is floating.
        for (const char* q = int_start; q < int_end; ++q) {
            const auto digit = static_cast<std::uint64_t>(*q - '0');
            // "18446744073709551615" still fits as U64 max. One more, "18446744073709551616",
            // fails this test and becomes a double.
            if (significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
                floating = true;
                break;
            }
            significand = significand * 10 + digit;
        }
    } else if (!floating) {
        floating = true;  // more than twenty digits
    }

    Number out;
    if (!floating) {
        if (positive) {
            out.kind = Number::Kind::U64;
            out.u64 = significand;
            return out;
        }
        // Negative integers from -1 down to -2^63 become I64. -2^63 is mapped to the minimum
        // directly, because negating 2^63 as int64 would overflow. "-9223372036854775809" and "-0"
        // fall through to F64.
        if (significand != 0 && significand <= (std::uint64_t{1} << 63)) {
            out.kind = Number::Kind::I64;
            out.i64 = significand == (std::uint64_t{1} << 63)
                          ? std::numeric_limits<std::int64_t>::min()
                          : -static_cast<std::int64_t>(significand);
            return out;
        }
    }
    out.kind = Number::Kind::F64;
    // An integer below 2^53 scaled by a power of ten of at most 22 converts exactly
    // by one multiplication or division: the result is the correctly rounded one.
    static constexpr double pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // The exponent less the count of fraction digits: "1.25e1" gives significand 125 and scale 1 -
    // 2 = -1, so 125 / 10 = 12.5.
    const std::int64_t scale = exp10 - static_cast<std::int64_t>(frac_len);
    // 2^53 itself is included, since every integer up to 2^53 is exact in a double.
    if (exact && significand <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        double v = static_cast<double>(significand);
        v = scale < 0 ? v / pow10[-scale] : v * pow10[scale];
        out.f64 = positive ? v : -v;
        return out;
    }
    // Parses the whole text from the sign to the number's end. This path handles digits beyond
    // nineteen, significands above 2^53, scales beyond ±22, and the integers that did not fit
    // above.
    const auto res = std::from_chars(start, p, out.f64);
    // from_chars leaves the value unmodified on out of range, so both outcomes assign or throw
    // here. "1e400" gives an error; "1e-400" gives 0.0 with the number's sign.
    if (res.ec == std::errc::result_out_of_range) {
        // Out of range is overflow when the first significant digit lies at a
        // positive decimal exponent; otherwise the value underflows to zero.
        if (decimal_exponent(start, p) > 0) error(msg::number_out_of_range);
        out.f64 = positive ? 0.0 : -0.0;
    }
    return out;
}

std::uint16_t Reader::decode_hex_escape() {
    // Fewer than four characters left moves index_ to the end of the text before reporting
    // eof_string.
    if (text_.size() - index_ < 4) {
        index_ = text_.size();
        error(msg::eof_string);
    }
    std::uint16_t v = 0;
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        const int h = hex_value(static_cast<unsigned char>(text_[index_ + i]));
        if (h < 0) ok = false;
        v = static_cast<std::uint16_t>(v * 16 + (h < 0 ? 0 : h));
    }
    index_ += 4;
    if (!ok) error(msg::invalid_escape);
    return v;
}

void Reader::parse_escape(bool validate) {
    if (index_ >= text_.size()) error(msg::eof_string);
    const char ch = text_[index_++];
    switch (ch) {
        case '"': scratch_ += '"'; return;
        case '\\': scratch_ += '\\'; return;
        case '/': scratch_ += '/'; return;
        case 'b': scratch_ += '\b'; return;
        case 'f': scratch_ += '\f'; return;
        case 'n': scratch_ += '\n'; return;
        case 'r': scratch_ += '\r'; return;
        case 't': scratch_ += '\t'; return;
        case 'u': break;
        default: error(msg::invalid_escape);
    }
    const std::uint16_t n1 = decode_hex_escape();
    if (!validate) return;
    // A trailing surrogate (DC00..DFFF) cannot come first.
    if (n1 >= 0xDC00 && n1 <= 0xDFFF) error(msg::lone_leading_surrogate);
    if (n1 < 0xD800 || n1 > 0xDBFF) {
        append_utf8(scratch_, n1);
        return;
    }
    if (index_ >= text_.size()) error(msg::eof_string);
    if (text_[index_] != '\\') {
        ++index_;
        error(msg::unexpected_end_of_hex_escape);
    }
    ++index_;
    if (index_ >= text_.size()) error(msg::eof_string);
    if (text_[index_] != 'u') {
        ++index_;
        error(msg::unexpected_end_of_hex_escape);
    }
    ++index_;
    const std::uint16_t n2 = decode_hex_escape();
    if (n2 < 0xDC00 || n2 > 0xDFFF) error(msg::lone_leading_surrogate);
    // The pair carries 20 bits above 0x10000: D83D DE00 gives (0x3D << 10 | 0x200) + 0x10000 =
    // 0x1F600, as four UTF-8 bytes.
    const std::uint32_t cp = ((static_cast<std::uint32_t>(n1 - 0xD800) << 10) |
                              static_cast<std::uint32_t>(n2 - 0xDC00)) + 0x10000;
    append_utf8(scratch_, cp);
}

void Reader::skip_plain_string_bytes() {
    // Everything but a quote, a backslash or a control character stands for itself.
    const std::size_t n = text_.size();
    // Leaves index_ on the stopping byte. Reaching the end is an error, so callers may read
    // text_[index_] once it returns. Bytes from 0x80 up pass without any UTF-8 check.
    while (index_ < n) {
        const auto c = static_cast<unsigned char>(text_[index_]);
        if (c == '"' || c == '\\' || c < 0x20) return;
        ++index_;
    }
    error(msg::eof_string);
}

// Without escapes, the result is a view into text_ and nothing is copied. After an escape, the
// result is in scratch_, which the next call clears. A caller that keeps a key or a string across
// further parsing must copy it first.
std::string_view Reader::parse_str() {
    std::size_t start = index_;
    bool copied = false;
    scratch_.clear();
    for (;;) {
        skip_plain_string_bytes();
        const auto c = static_cast<unsigned char>(text_[index_]);
        if (c == '"') {
            if (!copied) {
                std::string_view s = text_.substr(start, index_ - start);
                ++index_;
                return s;
            }
            // Adds the stretch between the last escape and the closing quote.
            scratch_.append(text_.data() + start, index_ - start);
            ++index_;
            return scratch_;
        }
        if (c == '\\') {
            // The plain stretch before the backslash goes in first, so the decoded escape lands
            // after it.
            scratch_.append(text_.data() + start, index_ - start);
            copied = true;
            ++index_;
            parse_escape(true);
            start = index_;
            continue;
        }
        // The control character is consumed, so the error points past it.
        ++index_;
        error(msg::control_character);
    }
}

// Applies the same checks as parse_str without building any text. Surrogate pairing is not checked
// here.
void Reader::ignore_str() {
    const std::size_t n = text_.size();
    for (;;) {
        skip_plain_string_bytes();
        const auto c = static_cast<unsigned char>(text_[index_]);
        if (c == '"') {
            ++index_;
            return;
        }
        if (c == '\\') {
            ++index_;
            if (index_ >= n) error(msg::eof_string);
            const char ch = text_[index_++];
            switch (ch) {
                case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                    break;
                case 'u':
                    // Any four hexadecimal digits: a skipped string is not decoded.
                    decode_hex_escape();
                    break;
                default: error(msg::invalid_escape);
            }
            continue;
        }
        error(msg::control_character);
    }
}

// Starts on the first digit; for a negative number the caller has eaten the '-'. The grammar is
// checked but nothing is converted, so a skipped number has no range limits: "1e999999999999"
// passes.
void Reader::ignore_integer() {
    const std::size_t n = text_.size();
    // At the end of the text, first is 0, which is no digit and gives invalid_number.
    const int first = index_ < n ? text_[index_++] : 0;
    if (first == '0') {
        if (index_ < n && is_digit(text_[index_])) peek_error(msg::invalid_number);
    } else if (first >= '1' && first <= '9') {
        while (index_ < n && is_digit(text_[index_])) ++index_;
    } else {
        error(msg::invalid_number);
    }
    // ignore_decimal handles an exponent after the fraction itself.
    if (index_ < n && text_[index_] == '.') ignore_decimal();
    else if (index_ < n && (text_[index_] == 'e' || text_[index_] == 'E')) ignore_exponent();
}

// Starts on the '.'; at least one digit must follow it.
void Reader::ignore_decimal() {
    const std::size_t n = text_.size();
    ++index_;
    bool any = false;
    while (index_ < n && is_digit(text_[index_])) {
        ++index_;
        any = true;
    }
    if (!any) peek_error(msg::invalid_number);
    if (index_ < n && (text_[index_] == 'e' || text_[index_] == 'E')) ignore_exponent();
}

// Starts on the 'e' or 'E'; an optional sign, then at least one digit.
void Reader::ignore_exponent() {
    const std::size_t n = text_.size();
    ++index_;
    if (index_ < n && (text_[index_] == '+' || text_[index_] == '-')) ++index_;
    const int c = index_ < n ? text_[index_++] : 0;
    if (!is_digit(c)) error(msg::invalid_number);
    while (index_ < n && is_digit(text_[index_])) ++index_;
}

void Reader::ignore_value() {
    // Open brackets live in frames_, not on the C++ stack, so depth is unbounded.
    frames_.clear();
    for (;;) {
        const auto peek = parse_whitespace();
        if (!peek) peek_error(msg::eof_value);
        // frame is set only when this round's value opens a container.
        char frame = 0;
        switch (*peek) {
            case 'n': eat_char(); parse_ident("ull"); break;
            case 't': eat_char(); parse_ident("rue"); break;
            case 'f': eat_char(); parse_ident("alse"); break;
            case '-': eat_char(); ignore_integer(); break;
            case '"': eat_char(); ignore_str(); break;
            case '[':
            case '{':
                frame = static_cast<char>(*peek);
                eat_char();
                break;
            default:
                if (is_digit(*peek)) {
                    ignore_integer();
                    break;
                }
                peek_error(msg::expected_value);
        }
        bool accept_comma;
        // A container just opened may close at once, or its first item follows; no comma is
        // allowed yet.
        if (frame != 0) {
            accept_comma = false;
        } else {
            // A scalar at top level ends the skip at once. Otherwise the scalar belongs to the
            // innermost open container, which now needs a comma or its closer.
            if (frames_.empty()) return;
            frame = frames_.back();
            frames_.pop_back();
            accept_comma = true;
        }
        for (;;) {
            const auto c = parse_whitespace();
            if (!c) peek_error(frame == '[' ? msg::eof_list : msg::eof_object);
            if (*c == ',' && accept_comma) {
                eat_char();
                break;
            }
            // The closer must match the container: "[}" fails. A closed container is itself a
            // finished item of the one around it, so the loop continues with that parent.
            if ((*c == ']' && frame == '[') || (*c == '}' && frame == '{')) {
                eat_char();
                if (frames_.empty()) return;
                frame = frames_.back();
                frames_.pop_back();
                accept_comma = true;
                continue;
            }
            if (accept_comma) {
                peek_error(frame == '[' ? msg::expected_list_comma_or_end
                                        : msg::expected_object_comma_or_end);
            }
            // A value follows: the first item of a newly opened container, or the item after a
            // comma.
            break;
        }
        // In an object, each item starts with a string key and a colon.
        if (frame == '{') {
            const auto c = parse_whitespace();
            if (!c) peek_error(msg::eof_object);
            if (*c != '"') peek_error(msg::key_must_be_a_string);
            eat_char();
            ignore_str();
            const auto colon = parse_whitespace();
            if (!colon) peek_error(msg::eof_object);
            if (*colon != ':') peek_error(msg::expected_colon);
            eat_char();
        }
        // Restored so the next round's value knows the container it belongs to.
        frames_.push_back(frame);
    }
}

// The eof check stands outside the try. A nested value's error passes through fix_position once
// for every enclosing parse_value before it leaves.
Value Reader::parse_value() {
    const auto peek = parse_whitespace();
    if (!peek) peek_error(msg::eof_value);
    try {
        return parse_value_at(*peek);
    } catch (Error& e) {
        fix_position(e);
        throw;
    }
}

Value Reader::parse_value_at(unsigned char peek) {
    switch (peek) {
        case 'n': eat_char(); parse_ident("ull"); return Value();
        case 't': eat_char(); parse_ident("rue"); return Value::of_bool(true);
        case 'f': eat_char(); parse_ident("alse"); return Value::of_bool(false);
        case '"': {
            eat_char();
            const std::string_view text = parse_str();
            // The text is copied, since parse_str's view may point into scratch_, which the next
            // string overwrites.
            return Value::of_string(Block<char>(text.begin(), text.end()));
        }
        case '[': {
            enter_nesting();
            eat_char();
            // Items pile up on open_items_ as they are parsed. A nested array's items go above
            // them and are trimmed off when it ends. next_element leaves the ']' unread, and
            // end_seq, passed as the closing step, consumes it.
            const OpenItems<Value> items(open_items_);
            return visit_then_close(
                *this,
                [&] {
                    bool first = true;
                    while (next_element(first)) open_items_.push_back(parse_value());
                    return Value::of_array(items.close());
                },
                [&] { end_seq(); });
        }
        case '{': {
            enter_nesting();
            eat_char();
            const OpenItems<Entry> entries(open_entries_);
            return visit_then_close(
                *this,
                [&] {
                    bool first = true;
                    while (auto key = next_key(first)) {
                        // The key is copied before the value is parsed, since a string value would
                        // overwrite scratch_, where an escaped key's view points.
                        std::string k(*key);
                        parse_object_colon();
                        Value item = parse_value();
                        open_entries_.emplace_back(std::move(k), std::move(item));
                    }
                    return Value::of_object(entries.close());
                },
                [&] { end_map(); });
        }
        default: break;
    }
    if (peek == '-' || is_digit(peek)) {
        // A plain real is the common kept number; an integer keeps its integer kind.
        const std::size_t at = index_;
        double real = 0.0;
        bool fraction = false;
        // A number is kept here only when try_plain_f64 succeeds and reports a fraction. Otherwise
        // index_ is restored and parse_number reads the text again, so integers keep their integer
        // kind.
        if (try_plain_f64(real, &fraction) && fraction) return Value::of_f64(real);
        index_ = at;
        const Number num = parse_number();
        switch (num.kind) {
            case Number::Kind::U64: return Value::of_u64(num.u64);
            case Number::Kind::I64: return Value::of_i64(num.i64);
            case Number::Kind::F64: break;
        }
        return Value::of_f64(num.f64);
    }
    peek_error(msg::expected_value);
}

// A scalar found instead of the expected type is consumed to describe it. The error then points
// past it: 12 against "a string" gives "invalid type: integer `12`, expected a string". Arrays and
// objects are not consumed. Nothing left to read gives expected_value.
void Reader::peek_invalid_type(std::string_view expected) {
    const auto c = peek();
    const unsigned char b = c ? *c : 0;
    std::string found;
    switch (b) {
        case 'n': eat_char(); parse_ident("ull"); found = "null"; break;
        case 't': eat_char(); parse_ident("rue"); found = "boolean `true`"; break;
        case 'f': eat_char(); parse_ident("alse"); found = "boolean `false`"; break;
        case '"': eat_char(); found = unexpected_string(parse_str()); break;
        case '[': found = "sequence"; break;
        case '{': found = "map"; break;
        default:
            if (b == '-' || is_digit(b)) {
                found = unexpected(parse_number());
                break;
            }
            peek_error(msg::expected_value);
    }
    error(invalid_type(found, expected));
}

// Returns false on ']' without consuming it. After the first element, a comma is required and a
// ']' may not follow it: "[1,]" gives trailing_comma. "[,1]" passes here and fails in parse_value
// with expected_value.
bool Reader::next_element(bool& first) {
    auto c = parse_whitespace();
    if (!c) peek_error(msg::eof_list);
    if (*c == ']') return false;
    if (first) {
        first = false;
        return true;
    }
    if (*c != ',') peek_error(msg::expected_list_comma_or_end);
    eat_char();
    c = parse_whitespace();
    if (!c) peek_error(msg::eof_value);
    if (*c == ']') peek_error(msg::trailing_comma);
    return true;
}

// Follows the same comma rules as next_element. The returned key may point into scratch_ and stays
// valid only until the next string is parsed.
std::optional<std::string_view> Reader::next_key(bool& first) {
    auto c = parse_whitespace();
    if (!c) peek_error(msg::eof_object);
    if (*c == '}') return std::nullopt;
    if (first) {
        first = false;
    } else {
        if (*c != ',') peek_error(msg::expected_object_comma_or_end);
        eat_char();
        c = parse_whitespace();
        if (!c) peek_error(msg::eof_value);
        if (*c == '}') peek_error(msg::trailing_comma);
    }
    if (*c != '"') peek_error(msg::key_must_be_a_string);
    eat_char();
    return parse_str();
}

void Reader::parse_object_colon() {
    const auto c = parse_whitespace();
    if (!c) peek_error(msg::eof_object);
    if (*c != ':') peek_error(msg::expected_colon);
    eat_char();
}

void Reader::end_seq() {
    const auto c = parse_whitespace();
    if (!c) peek_error(msg::eof_list);
    if (*c == ']') {
        eat_char();
        return;
    }
    // A comma directly followed by ']' is reported as a trailing comma; anything else left over
    // counts as trailing characters.
    if (*c == ',') {
        eat_char();
        const auto d = parse_whitespace();
        if (d && *d == ']') peek_error(msg::trailing_comma);
        peek_error(msg::trailing_characters);
    }
    peek_error(msg::trailing_characters);
}

void Reader::end_map() {
    const auto c = parse_whitespace();
    if (!c) peek_error(msg::eof_object);
    if (*c == '}') {
        eat_char();
        return;
    }
    // Any comma here is reported as a trailing comma, whatever follows it.
    if (*c == ',') peek_error(msg::trailing_comma);
    peek_error(msg::trailing_characters);
}

}  // namespace velmora::json
