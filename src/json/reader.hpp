// The reading cursor over the caller's UTF-8 text and the JSON grammar on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/error.hpp"
#include "json/value.hpp"

namespace velmora::json {

// A number as the grammar classifies it: integers without fraction or exponent that
// fit 64 bits; everything else (fractions, exponents, -0, longer integers) floating.
struct Number {
    enum class Kind : std::uint8_t { U64, I64, F64 };
    Kind kind = Kind::U64;
    std::uint64_t u64 = 0;
    std::int64_t i64 = 0;
    double f64 = 0.0;
    double as_f64() const {
        switch (kind) {
            case Kind::U64: return static_cast<double>(u64);
            case Kind::I64: return static_cast<double>(i64);
            case Kind::F64: break;
        }
        return f64;
    }
};

// "integer `5`" or "floating point `1.5`".
std::string unexpected(const Number& number);
// `string "a\"b"`: quotes, backslashes and control characters escaped.
std::string unexpected_string(std::string_view text);
std::string invalid_type(std::string_view unexpected, std::string_view expected);
std::string invalid_value(std::string_view unexpected, std::string_view expected);

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::string_view text() const { return text_; }
    std::size_t index() const { return index_; }

    // Next byte without consuming it; none at the end of the text.
    std::optional<unsigned char> peek() const {
        if (index_ < text_.size()) return static_cast<unsigned char>(text_[index_]);
        return std::nullopt;
    }
    void eat_char() { ++index_; }
    // Skips space, tab, line feed and carriage return; returns the byte that follows.
    std::optional<unsigned char> parse_whitespace() {
        while (index_ < text_.size()) {
            const char c = text_[index_];
            if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return static_cast<unsigned char>(c);
            ++index_;
        }
        return std::nullopt;
    }

    // An error at the byte being looked at (its 1-based column), or at the end.
    [[noreturn]] void peek_error(std::string_view message) const;
    // An error just after the last byte consumed.
    [[noreturn]] void error(std::string_view message) const;
    // Gives a message made without a position the place where the reader stands.
    void fix_position(Error& e) const {
        if (!e.positioned) {
            e.offset = index_;
            e.positioned = true;
        }
    }

    // One level of the nesting budget for an array or object about to be opened
    // (the reader stands at its bracket).
    void enter_nesting() {
        if (--remaining_depth_ == 0) peek_error(msg_recursion_limit());
    }
    void leave_nesting() { ++remaining_depth_; }

    // The rest of a literal whose first letter has been consumed.
    void parse_ident(std::string_view rest);
    // A number; the reader stands at its first byte ('-' or a digit).
    Number parse_number();
    // The common case of a real, read without building a Number: an optional minus,
    // at most 19 digits with an optional fraction and no exponent, followed by a byte
    // that ends a number; the value is the one the general path gives. Anything else leaves the reader where it stood and returns
    // false, for the general path to read (and report) it.
    // `fraction` (when given) tells whether the number had one.
    bool try_plain_f64(double& value, bool* fraction = nullptr) {
        static constexpr double pow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                           1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
        const char* const data = text_.data();
        const char* const end = data + text_.size();
        const char* p = data + index_;
        const bool negative = p < end && *p == '-';
        if (negative) ++p;
        if (p == end || *p < '0' || *p > '9') return false;
        const char* const digits_start = p;
        std::uint64_t significand = 0;
        if (*p == '0') {
            ++p;
        } else {
            while (p < end && *p >= '0' && *p <= '9') significand = significand * 10 + static_cast<std::uint64_t>(*p++ - '0');
        }
        const char* frac_start = p;
        if (p < end && *p == '.') {
            frac_start = ++p;
            while (p < end && *p >= '0' && *p <= '9') significand = significand * 10 + static_cast<std::uint64_t>(*p++ - '0');
            if (p == frac_start) return false;
        }
        const auto frac_len = p - frac_start;
        // Digits beyond 19 may have wrapped; a leading zero followed by a digit, an
        // exponent or a significand beyond 2^53 go the general way.
        if ((p - digits_start) - (frac_len > 0 ? 1 : 0) > 19) return false;
        if (p < end && ((*p >= '0' && *p <= '9') || *p == 'e' || *p == 'E' || *p == '.')) return false;
        if (significand > (std::uint64_t{1} << 53) || frac_len > 19) return false;
        // Exact integer over an exact power of ten: one correctly rounded division.
        const double v = static_cast<double>(significand) / pow10[frac_len];
        value = negative ? -v : v;
        index_ = static_cast<std::size_t>(p - data);
        if (fraction) *fraction = frac_len > 0;
        return true;
    }
    // A string whose opening quote has been consumed; the view stays valid until
    // the next string is read (escapes decode into the scratch buffer).
    std::string_view parse_str();
    // Passes over a string (opening quote consumed) or a whole value, checking syntax
    // only; a skipped value may nest to any depth.
    void ignore_str();
    void ignore_value();
    // Reads one whole value to keep; each array and object takes a nesting level.
    Value parse_value();

    // Fails with "invalid type: {found}, expected {expected}", the found value read
    // to its end (its syntax errors win), placed after a literal and before an
    // array or object; a byte that begins no value gives "expected value".
    [[noreturn]] void peek_invalid_type(std::string_view expected);

    // Separators of arrays and objects. The reader stands inside the container;
    // `first` is cleared by the call. Element: true when one follows (reader at its
    // first byte), false at the closing bracket (not consumed).
    bool next_element(bool& first);
    // Key: the decoded key, or none at the closing brace (not consumed).
    std::optional<std::string_view> next_key(bool& first);
    void parse_object_colon();
    // Closing checks after the elements or entries.
    void end_seq();
    void end_map();

private:
    static std::string_view msg_recursion_limit();
    void skip_plain_string_bytes();
    void parse_escape(bool validate);
    std::uint16_t decode_hex_escape();
    void ignore_integer();
    void ignore_decimal();
    void ignore_exponent();
    Value parse_value_at(unsigned char peek);

    std::string_view text_;
    std::size_t index_ = 0;
    int remaining_depth_ = 128;
    std::string scratch_;
    std::string frames_;  // open brackets of a value being skipped
    // Items of the kept arrays and objects still open, innermost last: each closes
    // into one exactly-sized block.
    std::vector<Value> open_items_;
    std::vector<Entry> open_entries_;
};

// Runs `visit` inside a container that the reader has entered, then the closing
// `check`. A failure of `visit` wins over the check's complaint, but the check still
// moves the reader, so a message without a position lands after the closing bracket.
template <class Visit, class Check>
auto visit_then_close(Reader& r, Visit&& visit, Check&& check) -> decltype(visit()) {
    try {
        auto value = visit();
        r.leave_nesting();
        check();
        return value;
    } catch (Error& e) {
        if (!e.positioned) {
            try {
                check();
            } catch (Error&) {
            }
            r.fix_position(e);
        }
        throw;
    }
}

}  // namespace velmora::json
