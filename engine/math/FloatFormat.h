#pragma once
// The default text form of a single-precision real, as logs and number labels show it.

#include <string>

namespace engine {

// Seven significant digits, rounded half-up from the exact decimal value of `value`, with
// trailing zeros and a trailing point removed. Fixed notation when the decimal exponent e of
// the rounded value satisfies -5 < e < 7, otherwise scientific with a signed two-digit
// exponent. Always '.' as separator, whatever the locale.
//   1 -> "1"   1/3 -> "0.3333333"   123456.7 -> "123456.7"   0.0001 -> "0.0001"
//   0.00001 -> "1E-05"   1e7 -> "1E+07"   12345678 -> "1.234568E+07"
//   NaN -> "NaN"   +-inf -> "Infinity" / "-Infinity"   -0 -> "0"
std::string FormatFloat(float value);

}  // namespace engine
