// A human running the bases in the match world: his keys and pad steer the runners through the
// baserunning controller the match makes, frame by frame at 1/60 s from a fixed counter, and each
// scripted play gives the same events in a fresh world.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/match/ball/Ball.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/players/human/HumanBaserunning.h"
#include "game/players/offense/Baserunning.h"
#include "game/players/testsupport/PlayedMatch.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/players/testsupport/ReplayedPlay.h"
#include "game/season/teams/Lineup.h"
#include "game/testsupport/EventWords.h"

namespace Vornak::dov {
namespace {

using Testing::MatchInput;
using Testing::PlayerMatchWorld;
using Lines = std::vector<std::string>;

constexpr uint32_t kAway = 1;
constexpr uint32_t kCounter = 4242;

Baserunning& running(BaseballPlayerSim& player)
{
    return static_cast<Baserunning&>(player.state(PlayerStateId::Baserunning));
}

class HumanRunners : public PlayerMatchWorld {
public:
    // The away side bats in the top half: its one local player, on `pad` (or the keyboard and
    // mouse), runs the bases.
    void seatRunner(int32_t pad)
    {
        attachLocalInput();
        mController = static_cast<HumanBaserunning*>(createController("HumanBaserunning"));
        ASSERT_NE(mController, nullptr);
        ASSERT_NE(mInput.seat(kAway, pad), nullptr);
        post(AtBatStarting());
    }

protected:
    BaseballPlayerSim& runnerOn(int32_t order, BaseId base)
    {
        BaseballPlayerSim& player = batter(kAway, order);
        player.changeState(PlayerStateId::Baserunning, StateEntryParams(base));
        return player;
    }
    // Stands him on the bag of `progress` (or between bags).
    static void setDownAt(BaseballPlayerSim& player, float progress)
    {
        player.warpTo(diamondPoint(progress), {1.0f, 0.0f});
    }
    // Keys held over `frames` frames, then let go for one.
    void holdKeys(std::initializer_list<const char*> keys, uint32_t frames)
    {
        playInput(frames + 1, [&](uint32_t frame, MatchInput& input) {
            for (const char* key : keys)
                input.devices().pressKey(key, frame < frames);
        });
    }
    // The runners' events since the last call; the whole log is kept for the play's second run.
    std::vector<std::string> runnerEvents()
    {
        std::vector<std::string> lines;
        for (const std::string& entry : mLog.take()) {
            mPlayLog.push_back(entry);
            for (const char* kind : {"SendRunnerToBase", "CommonRunnerCommand", "RunnerSelected", "RunnerStealing"}) {
                if (entry.rfind(kind, 0) == 0)
                    lines.push_back(entry);
            }
        }
        return lines;
    }

    HumanBaserunning* mController = nullptr;
    Lines mPlayLog;
};

// Each scripted play runs twice, each time in a fresh world.
class HumanRunnersTwice : public HumanRunners, public ::testing::WithParamInterface<int> {};

// With runners on second and first after the pitch, the human freezes everybody with both
// all-runner keys, lets go (everybody holds his base), and cannot send anybody home while the
// catcher holds the ball near the plate with every runner on his base.
TEST_P(HumanRunnersTwice, BothHeldKeysFreezeTheRunnersAndHomeIsRefusedWhileTheBallIsHeld)
{
    seatRunner(MatchInput::kKeyboardAndMouse);
    resetGlobalRandomState(kCounter);
    BaseballPlayerSim& onSecond = runnerOn(3, BaseId::Second);
    BaseballPlayerSim& onFirst = runnerOn(4, BaseId::First);
    advance(20);
    post(PlayStarting());
    post(PlayAfterPitch());
    // Nobody runs: nobody is chosen until the mouse points up the diamond, at second base.
    EXPECT_EQ(mController->selectedRunner(), nullptr);
    playInput(4, [](uint32_t, MatchInput& input) { input.moveMouse(0.0f, -20.0f); });
    EXPECT_EQ(mController->selectedRunner(), &onSecond);
    EXPECT_EQ(runnerEvents(), Lines{"RunnerSelected on"});

    // Both all-runner keys: everybody is sent, then frozen where he is.
    playInput(3, [](uint32_t, MatchInput& input) {
        input.devices().pressKey("Key_Q");
        input.devices().pressKey("Key_E");
    });
    EXPECT_TRUE(running(onSecond).mIntention.isEmpty());
    EXPECT_TRUE(running(onFirst).mIntention.isEmpty());
    // Let go together: back to the base each has.
    holdKeys({"Key_Q", "Key_E"}, 0);
    EXPECT_EQ(runnerEvents(), (Lines{"CommonRunnerCommand 1", "CommonRunnerCommand 3", "CommonRunnerCommand 2",
                                     "CommonRunnerCommand 0"}));
    EXPECT_EQ(running(onSecond).mIntention.target, 2);
    EXPECT_EQ(running(onFirst).mIntention.target, 1);

    setDownAt(onSecond, 2.0f);
    setDownAt(onFirst, 1.0f);
    mBall->setGroundPosition({1.0f, 1.0f});
    mBall->setStateNumber(Ball::kHeld);
    advance(2);
    holdKeys({"Key_S"}, 1);
    EXPECT_EQ(runnerEvents(), Lines{});
    setDownAt(onFirst, 1.3f);
    advance(2);
    holdKeys({"Key_S"}, 1);
    EXPECT_EQ(runnerEvents(), Lines{"SendRunnerToBase 4"});
    EXPECT_EQ(running(onSecond).mIntention.target, 4);

    // FREEZE_RUNNER stops him where he is.
    holdKeys({"Key_Left_Control"}, 1);
    EXPECT_EQ(runnerEvents(), Lines{"SendRunnerToBase 0"});
    EXPECT_TRUE(running(onSecond).mIntention.isEmpty());
    // With no button held and no intention he holds his own base; he is not sent on.
    post(CommonRunnerCommand(0));
    EXPECT_EQ(running(onSecond).mIntention, (RunIntention{2, 0.8f, 0}));
    runnerEvents();
    Testing::expectSameAsFirstRun(mPlayLog);
}

INSTANTIATE_TEST_SUITE_P(Runs, HumanRunnersTwice, ::testing::Values(1, 2));

// On a pad: the selection stick points a runner out, the command stick sends him once per push,
// and FREEZE_RUNNER does nothing while the command stick points at a base.
TEST_F(HumanRunners, ThePadsSticksSelectAndSendARunnerAndFreezeWaitsForTheCommandStick)
{
    constexpr uint32_t kPad = 1;
    seatRunner(int32_t(kPad));
    BaseballPlayerSim& onFirst = runnerOn(3, BaseId::First);
    runnerOn(4, BaseId::Third);
    advance(20);
    post(PlayStarting());
    post(PlayAfterPitch());
    mLog.take();
    const auto sticks = [&](float selectX, float commandX, uint32_t frames, const char* button = nullptr) {
        playInput(frames, [&](uint32_t frame, MatchInput& input) {
            input.devices().moveAxis(kPad, "XAxis_0", selectX);
            input.devices().moveAxis(kPad, "XAxis_1", commandX);
            if (button)
                input.devices().pressPadButton(kPad, button, frame == 1 ? 1.0f : 0.0f);
        });
    };
    // Right on the selection stick: the runner towards first base.
    sticks(1.0f, 0.0f, 3);
    EXPECT_EQ(mController->selectedRunner(), &onFirst);
    // Held towards first on the command stick, one order; freezing is refused meanwhile.
    sticks(1.0f, 1.0f, 5, "Button_R3");
    // Centred and pushed again, another.
    sticks(1.0f, 0.0f, 2);
    sticks(1.0f, 1.0f, 2);
    sticks(1.0f, 0.0f, 3, "Button_R3");
    EXPECT_EQ(runnerEvents(), (Lines{"RunnerSelected on", "SendRunnerToBase 1",
                                     "SendRunnerToBase 1", "SendRunnerToBase 0"}));
}

// A whole match whose visitors' local player bats and runs the bases in the top half, against the
// computer's pitching: the keys act through the controllers the match makes, and the match's own
// flow follows each pitch.
class HumanStealPlay : public Testing::PlayedMatch, public ::testing::WithParamInterface<int> {
public:
    // Frames until the log holds `count` entries starting with `prefix` (true), at most `seconds`.
    bool playUntilCount(const std::string& prefix, size_t count, float seconds)
    {
        for (uint32_t frame = 0; float(frame) * kFrame_s < seconds; ++frame) {
            if (entriesStartingWith({prefix}).size() >= count)
                return true;
            advance(1);
        }
        return entriesStartingWith({prefix}).size() >= count;
    }
    size_t count(const std::string& prefix) const { return entriesStartingWith({prefix}).size(); }
    BaseballPlayerSim* visitorBatting(int32_t order) const
    {
        const LineupEntry* entry = mRoot->getTeams().getAway().mTeam->mLineup.battingTableEntry(order);
        return entry ? BaseballPlayerSim::findPlayer(entry->getKey()) : nullptr;
    }
    HumanBaserunning* runningController() const
    {
        const Game::SimulationComponent& game = *mGame->getOwner();
        for (uint32_t i = 0; i < game.getChildCount(); ++i) {
            if (auto* controller = dynamic_cast<HumanBaserunning*>(game.getChild(i)->getLogic()))
                return controller;
        }
        return nullptr;
    }
};

// Pitches far over the zone walk the first two batters, each pitch before the fourth ball a dead
// one (NoActionOnPitch). Then the steal key for the runner on second, pressed as the third
// batter's play starts, sends him on the pitch: the match makes the pitch live (PlayAfterPitch)
// and the human's runner is the one running; sent back to second he heads for second, and both
// all-runner keys held freeze everybody.
TEST_P(HumanStealPlay, TheStealKeySendsTheRunnerOnSecondAndTheMatchPlaysOnAfterThePitch)
{
    constexpr uint32_t kWalksCounter = 30;
    attachLocalInput();
    ASSERT_NE(mInput.seat(kAway, MatchInput::kKeyboardAndMouse), nullptr);
    start(kWalksCounter);
    ASSERT_TRUE(playUntil("PlayStarting", 90.0f));
    for (int32_t pitch = 0; pitch < 9; ++pitch)
        mRoot->post(OverridePitchingAI(Testing::wordsOf(0.0f, 2.0f), Testing::wordsOf(0.0f, 0.0f)));
    ASSERT_TRUE(playUntilCount("AtBatEnding", 2, 120.0f));
    ASSERT_TRUE(playUntilCount("PlayStarting", 9, 30.0f));
    EXPECT_EQ(count("BaseOnBallsRuled"), 2u);
    EXPECT_EQ(count("NoActionOnPitch"), 6u);
    EXPECT_EQ(count("PlayAfterPitch"), 0u);
    BaseballPlayerSim* onSecond = visitorBatting(1);
    BaseballPlayerSim* onFirst = visitorBatting(2);
    HumanBaserunning* controller = runningController();
    ASSERT_TRUE(onSecond && onFirst && controller);
    ASSERT_EQ(mRoot->getRunnerTable().getCount(), 2u);

    // INITIATE_STEAL_2.
    playInput(4, [](uint32_t frame, MatchInput& input) { input.devices().pressKey("Key_A", frame < 3); });
    EXPECT_TRUE(mRoot->getControls().mRunnerGo[uint32_t(BaseId::Second)]);
    ASSERT_TRUE(playUntil("PlayAfterPitch", 20.0f));
    EXPECT_EQ(count("NoActionOnPitch"), 6u);
    EXPECT_EQ(count("RunnerStealing"), 1u);
    EXPECT_EQ(mRoot->getRunnerTable().mStealAttempts, 1u);
    EXPECT_TRUE(running(*onSecond).mStealing);
    EXPECT_EQ(controller->selectedRunner(), onSecond);

    // SEND_RUNNER_TO_BASE_1: back to second.
    playInput(3, [](uint32_t frame, MatchInput& input) { input.devices().pressKey("Key_D", frame < 2); });
    EXPECT_EQ(count("SendRunnerToBase 1"), 1u);
    EXPECT_EQ(running(*onSecond).mIntention.target, 2);
    // Both all-runner keys: everybody frozen where he is.
    playInput(3, [](uint32_t, MatchInput& input) {
        input.devices().pressKey("Key_Q");
        input.devices().pressKey("Key_E");
    });
    EXPECT_EQ(count("CommonRunnerCommand 3"), 1u);
    EXPECT_TRUE(running(*onSecond).mIntention.isEmpty());
    EXPECT_TRUE(running(*onFirst).mIntention.isEmpty());
    Testing::expectSameAsFirstRun(mLog.entries());
}

INSTANTIATE_TEST_SUITE_P(Runs, HumanStealPlay, ::testing::Values(1, 2));

} // namespace
} // namespace Vornak::dov
