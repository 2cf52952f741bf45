#pragma once
// The one process-wide random state: a counter that every draw advances by one and then hashes.
// Schedules, simulated games, the players and the random blend-tree node all draw from it in a
// fixed order, so two runs from the same counter value take the same decisions.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Vornak {

struct RandomState {
    uint32_t mCounter = 0;
};

// Zero on first use.
RandomState& getGlobalRandomState();
// For tests: the next draw mixes counter + 1.
void resetGlobalRandomState(uint32_t counter = 0);

// The 32-bit mix of one counter value.
uint32_t counterHash(uint32_t counter);
// That mix / 4294967295, in [0, 1]: the value randomFloat01 draws when the counter reaches it.
float counterFloat01(uint32_t counter);

// Each advances the counter by one before mixing it.
uint32_t randomUint32(RandomState& state);
// The mixed value / 4294967295, in [0, 1].
float randomFloat01(RandomState& state);
// 2r - 1 of the next value, in [-1, 1].
float randomSigned(RandomState& state);
// low + a value in [0, 1] x (high - low).
float randomRange(RandomState& state, float low, float high);
// One of `choices` (0 to choices - 1): the mixed value modulo the count; 0 when there are none.
uint32_t randomChoice(RandomState& state, uint32_t choices);
// A point within `radius` of the origin: three values per try, z from the first, y from the
// second, x from the third, tried again while the point lies outside.
Vectormath::Scalar::Aos::Vector3 randomInSphere(RandomState& state, float radius);
// A point within `radius` of the origin in the plane: x from the first value of a try, y from the
// second, tried again while the point lies outside.
Vectormath::Scalar::Aos::Vector2 randomInDisc(RandomState& state, float radius);

} // namespace Vornak
