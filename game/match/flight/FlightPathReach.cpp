/*
 * Finds where a runner comes closest to catching a predicted ball. The path overload limits the
 * search to the samples before the first obstacle and hands them to the span overload, which does
 * the work. Nothing is stored between calls, so a plan holds only for the runner's state at that
 * moment.
 */
#include "game/match/flight/FlightPathReach.h"

#include <algorithm>
#include <cmath>

#include "game/match/flight/BallFlightPath.h"
#include "game/physics/CharacterController.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

uint32_t firstObstacleSample(const BallFlightPath& path)
{
    const uint32_t count = path.getSampleCount();
    // Without this, count - 1 would wrap round to the largest unsigned value.
    if (count == 0)
        return 0;
    return std::min(path.getWallContact().tick, count - 1);
}

Vector3 firstObstaclePoint(const BallFlightPath& path)
{
    if (path.getSampleCount() == 0)
        return Vector3(0.0f, 0.0f, 0.0f);
    return path.getSamples()[firstObstacleSample(path)];
}

MeetingPlan findMeeting(std::span<const Vector3> samples, float tickLength_s, uint32_t lastSample,
                        const Physics::CharacterController& runner, float speedFraction, float elapsed_s)
{
    MeetingPlan plan;
    if (samples.empty() || tickLength_s <= 0.0f)
        return plan;
    lastSample = std::min<uint32_t>(lastSample, uint32_t(samples.size()) - 1);
    // The small subtraction stops rounding in the division from skipping a sample that is due
    // right now: 3.00001 still gives 3, while 2.5 gives 3 as well.
    const uint32_t first = uint32_t(std::ceil(std::max(elapsed_s, 0.0f) / tickLength_s - 1e-4f));
    if (first > lastSample)
        return plan;
    const Vector2 from = runner.getPosition2d();
    // A runner already faster than the asked pace keeps no more than it.
    const float current = std::min(runner.getSpeedFraction(), speedFraction);
    // For 20 m of ground, 18.5 m covered and a ball 3.5 m up, the shortfall is sqrt(1.5^2 + 2^2) =
    // 2.5.
    auto shortfallAt = [&](uint32_t i) {
        const Vector3& ball = samples[i];
        const float ahead_s = std::max(float(i) * tickLength_s - elapsed_s, 0.0f);
        const float ground = length(Vector2(ball.getX(), ball.getY()) - from);
        const float run = runner.distanceCovered(ahead_s, speedFraction, current);
        const float along = std::max(ground - run, 0.0f);
        const float up = std::max(ball.getZ() - kCatchableHeight, 0.0f);
        return std::sqrt(along * along + up * up);
    };
    uint32_t best = first;
    float bestShortfall = shortfallAt(first);
    for (uint32_t i = first + 1; i <= lastSample; ++i) {
        const float next = shortfallAt(i);
        // Stopping on equality keeps the earliest sample, so the first zero shortfall wins.
        if (next >= bestShortfall)
            break;
        best = i;
        bestShortfall = next;
    }
    // True even when the shortfall is above zero; callers must read both.
    plan.reachable = true;
    plan.time_s = float(best) * tickLength_s;
    plan.shortfall = bestShortfall;
    return plan;
}

MeetingPlan findMeeting(const BallFlightPath& path, const Physics::CharacterController& runner, float speedFraction,
                        float elapsed_s)
{
    return findMeeting(path.getSamples(), path.getTickLength(), firstObstacleSample(path), runner, speedFraction,
                       elapsed_s);
}

} // namespace Vornak::dov
