/*
 * Works out a computer pitch's miss, the pitcher's tiring and his mojo swings as plain functions
 * of their arguments, keeping no state between calls.
 */
#include "game/match/computer/PitchingRules.h"

#include <algorithm>
#include <cmath>

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

namespace {

constexpr float kShortestDirection = 0.01f;
constexpr float kWorstReach = 1.1f;
constexpr float kBestReach = 0.4f;
// Per pitch, by pitcher role 1 to 3.
constexpr float kFatiguePerPitch[] = {0.01f, 0.02f, 0.03f};

} // namespace

Vector2 randomAimError(RandomState& random, float accuracy)
{
    const Vector2 point = randomInDisc(random, 1.0f);
    const float length = Vectormath::Scalar::Aos::length(point);
    // A point this near the centre has no usable direction; a zero direction puts the pitch
    // exactly on target.
    const Vector2 direction = length < kShortestDirection ? Vector2(0.0f, 0.0f) : point / length;
    const float u = randomFloat01(random);
    const float reach = (1.0f - accuracy) * kWorstReach + accuracy * kBestReach;
    // The power bunches misses near the target: u = 0.5 gives 1 - 0.66 = 0.34, so at accuracy 0
    // the miss is about 0.37.
    return direction * ((1.0f - std::pow(u, 0.6f)) * reach);
}

float fatigueAfterPitch(float fatigue, int32_t pitcherRole, float mojo)
{
    const float perPitch = pitcherRole >= 1 && pitcherRole <= 3 ? kFatiguePerPitch[pitcherRole - 1] : 0.0f;
    return std::clamp(fatigue + perPitch * (1.4f - 0.8f * mojo), 0.0f, 1.0f);
}

float strikeoutMojoDelta(int32_t kind, float u) { return (kind == 0 ? 0.04f : 0.02f) + 0.04f * u; }

float walkMojoDelta(float u) { return -0.06f + 0.04f * u; }

float hitByPitchMojoDelta(float u) { return -0.12f + 0.06f * u; }

} // namespace Vornak::dov
