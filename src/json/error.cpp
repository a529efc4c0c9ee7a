// Positions of reading errors as line and column.
#include "json/error.hpp"

#include <algorithm>
#include <utility>

namespace velmora::json {

// Offset 0 and positioned false: the enclosing record or list fills in the position later.
void fail(std::string message) { throw Error{std::move(message), 0, false}; }

std::string describe(std::string_view text, const Error& error) {
    const std::size_t at = std::min(error.offset, text.size());
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return error.message + " at line " + std::to_string(line) + " column " +
           std::to_string(at - line_start);
}

}  // namespace velmora::json
