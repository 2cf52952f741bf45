#pragma once
// Conversions between 32-bit floats and 16-bit half floats (1 sign bit, 5 exponent bits with
// bias 15, 10 mantissa bits). Float to half truncates the mantissa instead of rounding, and every
// value too large for a half becomes infinity.
#include <cstdint>

namespace Plinth {

uint16_t floatToHalf(float value);
float halfToFloat(uint16_t half);

} // namespace Plinth
