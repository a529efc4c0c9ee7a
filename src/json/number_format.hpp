// The three notations in which the system writes a double: the JSON writer's (also
// in "floating point `{}`" messages), the debug form of the unsteady diagnostic
// lines, and the plain decimal of station texts in messages. All three write the
// shortest digits that read back to the same double; they differ in where the
// exponent starts, in its sign, and in how non-finite values appear.
#pragma once

#include <span>
#include <string>

namespace velmora::json {

// JSON: plain notation with at least one digit after the point when the first
// significant digit's decimal exponent lies in [-5, 15], otherwise "1e-6", "1e+16",
// "1.5e+21". Non-finite values: "null".
void append_number(std::string& out, double value);
std::string format_number(double value);

// Debug form: plain notation with at least one digit after the point when the
// value is 0 or its magnitude lies in [1e-4, 1e16), otherwise a mantissa and an
// exponent without plus sign ("1e-5", "1.5e16"); "NaN", "inf", "-inf".
void append_debug_number(std::string& out, double value);
std::string format_debug_number(double value);
// "[a, b, c]" in the debug form; "[]" for an empty list.
std::string format_debug_list(std::span<const double> values);

// Plain decimal, never an exponent and no point for a whole number ("12.5", "100",
// "0.0000001", "-0"); "NaN", "inf", "-inf".
std::string format_plain_decimal(double value);

}  // namespace velmora::json
