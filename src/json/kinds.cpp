// Number and boolean readers with their range and type messages.
#include "json/kinds.hpp"

#include <limits>

namespace velmora::json {

Number read_number_token(Reader& r, std::string_view expected) {
    const auto c = r.parse_whitespace();
    if (!c) r.peek_error(msg::eof_value);
    // A number can only start with a minus or a digit, so a string, literal or bracket here is a
    // type error naming `expected`, not a syntax error.
    if (*c != '-' && !(*c >= '0' && *c <= '9')) r.peek_invalid_type(expected);
    return r.parse_number();
}

namespace {

// Integer kinds share one rule: fractions, exponents, -0 and integers beyond 64
// bits are floating values (a type error); integers outside the range are value
// errors. `in_range` answers for the two integer classes.
template <class T>
T integer_from(const Number& n, std::string_view expected, const Reader* r) {
    // With a reader, the message goes through r->error at the reader's place; kept values pass no
    // reader and fall back to fail, whose Error carries no position yet.
    auto fail_here = [&](std::string message) -> T {
        if (r) r->error(message);
        fail(std::move(message));
    };
    switch (n.kind) {
        case Number::Kind::U64:
            // Example: 256 read as a u8 is a value error, while 255 passes.
            if (n.u64 > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                return fail_here(invalid_value(unexpected(n), expected));
            }
            return static_cast<T>(n.u64);
        case Number::Kind::I64:
            if constexpr (std::numeric_limits<T>::is_signed) {
                if (n.i64 < static_cast<std::int64_t>(std::numeric_limits<T>::min())) {
                    return fail_here(invalid_value(unexpected(n), expected));
                }
                return static_cast<T>(n.i64);
            } else {
                // An unsigned kind rejects every I64, so -1 read as a usize is a value error.
                return fail_here(invalid_value(unexpected(n), expected));
            }
        case Number::Kind::F64: break;
    }
    return fail_here(invalid_type(unexpected(n), expected));
}

// Maps a kept number onto the Number form that the text path uses, so both paths share
// integer_from; any other kind of value is a type error.
Number number_of(const Value& v, std::string_view expected) {
    Number n;
    switch (v.kind()) {
        case Value::Kind::U64: n.kind = Number::Kind::U64; n.u64 = v.u64(); return n;
        case Value::Kind::I64: n.kind = Number::Kind::I64; n.i64 = v.i64(); return n;
        case Value::Kind::F64: n.kind = Number::Kind::F64; n.f64 = v.f64(); return n;
        default: fail(invalid_type(unexpected(v), expected));
    }
}

template <class T>
T read_integer(Reader& r, std::string_view expected) {
    const Number n = read_number_token(r, expected);
    return integer_from<T>(n, expected, &r);
}

template <class T>
T read_integer_kept(const Value& v, std::string_view expected) {
    return integer_from<T>(number_of(v, expected), expected, nullptr);
}

}  // namespace

double F64::read(Reader& r) {
    const auto c = r.parse_whitespace();
    double v;
    // A fast path for plain numbers; when it declines, the full token read gives either the number
    // or the end-of-input or type message.
    if (c && (*c == '-' || (*c >= '0' && *c <= '9')) && r.try_plain_f64(v)) return v;
    return read_number_token(r, "f64").as_f64();
}
// Any number kind is accepted and converted, so a kept integer becomes a double.
double F64::read_kept(const Value& v) { return number_of(v, "f64").as_f64(); }

std::uint8_t U8::read(Reader& r) { return read_integer<std::uint8_t>(r, "u8"); }
std::uint8_t U8::read_kept(const Value& v) { return read_integer_kept<std::uint8_t>(v, "u8"); }

std::int32_t I32::read(Reader& r) { return read_integer<std::int32_t>(r, "i32"); }
std::int32_t I32::read_kept(const Value& v) { return read_integer_kept<std::int32_t>(v, "i32"); }

std::uint64_t Usize::read(Reader& r) { return read_integer<std::uint64_t>(r, "usize"); }
std::uint64_t Usize::read_kept(const Value& v) {
    return read_integer_kept<std::uint64_t>(v, "usize");
}

bool Bool::read(Reader& r) {
    const auto c = r.parse_whitespace();
    if (!c) r.peek_error(msg::eof_value);
    if (*c == 't') {
        r.eat_char();
        // After the 't' only "rue" may follow; any other letters go to parse_ident to report.
        r.parse_ident("rue");
        return true;
    }
    if (*c == 'f') {
        r.eat_char();
        r.parse_ident("alse");
        return false;
    }
    // Any other first byte, a digit or quote included, is a type error against "a boolean".
    r.peek_invalid_type("a boolean");
}

bool Bool::read_kept(const Value& v) {
    // A kept number such as 1 is not taken as true.
    if (v.kind() != Value::Kind::Bool) fail(invalid_type(unexpected(v), "a boolean"));
    return v.boolean();
}

}  // namespace velmora::json
