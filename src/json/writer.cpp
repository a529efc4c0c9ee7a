// The compact JSON writer.
#include "json/writer.hpp"

#include "json/number_format.hpp"

namespace velmora::json {

void append_escaped(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

void Writer::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!has_items_.empty()) {
        if (has_items_.back()) out_ += ',';
        has_items_.back() = true;
    }
}

void Writer::open(char c) {
    before_value();
    out_ += c;
    has_items_.push_back(false);
}

void Writer::close(char c) {
    out_ += c;
    has_items_.pop_back();
}

void Writer::key(std::string_view k) {
    if (has_items_.back()) out_ += ',';
    has_items_.back() = true;
    append_escaped(out_, k);
    out_ += ':';
    after_key_ = true;
}

void Writer::number(double v) {
    before_value();
    append_number(out_, v);
}

void Writer::integer(std::uint64_t v) {
    before_value();
    out_ += std::to_string(v);
}

void Writer::string(std::string_view s) {
    before_value();
    append_escaped(out_, s);
}

void Writer::boolean(bool b) {
    before_value();
    out_ += b ? "true" : "false";
}

void Writer::null() {
    before_value();
    out_ += "null";
}

void Writer::field(std::string_view k, const std::vector<double>& list) {
    key(k);
    begin_array();
    // Most numbers of a result list take under 24 bytes with their comma.
    out_.reserve(out_.size() + 24 * list.size() + 2);
    for (const double v : list) number(v);
    end_array();
}

}  // namespace velmora::json
