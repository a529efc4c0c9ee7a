// Typed value readers: each kind reads its value straight from the text
// (`read`) or from a kept value (`read_kept`), with the same messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/error.hpp"
#include "json/messages.hpp"
#include "json/reader.hpp"
#include "json/value.hpp"

namespace velmora::json {

// Reads a number-kind value: the reader stands before it (whitespace allowed).
// Anything but a number fails with the type message for `expected`.
Number read_number_token(Reader& r, std::string_view expected);

struct F64 {
    using type = double;
    static double read(Reader& r);
    static double read_kept(const Value& v);
};

struct U8 {
    using type = std::uint8_t;
    static std::uint8_t read(Reader& r);
    static std::uint8_t read_kept(const Value& v);
};

struct I32 {
    using type = std::int32_t;
    static std::int32_t read(Reader& r);
    static std::int32_t read_kept(const Value& v);
};

struct Usize {
    using type = std::uint64_t;
    static std::uint64_t read(Reader& r);
    static std::uint64_t read_kept(const Value& v);
};

struct Bool {
    using type = bool;
    static bool read(Reader& r);
    static bool read_kept(const Value& v);
};

// null gives none; a word that starts with n but is not null is "expected ident".
template <class K>
struct Opt {
    using type = std::optional<typename K::type>;
    static type read(Reader& r) {
        const auto c = r.parse_whitespace();
        if (c && *c == 'n') {
            r.eat_char();
            r.parse_ident("ull");
            return std::nullopt;
        }
        return K::read(r);
    }
    static type read_kept(const Value& v) {
        if (v.kind() == Value::Kind::Null) return std::nullopt;
        return K::read_kept(v);
    }
};

// A JSON array of K, possibly empty; null is never an element.
template <class K>
struct List {
    using type = std::vector<typename K::type>;
    static type read(Reader& r) {
        const auto c = r.parse_whitespace();
        if (!c) r.peek_error(msg::eof_value);
        if (*c != '[') r.peek_invalid_type("a sequence");
        r.enter_nesting();
        r.eat_char();
        return visit_then_close(
            r,
            [&] {
                type out;
                bool first = true;
                while (r.next_element(first)) out.push_back(K::read(r));
                return out;
            },
            [&] { r.end_seq(); });
    }
    static type read_kept(const Value& v) {
        if (v.kind() != Value::Kind::Array) fail(invalid_type(unexpected(v), "a sequence"));
        type out;
        out.reserve(v.array().size());
        for (const Value& e : v.array()) out.push_back(K::read_kept(e));
        return out;
    }
};

// The whole value, kept as parsed (each array and object takes a nesting level).
struct Any {
    using type = Value;
    static Value read(Reader& r) { return r.parse_value(); }
    static Value read_kept(const Value& v) { return v; }
};

}  // namespace velmora::json
