// The pipeline every Python function runs: read the input record from the JSON
// text, run one computation, write the result record as compact JSON text.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "json/error.hpp"
#include "json/messages.hpp"
#include "json/reader.hpp"
#include "json/writer.hpp"

namespace velmora {

// Reading and writing failures, raised to Python as ValueError with this text.
struct ValueError {
    std::string message;
};

// Reads one document with `read`; only whitespace may follow it. A reading error
// becomes "Failed to parse {record} JSON: {message} at line {} column {}".
template <class Read>
auto read_document(std::string_view text, std::string_view record, Read&& read)
    -> decltype(read(std::declval<json::Reader&>())) {
    json::Reader r(text);
    try {
        auto value = read(r);
        if (r.parse_whitespace()) r.peek_error(json::msg::trailing_characters);
        return value;
    } catch (json::Error& e) {
        r.fix_position(e);
        throw ValueError{"Failed to parse " + std::string(record) +
                         " JSON: " + json::describe(text, e)};
    }
}

// The whole call: read the input record, compute, write the result record.
template <class Read, class Compute, class Serialize>
std::string json_pipeline(std::string_view text, std::string_view record, Read&& read, Compute&& compute,
                          Serialize&& serialize) {
    const auto inputs = read_document(text, record, read);
    const auto result = compute(inputs);
    json::Writer out;
    serialize(result, out);
    return out.take();
}

}  // namespace velmora
