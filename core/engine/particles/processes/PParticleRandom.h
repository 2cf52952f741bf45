#pragma once
// The emission processes' random numbers: a value mixed from a 32-bit counter alone, so that a job
// needs no generator state besides its counter and the same counter value always gives the same
// number. Every draw takes the counter's current value and advances it by one; the processes state
// which counter value each of their draws uses.
#include <cstdint>

#include "engine/core/maths/PRandomPoint.h"

namespace Plinth::PParticle::PParticleRandom {

constexpr uint32_t mix(uint32_t n) { return PRandom::mixCounter(n); }

// A float in [lo, lo + range) from the mixed value r.
inline float inRange(uint32_t r, float lo, float range) { return lo + float(r) * range * 0x1p-32f; }

// A float around m by up to v; the range is formed as (v + m) - (m - v), as the values are stored.
inline float around(uint32_t r, float m, float v) { return inRange(r, m - v, (v + m) - (m - v)); }

// The mixed value of counter value n + k, for draws that name their place after the entry value n.
inline uint32_t at(uint32_t n, uint32_t k) { return mix(n + k); }

} // namespace Plinth::PParticle::PParticleRandom
