// A human fielding a grounder to the left side in a whole match, against the computer's pitching
// and batting: his keys and pad act through the fielding controller the match makes, frame by
// frame at 1/60 s from a fixed counter, and each scripted play gives the same events in a fresh
// world. The match is heard through an event project with every sound it plays. In the players'
// world without a referee, the fielder the human keeps while nobody has claimed the ball.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/SimulationComponent.h"
#include "game/audio/testsupport/AudioTestSupport.h"
#include "game/match/flow/BaseballGameSim.h"
#include "game/match/ball/Ball.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/human/HumanFielding.h"
#include "game/players/testsupport/MatchSoundProject.h"
#include "game/players/testsupport/PlayedMatch.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/players/testsupport/ReplayedPlay.h"
#include "platform/fmod/FMODTesting.h"

namespace Vornak::dov {
namespace {

using Testing::MatchInput;
using Vectormath::Scalar::Aos::Vector2;

constexpr uint32_t kHome = 0;
constexpr uint32_t kPad = 1;
// The first ball in play of this match is a grounder to the left side that the third baseman
// fields; his throw to first beats the batter-runner to the bag, a force out.
constexpr uint32_t kLeftSideGrounder = 276;
constexpr int32_t kThirdBaseman = 5;
// A tap is shorter than the meter's delay.
constexpr uint32_t kTapFrames = 9;

// Each play runs twice, each time in a fresh world.
class HumanFieldingPlay : public Testing::PlayedMatch, public ::testing::WithParamInterface<int> {
public:
    void SetUp() override
    {
        PlayedMatch::SetUp();
        ASSERT_EQ(mAudio.start(Testing::matchSoundProject()), Plinth::PE_OK);
        mHost->setAudioSystem(&mAudio.mSystem);
    }
    void TearDown() override
    {
        mHost->setAudioSystem(nullptr);
        PlayedMatch::TearDown();
        mAudio.stop();
    }

    // The home side's local player on `pad` (or the keyboard and mouse) fields the top half with
    // a fielding ego of 0 while the computer pitches; frames until the batted ball's prediction.
    void playToTheHit(int32_t pad, uint32_t counter)
    {
        attachLocalInput();
        ASSERT_NE(mInput.seat(kHome, pad), nullptr);
        start(counter);
        mRoot->getComponent().subscribe(&HumanFieldingPlay::onCinematicScheduled, this);
        ASSERT_TRUE(playHeardUntil("HitPredictionAvailable", 90.0f));
        const Game::SimulationComponent& game = *mGame->getOwner();
        for (uint32_t i = 0; i < game.getChildCount() && !mController; ++i)
            mController = dynamic_cast<HumanFielding*>(game.getChild(i)->getLogic());
        ASSERT_NE(mController, nullptr);
    }
    // Each at-bat's cinematic is scheduled once its roles are given out.
    void onCinematicScheduled(CinematicScheduled)
    {
        GameStateTeams& teams = mRoot->getTeams();
        teams.mSlots[uint32_t(UserRole::Fielding)].mEgos[uint32_t(EgoDiscipline::Fielding)] = 0;
        teams.mSlots[uint32_t(UserRole::Pitching)] = UserSlot();
    }

    // Frames, the sound library's clock keeping step, until the log holds `entry` (true) or
    // `seconds` passed; what was heard is kept.
    bool playHeardUntil(const std::string& entry, float seconds)
    {
        for (int32_t frame = 0; float(frame) * kFrame_s < seconds; ++frame) {
            playHeard(1, [](uint32_t, MatchInput&) {});
            if (std::find(mLog.entries().begin(), mLog.entries().end(), entry) != mLog.entries().end())
                return true;
        }
        return false;
    }
    // Frames as playInput plays them, hearing each.
    template <class Script>
    void playHeard(uint32_t frames, Script&& script)
    {
        playInput(frames, [&](uint32_t frame, MatchInput& input) {
            script(frame, input);
            FMOD::Testing::advanceClock(kFrame_s);
            const std::vector<FMOD::Testing::LogEntry> log = FMOD::Testing::takeLog();
            mHeard.insert(mHeard.end(), log.begin(), log.end());
        });
    }
    // The pad's throw button to first held for `frames` frames, then let go.
    void holdThrowToFirst(uint32_t frames)
    {
        playHeard(frames + 1, [frames](uint32_t frame, MatchInput& input) {
            input.devices().pressPadButton(kPad, "Button_Circle", frame < frames ? 1.0f : 0.0f);
        });
    }

    size_t count(const std::string& prefix) const { return entriesStartingWith({prefix}).size(); }
    // How often the sound started.
    uint32_t timesStarted(int32_t sound) const
    {
        const std::string name = "e" + std::to_string(sound);
        return uint32_t(std::count_if(mHeard.begin(), mHeard.end(), [&](const FMOD::Testing::LogEntry& e) {
            return e.event == name && e.kind == FMOD::Testing::LogEntry::Kind::Start;
        }));
    }
    bool goesForTheBall(int32_t position) const
    {
        const PlayerStateId state = record(position).mPlayer->currentStateId();
        return state == PlayerStateId::TrackingBall || state == PlayerStateId::ChasingBall;
    }
    const FielderRecord& record(int32_t position) const { return mRoot->getDefense().mFielders[size_t(position)]; }
    GameStateControls& controls() const { return mRoot->getControls(); }

    Audio::Testing::AudioWorld mAudio;
    std::vector<FMOD::Testing::LogEntry> mHeard;
    HumanFielding* mController = nullptr;
};

// The chaser is the human's the moment the ball's prediction is out; the third baseman who fields
// it stays his. A tap of the throw button shows no meter: the base is asked for, the throwing state
// throws at its own power, and the out at first is ruled.
TEST_P(HumanFieldingPlay, ATapOfTheThrowButtonThrowsToFirstAtTheStatesOwnPowerForTheOut)
{
    playToTheHit(int32_t(kPad), kLeftSideGrounder);
    advance(2);
    EXPECT_EQ(mController->selectedPosition(), kThirdBaseman);
    EXPECT_TRUE(goesForTheBall(kThirdBaseman));
    EXPECT_EQ(count("FielderSelected on"), 1u);

    ASSERT_TRUE(playHeardUntil("BallFielded 5", 10.0f));
    EXPECT_EQ(mController->selectedPosition(), kThirdBaseman);
    holdThrowToFirst(kTapFrames);
    EXPECT_EQ(controls().mThrowTarget, 1);
    EXPECT_EQ(controls().mThrowPower, -1.0f);
    EXPECT_EQ(count("ShowThrowPower"), 0u);
    ASSERT_TRUE(playHeardUntil("OutRuled 1 kind 0", 10.0f));
    EXPECT_EQ(count("BallThrown"), 1u);
    // The request went with the throw.
    EXPECT_EQ(controls().mThrowTarget, 0);
    Testing::expectSameAsFirstRun(mLog.entries());
}

// Held, the button starts the meter after 0.19 s; at a fielding ego of 0 it rises straight to full
// at 0.1875 s of its sweep and stays full to 0.3125 s. Let go inside that window, the throw takes
// the full power, the strong throw's cue sounds and the meter leaves the screen 0.2 s later.
TEST_P(HumanFieldingPlay, AHeldThrowButtonRunsTheMeterAndCommitsItsPowerWithItsCue)
{
    playToTheHit(int32_t(kPad), kLeftSideGrounder);
    ASSERT_TRUE(playHeardUntil("BallFielded 5", 10.0f));
    constexpr uint32_t kHeldFrames = 27;
    std::vector<float> shown;
    uint32_t firstShown = 0;
    size_t read = mLog.entries().size();
    playHeard(kHeldFrames + 1, [&](uint32_t frame, MatchInput& input) {
        input.devices().pressPadButton(kPad, "Button_Circle", frame < kHeldFrames ? 1.0f : 0.0f);
        const std::vector<std::string>& entries = mLog.entries();
        for (; read < entries.size(); ++read) {
            if (entries[read].rfind("ShowThrowPower", 0) != 0)
                continue;
            if (shown.empty())
                firstShown = frame;
            shown.push_back(std::stof(entries[read].substr(std::string("ShowThrowPower ").size())));
        }
    });
    EXPECT_NEAR(float(firstShown) * kFrame_s, ThrowMeter::kStartDelay_s, 1.5f * kFrame_s);
    ASSERT_GE(shown.size(), 14u);
    // Straight up at 2/0.375 of full a second, full from 0.1875 s on.
    for (size_t j = 0; j < shown.size(); ++j)
        EXPECT_NEAR(shown[j], std::min(float(j) * kFrame_s * 2.0f / 0.375f, 1.0f), 1e-3f) << j;
    EXPECT_EQ(controls().mThrowPower, 1.0f);
    EXPECT_EQ(count("HideThrowPower"), 0u);
    playHeard(12, [](uint32_t, MatchInput&) {});
    EXPECT_EQ(count("HideThrowPower"), 1u);
    // The rising tone, once, from the meter's start.
    EXPECT_EQ(timesStarted(HumanFielding::kMeterSound), 1u);
    EXPECT_EQ(timesStarted(HumanFielding::kStrongThrowCue), 1u);
    EXPECT_EQ(timesStarted(HumanFielding::kWeakThrowCue), 0u);
    Testing::expectSameAsFirstRun(mLog.entries());
}

// On the keys the human's fielder (the chaser, or the one the keys' direction points out) runs his
// way, ringed bright; once the keys rest he runs his own way again and the ring dims.
TEST_P(HumanFieldingPlay, TheChaserIsSteeredByTheKeysAndRingedBrightWhileTheyAreHeld)
{
    playToTheHit(MatchInput::kKeyboardAndMouse, kLeftSideGrounder);
    advance(2);
    ASSERT_EQ(mController->selectedPosition(), kThirdBaseman);
    EXPECT_TRUE(record(kThirdBaseman).mPlayer->selectionMarker().isShown());

    playHeard(6, [](uint32_t, MatchInput& input) { input.devices().pressKey("Key_W"); });
    const int32_t steered = mController->selectedPosition();
    ASSERT_NE(steered, 0);
    EXPECT_TRUE(goesForTheBall(steered));
    BaseballPlayerSim& fielder = *record(steered).mPlayer;
    EXPECT_TRUE(controls().mHumanSteering);
    EXPECT_TRUE(fielder.selectionMarker().isBright());
    const Vector2 move(controls().mMoveInput[0], controls().mMoveInput[1]);
    EXPECT_GT(length(move), 0.5f);
    const Vector2 run = fielder.getController()->getDesiredVelocity();
    EXPECT_NEAR(run.getX(), move.getX(), 1e-4f);
    EXPECT_NEAR(run.getY(), move.getY(), 1e-4f);

    playHeard(5, [](uint32_t, MatchInput& input) { input.devices().pressKey("Key_W", false); });
    EXPECT_FALSE(controls().mHumanSteering);
    EXPECT_FALSE(record(mController->selectedPosition()).mPlayer->selectionMarker().isBright());
    EXPECT_EQ(controls().mMoveInput[0], 0.0f);
    EXPECT_EQ(controls().mMoveInput[1], 0.0f);
    Testing::expectSameAsFirstRun(mLog.entries());
}

// With the ball and no base asked for, the human's fielder runs where the keys say, the way he
// faces; once they rest he stands.
TEST_P(HumanFieldingPlay, TheFielderHoldingTheBallRunsByTheKeysUntilABaseIsAskedFor)
{
    playToTheHit(MatchInput::kKeyboardAndMouse, kLeftSideGrounder);
    ASSERT_TRUE(playHeardUntil("BallFielded 5", 10.0f));
    BaseballPlayerSim& carrier = *record(kThirdBaseman).mPlayer;
    playHeard(20, [](uint32_t, MatchInput& input) { input.devices().pressKey("Key_D"); });
    ASSERT_EQ(carrier.currentStateId(), PlayerStateId::CarryingBall);
    const Vector2 move(controls().mMoveInput[0], controls().mMoveInput[1]);
    EXPECT_GT(length(move), 0.5f);
    const Physics::CharacterController& controller = *carrier.getController();
    EXPECT_FALSE(controller.isFollowingPath());
    EXPECT_NEAR(controller.getDesiredVelocity().getX(), move.getX(), 1e-4f);
    EXPECT_NEAR(controller.getDesiredVelocity().getY(), move.getY(), 1e-4f);
    EXPECT_GT(dot(controller.getDesiredFacing(), normalize(move)), 0.999f);

    playHeard(20, [](uint32_t, MatchInput& input) { input.devices().pressKey("Key_D", false); });
    EXPECT_EQ(carrier.currentStateId(), PlayerStateId::CarryingBall);
    EXPECT_EQ(controls().mMoveInput[0], 0.0f);
    EXPECT_EQ(controller.getDesiredVelocity().getX(), 0.0f);
    EXPECT_EQ(controller.getDesiredVelocity().getY(), 0.0f);
    EXPECT_EQ(count("BallThrown"), 0u);
    Testing::expectSameAsFirstRun(mLog.entries());
}

INSTANTIATE_TEST_SUITE_P(Runs, HumanFieldingPlay, ::testing::Values(1, 2));

// From the bat's contact until the hit's prediction nobody has claimed the ball (its holder reads
// -1): the human keeps the fielder he has. Once the ball is loose, the fielder going for it is his.
class HumanFielderChoice : public Testing::PlayerMatchWorld {};

TEST_F(HumanFielderChoice, WhileTheBallIsUnclaimedTheSelectionStaysAndOnceLooseItIsChosenAgain)
{
    attachLocalInput();
    auto* controller = static_cast<HumanFielding*>(createController("HumanFielding"));
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(mInput.seat(kHome, int32_t(kPad)), nullptr);
    post(AtBatStarting());
    post(PlayStarting());
    post(PlayAfterPitch());
    post(BallFielded(2));
    ASSERT_EQ(controller->selectedPosition(), 2);

    fielder(kHome, 6).changeState(PlayerStateId::ChasingBall);
    mBall->setStateNumber(Ball::kHit);
    mRoot->getBall().handlingFielder = -1;
    advance(3);
    EXPECT_EQ(controller->selectedPosition(), 2);
    mRoot->getBall().handlingFielder = 0;
    advance(2);
    EXPECT_EQ(controller->selectedPosition(), 6);
}

} // namespace
} // namespace Vornak::dov
