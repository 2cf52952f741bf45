#pragma once
// Small stateless helpers of the statistics, leaderboard and presentation code: a 64-bit byte
// swap, a clip-space outcode, a hashed point in a box drawn from the caller's own counter, and
// the word for a level such as the pressure of the moment.
#include <array>
#include <cstdint>

namespace Vornak::dov {

uint64_t byteSwap64(uint64_t value);

// Bits 0 to 2: x, y, z above w; bits 3 to 5: x, y, z below -w. 0 inside the clip volume.
uint32_t clipOutcode(float x, float y, float z, float w);

// lo + u (hi - lo) with u the counter value's hash as a float times 2^-32; u reaches 1 when
// the hash is within 128 of 2^32.
float hashRange(uint32_t counter, float lo, float hi);

// x, y and z from the counter values n, n + 1 and n + 2; the counter ends 3 further on.
std::array<float, 3> randomPointInBox(uint32_t& counter, const std::array<float, 3>& lo,
                                      const std::array<float, 3>& hi);

// "low" below 0.4, "medium" below 0.6, "high" below 0.8, else "extreme".
const char* levelWord(float value);

} // namespace Vornak::dov
