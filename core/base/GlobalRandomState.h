#pragma once
// The one process-wide random state: a counter that every draw advances by one and then hashes.
// Schedules, simulated games, the players and the random blend-tree node all draw from it in a
// fixed order, so two runs from the same counter value take the same decisions.
#include <cstdint>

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

// Each advances the counter by one before mixing it.
uint32_t randomUint32(RandomState& state);
// The mixed value / 4294967295, in [0, 1].
float randomFloat01(RandomState& state);
// 2r - 1 of the next value, in [-1, 1].
float randomSigned(RandomState& state);

} // namespace Vornak
