// Construction of the broken-invariant exception.
#include "utils/broken_invariant.hpp"

#include <utility>

namespace velmora {

// Throws and never returns, as the header's noreturn requires; `where` is taken at the caller's
// line.
void broken_invariant(std::string message, std::source_location where) {
    throw BrokenInvariant{std::move(message), where};
}

void index_out_of_bounds(std::size_t len, std::size_t index, std::source_location where) {
    // With len 3 and index 5 the message reads "index out of bounds: the len is 3 but the index is
    // 5".
    broken_invariant("index out of bounds: the len is " + std::to_string(len) +
                         " but the index is " + std::to_string(index),
                     where);
}

}  // namespace velmora
