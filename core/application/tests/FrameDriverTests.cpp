#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "application/FrameDriver.h"
#include "application/tests/ApplicationTestSupport.h"
#include "base/SimulationClock.h"
#include "engine/framework/PInput.h"
#include "engine/framework/PInputDeviceKeyboard.h"
#include "engine/input/PInputMapper.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/InputPlatformStandIn.h"
#include "engine/testsupport/InputTestSupport.h"

namespace Vornak::Application {
namespace {

using Plinth::PString;

class FrameDriverTest : public ::testing::Test {
protected:
    // Seconds as whole microseconds of the clocks, cut so that a frame of one step takes no more.
    void advance(double seconds) { mClocks.mMicroseconds += uint64_t(seconds * 1e6); }
    double step() const { return mClock.getTimeStep(); }

    // The steps of each frame: the first frame's, then one more per frame length.
    std::vector<uint32_t> run(const std::vector<double>& frameSteps)
    {
        std::vector<uint32_t> steps = {mDriver.getStepsThisFrame()};
        for (double length : frameSteps) {
            advance(length * step());
            mDriver.pace();
            steps.push_back(mDriver.getStepsThisFrame());
        }
        return steps;
    }

    Testing::TestClocks mClocks;
    SimulationClock mClock;
    FrameDriver mDriver{mClock};
};

TEST_F(FrameDriverTest, FramesOfOneAndAHalfStepsAlternateTwoAndOneStepsAfterAFirstSingleStep)
{
    mDriver.start();
    EXPECT_EQ(run({1.5, 1.5, 1.5, 1.5, 1.5}), (std::vector<uint32_t>{1, 2, 1, 2, 1, 2}));
    // The carry after a frame of 2 steps is half a step that the simulation ran ahead.
    EXPECT_NEAR(mDriver.getStepCarry(), -0.5 * step(), 1e-6);
    run({1.5});
    EXPECT_NEAR(mDriver.getStepCarry(), 0.0, 1e-6);
    EXPECT_LE(mDriver.getStepCarry(), 0.0);
}

TEST_F(FrameDriverTest, AStallRunsFourStepsAndTheCarryStaysWithinOneStep)
{
    mDriver.start();
    EXPECT_EQ(run({1.0, 60.0, 1.0}), (std::vector<uint32_t>{1, 1, 4, 1}));
    run({1.5});
    EXPECT_EQ(run({3600.0}).back(), 4u);
    EXPECT_GT(mDriver.getStepCarry(), -step());
    EXPECT_LE(mDriver.getStepCarry(), 0.0);
}

TEST_F(FrameDriverTest, AFixedStepRunsItsStepsPerFrameHoweverLongTheFrames)
{
    mDriver.setFixedStep(true);
    mDriver.start();
    EXPECT_EQ(run({0.1, 1.0, 60.0}), (std::vector<uint32_t>{1, 1, 1, 1}));
    mDriver.setFixedStepsPerFrame(50);
    EXPECT_EQ(run({0.1, 1.0, 60.0}), (std::vector<uint32_t>{1, 50, 50, 50}));
    // A limit shortens the next frame only, and never lengthens one.
    mDriver.limitNextFrameSteps(3);
    EXPECT_EQ(run({1.0, 1.0}), (std::vector<uint32_t>{50, 3, 50}));
    mDriver.limitNextFrameSteps(80);
    EXPECT_EQ(run({1.0}).back(), 50u);
    // None is taken as one.
    mDriver.setFixedStepsPerFrame(0);
    EXPECT_EQ(run({60.0}).back(), 1u);
    // Without a fixed step, real time counts again.
    mDriver.setFixedStepsPerFrame(50);
    mDriver.setFixedStep(false);
    EXPECT_EQ(run({1.0}).back(), 1u);
}

TEST_F(FrameDriverTest, OverManyFramesTheStepsFollowRealTime)
{
    mDriver.start();
    const uint64_t started = mClocks.mMicroseconds;
    const std::vector<uint32_t> steps = run(std::vector<double>(600, 1.01));
    EXPECT_EQ(steps[1], 2u);
    EXPECT_EQ(steps[2], 1u);
    EXPECT_EQ(steps[3], 1u);
    uint32_t total = 0;
    for (size_t frame = 1; frame < steps.size(); ++frame)
        total += steps[frame];
    // The simulation is ahead of real time by less than one step.
    const double realSteps = double(mClocks.mMicroseconds - started) / 1e6 / step();
    EXPECT_GE(total, realSteps);
    EXPECT_LT(total, realSteps + 1.0);
}

TEST_F(FrameDriverTest, AShortFrameWaitsUntilNearlyAStepHasPassed)
{
    mDriver.start();
    const double started = mDriver.getLastFrameTime();
    advance(0.25 * step());
    mClocks.mTick = 10;
    mDriver.pace();
    const double length = mDriver.getLastFrameTime() - started;
    EXPECT_GE(length, FrameDriver::kShortestFrameInSteps * step());
    EXPECT_LT(length, FrameDriver::kShortestFrameInSteps * step() + 1e-4);
    EXPECT_EQ(mDriver.getStepsThisFrame(), 1u);
}

TEST_F(FrameDriverTest, ShortFramesSleepThroughTheirWaitButItsPolledEnd)
{
    constexpr uint32_t kFrames = 60;
    constexpr double kWork = 0.25;
    mDriver.start();
    mClocks.mTick = 10;
    const uint64_t started = mClocks.mMicroseconds;
    for (uint32_t frame = 0; frame < kFrames; ++frame) {
        advance(kWork * step());
        mDriver.pace();
    }
    const double total_s = double(mClocks.mMicroseconds - started) / 1e6;
    EXPECT_GE(total_s, kFrames * FrameDriver::kShortestFrameInSteps * step());
    // What was neither work nor sleep was polling: at most the polled end of each wait and the
    // part of a millisecond that a sleep of whole milliseconds leaves.
    const double polled_s = total_s - kFrames * kWork * step() - double(mClocks.mSleptMicroseconds) / 1e6;
    EXPECT_LE(polled_s, kFrames * (FrameDriver::kPolledWaitSeconds + 0.001));

    // A frame that took its whole step has nothing to wait for.
    mClocks.mSleptMicroseconds = 0;
    advance(step());
    mDriver.pace();
    EXPECT_EQ(mClocks.mSleptMicroseconds, 0u);
}

// The debug keys from the first keyboard of the stand-in input platform.
class FrameKeysTest : public Plinth::Testing::InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        Plinth::PFramework::PInput::CreateKeyboard();
        mMapper.initialise();
    }

    // One frame of input with the named keys held, then the driver's keys and the clock's update.
    void frame(std::initializer_list<const char*> keys)
    {
        std::memset(m_platform.m_keys, 0, sizeof m_platform.m_keys);
        for (const char* name : keys)
            m_platform.m_keys[Plinth::PFramework::PInputDeviceKeyboard::getVirtualKey(
                uint32_t(Plinth::Testing::key(name)->getValue() - 28))] = 0x80;
        ASSERT_EQ(Plinth::PFramework::PInput::Update(), Plinth::PE_OK);
        mMapper.update();
        mMapper.latch();
        mDriver.processKeys(mMapper);
        mClock.update();
    }
    bool isDown(const char* name) { return mMapper.isKeyDown(Plinth::Testing::key(name)->getValue(), 0); }

    Plinth::PFramework::PInputDeviceStates mStates;
    Plinth::PFramework::PInputMapper mMapper{mStates};
    SimulationClock mClock;
    FrameDriver mDriver{mClock};
};

struct TimeKeyCase {
    const char* key;
    float scale;
};

const TimeKeyCase kTimeKeys[] = {
    {"Key_1", 1.0f},        {"Key_2", 0.5f},         {"Key_3", 0.25f},       {"Key_4", 0.125f},
    {"Key_5", 0.0625f},     {"Key_6", 0.03125f},     {"Key_7", 0.015625f},   {"Key_8", 0.01f},
    {"Key_9", 0.01f},       {"Key_0", 0.01f},
};

TEST_F(FrameKeysTest, NumberKeysSlowTheClockAndBackspaceGivesItBack)
{
    mDriver.enableTimeManipulation();
    for (const TimeKeyCase& c : kTimeKeys) {
        frame({c.key});
        EXPECT_FLOAT_EQ(mClock.getTimeScale(), c.scale) << c.key;
        EXPECT_FLOAT_EQ(mClock.getScaledTimeStep(), mClock.getTimeStep() * c.scale) << c.key;
        // One channel is held however many keys are pressed.
        EXPECT_EQ(mClock.getChannelCount(), 2u) << c.key;
        EXPECT_FALSE(isDown(c.key));
        frame({});
    }
    frame({"Key_Backspace"});
    EXPECT_EQ(mClock.getChannelCount(), 1u);
    EXPECT_EQ(mClock.getTimeScale(), 1.0f);
    EXPECT_FALSE(mDriver.isTimeScaleHeld());
    // Released twice is released once.
    frame({});
    frame({"Key_Backspace"});
    EXPECT_EQ(mClock.getChannelCount(), 1u);
}

TEST_F(FrameKeysTest, TheFirstNumberKeyInOrderWinsAndLeavesTheOthers)
{
    mDriver.enableTimeManipulation();
    frame({"Key_5", "Key_3", "Key_Backspace"});
    EXPECT_FLOAT_EQ(mClock.getTimeScale(), 0.25f);
    EXPECT_FALSE(isDown("Key_3"));
    EXPECT_TRUE(isDown("Key_5"));
    EXPECT_TRUE(isDown("Key_Backspace"));
    EXPECT_TRUE(mDriver.isTimeScaleHeld());
}

TEST_F(FrameKeysTest, WithoutTheSwitchesTheKeysAreLeftAlone)
{
    frame({"Key_3", "Key_V"});
    EXPECT_EQ(mClock.getChannelCount(), 1u);
    EXPECT_EQ(mClock.getTimeScale(), 1.0f);
    EXPECT_TRUE(isDown("Key_3"));
    EXPECT_TRUE(isDown("Key_V"));
    EXPECT_FALSE(mDriver.isCapturing());
}

TEST_F(FrameKeysTest, CaptureSavesEveryOtherFrameAndNumbersFramesAcrossClips)
{
    Plinth::Testing::TemporaryFolder folder;
    const std::string clips = folder / "clips";
    mDriver.enableVideoCapture(clips.c_str());
    EXPECT_TRUE(Plinth::Testing::isDirectory(clips));

    std::vector<std::string> names;
    auto runFrames = [&](int32_t first, int32_t last) {
        for (int32_t frameCount = first; frameCount <= last; ++frameCount) {
            PString name;
            if (mDriver.takeCaptureFileName(frameCount, name))
                names.push_back(name.getText());
        }
    };
    runFrames(1, 2);
    EXPECT_TRUE(names.empty());
    frame({"Key_V"});
    EXPECT_TRUE(mDriver.isCapturing());
    runFrames(3, 7);
    frame({});
    frame({"Key_V"});
    EXPECT_FALSE(mDriver.isCapturing());
    EXPECT_EQ(mDriver.getClipNumber(), 1);
    runFrames(8, 9);
    frame({});
    frame({"Key_V"});
    runFrames(10, 12);
    EXPECT_EQ(names, (std::vector<std::string>{clips + "/Clip_00_Frame_0000.bmp", clips + "/Clip_00_Frame_0001.bmp",
                                               clips + "/Clip_01_Frame_0002.bmp", clips + "/Clip_01_Frame_0003.bmp"}));
    EXPECT_EQ(mDriver.getClipFrame(), 4);
}

} // namespace
} // namespace Vornak::Application
