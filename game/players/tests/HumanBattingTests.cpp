// A human batter against the computer's pitcher, played with devices frame by frame: the mouse
// aims the swing target within its reach, the aim assist pulls it towards the pitch by the ego, a
// click swings and meets the ball, the pad's swing axis loads and swings, and the step-out button
// held as the play starts keeps the batter out of the box; other buttons bunt, call the steals and
// ask for the line-up screen. Each play is played twice alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/SimulationClock.h"
#include "engine/core/maths/Vectormath.h"
#include "game/match/ball/Ball.h"
#include "game/players/human/HumanBatting.h"
#include "game/players/offense/Batting.h"
#include "game/players/testsupport/PitchingDuel.h"

namespace Vornak::dov {
namespace {

using Testing::MatchInput;
using Testing::PitchingDuel;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

constexpr uint32_t kCounter = 4100;
constexpr uint32_t kPitchFrames = PitchingDuel::kPitchFrames;

class HumanBatter : public PitchingDuel {
public:
    HumanBatter() : PitchingDuel({"AIPitching", "HumanBatting"}) {}

    HumanBatting& human() const { return controller<HumanBatting>(1); }
    Vector2 target() const { return {controls().mSwingTarget[0], controls().mSwingTarget[1]}; }
    bool pitchPredicted() const { return pitch().valid && logged("PitchPredictionAvailable") > 0; }
    // The device's user bats with that ego.
    void startPlay(int32_t device, uint32_t ego) { PitchingDuel::startPlay(kBatting, device, UserRole::Batting, ego, kCounter); }
};

// Pad 0's swing axis (its right stick's y) pushed forward by `value`; the device reads y downwards.
void pushSwingAxis(MatchInput& input, float value) { input.devices().moveAxis(0, "YAxis_1", -value); }

template <class Play>
auto playTwice(Play&& play)
{
    return PitchingDuel::playTwice<HumanBatter>(std::forward<Play>(play));
}

TEST(HumanBatting, TheMouseMovesTheSwingTargetWithinItsReach)
{
    struct Outcome {
        Vector2 first{0.0f, 0.0f};
        Vector2 upRight{0.0f, 0.0f};
        Vector2 downLeft{0.0f, 0.0f};
    };
    const Outcome outcome = playTwice([](HumanBatter& world) {
        Outcome seen;
        world.startPlay(MatchInput::kKeyboardAndMouse, 15);
        // Right and up (the screen's y grows downwards), as far as a frame's movement counts; the
        // mouse's pair of actions is heard from the frame after the binding on.
        const auto move = [](float dx, float dy) { return [=](uint32_t, MatchInput& input) { input.moveMouse(dx, dy); }; };
        world.playUntil(2, move(20.0f, -20.0f), [] { return false; });
        seen.first = world.target();
        world.playUntil(30, move(20.0f, -20.0f), [] { return false; });
        seen.upRight = world.target();
        world.playUntil(40, move(-20.0f, 20.0f), [] { return false; });
        seen.downLeft = world.target();
        EXPECT_FALSE(world.pitchPredicted()) << "the pitch came before the moves ended";
        return seen;
    });
    EXPECT_GT(outcome.first.getX(), 0.0f);
    EXPECT_GT(outcome.first.getY(), 0.0f);
    EXPECT_FLOAT_EQ(outcome.upRight.getX(), 0.7f);
    EXPECT_FLOAT_EQ(outcome.upRight.getY(), 0.7f);
    EXPECT_FLOAT_EQ(outcome.downLeft.getX(), -0.7f);
    EXPECT_FLOAT_EQ(outcome.downLeft.getY(), -0.7f);
}

TEST(HumanBatting, TheAimAssistPullsTheTargetTowardsThePitchByTheEgo)
{
    // The share of the distance to the crossing closed in one frame, over 3.5 times the frame's
    // scaled time: the assist, 1 at ego 0 and a tenth of it at ego 99.
    for (const auto& [ego, assist] : std::vector<std::pair<uint32_t, float>>{{0, 1.0f}, {99, 0.1f}}) {
        const float pulled = playTwice([ego](HumanBatter& world) {
            world.startPlay(MatchInput::kKeyboardAndMouse, ego);
            const auto still = [](uint32_t, MatchInput&) {};
            EXPECT_TRUE(world.playUntil(kPitchFrames, still, [&] { return world.pitchPredicted(); }));
            // The assist's step runs from the next frame on.
            world.playUntil(1, still, [] { return true; });
            const Vector2 crossing(world.pitch().plateX, world.pitch().plateY);
            const float before = length(crossing - world.target());
            world.playUntil(1, still, [] { return true; });
            const float closed = (before - length(crossing - world.target())) / before;
            return closed / (3.5f * SimulationClock::instance().getScaledTimeStep());
        });
        EXPECT_NEAR(pulled, assist, 0.001f) << "ego " << ego;
    }
}

TEST(HumanBatting, ALeftClickMakesAContactSwingThatMeetsThePitch)
{
    struct Outcome {
        std::vector<std::string> swingAndHit;
        uint32_t swingKind = 0;
    };
    const Outcome outcome = playTwice([](HumanBatter& world) {
        Outcome seen;
        world.startPlay(MatchInput::kKeyboardAndMouse, 0);
        EXPECT_TRUE(world.playUntil(kPitchFrames, [](uint32_t, MatchInput&) {}, [&] { return world.pitchPredicted(); }));
        // The mouse follows the pitch, and the button goes down as the swing must start to meet it.
        const float swingAt = world.pitch().plateTime - Batting::kSwingToContact_s;
        const auto follow = [&](uint32_t, MatchInput& input) {
            const Vector2 miss = Vector2(world.pitch().plateX, world.pitch().plateY) - world.target();
            input.moveMouse(std::clamp(miss.getX() * 40.0f, -20.0f, 20.0f), std::clamp(-miss.getY() * 40.0f, -20.0f, 20.0f));
            const float half = 0.5f * SimulationClock::instance().getScaledTimeStep();
            input.devices().pressMouseButton("Button_LeftMB", world.now() + half >= swingAt);
        };
        world.playUntil(kPitchFrames, follow, [&] { return world.logged("BatterSwung") > 0; });
        seen.swingKind = world.controls().mSwingKind;
        world.playUntil(kPitchFrames, [](uint32_t, MatchInput& input) { input.devices().pressMouseButton("Button_LeftMB", false); },
                        [&] { return world.logged("BallHit") > 0; });
        seen.swingAndHit = world.entriesStartingWith({"BatterSwung", "BallHit"});
        return seen;
    });
    EXPECT_EQ(outcome.swingKind, 1u);
    EXPECT_EQ(outcome.swingAndHit, (std::vector<std::string>{"BatterSwung", "BallHit"}));
}

TEST(HumanBatting, OnAPadTheSwingAxisPulledBackThenPushedIsAPowerSwing)
{
    struct Outcome {
        uint32_t swings = 0;
        uint32_t swingKind = 0;
        bool loaded = false;
    };
    const Outcome outcome = playTwice([](HumanBatter& world) {
        Outcome seen;
        world.startPlay(0, 0);
        EXPECT_TRUE(world.playUntil(kPitchFrames, [](uint32_t, MatchInput&) {}, [&] { return world.pitchPredicted(); }));
        const float swingAt = world.pitch().plateTime - Batting::kSwingToContact_s;
        // Back a fifth of a second before the swing, forward at it.
        const auto axis = [&](uint32_t, MatchInput& input) {
            const float half = 0.5f * SimulationClock::instance().getScaledTimeStep();
            const float reading = world.now() + half >= swingAt ? 1.0f : world.now() + half >= swingAt - 0.2f ? -1.0f : 0.0f;
            pushSwingAxis(input, reading);
            seen.loaded = seen.loaded || world.controls().mBatterPhase == BatterPhase::Loading;
        };
        world.playUntil(kPitchFrames, axis, [&] { return world.logged("BatterSwung") > 0; });
        seen.swingKind = world.controls().mSwingKind;
        seen.swings = uint32_t(world.logged("BatterSwung"));
        return seen;
    });
    EXPECT_TRUE(outcome.loaded);
    EXPECT_EQ(outcome.swings, 1u);
    EXPECT_EQ(outcome.swingKind, 2u);
}

TEST(HumanBatting, OnAPadTheSwingAxisHeldForwardSwingsOnce)
{
    // Held from before the play through the pitch: one swing at once (at no pitch yet), none after.
    const uint32_t swings = playTwice([](HumanBatter& world) {
        uint32_t swung = 0;
        BatterPhase last = world.controls().mBatterPhase;
        const auto forward = [&](uint32_t, MatchInput& input) {
            pushSwingAxis(input, 1.0f);
            const BatterPhase now = world.controls().mBatterPhase;
            swung += now == BatterPhase::Swung && last != BatterPhase::Swung ? 1 : 0;
            last = now;
        };
        pushSwingAxis(world.mInput, 1.0f);
        world.startPlay(0, 15);
        world.playUntil(kPitchFrames, forward, [&] { return world.pitchPredicted(); });
        world.playUntil(60, forward, [] { return false; });
        EXPECT_EQ(world.logged("BatterSwung"), 0u);
        return swung;
    });
    EXPECT_EQ(swings, 1u);
}

TEST(HumanBatting, StepOutHeldAsThePlayStartsBeginsThePlaySteppedOut)
{
    struct Outcome {
        BatterPhase atStart = BatterPhase::Ready;
        size_t steppedInAtStart = 0;
        size_t steppedInAfter = 0;
    };
    const Outcome outcome = playTwice([](HumanBatter& world) {
        Outcome seen;
        world.mInput.devices().pressKey("Key_Left_Shift");
        world.startPlay(MatchInput::kKeyboardAndMouse, 15);
        world.playUntil(30, [](uint32_t, MatchInput&) {}, [] { return false; });
        seen.atStart = world.controls().mBatterPhase;
        seen.steppedInAtStart = world.logged("BatterSteppedIn");
        world.playUntil(30, [](uint32_t, MatchInput& input) { input.devices().pressKey("Key_Left_Shift", false); },
                        [] { return false; });
        seen.steppedInAfter = world.logged("BatterSteppedIn");
        return seen;
    });
    EXPECT_EQ(outcome.atStart, BatterPhase::SteppedOut);
    EXPECT_EQ(outcome.steppedInAtStart, 0u);
    EXPECT_EQ(outcome.steppedInAfter, 1u);
}

TEST(HumanBatting, TheButtonsBuntCallTheStealsAndAskForTheLineupScreen)
{
    struct Outcome {
        std::vector<BatterPhase> bunt;
        std::vector<std::vector<bool>> steals;
        bool lineupEarly = true;
        bool lineupAsked = false;
    };
    const Outcome outcome = playTwice([](HumanBatter& world) {
        Outcome seen;
        world.startPlay(MatchInput::kKeyboardAndMouse, 15);
        const auto tap = [&](const char* key) {
            world.playUntil(2, [&](uint32_t frame, MatchInput& input) { input.devices().pressKey(key, frame == 0); },
                            [] { return false; });
        };
        // The line-up screen waits for the play's first quarter second.
        tap("Key_Left_Control");
        seen.lineupEarly = world.mRoot->getTeams().mPendingLineupRequest != nullptr;
        const auto runnersGo = [&] {
            const bool(&go)[3] = world.controls().mRunnerGo;
            return std::vector<bool>{go[0], go[1], go[2]};
        };
        for (const char* key : {"Key_A", "Key_Q", "Key_E", "Key_W"}) {
            tap(key);
            seen.steals.push_back(runnersGo());
        }
        world.playUntil(10, [](uint32_t, MatchInput&) {}, [] { return false; });
        tap("Key_Left_Control");
        seen.lineupAsked = world.mRoot->getTeams().mPendingLineupRequest ==
                           &world.mRoot->getTeams().mSlots[uint32_t(UserRole::Batting)];
        // The middle button squares the bunt while held and pulls it back when let go, the ball
        // still on the mound.
        world.mBall->place(Vector3(13.0f, 13.0f, 1.5f));
        world.playUntil(2, [&](uint32_t frame, MatchInput& input) {
            input.devices().pressMouseButton("Button_MiddleMB", frame == 0);
            seen.bunt.push_back(world.controls().mBatterPhase);
        }, [] { return false; });
        seen.bunt.push_back(world.controls().mBatterPhase);
        EXPECT_FALSE(world.pitchPredicted());
        return seen;
    });
    EXPECT_FALSE(outcome.lineupEarly);
    EXPECT_TRUE(outcome.lineupAsked);
    EXPECT_EQ(outcome.steals, (std::vector<std::vector<bool>>{
                                  {false, true, false}, {true, true, true}, {false, false, false}, {true, false, false}}));
    EXPECT_EQ(outcome.bunt, (std::vector<BatterPhase>{BatterPhase::Ready, BatterPhase::BuntSquared,
                                                      BatterPhase::BuntPulledBack}));
}

} // namespace
} // namespace Vornak::dov
