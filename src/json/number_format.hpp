// The three notations in which the system writes a double: the JSON writer's (also
// in "floating point `{}`" messages), the debug form of the unsteady diagnostic
// lines, and the plain decimal of station texts in messages. All three write the
// shortest digits that read back to the same double; they differ in where the
// exponent starts, in its sign, and in how non-finite values appear.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace velmora::json {

// The longest text of a number in the JSON and debug notations:
// "-1.2345678901234567e-308" has 24 bytes.
inline constexpr std::size_t max_number_text = 24;
// Bytes from its start that laying out one number in the JSON or debug notation may
// write: the text, and scratch after it for the constant-size copies of the layout.
inline constexpr std::size_t number_room = 64;

// JSON: plain notation with at least one digit after the point when the first
// significant digit's decimal exponent lies in [-5, 15], otherwise "1e-6", "1e+16",
// "1.5e+21". Non-finite values: "null".
// write_number lays the text out at `at`, which has number_room writable bytes, and
// returns its end; the bytes after the end are scratch.
char* write_number(char* at, double value);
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
