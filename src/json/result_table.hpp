// Result records described once as a table of columns: each column's key, the
// member that holds it and what one of its entries is taken from. One mechanism
// writes a record in key order and counts its entries for the writer; the
// computations walk the same table to fill, copy and merge columns.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/writer.hpp"

namespace velmora::json {

// One column of record Rec: `key`, the member `list` that holds it, and `from`, what
// one entry is taken from: a member or a function of the value a computation hands
// over (nullptr where the computation fills the column itself).
template <class Rec, class List, class From>
struct Column {
    std::string_view key;
    List Rec::*list;
    From from;
};

template <class Rec, class List, class From = std::nullptr_t>
constexpr Column<Rec, List, From> column(std::string_view key, List Rec::*list, From from = nullptr) {
    return {key, list, from};
}

// The columns of a record held in member `member` of Rec, listed by their own table.
// An optional group writes its keys only when it is present.
template <class Rec, class Group, class Table>
struct GroupColumns {
    Group Rec::*member;
    Table table;
};

template <class Rec, class Group, class Table>
constexpr GroupColumns<Rec, Group, Table> group(Group Rec::*member, const Table& table) {
    return {member, table};
}

// The columns in key order.
template <class... Columns>
constexpr std::tuple<Columns...> table(Columns... columns) {
    return {columns...};
}

template <class Table, class Visit>
constexpr void for_each_column(const Table& table, Visit&& visit) {
    std::apply([&](const auto&... column) { (visit(column), ...); }, table);
}

namespace detail {

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

// An absent list leaves its key out; an absent number is written as null.
template <class T>
constexpr bool left_out_when_absent = false;
template <class T>
constexpr bool left_out_when_absent<std::optional<std::vector<T>>> = true;

inline void write_value(Writer& out, double v) { out.number(v); }
inline void write_value(Writer& out, std::string_view text) { out.string(text); }
inline void write_value(Writer& out, const std::optional<double>& v) {
    if (v) out.number(*v); else out.null();
}
inline void write_value(Writer& out, const std::vector<double>& list) { out.numbers(list); }
template <class T>
void write_value(Writer& out, const std::vector<T>& list) {
    out.begin_array();
    for (const T& entry : list) write_value(out, entry);
    out.end_array();
}

// Entries as the writer reserves room for them: a text takes about the room of a
// number, and the buffer grows if it takes more.
inline std::size_t entries(double) { return 1; }
inline std::size_t entries(std::string_view) { return 1; }
inline std::size_t entries(const std::optional<double>&) { return 1; }
inline std::size_t entries(const std::vector<double>& list) { return list.size(); }
template <class T>
std::size_t entries(const std::vector<T>& list) {
    std::size_t count = 0;
    for (const T& entry : list) count += entries(entry);
    return count;
}

template <class Rec, class Table>
void write_columns(Writer& out, const Rec& rec, const Table& table);
template <class Rec, class Table>
std::size_t count_entries(const Rec& rec, const Table& table);

template <class Rec, class List, class From>
void write_column(Writer& out, const Rec& rec, const Column<Rec, List, From>& c) {
    const List& value = rec.*c.list;
    if constexpr (left_out_when_absent<List>) {
        if (!value) return;
        out.key(c.key);
        write_value(out, *value);
    } else {
        out.key(c.key);
        write_value(out, value);
    }
}

template <class Rec, class Group, class Table>
void write_column(Writer& out, const Rec& rec, const GroupColumns<Rec, Group, Table>& g) {
    const Group& value = rec.*g.member;
    if constexpr (is_optional<Group>::value) {
        if (value) write_columns(out, *value, g.table);
    } else {
        write_columns(out, value, g.table);
    }
}

template <class Rec, class List, class From>
std::size_t column_entries(const Rec& rec, const Column<Rec, List, From>& c) {
    const List& value = rec.*c.list;
    if constexpr (left_out_when_absent<List>) {
        return value ? entries(*value) : 0;
    } else {
        return entries(value);
    }
}

template <class Rec, class Group, class Table>
std::size_t column_entries(const Rec& rec, const GroupColumns<Rec, Group, Table>& g) {
    const Group& value = rec.*g.member;
    if constexpr (is_optional<Group>::value) {
        return value ? count_entries(*value, g.table) : 0;
    } else {
        return count_entries(value, g.table);
    }
}

template <class Rec, class Table>
void write_columns(Writer& out, const Rec& rec, const Table& table) {
    for_each_column(table, [&](const auto& c) { write_column(out, rec, c); });
}

template <class Rec, class Table>
std::size_t count_entries(const Rec& rec, const Table& table) {
    std::size_t count = 0;
    for_each_column(table, [&](const auto& c) { count += column_entries(rec, c); });
    return count;
}

}  // namespace detail

// Whether a table row is a column that names what its entries are taken from.
template <class Row>
constexpr bool is_projected = false;
template <class Rec, class List, class From>
constexpr bool is_projected<Column<Rec, List, From>> = !std::is_null_pointer_v<From>;

// Room for n entries in every column, so that filling them row by row allocates each
// column once.
template <class Rec, class Table>
void reserve_columns(Rec& rec, const Table& table, std::size_t n) {
    for_each_column(table, [&](const auto& c) { (rec.*c.list).reserve(n); });
}

// Appends to every projected column the entry taken from `value`. An entry is made
// from what the projection gives, so that a column of texts can take a view.
template <class Rec, class Table, class Value>
void append_entries(Rec& rec, const Table& table, const Value& value) {
    for_each_column(table, [&](const auto& c) {
        if constexpr (is_projected<std::remove_cvref_t<decltype(c)>>) {
            (rec.*c.list).emplace_back(std::invoke(c.from, value));
        }
    });
}

// Appends to every projected column of rows one row: the entry of each value, in order.
template <class Rec, class Table, class Value>
void append_rows(Rec& rec, const Table& table, const std::vector<Value>& values) {
    for_each_column(table, [&](const auto& c) {
        if constexpr (is_projected<std::remove_cvref_t<decltype(c)>>) {
            auto& rows = rec.*c.list;
            typename std::remove_reference_t<decltype(rows)>::value_type row;
            row.reserve(values.size());
            for (const Value& v : values) row.emplace_back(std::invoke(c.from, v));
            rows.push_back(std::move(row));
        }
    });
}

// The entries of every column, so that the output is allocated once.
template <class Rec, class Table>
std::size_t entry_count(const Rec& rec, const Table& table) {
    return detail::count_entries(rec, table);
}

// Compact JSON: one key per column in table order, absent lists left out.
template <class Rec, class Table>
void write_record(Writer& out, const Rec& rec, const Table& table) {
    out.expect_numbers(entry_count(rec, table));
    out.begin_object();
    detail::write_columns(out, rec, table);
    out.end_object();
}

}  // namespace velmora::json
