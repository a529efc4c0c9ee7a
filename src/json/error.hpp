// The reading error: one message, and the byte offset it points at once known.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::json {

// Thrown at the first fault; nothing read so far is kept. Messages made without a
// position (missing or duplicate field, invalid length, kept-value failures) are
// given one by the record or list that encloses them, after its closing check.
struct Error {
    std::string message;
    std::size_t offset = 0;
    bool positioned = false;
};

[[noreturn]] void fail(std::string message);

// "{message} at line {L} column {C}": L is 1 plus the line feeds before the
// offset, C the bytes between the last of them and the offset (it can be 0).
std::string describe(std::string_view text, const Error& error);

}  // namespace velmora::json
