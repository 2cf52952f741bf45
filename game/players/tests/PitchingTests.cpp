// The pitcher and the catcher in a match world: the computer's pitch from its start to the catch,
// the routine with runners on, the delivery's timing, the release, the prediction, fatigue and
// mojo, and the catcher's catch or block at the predicted time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/world/PCluster.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/testsupport/CapturingSink.h"
#include "events/GameEventCodes.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/match/ball/Ball.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/computer/AIPitching.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/setup/MatchEntities.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/players/pitching/Catching.h"
#include "game/players/pitching/Pitching.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/season/teams/Lineup.h"
#include "game/testsupport/EffectLog.h"
#include "game/testsupport/EventWords.h"
#include "game/testsupport/SuitePhysicsInterface.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;
using Testing::wordsOf;
using Vectormath::Scalar::Aos::Vector3;

// The home team fields in the top half.
constexpr uint32_t kFielding = 0;

// A timed step set during a frame starts counting at the next one and fires in the frame that
// passes its time: never early, at most two frames late.
void expectTimedStep(float elapsed_s, float delay_s)
{
    // The small allowance covers the rounding of two clock readings subtracted from each other.
    EXPECT_GE(elapsed_s, delay_s - 1e-4f);
    // With frames of 1/60 s a delay of 0.5281 s may thus be seen up to about 0.5614 s.
    EXPECT_LE(elapsed_s, delay_s + 2.0f * PlayerMatchWorld::kFrame_s);
}

// The pitch's events as they are delivered, each with its frame.
struct PitchEvents {
    // The handlers give the frame and the event only. The time is then filled by its default
    // initialiser, which reads the play clock at the moment of delivery.
    template <typename E>
    struct At {
        uint32_t frame;
        E event;
        // The play clock, which runs on game time as the timers do.
        float time = getGameStateRoot()->getTime().mPlayTime_s;
    };

    void listenAt(Game::SimulationComponent& component, const uint32_t& frame)
    {
        // A pointer, not a copy: the fixture goes on counting and the handlers stamp each event
        // with the frame then running. The counter and this object must both stay in place while
        // events can arrive.
        mFrame = &frame;
        component.subscribe(&PitchEvents::onPitchStarted, this);
        component.subscribe(&PitchEvents::onBallPitched, this);
        component.subscribe(&PitchEvents::onPrediction, this);
        component.subscribe(&PitchEvents::onFielded, this);
        component.subscribe(&PitchEvents::onBlocked, this);
    }
    void onPitchStarted(PitchStarted e) { started.push_back({*mFrame, e}); }
    void onBallPitched(BallPitched e) { pitched.push_back({*mFrame, e}); }
    void onPrediction(PitchPredictionAvailable e)
    {
        predicted.push_back({*mFrame, e});
        // What the path says as the event arrives: it must be the finished prediction.
        const GameStateRoot& root = *getGameStateRoot();
        // Predicts once more from the flight path as it stands now. The comparison is exact, since
        // the same path and release time give the same numbers; a prediction sent before the path
        // was finished would differ.
        PitchPrediction fresh;
        predictPitch(fresh, *root.getBall().mFlightPath, root.getTime().mPitchReleaseTime_s);
        // The pointer is tested first, so an event without a prediction counts as a mismatch.
        predictionMatchesPath = e.prediction && e.prediction->valid && e.prediction->plateX == fresh.plateX &&
                                e.prediction->plateY == fresh.plateY &&
                                e.prediction->catcherTime == fresh.catcherTime;
    }
    void onFielded(BallFielded e) { fielded.push_back({*mFrame, e}); }
    // Forgets the recorded events between cases. The frame pointer stays, so the subscriptions and
    // the count carry on.
    void clear()
    {
        started.clear();
        pitched.clear();
        predicted.clear();
        fielded.clear();
        blocked.clear();
    }
    void onBlocked(CatcherBlockedPitch e) { blocked.push_back({*mFrame, e}); }

    const uint32_t* mFrame = nullptr;
    std::vector<At<PitchStarted>> started;
    std::vector<At<BallPitched>> pitched;
    std::vector<At<PitchPredictionAvailable>> predicted;
    std::vector<At<BallFielded>> fielded;
    std::vector<At<CatcherBlockedPitch>> blocked;
    // The verdict on the latest prediction alone. clear() leaves it standing, so check that a
    // prediction arrived before relying on it.
    bool predictionMatchesPath = false;
};

// A match world with a flight path that can predict, the computer's pitching logic, and a pitcher
// and catcher in their states. Tests start a play, ask for the pitch or let the computer do so,
// run frames, and read what mEvents recorded.
class PitchingTest : public PlayerMatchWorld {
public:
    // The flight path predicts in a physics world of its own.
    static void SetUpTestSuite()
    {
        // The base's suite is set up first and torn down last, so the physics interface lives
        // inside it.
        PlayerMatchWorld::SetUpTestSuite();
        Testing::startSuitePhysicsInterface();
    }
    static void TearDownTestSuite()
    {
        Testing::stopSuitePhysicsInterface();
        PlayerMatchWorld::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        PlayerMatchWorld::SetUp();
        // The path's ball body is made of the match's materials.
        Plinth::getClassDescriptorFor<Plinth::PPhysics::PPhysicsMaterial>().registerClass();
        // The order matters: the material class is registered above, the materials are made from
        // it, and only then can the ball's body be built.
        ASSERT_EQ(createPhysicsMaterials(mMaterials), Plinth::PE_OK);
        ASSERT_EQ(mFlightPath->createBody(), Plinth::PE_OK);
        ASSERT_NE(mFlightPath->getBody().getBulletBody(), nullptr);
        mComputer = static_cast<AIPitching*>(createLogicEntity(mFactory, *mWorld, "AIPitching"));
        ASSERT_NE(mComputer, nullptr);
        // The logic entity is joined to the match's root, the component whose events the recorder
        // below also listens to.
        ASSERT_EQ(mRoot->getComponent().addChild(*mComputer->getOwner()), Plinth::PE_OK);
        mEvents.listenAt(mRoot->getComponent(), mFrame);
        // Entered last, when the flight path, the computer and the recorder are all in place, so
        // whatever the two states set off on entry finds them ready.
        pitcher().changeState(PlayerStateId::Pitching);
        catcher().changeState(PlayerStateId::Catching);
    }

    // Fielders are numbered by position: 1 pitches and 2 catches, the same numbers the ball's
    // thrower, receiver and fielded events carry.
    BaseballPlayerSim& pitcher() const { return fielder(kFielding, 1); }
    BaseballPlayerSim& catcher() const { return fielder(kFielding, 2); }
    // The state object is looked up by its id, not by what the player is doing, so the cast holds
    // even when he is in another state.
    Pitching& pitching() const { return static_cast<Pitching&>(pitcher().state(PlayerStateId::Pitching)); }
    PitchPhase phase() const { return mRoot->getControls().mPitchPhase; }
    // The pitcher's tree plays the pitcher's machine in that state.
    bool inPitcherAnimation(int32_t id) const
    {
        // There may be no animation yet, which counts as not being in the state. Both levels are
        // asked, as the pitcher's machine matters only while the top one plays it.
        const PlayerStateMachineData* animation = pitcher().animation();
        return animation && animation->topStates->isInAnimationState(AnimationId::kPitcher) &&
               animation->pitcher->isInAnimationState(id);
    }

    // A play with that many runners on, past the first pitch of the at-bat (no pitching change),
    // the pitcher with those ratings.
    void startPlay(uint32_t runners, float velocity = 1.0f, float junk = 0.0f)
    {
        // The situation is filled in before the event, so that those who react to PlayStarting
        // already see the runners and the count.
        GameStateSituation& situation = mRoot->getSituation();
        situation.mRunnerCount = runners;
        situation.mBalls = 1;
        post(PlayStarting());
        // Written after the event, so nothing done in answer to it replaces these ratings.
        SkillSet& skills = pitcher().rosterEntry().mSkills.mCurrentSkills;
        skills[uint32_t(Skill::Velocity)] = velocity;
        skills[uint32_t(Skill::Junk)] = junk;
    }
    void frames(uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i) {
            // Counted up before the world advances, so events raised during a frame carry that
            // frame's own number.
            ++mFrame;
            advance(1);
        }
    }
    // Frames until the condition holds, at most `limit`.
    template <class Condition>
    bool framesUntil(Condition condition, uint32_t limit)
    {
        // The condition is asked before each frame, so one that already holds costs no frame.
        for (uint32_t i = 0; i < limit && !condition(); ++i)
            frames(1);
        // Asked once more, so that a condition met by the very last frame still counts. A
        // condition with side effects therefore runs one time more than the frames played.
        return condition();
    }
    // The computer's pitch of a play, from the batter stepping in to the release.
    void pitchOnce(uint32_t runners)
    {
        // An assertion that fails in here leaves this helper only; a caller that reads the
        // recorded pitch must be ready to find none.
        startPlay(runners);
        post(BatterSteppedIn());
        ASSERT_TRUE(framesUntil([this] { return !mEvents.pitched.empty(); }, 400));
    }

    Plinth::PCluster mMaterials;
    AIPitching* mComputer = nullptr;
    PitchEvents mEvents;
    uint32_t mFrame = 0;
};

TEST_F(PitchingTest, AComputerPitchTakesTheDeliveryTimeAndLeavesAtTheLaunchSpeed)
{
    struct Case {
        uint32_t runners;
        float delivery;
        bool fromWindUp;
    };
    // Bases empty he throws from the wind-up, with a runner on from the set, whose delivery is
    // much shorter.
    for (const Case& c : {Case{0, 1.3343347f, true}, Case{1, 0.5281104f, false}}) {
        SCOPED_TRACE(c.runners);
        mEvents.clear();
        // The same counter for both cases keeps the random draws repeatable.
        resetGlobalRandomState(100);
        // A neutral pitch at the zone's centre: speed (41 + 4.5) x 0.9, rising spin (150 - 20) x 0.9.
        post(OverridePitchingAI(wordsOf(0.0f, 0.0f), wordsOf(0.0f, 0.0f)));
        pitchOnce(c.runners);
        EXPECT_EQ(pitching().isFromWindUp(), c.fromWindUp);
        ASSERT_EQ(mEvents.started.size(), 1u);
        // Compared exactly: the event passes on the delivery's constant, while the measured time
        // below gets the timer's tolerance.
        EXPECT_EQ(mEvents.started[0].event.timeToRelease, c.delivery);
        expectTimedStep(mEvents.pitched[0].time - mEvents.started[0].time, c.delivery);
        EXPECT_EQ(phase(), PitchPhase::Released);
        EXPECT_FALSE(pitcher().holdsBall());
        EXPECT_EQ(mBall->getStateNumber(), Ball::kPitched);
        // The ball leaves his hand as his arm comes forward, with the follow-through still to come.
        const PlayerStateMachineData& animation = *pitcher().animation();
        // The wind-up's clip is whichever one the pitches node is playing; the set delivery is a
        // fixed node in the pitcher's machine.
        const auto* delivery = static_cast<const Animation::BTAnimationNode*>(
            c.fromWindUp ? animation.pitches->mActiveNode : animation.pitcher->findNode(AnimationId::kPitchSet));
        ASSERT_TRUE(delivery && delivery->mBlendableClip.mTimeController);
        const Animation::BTBlendableClip& clip = delivery->mBlendableClip;
        // The share of the clip played so far: time since the clip's start over its length. It
        // ties the release to the arm's motion, so a clip or delay changed alone shows up here.
        const float played = (clip.mTimeController->getTime() - clip.mAnimationClipStartTime_s) /
                             clip.mAnimationClipLength_s;
        EXPECT_GT(played, 0.6f);
        EXPECT_LT(played, 0.7f);

        const Vector3 velocity = mEvents.pitched[0].event.velocity.getXYZ();
        // 45.5 x 0.9 = 40.95.
        EXPECT_NEAR(Vectormath::Scalar::Aos::length(velocity), 40.95f, 1e-3f);
        const Vector3 spin = mBall->getBody().m_initialAngularVelocity;
        const Vector3 along = velocity / 40.95f;
        // The spin is the flight direction crossed with the vertical, times 130 x 0.9 = 117. Its
        // axis is level and square to the flight, hence no z component.
        EXPECT_NEAR(spin.getX(), along.getY() * 117.0f, 1e-2f);
        EXPECT_NEAR(spin.getY(), -along.getX() * 117.0f, 1e-2f);
        EXPECT_EQ(spin.getZ(), 0.0f);

        // The prediction follows the release at once, read from the finished path.
        ASSERT_EQ(mEvents.predicted.size(), 1u);
        // Same frame, not merely soon after: the catcher counts his time from the prediction, so a
        // delay here would make him late.
        EXPECT_EQ(mEvents.predicted[0].frame, mEvents.pitched[0].frame);
        // The event points into the match's shared ball state and carries no copy, so whoever
        // needs the values beyond this pitch must copy them.
        EXPECT_EQ(mEvents.predicted[0].event.prediction, &mRoot->getBall().mPitchPrediction);
        EXPECT_TRUE(mEvents.predictionMatchesPath);
        const PitchPrediction& prediction = *mEvents.predicted[0].event.prediction;
        EXPECT_NEAR(prediction.releaseSpeed, 40.95f, 1e-2f);
        EXPECT_GT(prediction.timeToPlate, 0.3f);
        EXPECT_LT(prediction.timeToPlate, 0.6f);
        // Aimed at the zone's centre, it crosses within the computer's control error of it.
        EXPECT_LT(std::fabs(prediction.plateX), 1.2f);
        EXPECT_LT(std::fabs(prediction.plateY), 1.2f);
        post(PlayEnding());
    }
}

TEST_F(PitchingTest, WithRunnersOnARequestBeforeTheSetIsThrownOnceHeIsSet)
{
    // The sign lasts 0.1 s (no gesture), 0.433 s (a nod) or 0.767 s (a shake and a nod), coming set
    // 0.667 s; a request made meanwhile is thrown the moment he is set.
    const float signs[] = {0.1f, 1.0f / 3.0f + 0.1f, 2.0f / 3.0f + 0.1f};
    std::set<int32_t> signsSeen;
    // Twelve starting counters, seven apart, are there to bring up all three signs; the count
    // after the loop checks that they did.
    for (uint32_t counter = 0; counter < 12; ++counter) {
        SCOPED_TRACE(counter);
        mEvents.clear();
        resetGlobalRandomState(counter * 7);
        startPlay(1);
        const float start = mRoot->getTime().mPlayTime_s;
        EXPECT_EQ(phase(), PitchPhase::TakingSign);
        EXPECT_TRUE(inPitcherAnimation(AnimationId::kSigns));
        // Asked while he still takes the sign, the request is kept as pending and the play is not
        // yet started.
        pitching().startPitch();
        EXPECT_TRUE(pitching().isPitchPending());
        EXPECT_FALSE(mRoot->getTeams().mPlayStarted);
        ASSERT_TRUE(framesUntil([this] { return phase() == PitchPhase::ComingSet; }, 60));
        const float sign = mRoot->getTime().mPlayTime_s - start;
        for (int32_t i = 0; i < 3; ++i) {
            // The three windows, 0.1 to 0.133, 0.433 to 0.467 and 0.767 to 0.8 s, do not overlap,
            // so a measured sign fits one at most.
            if (sign >= signs[i] - 1e-4f && sign <= signs[i] + 2.0f * kFrame_s)
                signsSeen.insert(i);
        }
        // A second request while he comes set must neither throw early nor lead to a second pitch.
        pitching().startPitch();
        // Hands out waiting events first, so an empty list means that no pitch was started, not
        // that its event is still on its way.
        deliver();
        EXPECT_TRUE(mEvents.started.empty());
        ASSERT_TRUE(framesUntil([this] { return !mEvents.started.empty(); }, 120));
        // Time since the start less the sign's length leaves the time spent coming set.
        expectTimedStep(mEvents.started[0].time - start - sign, Pitching::kComingSet_s);
        EXPECT_EQ(mEvents.started.size(), 1u);
        EXPECT_EQ(mEvents.started[0].event.timeToRelease, 0.5281104f);
        frames(10);
        EXPECT_EQ(phase(), PitchPhase::Delivering);
        EXPECT_TRUE(inPitcherAnimation(AnimationId::kSetPitchMix));
        EXPECT_FALSE(pitching().isPitchPending());
        post(PlayEnding());
    }
    EXPECT_EQ(signsSeen.size(), 3u);
}

// Set with nobody asking for the pitch, he breathes and glances at the runner on second in turn,
// over and over, all on his own machine.
TEST_F(PitchingTest, OnceSetWithoutARequestHeBreathesAndLooksInTurn)
{
    // Catches what is reported while the idles run; any line at all fails the test at its end.
    Plinth::Testing::CapturingSink sink;
    RunnerRecord runner;
    runner.player = &batter(1 - kFielding, 1);
    runner.base = BaseId::Second;
    runner.onBase = true;
    // The looks need somebody to look at, so a runner of the batting team is entered in the table
    // on second before the play starts.
    mRoot->getRunnerTable().insertAt(0, runner);
    resetGlobalRandomState(3);
    startPlay(1);
    ASSERT_TRUE(framesUntil([this] { return inPitcherAnimation(AnimationId::kSetIdles); }, 240));
    EXPECT_EQ(phase(), PitchPhase::Set);
    // The nested machine that alternates between breathing and looking. The outer one has to stay
    // in the set idles throughout, which is checked again after the round.
    const Animation::BTFSMNode& idles = *pitcher().animation()->setIdles;
    EXPECT_TRUE(idles.isInAnimationState(AnimationId::kSetReadyIdle));
    // The breathe gives way to a look, and the look to the breathe again.
    ASSERT_TRUE(framesUntil([&idles] { return idles.isInAnimationState(AnimationId::kSetReadyLooks); }, 240));
    ASSERT_TRUE(framesUntil([&idles] { return idles.isInAnimationState(AnimationId::kSetReadyIdle); }, 240));
    EXPECT_TRUE(inPitcherAnimation(AnimationId::kSetIdles));
    for (const Plinth::Testing::ReportedLine& line : sink.m_lines)
        ADD_FAILURE() << line.text;
    post(PlayEnding());
}

TEST_F(PitchingTest, TheManOnTheMoundIsTheOneAskedToPitchAndHisHandIsTheMatchs)
{
    for (const int32_t throws : {0, 1}) {
        pitcher().rosterEntry().mThrows = throws;
        // He is in this state already, so the change is forced; entering it anew is what takes up
        // the hand just written to his roster entry.
        pitcher().changeState(PlayerStateId::Pitching, {}, true);
        EXPECT_EQ(mRoot->getTeams().mCurrentPitching, &pitching());
        EXPECT_EQ(mRoot->getTeams().mPitchingHandFlag, throws == 0) << throws;
    }
    // With more than one human in the match, the human who pitches is shown which player is his.
    struct Case {
        uint32_t homeUser;
        uint32_t awayUser;
        bool shown;
    };
    // The first case has two humans, the second only the home one. The pitching slot belongs to
    // user 1 in both, so the away user alone decides whether the marker shows.
    for (const Case& c : {Case{1, 2, true}, Case{1, 0, false}}) {
        getMatchSetup().mHomeTeam->mSlots[0].mUser = c.homeUser;
        getMatchSetup().mAwayTeam->mSlots[0].mUser = c.awayUser;
        mRoot->getTeams().mSlots[uint32_t(UserRole::Pitching)].mUser = 1;
        startPlay(0);
        const SelectionMarker& marker = pitcher().selectionMarker();
        EXPECT_EQ(marker.isShown(), c.shown) << c.awayUser;
        if (c.shown) {
            // 1.2 x 2.5 = 3.
            EXPECT_FLOAT_EQ(marker.getSize(), 1.2f * 2.5f);
            EXPECT_EQ(marker.getHeight(), -0.05f);
        }
        post(PlayEnding());
    }
}

// A weak human batter (the slot stands for him; his controller is not there) is helped with
// plain pitches; a strong one and the computer never are.
TEST_F(PitchingTest, AWeakHumanBatterIsThrownPlainPitchesAndTheOthersNever)
{
    struct Case {
        const char* name;
        uint32_t user;
        uint32_t battingEgo;
        bool helped;
    };
    const Case cases[] = {
        {"the computer bats", 0, 0, false},
        {"a human of ego 99", 2, 99, false},
        {"a human of ego 0", 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserSlot& batting = mRoot->getTeams().mSlots[uint32_t(UserRole::Batting)];
        // A slot with user 0 belongs to the computer, any other number to a human.
        batting.mUser = c.user;
        batting.mEgos[uint32_t(EgoDiscipline::Batting)] = c.battingEgo;
        uint32_t plain = 0;
        constexpr uint32_t kPitches = 40;
        for (uint32_t pitch = 0; pitch < kPitches; ++pitch) {
            // Counters 1, 8, 15 and so on: each pitch gets draws of its own, while all cases go
            // through the same series.
            resetGlobalRandomState(pitch * 7 + 1);
            // The start event alone makes the computer choose its pitch, so forty choices need no
            // delivery and no frames.
            post(PitchStarted(1.0f));
            const GameStateControls& controls = mRoot->getControls();
            // Plain means no direction at all: both components exactly zero.
            plain += controls.mPitchDirection[0] == 0.0f && controls.mPitchDirection[1] == 0.0f ? 1 : 0;
        }
        // Six in ten at ego 0.
        if (c.helped) {
            // About 24 of 40 are expected. The bounds, more than 13 and fewer than 40, allow for
            // chance but still tell helping sometimes from helping every time.
            EXPECT_GT(plain, kPitches / 3);
            EXPECT_LT(plain, kPitches);
        } else {
            EXPECT_EQ(plain, 0u);
        }
    }
}

// A fresh match of its own for each run: the players' trees draw from the counter as they play, so
// only a match that starts over from the counter plays the same again.
class FreshPitchingMatch : public PitchingTest {
public:
    struct Pitch {
        // Target, direction, measured delivery time and the counter afterwards. The counter is
        // included so that two runs with the same pitch but a different number of draws do not
        // pass as equal.
        std::vector<float> choice;
        Vector3 velocity;
    };

    // The test body is pure virtual in the base; an empty one lets the class be created by hand,
    // outside the framework's own run.
    void TestBody() override {}
    // Two computer pitches from the counter, bases empty and then a runner on.
    std::vector<Pitch> play(uint32_t counter)
    {
        // Nobody calls the set-up and tear-down of an object made by hand, so play() runs both
        // around its pitches.
        SetUp();
        resetGlobalRandomState(counter);
        std::vector<Pitch> pitches;
        // The index doubles as the number of runners. A fatal failure, in the set-up too, ends the
        // loop.
        for (uint32_t play = 0; play < 2 && !HasFatalFailure(); ++play) {
            mEvents.clear();
            pitchOnce(play);
            // Without a release there is no velocity to record. Leaving the loop still reaches the
            // tear-down, and the short list fails the caller's size check.
            if (mEvents.pitched.empty())
                break;
            const GameStateControls& controls = mRoot->getControls();
            const float delivery = mEvents.pitched[0].time - mEvents.started[0].time;
            pitches.push_back({{controls.mPitchTarget[0], controls.mPitchTarget[1], controls.mPitchDirection[0],
                                controls.mPitchDirection[1], delivery, float(getGlobalRandomState().mCounter)},
                               mEvents.pitched[0].event.velocity.getXYZ()});
            post(PlayEnding());
        }
        TearDown();
        return pitches;
    }
};

TEST(PitchingMatch, TheSameCounterThrowsTheSamePitchesAndAnotherOneOthers)
{
    // A plain TEST has no fixture, so the suite's shared set-up is also done by hand. It must
    // enclose all three matches.
    PitchingTest::SetUpTestSuite();
    using Pitch = FreshPitchingMatch::Pitch;
    const std::vector<Pitch> first = FreshPitchingMatch().play(500);
    const std::vector<Pitch> again = FreshPitchingMatch().play(500);
    const std::vector<Pitch> other = FreshPitchingMatch().play(900);
    PitchingTest::TearDownTestSuite();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(again.size(), 2u);
    ASSERT_EQ(other.size(), 2u);
    for (size_t i = 0; i < first.size(); ++i) {
        // Exact equality, because a match replayed from the same counter has to repeat bit for
        // bit.
        EXPECT_EQ(again[i].choice, first[i].choice) << i;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(again[i].velocity[axis], first[i].velocity[axis]) << i;
        EXPECT_NE(other[i].choice, first[i].choice) << i;
        // Another counter has to change the throw itself, not only the recorded choice.
        EXPECT_GT(Vectormath::Scalar::Aos::length(other[i].velocity - first[i].velocity), 0.01f) << i;
    }
}

TEST_F(PitchingTest, APitcherResetInTheDeliveryReleasesNothingAndKeepsTheBall)
{
    Testing::EffectLog effects;
    effects.publish({Pitching::kPitchTrailEffect}, {});
    // Installed before the pitch, so the trail's start and end both reach the log.
    effects.install(*mHost);
    startPlay(0);
    EXPECT_TRUE(inPitcherAnimation(AnimationId::kPitcherIdles));
    // Bases empty there is no sign to wait for, and the request starts the delivery as soon as
    // events are delivered.
    pitching().startPitch();
    deliver();
    ASSERT_EQ(mEvents.started.size(), 1u);
    // Once the 0.2 s crossfade is over the delivery plays; between 0.25 s and 0.05 s before the
    // release he holds the pitch's trail.
    frames(15);
    EXPECT_TRUE(inPitcherAnimation(AnimationId::kPitchMix));
    // Now 70 frames, about 1.17 s, into the delivery: inside the trail's span of 1.08 to 1.28 s
    // and short of the release at 1.33 s.
    frames(55);
    EXPECT_EQ(phase(), PitchPhase::Delivering);
    EXPECT_TRUE(pitching().hasPitchTrail());
    // The reset must also drop the pending release and end the trail he holds.
    pitcher().changeState(PlayerStateId::Pitching, {}, true);
    // Two seconds more, well past the moment of release, so a timer that outlived the reset would
    // show itself as a pitch.
    frames(120);
    EXPECT_TRUE(mEvents.pitched.empty());
    EXPECT_TRUE(mEvents.predicted.empty());
    EXPECT_TRUE(pitcher().holdsBall());
    EXPECT_EQ(mBall->getStateNumber(), Ball::kHeld);
    EXPECT_FALSE(pitching().hasPitchTrail());
    // One entry for the trail's start and one for its end; the reset closed it and started no
    // other.
    EXPECT_EQ(effects.entries().size(), 2u);
    EXPECT_EQ(effects.manager().getActiveCount(), 0u);
    effects.uninstall();

    // Leaving the mound altogether does the same, and he is no longer asked to pitch.
    startPlay(0);
    pitching().startPitch();
    // About 0.67 s, half-way through the wind-up, so he leaves with a release still pending.
    frames(40);
    pitcher().changeState(PlayerStateId::Inactive);
    EXPECT_EQ(mRoot->getTeams().mCurrentPitching, nullptr);
    frames(120);
    EXPECT_TRUE(mEvents.pitched.empty());
    EXPECT_TRUE(pitcher().holdsBall());
}

TEST_F(PitchingTest, EveryPitchTiresThePitcherByHisRole)
{
    struct Case {
        int32_t role;
        float growth;
    };
    // Mojo 0.5: each rate times 1.4 - 0.4.
    for (const Case& c : {Case{1, 0.01f}, Case{2, 0.02f}, Case{3, 0.03f}, Case{0, 0.0f}}) {
        // Every case goes back to a fatigue of 0.5 below, so the growth of one role does not carry
        // over to the next.
        startPlay(0);
        LineupEntry& entry = pitcher().rosterEntry();
        entry.mSecondaryPositionID = c.role;
        entry.mSkills.mCurrentSkills[uint32_t(Skill::Mojo)] = 0.5f;
        entry.mSkills.mFatigue = 0.5f;
        post(PitchStarted(1.0f));
        EXPECT_NEAR(entry.mSkills.mFatigue, 0.5f + c.growth, 1e-6f) << c.role;
        // Close to full on purpose: 0.995 + 0.01 would pass 1, and fatigue has to stop there.
        entry.mSkills.mFatigue = 0.995f;
        post(PitchStarted(1.0f));
        EXPECT_LE(entry.mSkills.mFatigue, 1.0f);
    }
}

TEST_F(PitchingTest, StrikeoutsRaiseHisMojoAndWalksAndHitBattersLowerIt)
{
    struct Case {
        const char* name;
        std::function<void()> ruling;
        // The change lies between low and low + width, depending on one random draw: a called
        // strikeout gives 0.04 to 0.08, a hit batter -0.12 to -0.06.
        float low;
        float width;
    };
    const Case cases[] = {
        {"called strikeout", [this] { post(StrikeoutRuled(0)); }, 0.04f, 0.04f},
        {"swinging strikeout", [this] { post(StrikeoutRuled(1)); }, 0.02f, 0.04f},
        {"walk", [this] { post(BaseOnBallsRuled()); }, -0.06f, 0.04f},
        {"hit batter", [this] { post(HitByPitchRuled()); }, -0.12f, 0.06f},
    };
    startPlay(0);
    for (const Case& c : cases) {
        // Mojo and counter start alike for each ruling, and the change expected is that of the
        // ruling alone, though pitcher and play stay the same.
        pitcher().rosterEntry().mSkills.mCurrentSkills[uint32_t(Skill::Mojo)] = 0.5f;
        resetGlobalRandomState(70);
        c.ruling();
        EXPECT_TRUE(pitcher().isMojoChanged()) << c.name;
        EXPECT_NEAR(pitcher().getMojoDelta(), c.low + c.width * counterFloat01(71), 1e-6f) << c.name;
        // One ruling takes exactly one draw; a second would shift every random choice that
        // follows.
        EXPECT_EQ(getGlobalRandomState().mCounter, 71u) << c.name;
    }
}

TEST_F(PitchingTest, TheCatcherReceivesThePitchAtThePredictedTime)
{
    resetGlobalRandomState(100);
    post(OverridePitchingAI(wordsOf(0.0f, 0.0f), wordsOf(0.0f, 1.0f)));
    pitchOnce(0);
    // Copied, because the event only points at the match's shared prediction.
    const PitchPrediction prediction = *mEvents.predicted[0].event.prediction;
    ASSERT_GT(prediction.catcherTime, 0.3f);
    ASSERT_TRUE(framesUntil([this] { return !mEvents.fielded.empty(); }, 120));
    // He catches by the predicted time, counted from the release, and the same timer tolerance
    // applies.
    expectTimedStep(mEvents.fielded[0].time - mEvents.pitched[0].time, prediction.catcherTime);
    EXPECT_EQ(mEvents.fielded[0].event.position, 2);
    EXPECT_TRUE(mEvents.blocked.empty());
    EXPECT_TRUE(catcher().holdsBall());
    EXPECT_EQ(mRoot->getBall().handlingFielder, 2);
    EXPECT_EQ(mBall->getStateNumber(), Ball::kHeld);
    // The ball knows its holder by the character component, not by the player object.
    EXPECT_EQ(mBall->getHolder(), catcher().getCharacterComponent());

    // The play goes on: the catcher carries the ball, the pitcher heads for first base's side.
    post(PlayAfterPitch(false, false));
    EXPECT_EQ(stateOf(catcher()), PlayerStateId::CarryingBall);
    EXPECT_EQ(static_cast<Catching&>(catcher().state(PlayerStateId::Catching)).getShowDelay(), 0.1f);
    const Vector<PathWaypoint>& path = pitcher().getPath();
    ASSERT_GT(path.getCount(), 0u);
    EXPECT_NEAR(path[path.getCount() - 1].position.getX(), 18.0f, 1e-4f);
    EXPECT_NEAR(path[path.getCount() - 1].position.getY(), 10.0f, 1e-4f);
}

TEST_F(PitchingTest, ABallInTheDirtIsBlockedOnlyWithRunnersOnAndAHitBallIsNotCaught)
{
    struct Case {
        const char* name;
        uint32_t runners;
        float height;
        bool hitFirst;
        uint32_t caught;
        uint32_t blocked;
    };
    const Case cases[] = {
        {"in the dirt, bases empty", 0, -0.01f, false, 1, 0},
        {"in the dirt, a runner on", 1, -0.01f, false, 0, 1},
        {"at the knees, a runner on", 1, 0.5f, false, 1, 0},
        {"foul tip before it arrives", 0, 0.5f, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mEvents.clear();
        startPlay(c.runners);
        // No pitch is thrown here: the ball is put in its pitched state by hand and the prediction
        // made up, so height and time are exactly those of the case.
        mBall->changeState(Ball::kPitched, nullptr);
        // The event carries only a pointer to it, so it has to live through the frames below up to
        // the play's end.
        PitchPrediction prediction;
        prediction.valid = true;
        prediction.catcherTime = 0.5f;
        prediction.catcherCrossing = Vector3(-0.97f, -0.97f, c.height);
        prediction.releaseSpeed = 40.0f;
        const uint32_t posted = mFrame;
        const float postedAt = mRoot->getTime().mPlayTime_s;
        post(PitchPredictionAvailable(&prediction));
        if (c.hitFirst) {
            // About 0.17 s in, well before the catch is due at 0.5 s. The hit must cancel it.
            frames(10);
            mBall->changeState(Ball::kHit, nullptr);
        }
        // Brings each case to 40 frames after the prediction, about 0.67 s. That is past 0.5 s and
        // the two frames of tolerance, so an empty list means nothing happened.
        frames(40 - (mFrame - posted));
        EXPECT_EQ(mEvents.fielded.size(), c.caught);
        EXPECT_EQ(mEvents.blocked.size(), c.blocked);
        for (const auto& at : mEvents.fielded)
            expectTimedStep(at.time - postedAt, prediction.catcherTime);
        for (const auto& at : mEvents.blocked)
            expectTimedStep(at.time - postedAt, prediction.catcherTime);
        if (c.blocked) {
            EXPECT_NEAR(static_cast<Catching&>(catcher().state(PlayerStateId::Catching)).getBlockDirection(), 0.5f,
                        1e-3f);
        }
        post(PlayEnding());
    }
}

TEST_F(PitchingTest, ThePitchCrossesWhereItIsAimedPlusTheErrorItIsGiven)
{
    // A curve aimed low and away, its break fully compensated, so the crossing shows the aim.
    struct Case {
        const char* name;
        bool versus;
        bool humanPitcher;
        // How far the human's aim ends from the target shown to him. It shifts the crossing by the
        // same amount: 0.2 + 0.15 = 0.35 across and -0.1 + 0.05 = -0.05 up.
        float aimError[2];
        bool fullCompensation;
        float across;
        float up;
        float tolerance;
    };
    const Case cases[] = {
        {"humans on both sides: no control error", true, false, {0.0f, 0.0f}, true, 0.2f, -0.1f, 0.02f},
        {"the aim game's miss is the human's error", false, true, {0.15f, 0.05f}, true, 0.35f, -0.05f, 0.02f},
    };
    // Half the square root of two, so the direction (diagonal, -diagonal) has length 1.
    const float diagonal = 0.70710678f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mEvents.clear();
        MatchSetup& setup = getMatchSetup();
        setup.mHomeTeam->mSlots[0].mUser = c.versus ? 1 : 0;
        setup.mAwayTeam->mSlots[0].mUser = c.versus ? 2 : 0;
        GameStateTeams& teams = mRoot->getTeams();
        teams.mSlots[uint32_t(UserRole::Pitching)].mUser = c.humanPitcher ? 1 : 0;
        post(OverridePitchingAI(wordsOf(0.2f, -0.1f), wordsOf(diagonal, -diagonal)));
        startPlay(0);
        GameStateControls& controls = mRoot->getControls();
        // Set once the play has begun, as are the target and the aim below, and read when the
        // pitch is started.
        controls.mAimMinigameOff = c.fullCompensation;
        controls.mPitchingInput.mMinigameTarget[0] = 0.3f;
        controls.mPitchingInput.mMinigameTarget[1] = 0.3f;
        controls.mPitchingInput.mMinigameAim[0] = 0.3f + c.aimError[0];
        controls.mPitchingInput.mMinigameAim[1] = 0.3f + c.aimError[1];
        // Taken right before the request, so the draws of the play's start are not counted.
        const uint32_t counter = getGlobalRandomState().mCounter;
        pitching().startPitch();
        ASSERT_TRUE(framesUntil([this] { return !mEvents.predicted.empty(); }, 120));
        // No random control error is drawn.
        EXPECT_EQ(getGlobalRandomState().mCounter, counter);
        const PitchPrediction& prediction = *mEvents.predicted[0].event.prediction;
        EXPECT_NEAR(prediction.plateX, c.across, c.tolerance);
        EXPECT_NEAR(prediction.plateY, c.up, c.tolerance);
        post(PlayEnding());
        // The same pitch thrown again without the full compensation misses by part of its break.
        post(OverridePitchingAI(wordsOf(0.2f, -0.1f), wordsOf(diagonal, -diagonal)));
        mEvents.clear();
        startPlay(0);
        mRoot->getControls().mAimMinigameOff = false;
        // Written again after the new play's start, so the second pitch differs from the first
        // only in its compensation.
        controls.mPitchingInput.mMinigameAim[0] = 0.3f + c.aimError[0];
        controls.mPitchingInput.mMinigameAim[1] = 0.3f + c.aimError[1];
        controls.mPitchingInput.mMinigameTarget[0] = controls.mPitchingInput.mMinigameTarget[1] = 0.3f;
        pitching().startPitch();
        ASSERT_TRUE(framesUntil([this] { return !mEvents.predicted.empty(); }, 120));
        const PitchPrediction& partial = *mEvents.predicted[0].event.prediction;
        // The distance from the aimed crossing has to exceed 0.04, twice what the compensated
        // pitch is allowed.
        EXPECT_GT(std::hypot(partial.plateX - c.across, partial.plateY - c.up), 2.0f * c.tolerance);
        post(PlayEnding());
    }
}

TEST_F(PitchingTest, AfterAStrikeoutOrWalkTheCatcherReturnsTheBallAsTheSceneWants)
{
    struct Case {
        const char* name;
        CinematicKind kind;
        uint32_t outs;
        uint32_t runnersAtStart;
        bool holdsBall;
        float throwAt;
        uint32_t throwKind;
        // Positions again: 3 is first base, 1 the pitcher, 0 the mound itself.
        int32_t receiver;
    };
    // throwAt 0: no throw. A right-handed batter: around the infield goes to first.
    const Case cases[] = {
        {"strikeout, bases empty: around the infield", CinematicKind::StrikeoutSwinging, 1, 0, true, 0.2f, 5, 3},
        {"strikeout, a runner on: back to the pitcher", CinematicKind::StrikeoutLooking, 2, 1, true, 2.2f, 5, 1},
        {"third out: rolled to the mound", CinematicKind::StrikeoutSwinging, 3, 1, true, 0.2f, 1, 0},
        {"walk: back to the pitcher", CinematicKind::BaseOnBalls, 0, 0, true, 2.2f, 5, 1},
        {"walk without the ball", CinematicKind::BaseOnBalls, 0, 0, false, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forced, because the case before may have left him throwing, or in this very state with
        // its timers set.
        catcher().changeState(PlayerStateId::Catching, {}, true);
        startPlay(0);
        GameStateSituation& situation = mRoot->getSituation();
        situation.mOuts = c.outs;
        situation.mRunnersAtPlayStart = c.runnersAtStart;
        if (c.holdsBall)
            catcher().attachBallToGloveHand();
        else
            catcher().detachBall();
        GameStateBall& ball = mRoot->getBall();
        // Cleared so that a throw planned in an earlier case cannot pass for this one's.
        ball.mThrowPlanned = 0;
        ball.mForcedThrowKindSet = false;
        const float start = mRoot->getTime().mPlayTime_s;
        post(CinematicStarting(int32_t(c.kind), true));
        EXPECT_EQ(catcher().holdsBall(), c.holdsBall);
        // Stays at -1 if he does not throw, which then fails the lower bound of the time check.
        float thrownAt = -1.0f;
        // The condition only watches and returns false on purpose: all 180 frames are played, 3 s,
        // beyond the latest throw at 2.2 s. The first time he is seen throwing is kept.
        framesUntil([&] {
            if (thrownAt < 0.0f && stateOf(catcher()) == PlayerStateId::ThrowingBall)
                thrownAt = mRoot->getTime().mPlayTime_s - start;
            return false;
        }, 180);
        // Without a throw he must still be catching with nothing planned, and the checks of the
        // throw itself are skipped.
        if (c.throwAt == 0.0f) {
            EXPECT_EQ(stateOf(catcher()), PlayerStateId::Catching);
            EXPECT_EQ(ball.mThrowPlanned, 0);
            continue;
        }
        expectTimedStep(thrownAt, c.throwAt);
        EXPECT_EQ(ball.mThrowPlanned, 1);
        EXPECT_TRUE(ball.mForcedThrowKindSet);
        EXPECT_EQ(ball.mForcedThrowKind, c.throwKind);
        EXPECT_EQ(ball.mReceiver, c.receiver);
        EXPECT_EQ(ball.mThrower, 2);
        // The pitcher and the mound are fixed points; a baseman is where his record has him.
        const Vectormath::Scalar::Aos::Vector2 at = c.receiver == 3 ? mRoot->getDefense().mFielders[3].mPosition
                         : c.receiver == 1 ? Vectormath::Scalar::Aos::Vector2(12.0f, 12.0f)
                                           : Vectormath::Scalar::Aos::Vector2(3.0f, 3.0f);
        // The target is copied from a fixed point or a record and not computed, so exact equality
        // is right.
        EXPECT_EQ(ball.mThrowTarget.getX(), at.getX());
        EXPECT_EQ(ball.mThrowTarget.getY(), at.getY());
    }
}

TEST_F(PitchingTest, TheMojoShotsReportThePitchersMojoChange)
{
    struct Case {
        int32_t angle;
        float delay;
    };
    // Delay 0: no report.
    for (const Case& c : {Case{404, 0.3f}, Case{407, 0.3f}, Case{409, 0.4f}, Case{411, 0.4f}, Case{405, 0.0f}}) {
        SCOPED_TRACE(c.angle);
        startPlay(0);
        // Gives him a change of mojo, so there is something to report.
        pitcher().addMojo(0.01f);
        // Empties the log, so that only what follows the camera's change counts.
        mLog.take();
        post(CameraAngleChanged(c.angle));
        auto reported = [this] {
            const std::vector<std::string>& entries = mLog.entries();
            return std::find(entries.begin(), entries.end(), "PresentMojoResponse") != entries.end();
        };
        // The angle without a report is watched for 0.6 s, longer than either delay, so silence
        // means none is coming.
        const float wait = c.delay == 0.0f ? 0.6f : c.delay;
        // One frame short of the delay: for 0.3 s that is 17 frames, still too early. Three more
        // make 20, the delay plus the two frames a timer may take.
        frames(uint32_t(wait * 60.0f) - 1);
        EXPECT_FALSE(reported());
        frames(3);
        EXPECT_EQ(reported(), c.delay != 0.0f);
        post(PlayEnding());
    }
}

TEST_F(PitchingTest, TheCatcherIsHiddenFromTheAnglesBehindThePlate)
{
    struct Case {
        int32_t angle;
        bool visible;
    };
    // The order is part of the test: angle 300 is expected hidden after 100 but visible after 500,
    // so it keeps what the angle before it set.
    const Case cases[] = {{100, false}, {300, false}, {500, true}, {300, true}, {419, false}, {102, false},
                          {407, true}};
    for (const Case& c : cases) {
        // One catcher goes through all the angles without a reset, which is what lets a case
        // depend on the one before.
        post(CameraAngleChanged(c.angle));
        EXPECT_EQ(catcher().isVisible(), c.visible) << c.angle;
    }
}

} // namespace
} // namespace Vornak::dov
