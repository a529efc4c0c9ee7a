// The one way a computation ends a call on a broken invariant, and the checked
// index that turns a short list into that ending instead of a read out of bounds.
#pragma once

#include <cstddef>
#include <source_location>
#include <string>
#include <vector>

namespace velmora {

// Thrown where the input breaks an assumption the method cannot recover from.
// The module boundary reports `where` on standard error and raises its panic
// exception with `message`; nothing of the call survives.
struct BrokenInvariant {
    std::string message;
    std::source_location where;
};

[[noreturn]] void broken_invariant(std::string message,
                                   std::source_location where = std::source_location::current());

[[noreturn]] void index_out_of_bounds(std::size_t len, std::size_t index,
                                      std::source_location where = std::source_location::current());

// list[i], or the call ends with "index out of bounds: the len is {} but the index is {}".
template <class T>
const T& checked_at(const std::vector<T>& list, std::size_t i,
                    std::source_location where = std::source_location::current()) {
    if (i >= list.size()) index_out_of_bounds(list.size(), i, where);
    return list[i];
}

template <class T>
T& checked_at(std::vector<T>& list, std::size_t i,
              std::source_location where = std::source_location::current()) {
    if (i >= list.size()) index_out_of_bounds(list.size(), i, where);
    return list[i];
}

}  // namespace velmora
