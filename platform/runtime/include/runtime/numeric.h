// Arithmetic with the semantics the system was written for: 16-bit integers that fail on
// overflow instead of wrapping, and rounding of halves to the even neighbour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

/// Converts to a 16-bit integer, throwing the overflow error outside -32768..32767.
int16_t toInt16(int64_t value);
/// Rounds half to even, then converts; overflow as above.
int16_t toInt16(double value);
/// Rounds half to even, then converts to 32 bits; overflow as above.
int32_t toInt32(double value);

/// Checked 16-bit addition.
int16_t add16(int16_t a, int16_t b);

/// Round to the nearest whole number, halves to the even neighbour (banker's rounding).
double roundHalfEven(double value);

/// Parses a whole text as a number (blanks around allowed); nothing for anything else.
std::optional<double> parseNumber(std::string_view text);

/// The leading number of a text (0 when the text does not start with one), as the
/// platform's "value of" conversion reads it: "12ab" is 12, "ab" is 0.
double leadingNumber(std::string_view text);

/// The platform's default text form of a number: integers without a point, others shortest.
std::string formatNumber(double value);

}  // namespace rt
