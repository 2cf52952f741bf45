/*
 * Turns a counter into random values: a draw increments the counter in the state it is given and
 * hashes the result, so the counter alone determines the sequence. The float, range, choice and
 * point draws are built on that one hash.
 */
#include "base/GlobalRandomState.h"

#include <bit>

namespace Vornak {

namespace {

constexpr uint32_t kCounterSalt = 0x00BC602F;
constexpr uint32_t kGoldenRatio = 0x9E3779B9;
constexpr double kLargestHash = 4294967295.0;

RandomState gGlobalRandomState;

} // namespace

RandomState& getGlobalRandomState() { return gGlobalRandomState; }

void resetGlobalRandomState(uint32_t counter) { gGlobalRandomState.mCounter = counter; }

uint32_t counterHash(uint32_t counter)
{
    // Unsigned arithmetic wraps modulo 2^32, which the mix relies on.
    uint32_t hash = (counter ^ kCounterSalt) * kGoldenRatio;
    hash = (hash ^ std::rotl(hash, 6)) * kGoldenRatio;
    return hash + ((hash >> 12) ^ (hash << 5));
}

uint32_t randomUint32(RandomState& state) { return counterHash(++state.mCounter); }

// The division is done in double because a float cannot hold 4294967295; the largest hashes give
// exactly 1, so randomRange can return its upper end.
float counterFloat01(uint32_t counter) { return float(double(counterHash(counter)) / kLargestHash); }

float randomFloat01(RandomState& state) { return counterFloat01(++state.mCounter); }

float randomRange(RandomState& state, float low, float high) { return low + randomFloat01(state) * (high - low); }

uint32_t randomChoice(RandomState& state, uint32_t choices)
{
    // Drawn before the check, so the counter advances even with no choices and later draws keep
    // their place.
    const uint32_t mixed = randomUint32(state);
    return choices == 0 ? 0 : mixed % choices;
}

Vectormath::Scalar::Aos::Vector3 randomInSphere(RandomState& state, float radius)
{
    const float diameter = 2.0f * radius;
    for (;;) {
        // Separate statements fix which draw feeds which axis; reordering them changes the points
        // a given counter produces.
        const float z = diameter * randomFloat01(state) - radius;
        const float y = diameter * randomFloat01(state) - radius;
        const float x = diameter * randomFloat01(state) - radius;
        if (x * x + y * y + z * z <= radius * radius)
            return {x, y, z};
    }
}

Vectormath::Scalar::Aos::Vector2 randomInDisc(RandomState& state, float radius)
{
    const float diameter = 2.0f * radius;
    for (;;) {
        const float x = diameter * randomFloat01(state) - radius;
        const float y = diameter * randomFloat01(state) - radius;
        if (x * x + y * y <= radius * radius)
            return {x, y};
    }
}

float randomSigned(RandomState& state)
{
    return float(2.0 * (double(randomUint32(state)) / kLargestHash) - 1.0);
}

} // namespace Vornak
