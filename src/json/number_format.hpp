// The one notation for numbers in written JSON and in "floating point `{}`" messages.
#pragma once

#include <string>

namespace velmora::json {

// Shortest digits that read back to the same double; plain notation with at least
// one digit after the point when the first significant digit's decimal exponent
// lies in [-5, 15], otherwise "1e-6", "1e+16", "1.5e+21". Non-finite values: "null".
void append_number(std::string& out, double value);
std::string format_number(double value);

}  // namespace velmora::json
