// Records described once as a table of fields; one mechanism reads the object form,
// the positional-array form, the kept-value forms and the merged groups, with the
// missing, duplicate and length messages.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "json/error.hpp"
#include "json/kinds.hpp"
#include "json/messages.hpp"
#include "json/reader.hpp"
#include "json/value.hpp"

namespace velmora::json {

enum class Presence : unsigned char {
    Required,   // missing key: "missing field `{}`"; positional: must be given
    Optional,   // missing key: none; positional: must be given (may be null)
    Trailing,   // missing key: none; positional: may be left off at the end
    Defaulted,  // missing key: the member keeps its initial value, the reader default;
                // null is refused by the value's kind
};

template <class Rec>
struct Field {
    std::string_view key;
    Presence presence;
    void (*read)(Reader&, Rec&);
    void (*read_kept)(const Value&, Rec&);
};

template <class Rec, auto Member, class Kind>
void read_field(Reader& r, Rec& rec) {
    rec.*Member = Kind::read(r);
}

template <class Rec, auto Member, class Kind>
void read_field_kept(const Value& v, Rec& rec) {
    rec.*Member = Kind::read_kept(v);
}

// A member of a group that a record holds as member `Group`: the record's table
// lists the group's keys as its own.
template <class Rec, auto Group, auto Member, class Kind>
void read_group_field(Reader& r, Rec& rec) {
    (rec.*Group).*Member = Kind::read(r);
}

template <class Rec, auto Group, auto Member, class Kind>
void read_group_field_kept(const Value& v, Rec& rec) {
    (rec.*Group).*Member = Kind::read_kept(v);
}

namespace detail {
template <class M>
struct member_traits;
template <class C, class T>
struct member_traits<T C::*> {
    using record = C;
    using type = T;
};
}  // namespace detail

// The type of the member that a member pointer names.
template <class M>
using member_type_t = typename detail::member_traits<M>::type;

// One row of a record table: key, presence and how the value is read.
template <auto Member, class Kind>
constexpr auto field(std::string_view key, Presence presence) {
    using Rec = typename detail::member_traits<decltype(Member)>::record;
    return Field<Rec>{key, presence, &read_field<Rec, Member, Kind>,
                      &read_field_kept<Rec, Member, Kind>};
}

// A row for member `Member` of the group held in `Group`, keyed as the group keys it.
template <auto Group, auto Member, class Kind>
constexpr auto group_field(std::string_view key, Presence presence) {
    using Rec = typename detail::member_traits<decltype(Group)>::record;
    return Field<Rec>{key, presence, &read_group_field<Rec, Group, Member, Kind>,
                      &read_group_field_kept<Rec, Group, Member, Kind>};
}

template <class Rec, std::size_t N>
struct RecordSpec {
    std::string_view name;  // "CrossSection": "struct CrossSection" in messages
    std::array<Field<Rec>, N> fields;
    // Reads the kept entries of merged groups after the object's own keys; when set,
    // unknown keys are kept instead of skipped and there is no positional form.
    void (*read_groups)(EntryBuffer&, Rec&) = nullptr;

    std::size_t field_id(std::string_view key) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (fields[i].key == key) return i;
        }
        return N;
    }
    std::size_t min_positional() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < N; ++i) {
            if (fields[i].presence != Presence::Trailing) n = i + 1;
        }
        return n;
    }
};

template <class Rec, class... Fields>
constexpr auto record(std::string_view name, Fields... fields) {
    return RecordSpec<Rec, sizeof...(Fields)>{name, {fields...}};
}

// A record whose object also carries the keys of merged groups: its unknown entries
// are kept, and `read_groups` builds the groups from them after the object.
template <class Rec, class... Fields>
constexpr auto record_with_groups(std::string_view name, void (*read_groups)(EntryBuffer&, Rec&),
                                  Fields... fields) {
    return RecordSpec<Rec, sizeof...(Fields)>{name, {fields...}, read_groups};
}

// `read_groups` for a record with one merged group stored in `Member` and read by
// `ReadGroup(buffer)`.
template <class Rec, auto Member, auto ReadGroup>
void read_merged_group(EntryBuffer& buffer, Rec& rec) {
    rec.*Member = ReadGroup(buffer);
}

std::string expecting_struct(std::string_view name);
std::string duplicate_field(std::string_view key);
std::string missing_field(std::string_view key);
std::string invalid_length(std::size_t len, std::string_view expected);

namespace detail {

template <class Rec, std::size_t N>
void check_required(const RecordSpec<Rec, N>& spec, const std::array<bool, N>& seen) {
    for (std::size_t i = 0; i < N; ++i) {
        if (spec.fields[i].presence == Presence::Required && !seen[i]) {
            fail(missing_field(spec.fields[i].key));
        }
    }
}

template <class Rec, std::size_t N>
Rec visit_map(Reader& r, const RecordSpec<Rec, N>& spec) {
    Rec rec{};
    std::array<bool, N> seen{};
    EntryBuffer kept;
    bool first = true;
    while (auto key = r.next_key(first)) {
        const std::size_t id = spec.field_id(*key);
        if (id < N) {
            // A repeated key fails before its colon and value are looked at.
            if (seen[id]) fail(duplicate_field(*key));
            r.parse_object_colon();
            spec.fields[id].read(r, rec);
            seen[id] = true;
        } else if (spec.read_groups) {
            std::string k(*key);
            r.parse_object_colon();
            kept.emplace_back(std::in_place, std::move(k), r.parse_value());
        } else {
            r.parse_object_colon();
            r.ignore_value();
        }
    }
    check_required(spec, seen);
    if (spec.read_groups) spec.read_groups(kept, rec);
    return rec;
}

template <class Rec, std::size_t N>
Rec visit_seq(Reader& r, const RecordSpec<Rec, N>& spec) {
    Rec rec{};
    const std::size_t min = spec.min_positional();
    bool first = true;
    for (std::size_t i = 0; i < N; ++i) {
        if (!r.next_element(first)) {
            if (i < min) {
                fail(invalid_length(i, expecting_struct(spec.name) + " with " + std::to_string(N) +
                                           " elements"));
            }
            break;
        }
        spec.fields[i].read(r, rec);
    }
    return rec;
}

}  // namespace detail

// A record straight from the text, object or (without merged groups) array form.
template <class Rec, std::size_t N>
Rec read_record(Reader& r, const RecordSpec<Rec, N>& spec) {
    const auto c = r.parse_whitespace();
    if (!c) r.peek_error(msg::eof_value);
    if (*c == '{') {
        r.enter_nesting();
        r.eat_char();
        return visit_then_close(r, [&] { return detail::visit_map(r, spec); }, [&] { r.end_map(); });
    }
    if (*c == '[' && !spec.read_groups) {
        r.enter_nesting();
        r.eat_char();
        return visit_then_close(r, [&] { return detail::visit_seq(r, spec); }, [&] { r.end_seq(); });
    }
    r.peek_invalid_type(expecting_struct(spec.name));
}

// A record from a kept value; its messages carry no position of their own.
template <class Rec, std::size_t N>
Rec read_record_kept(const Value& v, const RecordSpec<Rec, N>& spec) {
    Rec rec{};
    if (v.kind() == Value::Kind::Object) {
        std::array<bool, N> seen{};
        for (const auto& [key, value] : v.object()) {
            const std::size_t id = spec.field_id(key);
            if (id >= N) continue;
            if (seen[id]) fail(duplicate_field(key));
            spec.fields[id].read_kept(value, rec);
            seen[id] = true;
        }
        detail::check_required(spec, seen);
        return rec;
    }
    if (v.kind() == Value::Kind::Array) {
        const std::size_t min = spec.min_positional();
        const std::size_t count = v.array().size();
        for (std::size_t i = 0; i < N && i < count; ++i) spec.fields[i].read_kept(v.array()[i], rec);
        if (count < min) {
            fail(invalid_length(count, expecting_struct(spec.name) + " with " + std::to_string(N) +
                                           " elements"));
        }
        if (count > N) {
            fail(invalid_length(count, std::to_string(N) + " elements in sequence"));
        }
        return rec;
    }
    fail(invalid_type(unexpected(v), expecting_struct(spec.name)));
}

// A merged group: claims, in buffer order, the kept entries whose keys it names,
// emptying their slots. Every field is optional; absent and null give none.
template <class Rec, std::size_t N>
Rec read_group(EntryBuffer& buffer, const RecordSpec<Rec, N>& spec) {
    Rec rec{};
    std::array<bool, N> seen{};
    for (auto& slot : buffer) {
        if (!slot) continue;
        const std::size_t id = spec.field_id(slot->first);
        if (id >= N) continue;
        auto entry = std::move(*slot);
        slot.reset();
        if (seen[id]) fail(duplicate_field(entry.first));
        spec.fields[id].read_kept(entry.second, rec);
        seen[id] = true;
    }
    detail::check_required(spec, seen);
    return rec;
}

// Kind adapter so that a record can be a field, a list element or optional.
template <class Rec, auto& Spec>
struct RecordKind {
    using type = Rec;
    static Rec read(Reader& r) { return read_record(r, Spec); }
    static Rec read_kept(const Value& v) { return read_record_kept(v, Spec); }
};

}  // namespace velmora::json
