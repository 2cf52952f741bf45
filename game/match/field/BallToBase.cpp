/*
 * Compares carrying with throwing for each of the four bases and fills one option per base. Both
 * times are worked out from the holder's distance to the bag, and a throw counts as complete only
 * when ball and coverer have both arrived.
 */
#include "game/match/field/BallToBase.h"

#include <algorithm>

#include "game/physics/CharacterController.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::length;
using Vectormath::Scalar::Aos::Vector2;

namespace {

// Within this distance of the bag the holder always carries the ball.
constexpr float kCarryAlways = 4.5f;
// The standard overhand throw's release at its base rate.
constexpr float kOverhandRelease_s = 0.8666646f / 1.87f;
constexpr float kTopSpeed = 43.0f;

} // namespace

float throwArrivalTime(float throwDistance, float arm, float releaseDelay)
{
    const float t = throwDistance;
    float delay = releaseDelay;
    // A negative delay means no release time was given, so one is derived: the full standard
    // release from 30 m, three quarters of it at 15 m, half at 0.
    if (delay < 0.0f) {
        const float v = std::clamp((30.0f - t) / 30.0f, 0.0f, 1.0f);
        delay = (1.0f - 0.5f * v) * kOverhandRelease_s;
    }
    const float speedFraction = std::min(0.3f + 0.4f * std::clamp((t - 8.0f) / 17.0f, 0.0f, 1.0f), 0.7f + 0.3f * arm);
    // At 25 m with arm 0 the speed is 0.9 x 0.7 x 43, about 27.1, so the flight takes about 0.92
    // s.
    const float speed = (1.0f - 0.4f * std::clamp(t / 100.0f, 0.0f, 1.0f)) * speedFraction * kTopSpeed;
    return t / speed + delay;
}

BaseOptions computeBaseOptions(const Physics::CharacterController& holder, float arm, float addedTime,
                               const Vector2& position, float releaseDelay, std::span<const CoverOffer, 4> covers)
{
    BaseOptions options;
    for (uint32_t b = 0; b < options.size(); ++b) {
        const float l = length(bagCentre(BaseId(b)) - position);
        const float carryTime = holder.timeToCover(std::max(l - 2.0f, 0.0f), 1.0f);
        // The receiver reaches out 1.5 m, up to 3 m for a throw from 20 m.
        const float reach = std::clamp(l / 20.0f, 0.0f, 1.0f);
        const float ballTime = throwArrivalTime(std::max(l - (1.5f * reach + 1.5f), 0.0f), arm, releaseDelay);
        const CoverOffer& cover = covers[b];
        // An offer without a coverer keeps its 999 s, so any shorter carry wins.
        if (l < kCarryAlways || carryTime < std::max(ballTime, cover.time)) {
            options[b] = {0, carryTime + addedTime, 0, 0.0f};
        } else {
            const float arrival = std::max(ballTime, cover.time);
            // A ball due at 1.5 s and a coverer at 2.0 s give an arrival of 2.0 and a wait of 0.5.
            // The added time goes on after the choice and does not sway it.
            options[b] = {1, arrival + addedTime, cover.coverer, std::max(arrival - ballTime, 0.0f)};
        }
    }
    return options;
}

} // namespace Vornak::dov
