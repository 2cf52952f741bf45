/*
 * Splits a value into sign, exponent and mantissa and picks a case by exponent; the two biases
 * differ by 127 - 15 = 112.
 */
#include "engine/core/maths/PHalfFloat.h"

#include <bit>
#include <cmath>

namespace Plinth {

uint16_t floatToHalf(float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000u);
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // A NaN stays a NaN, but its payload is replaced by 1.
    if (exponent == 255)
        return uint16_t(sign | (mantissa ? 0x7C01u : 0x7C00u));
    // 143 is 31 + 112, reached from 65536 upwards.
    if (exponent >= 143)
        return uint16_t(sign | 0x7C00u);
    if (exponent >= 113)
        return uint16_t(sign | ((exponent - 112) << 10) | (mantissa >> 13));
    // Subnormal halves need the implicit leading bit put back: 2^-15 has exponent 112, and
    // 0x800000 >> 14 gives 0x200, which is 512 units of 2^-24.
    if (exponent >= 104)
        return uint16_t(sign | ((mantissa + 0x800000u) >> (126 - exponent)));
    if (exponent == 103)
        return uint16_t(sign | 1u);
    return sign;
}

float halfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    const uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0) {
        // Negating the magnitude, rather than testing it, keeps negative zero.
        const float magnitude = std::ldexp(float(mantissa), -24);
        return sign ? -magnitude : magnitude;
    }
    if (exponent == 31)
        return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
    return std::bit_cast<float>(sign | ((exponent + 112) << 23) | (mantissa << 13));
}

} // namespace Plinth
