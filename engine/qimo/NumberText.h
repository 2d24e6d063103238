// Number to text conversions of the Qimo library.
#pragma once

#include <string>

namespace Qimo {

// The stream's default format: 6 significant digits, fixed or exponent form as the stream picks.
std::string ToString(double value);
// "1" or "0".
std::string ToString(bool value);
// Decimal digits, "-" in front of a negative value.
std::string ToString(int value);

}  // namespace Qimo
