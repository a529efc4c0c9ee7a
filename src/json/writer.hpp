// Compact JSON into one growable buffer: keys in the order written, strings
// escaped, numbers in the writer's notation, non-finite numbers as null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::json {

class Writer {
public:
    Writer() { out_.reserve(128); }

    void begin_object() { open('{'); }
    void end_object() { close('}'); }
    void begin_array() { open('['); }
    void end_array() { close(']'); }
    void key(std::string_view k);

    void number(double v);
    void integer(std::uint64_t v);
    void string(std::string_view s);
    void boolean(bool b);
    void null();

    // key and value in one call, the common case of result records
    void field(std::string_view k, double v) { key(k); number(v); }
    void field(std::string_view k, std::string_view s) { key(k); string(s); }
    void field(std::string_view k, const std::optional<double>& v) {
        key(k);
        if (v) number(*v); else null();
    }
    void field(std::string_view k, const std::vector<double>& list);

    std::string take() { return std::move(out_); }
    const std::string& text() const { return out_; }

private:
    void before_value();
    void open(char c);
    void close(char c);

    std::string out_;
    std::vector<bool> has_items_;  // per open container: a comma is due
    bool after_key_ = false;
};

void append_escaped(std::string& out, std::string_view s);

}  // namespace velmora::json
