#pragma once
// Points drawn from a seed alone: each component is a fixed hash of one seed value, so equal seeds
// give equal points on every run and thread, and nothing shares a counter with the game's draws.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Plinth::PRandom {

// The 32-bit mix of one counter value; the particle emission processes draw from it too.
constexpr uint32_t mixCounter(uint32_t n)
{
    constexpr uint32_t kGolden = 0x9E3779B9u;
    uint32_t h = (n ^ 0xBC602Fu) * kGolden;
    h ^= (h << 6) | (h >> 26);
    h *= kGolden;
    return h + ((h >> 12) ^ (h << 5));
}

// Component k (x, y, z) is min + (max - min) x mixCounter(seed + k) / 2^32; the seed advances by 3.
void randomPointInRange(Vectormath::Scalar::Aos::Vector3& point, uint32_t& seed, float min, float max);

} // namespace Plinth::PRandom
