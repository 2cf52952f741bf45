// A human pitcher against the computer's batter, and against a human one, played with devices
// frame by frame: keys and the stick choose the pitch type, a basic pitch waits for the play's
// first 0.3 s, the aim game slows time by the ego, its cursor starts and drifts from the counter
// and follows the mouse, a power pitch released 0.3 from the preview grades 4, and the ball
// crosses where the cursor stopped; between two humans there is no aim game. Each play is played
// twice alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/SimulationClock.h"
#include "engine/core/maths/Vectormath.h"
#include "game/players/human/HumanPitching.h"
#include "game/players/testsupport/PitchingDuel.h"

namespace Vornak::dov {
namespace {

using Testing::MatchInput;
using Testing::PitchingDuel;
using Vectormath::Scalar::Aos::Vector2;

constexpr uint32_t kCounter = 5200;
constexpr uint32_t kPitchFrames = PitchingDuel::kPitchFrames;

// The human pitches against the computer's batter.
class HumanPitcher : public PitchingDuel {
public:
    HumanPitcher() : PitchingDuel({"HumanPitching", "AIBatting"}) {}
    explicit HumanPitcher(std::vector<std::string> controllers) : PitchingDuel(std::move(controllers)) {}

    const PitchingInput& aim() const { return controls().mPitchingInput; }
    Vector2 cursor() const { return {aim().mMinigameAim[0], aim().mMinigameAim[1]}; }
    Vector2 preview() const { return {aim().mMinigameTarget[0], aim().mMinigameTarget[1]}; }
    Vector2 direction() const { return {controls().mPitchDirection[0], controls().mPitchDirection[1]}; }
    Vector2 target() const { return {controls().mPitchTarget[0], controls().mPitchTarget[1]}; }
    Vector2 crossing() const { return {pitch().plateX, pitch().plateY}; }

    // The device's user pitches with that ego.
    void startPlay(int32_t device, uint32_t ego, uint32_t counter = kCounter)
    {
        PitchingDuel::startPlay(kFielding, device, UserRole::Pitching, ego, counter);
    }
    // Frames with the mouse button held from 0.3 s into the play (and nothing else) until the
    // pitch starts.
    void requestPitch(const char* button)
    {
        const auto hold = [&](uint32_t, MatchInput& input) { input.devices().pressMouseButton(button, now() >= 0.3f); };
        EXPECT_TRUE(playUntil(60, hold, [&] { return logged("PitchStarted") > 0; }));
    }
};

// A human pitches and another bats.
class HumanDuel : public HumanPitcher {
public:
    HumanDuel() : HumanPitcher({"HumanPitching", "HumanBatting"}) {}
};

const auto still = [](uint32_t, MatchInput&) {};

template <class Play>
auto playTwice(Play&& play)
{
    return PitchingDuel::playTwice<HumanPitcher>(std::forward<Play>(play));
}

void expectNear(const Vector2& actual, const Vector2& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.getX(), expected.getX(), tolerance);
    EXPECT_NEAR(actual.getY(), expected.getY(), tolerance);
}

TEST(HumanPitching, KeysChooseAndCycleThePitchTypeBothWays)
{
    // Each key pressed for a frame and let go for one; the direction after it, as a sector of the
    // pitch table (-1 no type).
    struct Step {
        const char* key;
        int32_t sector;
    };
    const std::vector<Step> steps{
        {"Key_D", 0},          {"Key_Left_Shift", 1}, {"Key_Space", 0},   {"Key_Space", 7}, {"Key_Left_Shift", 0},
        {"Key_W", 2},          {"Key_Q", 3},          {"Key_S", -1},      {"Key_Space", 2}, {"Key_C", 7},
        {"Key_Left_Shift", 0},
    };
    const std::vector<Vector2> directions = playTwice([&](HumanPitcher& world) {
        std::vector<Vector2> seen;
        world.startPlay(MatchInput::kKeyboardAndMouse, 15);
        for (const Step& step : steps) {
            world.playUntil(2, [&](uint32_t frame, MatchInput& input) { input.devices().pressKey(step.key, frame == 0); },
                            [] { return false; });
            seen.push_back(world.direction());
        }
        EXPECT_EQ(world.logged("PitchStarted"), 0u);
        return seen;
    });
    ASSERT_EQ(directions.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].key);
        expectNear(directions[i], steps[i].sector < 0 ? Vector2(0.0f, 0.0f) : fixedPitchType(uint32_t(steps[i].sector), false));
    }
}

TEST(HumanPitching, ThePadsStickChoosesThePitchTypeOnlyPastItsThreshold)
{
    struct Outcome {
        Vector2 atThreshold{1.0f, 1.0f};
        Vector2 past{0.0f, 0.0f};
    };
    const Outcome outcome = playTwice([](HumanPitcher& world) {
        Outcome seen;
        world.startPlay(0, 15);
        // The right stick east at 0.85, then north-west past it (the device reads y downwards).
        const auto stick = [](float x, float y) {
            return [=](uint32_t, MatchInput& input) {
                input.devices().moveAxis(0, "XAxis_1", x);
                input.devices().moveAxis(0, "YAxis_1", -y);
            };
        };
        world.playUntil(3, stick(0.85f, 0.0f), [] { return false; });
        seen.atThreshold = world.direction();
        world.playUntil(3, stick(-0.62f, 0.62f), [] { return false; });
        seen.past = world.direction();
        return seen;
    });
    expectNear(outcome.atThreshold, Vector2(0.0f, 0.0f));
    expectNear(outcome.past, fixedPitchType(3, false));
}

TEST(HumanPitching, ABasicPitchIsIgnoredForThePlaysFirstThreeTenthsOfASecond)
{
    struct Outcome {
        size_t startedEarly = 1;
        float startedAt = 0.0f;
        uint32_t inputMode = 0;
        bool aimGameOff = true;
    };
    const Outcome outcome = playTwice([](HumanPitcher& world) {
        Outcome seen;
        world.startPlay(MatchInput::kKeyboardAndMouse, 15);
        // Clicked at once and again every other frame until 0.3 s.
        world.playUntil(17, [](uint32_t frame, MatchInput& input) {
            input.devices().pressMouseButton("Button_LeftMB", frame % 2 == 0);
        }, [] { return false; });
        seen.startedEarly = world.logged("PitchStarted");
        EXPECT_LT(world.now(), 0.3f);
        world.playUntil(10, [](uint32_t frame, MatchInput& input) {
            input.devices().pressMouseButton("Button_LeftMB", frame % 2 == 0);
        }, [&] { return world.logged("PitchStarted") > 0; });
        seen.startedAt = world.now();
        seen.inputMode = world.aim().mInputMode;
        seen.aimGameOff = world.controls().mAimMinigameOff;
        return seen;
    });
    EXPECT_EQ(outcome.startedEarly, 0u);
    EXPECT_GE(outcome.startedAt, 0.3f);
    EXPECT_LT(outcome.startedAt, 0.3f + 3.0f * PitchingDuel::kFrame_s);
    EXPECT_EQ(outcome.inputMode, kAimGameInputMode);
    EXPECT_FALSE(outcome.aimGameOff);
}

TEST(HumanPitching, TheAimGameSlowsTimeForALowEgo)
{
    struct Case {
        uint32_t ego;
        const char* button;
        float scale;
    };
    for (const Case& c : std::vector<Case>{{0, "Button_LeftMB", 0.7f}, {0, "Button_RightMB", 0.85f},
                                           {99, "Button_LeftMB", 1.0f}}) {
        const float scale = playTwice([&](HumanPitcher& world) {
            world.startPlay(MatchInput::kKeyboardAndMouse, c.ego);
            world.requestPitch(c.button);
            // The ease of 0.1 s is over; the game itself is not.
            world.playUntil(10, [&](uint32_t, MatchInput& input) { input.devices().pressMouseButton(c.button); },
                            [] { return false; });
            EXPECT_EQ(world.aim().mInputMode, kAimGameInputMode);
            return SimulationClock::instance().getTimeScale();
        });
        EXPECT_FLOAT_EQ(scale, c.scale) << "ego " << c.ego << " " << c.button;
    }
}

TEST(HumanPitching, TheCursorStartsAndDriftsFromTheCounterAndTheMouseSteersIt)
{
    struct Outcome {
        Vector2 start{0.0f, 0.0f};
        Vector2 later{0.0f, 0.0f};
        Vector2 target{0.0f, 0.0f};
    };
    // From two counters, and from the first again with the mouse moving right throughout.
    struct Case {
        uint32_t counter;
        float mouse;
    };
    std::vector<Outcome> outcomes;
    for (const Case& c : std::vector<Case>{{kCounter, 0.0f}, {kCounter + 1, 0.0f}, {kCounter, 20.0f}}) {
        outcomes.push_back(playTwice([&](HumanPitcher& world) {
            Outcome seen;
            world.startPlay(MatchInput::kKeyboardAndMouse, 0, c.counter);
            world.requestPitch("Button_LeftMB");
            seen.start = world.cursor();
            seen.target = world.target();
            world.playUntil(10, [&](uint32_t, MatchInput& input) { input.moveMouse(c.mouse, 0.0f); }, [] { return false; });
            seen.later = world.cursor();
            return seen;
        }));
    }
    const Outcome& first = outcomes[0];
    EXPECT_NEAR(first.start.getY(), first.target.getY() + 0.5f, 1e-5f);
    EXPECT_LE(std::fabs(first.start.getX() - first.target.getX()), 0.2f);
    EXPECT_GT(length(first.later - first.start), 0.05f);
    // Another counter starts and drifts it elsewhere.
    EXPECT_NE(outcomes[1].start.getX(), first.start.getX());
    EXPECT_GT(length(outcomes[1].later - first.later), 0.01f);
    // The same start, pushed right by the mouse.
    expectNear(outcomes[2].start, first.start);
    EXPECT_GT(outcomes[2].later.getX() - first.later.getX(), 0.1f);
}

TEST(HumanPitching, APowerPitchReleasedThreeTenthsFromThePreviewGradesFourAndCrossesWhereTheCursorStopped)
{
    struct Outcome {
        float miss = 0.0f;
        float accuracy = 0.0f;
        int32_t grade = 0;
        float measuredAccuracy = 0.0f;
        size_t completions = 0;
        SimulationClock::TimeScaleChannel scale{};
        Vector2 cursor{0.0f, 0.0f};
        Vector2 crossing{9.0f, 9.0f};
    };
    const Outcome outcome = playTwice([](HumanPitcher& world) {
        Outcome seen;
        world.startPlay(MatchInput::kKeyboardAndMouse, 0);
        world.requestPitch("Button_RightMB");
        // Held while the cursor closes on the preview, let go once it has come within 0.3 of it.
        bool held = true;
        const auto button = [&](uint32_t, MatchInput& input) {
            held = held && length(world.cursor() - world.preview()) > 0.3f;
            input.devices().pressMouseButton("Button_RightMB", held);
        };
        world.playUntil(60, button, [&] { return world.logged("PitchingMinigameComplete") > 0; });
        EXPECT_FALSE(held);
        EXPECT_EQ(world.aim().mInputMode, 0u);
        seen.miss = length(world.cursor() - world.preview());
        seen.accuracy = world.aim().mMinigameAccuracy;
        seen.grade = world.aim().mMinigameGrade;
        seen.measuredAccuracy = world.controls().mAimAccuracy;
        seen.scale = SimulationClock::instance().getChannel(GameStateTime::kTimeScaleChannel);
        seen.cursor = world.cursor();
        world.playUntil(kPitchFrames, still, [&] { return world.logged("PitchPredictionAvailable") > 0; });
        seen.completions = world.logged("PitchingMinigameComplete");
        seen.crossing = world.crossing();
        return seen;
    });
    EXPECT_NEAR(outcome.miss, 0.3f, 0.005f);
    EXPECT_NEAR(outcome.accuracy, std::pow((outcome.miss - 0.5f) / -0.48f, 1.5f), 1e-5f);
    EXPECT_NEAR(outcome.accuracy, 0.269f, 0.01f);
    EXPECT_EQ(outcome.grade, 4);
    EXPECT_EQ(outcome.measuredAccuracy, outcome.accuracy);
    EXPECT_EQ(outcome.completions, 1u);
    // Time eases back to full speed over 0.2 s.
    EXPECT_EQ(outcome.scale.mTarget, 1.0f);
    EXPECT_EQ(outcome.scale.mDuration_s, kSlowMotionEaseOut_s);
    // The pitch was aimed off the target by the cursor's miss of the preview: it crosses at the cursor.
    EXPECT_LT(length(outcome.crossing - outcome.cursor), 0.05f);
}

TEST(HumanPitching, BetweenTwoHumansThereIsNoAimGameAndThePitchCrossesAtItsTarget)
{
    struct Outcome {
        uint32_t inputMode = 4;
        bool aimGameOff = false;
        float scale = 0.0f;
        size_t completions = 1;
        Vector2 target{0.0f, 0.0f};
        Vector2 crossing{9.0f, 9.0f};
    };
    const Outcome outcome = PitchingDuel::playTwice<HumanDuel>([](HumanDuel& world) {
        Outcome seen;
        EXPECT_NE(world.mInput.seat(PitchingDuel::kBatting, 0), nullptr);
        world.startPlay(MatchInput::kKeyboardAndMouse, 0);
        // Up and to the right, then a basic pitch.
        world.playUntil(6, [](uint32_t, MatchInput& input) { input.moveMouse(10.0f, -10.0f); }, [] { return false; });
        world.requestPitch("Button_LeftMB");
        world.playUntil(12, [](uint32_t, MatchInput& input) { input.devices().pressMouseButton("Button_LeftMB"); },
                        [] { return false; });
        seen.inputMode = world.aim().mInputMode;
        seen.aimGameOff = world.controls().mAimMinigameOff;
        seen.scale = SimulationClock::instance().getTimeScale();
        seen.target = world.target();
        world.playUntil(kPitchFrames, still, [&] { return world.logged("PitchPredictionAvailable") > 0; });
        seen.completions = world.logged("PitchingMinigameComplete");
        seen.crossing = world.crossing();
        return seen;
    });
    EXPECT_EQ(outcome.inputMode, 0u);
    EXPECT_TRUE(outcome.aimGameOff);
    EXPECT_EQ(outcome.scale, 1.0f);
    EXPECT_EQ(outcome.completions, 0u);
    EXPECT_GT(outcome.target.getX(), 0.1f);
    EXPECT_LT(length(outcome.crossing - outcome.target), 0.02f);
}

} // namespace
} // namespace Vornak::dov
