// Texts of the record-level messages.
#include "json/record.hpp"

namespace velmora::json {

// The expected-type text of record messages: the name "CrossSection" gives "struct CrossSection".
std::string expecting_struct(std::string_view name) { return "struct " + std::string(name); }

std::string duplicate_field(std::string_view key) {
    return "duplicate field `" + std::string(key) + "`";
}

std::string missing_field(std::string_view key) {
    return "missing field `" + std::string(key) + "`";
}

// The found length, then the expectation: 2 and "struct X with 3 elements" give "invalid length 2,
// expected struct X with 3 elements".
std::string invalid_length(std::size_t len, std::string_view expected) {
    return "invalid length " + std::to_string(len) + ", expected " + std::string(expected);
}

}  // namespace velmora::json
