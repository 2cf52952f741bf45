#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/match/flight/FlightPathReach.h"
#include "game/physics/CharacterController.h"

using namespace Vornak::dov;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;
using Vornak::Physics::CharacterController;

namespace {

constexpr float kTick_s = 0.1f;

// A ball at (x, y) falling from `top` by `drop` a tick, resting on the ground once down.
std::vector<Vector3> fallingAt(float x, float y, float top, float drop, uint32_t count)
{
    std::vector<Vector3> samples;
    for (uint32_t i = 0; i < count; ++i)
        samples.emplace_back(x, y, std::max(top - drop * float(i), 0.0f));
    return samples;
}

// A ball along the x axis at `height`, from `x0` at `speed` m/s.
std::vector<Vector3> levelFlight(float x0, float speed, float height, uint32_t count)
{
    std::vector<Vector3> samples;
    for (uint32_t i = 0; i < count; ++i)
        samples.emplace_back(x0 + speed * kTick_s * float(i), 0.0f, height);
    return samples;
}

TEST(FlightPathReach, FirstLocalMinimumOfTheShortfallUpToTheFirstObstacle)
{
    // The default nominal profile: top speed 7 m/s, acceleration 9.
    CharacterController runner;
    const float run1s = runner.distanceCovered(1.0f, 1.0f);
    const float run2s = runner.distanceCovered(2.0f, 1.0f);
    const struct {
        const char* name;
        std::vector<Vector3> samples;
        uint32_t lastSample;
        float elapsed_s;
        bool reachable;
        float time_s;
        float shortfall;
    } cases[] = {
        // 5 m away, the ball at catchable height from 1.9 s: he is there by then.
        {"in time", fallingAt(5.0f, 0.0f, 20.0f, 1.0f, 30), 29, 0.0f, true, 1.9f, 0.0f},
        // 100 m away; the path ends where the ball lands at 2 s.
        {"too far, cut at the obstacle", fallingAt(100.0f, 0.0f, 20.0f, 1.0f, 30), 20, 0.0f, true, 2.0f,
         100.0f - run2s},
        // The same seen 1 s into the flight: he has only 1 s to run.
        {"late start", fallingAt(100.0f, 0.0f, 20.0f, 1.0f, 30), 20, 1.0f, true, 2.0f, 100.0f - run1s},
        // A line drive 3 m up comes at him: from 0.9 s he is under it, but 1.5 m below it.
        {"over his head", levelFlight(-30.0f, 30.0f, 3.0f, 30), 29, 0.0f, true, 0.9f, 1.5f},
        {"past the obstacle", fallingAt(5.0f, 0.0f, 10.0f, 1.0f, 30), 10, 1.1f, false, 0.0f, 0.0f},
        {"no samples", {}, 0, 0.0f, false, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const MeetingPlan plan = findMeeting(c.samples, kTick_s, c.lastSample, runner, 1.0f, c.elapsed_s);
        EXPECT_EQ(plan.reachable, c.reachable) << c.name;
        EXPECT_NEAR(plan.time_s, c.time_s, 1e-4f) << c.name;
        EXPECT_NEAR(plan.shortfall, c.shortfall, 1e-3f) << c.name;
    }
}

TEST(FlightPathReach, ASlowerPaceMeetsTheBallLater)
{
    // A ball coming down 20 m away at 1.5 m from 1 s on, rolling on towards him at 2 m/s.
    std::vector<Vector3> samples;
    for (uint32_t i = 0; i < 60; ++i) {
        const float t = kTick_s * float(i);
        samples.emplace_back(t < 1.0f ? 20.0f : 20.0f - 2.0f * (t - 1.0f), 0.0f, t < 1.0f ? 11.5f - 10.0f * t : 1.0f);
    }
    CharacterController runner;
    const MeetingPlan full = findMeeting(samples, kTick_s, 59, runner, 1.0f, 0.0f);
    const MeetingPlan slow = findMeeting(samples, kTick_s, 59, runner, 0.5f, 0.0f);
    ASSERT_TRUE(full.reachable && slow.reachable);
    EXPECT_FLOAT_EQ(full.shortfall, 0.0f);
    EXPECT_FLOAT_EQ(slow.shortfall, 0.0f);
    EXPECT_LT(full.time_s, slow.time_s);
    // Where he meets it, the ground he covered equals the ball's distance.
    const float ballX = 20.0f - 2.0f * (slow.time_s - 1.0f);
    EXPECT_GE(runner.distanceCovered(slow.time_s, 0.5f), ballX);
    EXPECT_LT(runner.distanceCovered(slow.time_s - kTick_s, 0.5f), ballX + 2.0f * kTick_s);
}

} // namespace
