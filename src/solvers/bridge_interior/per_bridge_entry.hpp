// Entry i of an optional per-bridge list: the one way the bridge interior reads the
// `bridge_*` lists, where an absent list and a short one both mean "not given".
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace velmora::bridge_interior {

// Null when the list is absent or has no entry i.
template <class T>
const T* per_bridge_entry(const std::optional<std::vector<T>>& list, std::size_t i) {
    if (!list || i >= list->size()) return nullptr;
    return &(*list)[i];
}

}  // namespace velmora::bridge_interior
