/*
 * Drives a launch tool by action name and checks the five launch values it holds, the preset index
 * and the flight path it shares with the fixture. One test runs a table of action sequences, each
 * on a fresh tool, and compares the outcome with the expected launch. The other gives the tool
 * neither presets nor a last launch, then tries names it doesn't accept. Both read the path after
 * the actions, since an accepted adjustment also relaunches the ball.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/match/setup/LaunchTool.h"
#include "game/match/tests/FlightPathFixture.h"

using namespace Vornak::dov;
using Vectormath::Scalar::Aos::Vector3;

namespace {

class LaunchToolTest : public Vornak::dov::Testing::FlightPathTest {};

struct Step {
    const char* action;
    float delta;
};

// Deltas are scaled before they are applied. From the starting launch of 40, 0, 0, 20, 0, pitch +4
// lowers elevation to 18, yaw -6 raises azimuth to 3 and speed +10 gives 43, while the spins take
// their delta unscaled. Speed is held between 2 and 75.
TEST_F(LaunchToolTest, EachActionAdjustsTheLaunchAndRelaunchesFromTheFixedPoint)
{
    // Every preset differs from the others and from the starting launch in all five values, so a
    // wrong or partly copied preset shows.
    const LaunchParameters presets[] = {
        {30.0f, 1.0f, 2.0f, 10.0f, -10.0f},
        {35.0f, 3.0f, 4.0f, 15.0f, -5.0f},
        {45.0f, 5.0f, 6.0f, 25.0f, 5.0f},
        {50.0f, 7.0f, 8.0f, 30.0f, 10.0f},
    };
    const LaunchParameters lastLaunch{33.0f, -4.0f, 12.0f, 18.0f, 22.0f};
    const struct {
        const char* what;
        std::vector<Step> steps;
        LaunchParameters expected;
        // Zero-based index expected after the last step; cycling wraps at both ends, 3 to 0 and 0
        // to 3.
        uint32_t preset;
    } cases[] = {
        {"pitch", {{"UPDATE_LAUNCH_PITCH", 4.0f}}, {40.0f, 0.0f, 0.0f, 18.0f, 0.0f}, 0},
        {"yaw", {{"UPDATE_LAUNCH_YAW", -6.0f}}, {40.0f, 0.0f, 0.0f, 20.0f, 3.0f}, 0},
        {"sidespin", {{"UPDATE_LAUNCH_SIDESPIN", 5.0f}}, {40.0f, 5.0f, 0.0f, 20.0f, 0.0f}, 0},
        {"backspin", {{"UPDATE_LAUNCH_BACKSPIN", -7.0f}}, {40.0f, 0.0f, -7.0f, 20.0f, 0.0f}, 0},
        {"speed", {{"UPDATE_LAUNCH_SPEED", 10.0f}}, {43.0f, 0.0f, 0.0f, 20.0f, 0.0f}, 0},
        {"speed up to the top", {{"UPDATE_LAUNCH_SPEED", 1000.0f}}, {75.0f, 0.0f, 0.0f, 20.0f, 0.0f}, 0},
        {"speed down to the bottom", {{"UPDATE_LAUNCH_SPEED", -1000.0f}}, {2.0f, 0.0f, 0.0f, 20.0f, 0.0f}, 0},
        {"last real launch", {{"UPDATE_LAUNCH_SPEED", 5.0f}, {"RESET_LAUNCH_TO_LAST", 0.0f}}, lastLaunch, 0},
        {"default",
         {{"UPDATE_LAUNCH_PITCH", 3.0f}, {"UPDATE_LAUNCH_SIDESPIN", 2.0f}, {"RESET_LAUNCH_TO_DEFUALT", 0.0f}},
         {40.0f, 0.0f, 0.0f, 20.0f, 0.0f},
         0},
        {"current preset", {{"USE_LAUNCH_PRESET", 0.0f}}, presets[0], 0},
        {"next preset", {{"CYCLE_LAUNCH_PRESETS_FWD", 0.0f}}, presets[1], 1},
        {"around to the first preset",
         {{"CYCLE_LAUNCH_PRESETS_FWD", 0.0f}, {"CYCLE_LAUNCH_PRESETS_FWD", 0.0f}, {"CYCLE_LAUNCH_PRESETS_FWD", 0.0f},
          {"CYCLE_LAUNCH_PRESETS_FWD", 0.0f}},
         presets[0],
         0},
        {"back from the first preset to the last", {{"CYCLE_LAUNCH_PRESETS_BCK", 0.0f}}, presets[3], 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tool per case starts again from the default launch, though mPath carries over
        // between cases.
        LaunchTool tool(mPath);
        tool.setPresets(presets);
        tool.setLastLaunch(&lastLaunch);
        for (const Step& step : c.steps)
            EXPECT_TRUE(tool.perform(step.action, step.delta));
        const LaunchParameters& got = tool.getParameters();
        EXPECT_FLOAT_EQ(got.mSpeed, c.expected.mSpeed);
        EXPECT_FLOAT_EQ(got.mSidespin, c.expected.mSidespin);
        EXPECT_FLOAT_EQ(got.mBackspin, c.expected.mBackspin);
        EXPECT_FLOAT_EQ(got.mElevation, c.expected.mElevation);
        EXPECT_FLOAT_EQ(got.mAzimuth, c.expected.mAzimuth);
        EXPECT_EQ(tool.getCurrentPreset(), c.preset);

        // The ball went off again from the tee's point at the new speed, and its path was
        // predicted from there.
        const auto& body = mBall.getBody();
        EXPECT_NEAR(Vectormath::Scalar::Aos::length(body.m_initialPosition - Vector3(0.0f, 0.0f, 1.5f)), 0.0f, 1e-6f);
        EXPECT_NEAR(Vectormath::Scalar::Aos::length(mPath.getLaunchVelocity()), c.expected.mSpeed, 1e-3f);
        ASSERT_GT(mPath.getSampleCount(), 0u);
    }
}

TEST_F(LaunchToolTest, WithoutPresetsOrALastLaunchThoseActionsKeepTheLaunchAndAnUnknownNameDoesNothing)
{
    LaunchTool tool(mPath);
    // A non-default backspin marks the launch: an action that fell back to the defaults would turn
    // 9 into 0.
    ASSERT_TRUE(tool.perform("UPDATE_LAUNCH_BACKSPIN", 9.0f));
    for (const char* action : {"USE_LAUNCH_PRESET", "CYCLE_LAUNCH_PRESETS_FWD", "CYCLE_LAUNCH_PRESETS_BCK",
                               "RESET_LAUNCH_TO_LAST"}) {
        EXPECT_TRUE(tool.perform(action, 0.0f)) << action;
        EXPECT_FLOAT_EQ(tool.getParameters().mBackspin, 9.0f) << action;
        EXPECT_EQ(tool.getCurrentPreset(), 0u) << action;
    }
    const uint32_t samples = mPath.getSampleCount();
    // Empties the prediction left by the earlier launch, so a non-zero count below can only come
    // from a relaunch.
    mPath.resetPrediction();
    // One extra letter is enough to be refused, so names must match in full; an accepted +10 would
    // have made the speed 43.
    EXPECT_FALSE(tool.perform("UPDATE_LAUNCH_SPEEDS", 10.0f));
    EXPECT_FALSE(tool.perform("INITIATE_LAUNCH", 0.0f));
    EXPECT_FLOAT_EQ(tool.getParameters().mSpeed, 40.0f);
    EXPECT_EQ(mPath.getSampleCount(), 0u) << "no relaunch; there were " << samples;
}

} // namespace
