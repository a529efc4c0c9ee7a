// Constants of the culvert hydraulics, which work in feet and cubic feet per
// second whatever the units of the record (conversions in utils/units.hpp).
#pragma once

#include "utils/units.hpp"

namespace velmora::culvert {

constexpr double g_ft = 32.17404856;       // ft/s²
constexpr double two_g_ft = 64.34809712;   // 2g, the velocity-head divisor, ft/s²
constexpr double manning_us = 1.486;       // Manning constant in feet and seconds

}  // namespace velmora::culvert
