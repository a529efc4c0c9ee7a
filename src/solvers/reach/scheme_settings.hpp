// The settings of the computation scheme that both solvers read from their input,
// with the defaults of the keys a document leaves out, written once.
#pragma once

#include <cstdint>
#include <optional>

namespace velmora::reach {

struct SchemeSettings {
    std::uint64_t num_slices = 100;  // levels of each property table
    double coeff_contraction = 0.1;  // eddy loss where the velocity head grows
    double coeff_expansion = 0.3;    // eddy loss where it falls
    bool operator==(const SchemeSettings&) const = default;
};

// Each value as given, else its default; nothing is checked or converted.
inline SchemeSettings scheme_settings(std::optional<std::uint64_t> num_slices, std::optional<double> coeff_contraction,
                                      std::optional<double> coeff_expansion) {
    const SchemeSettings defaults;
    return {num_slices.value_or(defaults.num_slices), coeff_contraction.value_or(defaults.coeff_contraction),
            coeff_expansion.value_or(defaults.coeff_expansion)};
}

}  // namespace velmora::reach
