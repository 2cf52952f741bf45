// The on-deck and batting states in a match world: entered and left through the player's state
// change, the swing timed against a real pitch's predicted flight, the check swing, the load, the
// bunt, the hit batter, stepping out and in, the outcomes that take the batter out of the box, and
// the computer batter's decisions from the shared random counter.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/world/PCluster.h"
#include "game/SimulationComponent.h"
#include "game/animation/BTFSMNode.h"
#include "game/characters/StateMachineData.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/match/flight/BallLaunch.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/setup/MatchEntities.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/players/computer/AIBatting.h"
#include "game/players/offense/Batting.h"
#include "game/players/offense/BattingContact.h"
#include "game/players/offense/OnDeck.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/season/teams/Lineup.h"
#include "game/testsupport/SuitePhysicsInterface.h"

namespace Vornak::dov {
namespace {

using Testing::PlayerMatchWorld;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

constexpr uint32_t kAway = 1;
// Near the rubber, at the hand's height.
const Vector3 kRelease(13.0f, 13.0f, 1.8f);

// Compares positions on the ground only, so a difference in height between the player and the spot
// does not count.
float groundDistance(const BaseballPlayerSim& player, int32_t spot)
{
    const Vector3 at = getFieldSpotTable().getSpot(spot).mPosition;
    return length(player.position2d() - Vector2(at.getX(), at.getY()));
}

// Tests drive the lead-off man through real state changes and events, then read the batter phase,
// the match records and the event log. Several tests run a table of cases in one world, so a case
// that goes on to another ends by posting PlayEnding and making the batter Inactive, and empties
// the log where the next one counts events. Skipping that lets one case leak into the next.
class BattingStateTest : public PlayerMatchWorld {
public:
    // Pitches fly in physics: the suite runs the physics interface, and the ball and its flight
    // path get their bodies once the match's materials are published.
    static void SetUpTestSuite()
    {
        // The base suite comes up before the physics interface and goes down after it, so the two
        // are nested.
        PlayerMatchWorld::SetUpTestSuite();
        Testing::startSuitePhysicsInterface();
    }
    static void TearDownTestSuite()
    {
        Testing::stopSuitePhysicsInterface();
        PlayerMatchWorld::TearDownTestSuite();
    }
    void SetUp() override
    {
        // The world must exist before its materials, and the materials before the two bodies. The
        // assertions stop a test here instead of letting it fly a pitch without a body.
        PlayerMatchWorld::SetUp();
        ASSERT_EQ(createPhysicsMaterials(mMaterials), Plinth::PE_OK);
        ASSERT_EQ(mFlightPath->createBody(), Plinth::PE_OK);
        ASSERT_EQ(mBall->createBody(), Plinth::PE_OK);
    }

    // The away side bats in the top half; its lead-off man bats right.
    BaseballPlayerSim& hitter() const { return batter(kAway, 1); }
    // The state object is found by its id whether or not the player is in that state, so its
    // timing and flags can still be read after he has left the box to run.
    Batting& batting() const { return static_cast<Batting&>(hitter().state(PlayerStateId::Batting)); }
    GameStateControls& controls() const { return mRoot->getControls(); }
    BatterPhase phase() const { return controls().mBatterPhase; }
    float now() const { return mRoot->getTime().mPlayTime_s; }
    // Matches by prefix, so a name that begins another event's name would count both. The count
    // runs from the last mLog.take().
    size_t logged(const std::string& name) const { return entriesStartingWith({name}).size(); }

    // In the box at the start of a play, a few frames in.
    Batting& stepIntoBox()
    {
        BaseballPlayerSim& player = hitter();
        // Right-handed is forced here because the inside-pitch and reaction tables are written for
        // that side.
        player.rosterEntry().mBats = 1;
        player.changeState(PlayerStateId::Batting);
        // The state change comes first, so that the batting state is already current when the play
        // start reaches it and puts him in the stance.
        post(PlayStarting());
        advance(6);
        return batting();
    }

    // A pitch released now from the mound towards (across, up) of the strike zone, flying live
    // and predicted along the flight path, announced to everyone.
    const PitchPrediction& throwPitch(float across, float up, float speed = 40.0f)
    {
        const PlateFrame& frame = getPlateFrame();
        // Across and up are offsets from the centre of the strike zone along the plate's own axes,
        // so (0, 0) is a pitch down the middle.
        const Vector3 target = kStrikeZoneCentre + frame.mAcross * across + frame.mUp * up;
        launchTowards(*mBall, kRelease, target, speed, 0.0f, 0.0f);
        Vector3 last;
        // The flight path runs the whole pitch ahead at once, and predictPitch reads the crossing
        // from it. The live ball flies the same launch frame by frame.
        EXPECT_EQ(mFlightPath->simulateUntil(25.0f, last), Plinth::PE_OK);
        mBall->getBody().syncToBullet(false);
        mBall->getBody().enable();
        mBall->setStateNumber(Ball::kPitched);
        // A pitch in flight carries fielder 0 here, so a test can see contact or a hit batter
        // change it to -1.
        mRoot->getBall().handlingFielder = 0;
        GameStateTime& time = mRoot->getTime();
        // The release is stamped with the same play time that predictPitch gets, which puts
        // plateTime on the play clock and lets tests compare it with now().
        time.mPitchReleaseTime_s = time.mPlayTime_s;
        predictPitch(mPitch, *mFlightPath, time.mPlayTime_s);
        // The event carries a pointer, so the prediction is kept in the fixture and not in a local
        // that would end with this call.
        post(PitchPredictionAvailable(&mPitch));
        return mPitch;
    }
    // Frames until the play clock reaches `time_s` (to within half a frame).
    void advanceTo(float time_s)
    {
        // Stopping within half a frame lands on the nearest frame and not always the one after.
        // The cap of 600 frames ends the loop if the play clock stands still.
        for (uint32_t frame = 0; frame < 600 && now() < time_s - kFrame_s * 0.5f; ++frame)
            advance(1);
        EXPECT_GE(now(), time_s - kFrame_s);
    }
    // The swing start that meets the pitch at the plate.
    float perfectSwingStart() const { return mPitch.plateTime - Batting::kSwingToContact_s; }
    void aimAtThePitch()
    {
        // With the target on the predicted crossing there is no place error and no whiff chance,
        // which leaves timing alone to decide the contact.
        controls().mSwingTarget[0] = mPitch.plateX;
        controls().mSwingTarget[1] = mPitch.plateY;
    }

    PitchPrediction mPitch;
    Plinth::PCluster mMaterials;
};

TEST_F(BattingStateTest, OnDeckWaitsInTheCircleUntilTheAtBatIntro)
{
    // The man on deck is the second in the order, so the hitter and he are two players and an out
    // can name one while the other listens.
    BaseballPlayerSim& next = batter(kAway, 2);
    next.changeState(PlayerStateId::OnDeck);
    EXPECT_TRUE(next.holdsBat());
    EXPECT_LT(groundDistance(next, 13), 0.05f);

    // Another cinematic and an out short of the third leave him there.
    post(CinematicStarting(int32_t(CinematicKind::HomeRun), false));
    post(OutRuled(hitter().key(), 2, 1, 0));
    EXPECT_EQ(stateOf(next), PlayerStateId::OnDeck);

    // The new batter cinematic is the one event here that moves him, and he is placed at his box
    // within the same delivery.
    post(CinematicStarting(int32_t(CinematicKind::NewBatter), false));
    ASSERT_EQ(stateOf(next), PlayerStateId::Batting);
    const int32_t box = static_cast<Offense&>(next.currentState()).battersBoxSpot();
    EXPECT_LT(groundDistance(next, box), 0.05f);
    // The match keeps a pointer to the batting state itself. Entering the state sets it and
    // leaving clears it, so it does not go on naming a man who is now a runner.
    EXPECT_EQ(mRoot->getTeams().mCurrentBatting, &next.state(PlayerStateId::Batting));

    // Leaving the box lets go of the batter's place.
    next.changeState(PlayerStateId::Baserunning);
    EXPECT_EQ(mRoot->getTeams().mCurrentBatting, nullptr);
}

TEST_F(BattingStateTest, TheThirdOutSendsTheOnDeckManToHisDugout)
{
    BaseballPlayerSim& next = batter(kAway, 2);
    next.changeState(PlayerStateId::OnDeck);
    // The out names the hitter, not the man on deck: the count of three is what sends him away.
    post(OutRuled(hitter().key(), 3, 1, 0));
    EXPECT_EQ(stateOf(next), PlayerStateId::PlayerTransition);
}

TEST_F(BattingStateTest, APlayStartsInTheStanceInTheBox)
{
    Batting& state = stepIntoBox();
    EXPECT_EQ(phase(), BatterPhase::Ready);
    // Exactly one step-in is announced, although entering the state and the play start both pass
    // through the box.
    EXPECT_EQ(logged("BatterSteppedIn"), 1u);
    EXPECT_TRUE(hitter().holdsBat());
    EXPECT_LT(groundDistance(hitter(), state.battersBoxSpot()), 0.05f);
    EXPECT_FALSE(state.isLocked());
}

TEST_F(BattingStateTest, ASwingWithNoPitchPostsNothingAndReturnsToTheStance)
{
    Batting& state = stepIntoBox();
    state.swing(1);
    EXPECT_EQ(phase(), BatterPhase::Swung);
    // With no prediction posted there is nothing to time the swing against. The swing still plays
    // in full, but as one that cannot make contact.
    EXPECT_TRUE(state.noPitchSwing());
    // A computer-side contact swing draws its quality in the ego-0 band.
    EXPECT_GE(controls().mSwingQuality, 0.7f);
    EXPECT_LE(controls().mSwingQuality, 0.9f);
    advance(3);
    PlayerStateMachineData* data = hitter().animation();
    ASSERT_NE(data, nullptr);
    // Two machines are checked: the batter's outer one must be in the swing mix and the nested
    // swing machine in the swing itself.
    EXPECT_TRUE(data->batter->isInAnimationState(AnimationId::kSwingMix));
    EXPECT_TRUE(data->swingStates->isInAnimationState(AnimationId::kSwing));
    advance(18);
    // Now 21 frames into the swing, still short of the recovery time; the 15 frames that follow
    // carry it past both recovery and blend.
    EXPECT_EQ(phase(), BatterPhase::Swung);
    // Recovery at 0.3728571 s, then the stance's 0.2 s blend.
    advance(15);
    EXPECT_EQ(phase(), BatterPhase::Ready);
    EXPECT_TRUE(data->batter->isInAnimationState(AnimationId::kBatterIdle));
    // Checked at the end and not just at the start, so that a late announcement during recovery
    // would show too.
    EXPECT_EQ(logged("BatterSwung"), 0u);
    EXPECT_EQ(logged("BallHit"), 0u);
}

TEST_F(BattingStateTest, AnOnTimeSwingAtThePitchHitsIt)
{
    Batting& state = stepIntoBox();
    throwPitch(0.1f, 0.05f);
    ASSERT_TRUE(mPitch.valid);
    // The pitch is aimed at the point but flown by physics, so the crossing need only be near it.
    // The swing is aimed at the prediction, not at the point thrown to.
    EXPECT_NEAR(mPitch.plateX, 0.1f, 0.1f);
    advanceTo(perfectSwingStart());
    aimAtThePitch();
    state.swing(1);
    // The swing's event is delivered before the log is read, since no frame has run since the
    // swing.
    deliver();
    EXPECT_FALSE(state.noPitchSwing());
    // At this speed half a timing unit is about 0.0225 s, which leaves room for the rounding to a
    // frame in advanceTo and still sits well inside the on-time limit of 1.
    EXPECT_LE(std::fabs(state.timingOffset()), 0.5f);
    EXPECT_EQ(logged("BatterSwung"), 1u);
    // The swing is announced when it starts, but contact is judged kSwingToContact_s later, so no
    // hit may be logged yet.
    EXPECT_EQ(logged("BallHit"), 0u);
    advance(12);
    EXPECT_EQ(logged("BallHit"), 1u);
    EXPECT_EQ(phase(), BatterPhase::ContactEvaluated);
    // Contact releases the ball from the 0 that throwPitch set, so it is in nobody's hands.
    EXPECT_EQ(mRoot->getBall().handlingFielder, -1);
    EXPECT_FALSE(mRoot->getBall().mBuntContact);
    EXPECT_EQ(mBall->getStateNumber(), uint32_t(Ball::kHit));
    EXPECT_GT(mRoot->getTime().mHitTime_s, 0.0f);
    // A ball going forward takes the batter out of the box to run.
    EXPECT_EQ(stateOf(hitter()), PlayerStateId::Baserunning);
}

TEST_F(BattingStateTest, MistimedSwingsPlayTheirClipsAndShowTheirTimingOnlyToAHuman)
{
    struct Case {
        // Seconds by which the swing starts ahead of the perfect moment. A lead of 0.07 s is 0.07
        // / 0.045 = about 1.6 units, so Early; 0.15 s is about 3.3, so VeryEarly.
        float lead_s;
        bool human;
        TimingCategory shown;
    };
    // At 40 m/s one timing unit is 0.045 s of flight.
    const Case cases[] = {
        {0.07f, false, TimingCategory::OnTime},    {0.07f, true, TimingCategory::Early},
        {0.15f, true, TimingCategory::VeryEarly},  {-0.07f, true, TimingCategory::Late},
        {-0.15f, true, TimingCategory::VeryLate},  {0.0f, true, TimingCategory::OnTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lead_s << (c.human ? " human" : " computer"));
        Batting& state = stepIntoBox();
        // User 0 stands for the computer. It is set in every case, since the slot keeps its value
        // from the case before.
        mRoot->getTeams().mSlots[uint32_t(UserRole::Batting)].mUser = c.human ? 1 : 0;
        throwPitch(0.0f, 0.0f);
        advanceTo(perfectSwingStart() - c.lead_s);
        aimAtThePitch();
        state.swing(1);
        EXPECT_EQ(controls().mTimingCategory, c.shown);
        // The computer's swing is just as early; only the category on display stays at OnTime.
        if (!c.human) {
            EXPECT_EQ(timingCategoryOf(state.timingOffset()), TimingCategory::Early);
        }
        advance(30);
        // Only a swing on time can meet the ball.
        EXPECT_EQ(logged("BallHit") != 0, timingCategoryOf(state.timingOffset()) == TimingCategory::OnTime);
        // The log is emptied because the next case counts hits from zero.
        mLog.take();
        post(PlayEnding());
        hitter().changeState(PlayerStateId::Inactive);
    }
}

TEST_F(BattingStateTest, ACheckedSwingNeverMakesContactButALateCheckDoesNothing)
{
    // The two values fall on either side of the check window, and the expected result is worked
    // out from the constant, so the cases follow a change that stays between them.
    for (const uint32_t checkAfterFrames : {2u, 5u}) {
        SCOPED_TRACE(checkAfterFrames);
        Batting& state = stepIntoBox();
        throwPitch(0.0f, 0.0f);
        // The swing is on time and on target, so it would hit if left alone; a missing hit can
        // only come from the check.
        advanceTo(perfectSwingStart());
        aimAtThePitch();
        state.swing(1);
        advance(checkAfterFrames);
        state.checkSwing();
        const bool checked = checkAfterFrames * kFrame_s <= Batting::kCheckSwingWindow_s;
        EXPECT_EQ(phase(), checked ? BatterPhase::CheckedSwing : BatterPhase::Swung);
        // Twenty more frames carry the swing beyond its contact moment, so the absence of a hit is
        // final.
        advance(20);
        EXPECT_EQ(logged("BallHit"), checked ? 0u : 1u);
        mLog.take();
        post(PlayEnding());
        hitter().changeState(PlayerStateId::Inactive);
    }
}

TEST_F(BattingStateTest, APowerLoadPeaksHalfWayAndRunsOutIntoTheStanceWithoutASwing)
{
    Batting& state = stepIntoBox();
    state.beginLoad();
    EXPECT_EQ(phase(), BatterPhase::Loading);
    float best = 0.0f;
    uint32_t frames = 0;
    while (phase() == BatterPhase::Loading && frames < 600) {
        advance(1);
        ++frames;
        // The quality is rewritten while the load runs, so the peak has to be caught frame by
        // frame. The test asks for more than 0.9 and not for 1 because no frame need fall exactly
        // half-way.
        best = std::max(best, controls().mSwingQuality);
    }
    EXPECT_GT(best, 0.9f);
    // Shows that the load ended by itself and not by the loop's cap.
    EXPECT_LT(frames, 600u);
    advance(15);
    EXPECT_EQ(phase(), BatterPhase::Ready);
    // A load that has run out leaves no quality behind for a later swing to use.
    EXPECT_EQ(controls().mSwingQuality, 0.0f);
    EXPECT_EQ(logged("BatterSwung"), 0u);

    // Loading starts only from the stance.
    state.swing(1);
    state.beginLoad();
    // A load begun during a swing is ignored and does not restart or replace it.
    EXPECT_EQ(phase(), BatterPhase::Swung);
}

TEST_F(BattingStateTest, ABuntMeetsAPitchThatCrossesWithinTheZoneRadius)
{
    for (const float missBy : {0.0f, 1.5f}) {
        SCOPED_TRACE(missBy);
        Batting& state = stepIntoBox();
        throwPitch(0.0f, 0.0f);
        state.beginBunt();
        EXPECT_EQ(phase(), BatterPhase::BuntSquared);
        // The target is moved and not the pitch. The miss is multiplied by the batter's zone scale
        // because the limit is too: 1.5 radii must lie outside his own zone, whatever his rating.
        controls().mSwingTarget[0] = mPitch.plateX + missBy * kContactZoneRadius * state.contactZoneScale();
        controls().mSwingTarget[1] = mPitch.plateY;
        advance(40);
        const bool touched = missBy == 0.0f;
        EXPECT_EQ(phase(), touched ? BatterPhase::BuntContact : BatterPhase::BuntMissed);
        EXPECT_EQ(logged("BallHit"), touched ? 1u : 0u);
        // This flag tells a bunt from a swing that hit; the swing test expects it false.
        EXPECT_EQ(mRoot->getBall().mBuntContact, touched);
        mLog.take();
        post(PlayEnding());
        hitter().changeState(PlayerStateId::Inactive);
        // The flag outlives the case, and the second one expects it false, so it is cleared by
        // hand.
        mRoot->getBall().mBuntContact = false;
    }
}

TEST_F(BattingStateTest, ABuntIsTakenBackOnlyWhileTheBallIsFarAway)
{
    // Both coordinates get the value, so the ball is about 18.4 m from the origin in the first
    // case and about 4.2 m in the second.
    for (const float ballAt : {13.0f, 3.0f}) {
        SCOPED_TRACE(ballAt);
        Batting& state = stepIntoBox();
        mBall->place(Vector3(ballAt, ballAt, 1.5f));
        state.beginBunt();
        state.pullBackBunt();
        // The 10 only tells the two cases apart; it is not the game's own limit.
        const bool far = ballAt > 10.0f;
        EXPECT_EQ(phase(), far ? BatterPhase::BuntPulledBack : BatterPhase::BuntCommitted);
        advance(20);
        // Pulled back, he returns to the stance by himself. Committed, he stays squared, and with
        // no pitch thrown nothing ends the bunt.
        EXPECT_EQ(phase(), far ? BatterPhase::Ready : BatterPhase::BuntCommitted);
        post(PlayEnding());
        hitter().changeState(PlayerStateId::Inactive);
    }
}

TEST_F(BattingStateTest, APitchInsideHitsOrMakesTheBatterDodgeByItsHeight)
{
    struct Case {
        float inside, height;
        bool beaned, dodging;
        int32_t clip, sound;
        bool knockedDown;
    };
    // Across decides what happens: -1.3 hits him, -1.0 makes him dodge and -0.9 does neither.
    // Height then picks the clip. A hit at 1.7 or a dodge at 1.9 also knocks him down. Dodges have
    // -1 for the sound, and the last row's clip and sound are not read.
    const Case cases[] = {
        {-1.3f, 1.7f, true, false, 3297, 213, true},   {-1.3f, 1.2f, true, false, 3298, 215, false},
        {-1.3f, 0.25f, true, false, 3293, 214, false}, {-1.3f, 0.1f, true, false, 3294, 214, false},
        {-1.3f, 0.02f, true, false, 3295, 215, false}, {-1.0f, 1.9f, false, true, 3292, -1, true},
        {-1.0f, 1.7f, false, true, 3291, -1, false},   {-1.0f, 1.0f, false, true, 3290, -1, false},
        {-1.0f, 0.2f, false, true, 3289, -1, false},   {-0.9f, 1.0f, false, false, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inside << " at " << c.height);
        Batting& state = stepIntoBox();
        // Set before the prediction so that the -1 expected for a hit batter must come from his
        // reaction.
        mRoot->getBall().handlingFielder = 0;
        // No ball is thrown: the prediction alone makes the batter react, which allows exact
        // crossings that a flown pitch would not give.
        PitchPrediction pitch;
        pitch.valid = true;
        // A right-handed batter: inside is negative across.
        pitch.plateX = c.inside;
        // The crossing is measured from a centre 1 m up, so a height of 1.7 becomes 0.7 and a
        // height of 0.2 becomes -0.8.
        pitch.plateY = c.height - 1.0f;
        pitch.plateTime = now() + 0.5f;
        pitch.releaseSpeed = 38.0f;
        post(PitchPredictionAvailable(&pitch));
        // The choice is made as soon as the prediction arrives, well before any clip plays; from
        // then on he is locked.
        EXPECT_EQ(state.isBeaned(), c.beaned);
        EXPECT_EQ(state.isDodging(), c.dodging);
        if (c.beaned || c.dodging) {
            EXPECT_EQ(state.reactionClip(), c.clip);
            EXPECT_EQ(state.impactSound(), c.sound);
            EXPECT_EQ(state.isKnockedDown(), c.knockedDown);
        }
        // A locked batter cannot swing, and no contact is possible with a pitch that hits him.
        state.swing(1);
        // The locked batter ignores the swing and stays Ready. In the last row he is free, and the
        // same call swings.
        EXPECT_EQ(phase(), (c.beaned || c.dodging) ? BatterPhase::Ready : BatterPhase::Swung);
        EXPECT_EQ(mRoot->getBall().handlingFielder, c.beaned ? -1 : 0);
        // The reaction starts 0.15 s before the pitch arrives.
        advance(36);
        // The reaction is due 0.5 - 0.15 = 0.35 s after the prediction, and the frames just run
        // reach past that.
        if (c.beaned || c.dodging) {
            EXPECT_EQ(phase(), c.beaned ? BatterPhase::HitByPitch : BatterPhase::Dodged);
            const PlayerStateMachineData* data = hitter().animation();
            ASSERT_NE(data, nullptr);
            // Hits and dodges play from the same machine, so one check serves both.
            EXPECT_TRUE(data->hitBatter->isInAnimationState(c.clip));
        }
        advance(24);
        // The later frames take the clock past the pitch's arrival, when the hit is announced and
        // ruled. A dodge must log neither.
        EXPECT_EQ(logged("PitchHitBatter"), c.beaned ? 1u : 0u);
        EXPECT_EQ(logged("HitByPitchRuled"), c.beaned ? 1u : 0u);
        // The bat is lost with the knockdown and not with the hit: the dodge at 1.9 drops it,
        // while the hit at 1.2 does not.
        EXPECT_EQ(hitter().holdsBat(), !c.knockedDown);
        mLog.take();
        post(PlayEnding());
        hitter().changeState(PlayerStateId::Inactive);
    }
}

TEST_F(BattingStateTest, SteppingOutAndBackIn)
{
    Batting& state = stepIntoBox();
    // Entering the box has already logged a step-in, which would spoil the count made after stepIn
    // below.
    mLog.take();
    state.stepOut(false);
    deliver();
    EXPECT_EQ(phase(), BatterPhase::SteppedOut);
    EXPECT_EQ(logged("BatterSteppedOut"), 1u);
    // Out of the box there is no swing.
    state.beginLoad();
    EXPECT_EQ(phase(), BatterPhase::SteppedOut);
    state.stepIn();
    deliver();
    // Stepping in is a phase of its own, announced at its start; the stance follows some frames
    // later.
    EXPECT_EQ(phase(), BatterPhase::SteppingIn);
    EXPECT_EQ(logged("BatterSteppedIn"), 1u);
    advance(10);
    EXPECT_EQ(phase(), BatterPhase::Ready);

    // Once the pitch has started he stays in.
    post(PitchStarted(0.5f));
    state.stepOut(false);
    // The refusal leaves him in the stance, ready for the pitch that has begun.
    EXPECT_EQ(phase(), BatterPhase::Ready);

    // A step-out held as the play starts: he begins it stepped out, not stepping in.
    mLog.take();
    controls().mStepOut = true;
    // Called on the state directly, so the batting state alone sees this play start.
    state.onPlayStarting(PlayStarting());
    deliver();
    EXPECT_EQ(phase(), BatterPhase::SteppedOut);
    // The request is used up by the play start, so it does not take him out again at the next one.
    EXPECT_FALSE(controls().mStepOut);
    EXPECT_EQ(logged("BatterSteppedIn"), 0u);
    // Nothing is announced in either direction, since he simply begins the play outside the box.
    EXPECT_EQ(logged("BatterSteppedOut"), 0u);
}

TEST_F(BattingStateTest, OutcomesTakeTheBatterOutOfTheBox)
{
    using Post = void (*)(BattingStateTest&);
    struct Case {
        const char* name;
        // Plain function pointers, so the lambdas in the table cannot capture and get the fixture
        // as an argument.
        Post post;
        uint32_t frames;
        PlayerStateId state;
    };
    // In OutRuled the second argument is the number of outs and the fourth the kind. An ordinary
    // out on him moves him at any count, another man's only when it is the third, and kind 3 on
    // him leaves him in place even at three outs. Strikeout kind 0 also leaves him there; the end
    // of the strikeout cinematic takes him away.
    const Case cases[] = {
        {"out on him", [](BattingStateTest& t) { t.post(OutRuled(t.hitter().key(), 1, 1, 0)); }, 0,
         PlayerStateId::PlayerTransition},
        {"out of kind 3 on him", [](BattingStateTest& t) { t.post(OutRuled(t.hitter().key(), 3, 1, 3)); }, 0,
         PlayerStateId::Batting},
        {"another's second out", [](BattingStateTest& t) { t.post(OutRuled(t.batter(kAway, 5).key(), 2, 1, 0)); },
         0, PlayerStateId::Batting},
        {"another's third out", [](BattingStateTest& t) { t.post(OutRuled(t.batter(kAway, 5).key(), 3, 1, 0)); },
         0, PlayerStateId::PlayerTransition},
        {"strikeout kind 2", [](BattingStateTest& t) { t.post(StrikeoutRuled(2)); }, 0,
         PlayerStateId::PlayerTransition},
        {"strikeout kind 0", [](BattingStateTest& t) { t.post(StrikeoutRuled(0)); }, 0, PlayerStateId::Batting},
        {"fair ball", [](BattingStateTest& t) { t.post(FairBallRuled()); }, 0, PlayerStateId::Baserunning},
        {"strikeout cinematic", [](BattingStateTest& t) { t.post(CinematicEnding(int32_t(CinematicKind::StrikeoutLooking), false)); }, 0,
         PlayerStateId::PlayerTransition},
        {"walk after the pitch", [](BattingStateTest& t) { t.post(PlayAfterPitch(false, true)); }, 35,
         PlayerStateId::Baserunning},
        {"done after the pitch", [](BattingStateTest& t) { t.post(PlayAfterPitch(true, false)); }, 35,
         PlayerStateId::PlayerTransition},
        {"walk not yet gone", [](BattingStateTest& t) { t.post(PlayAfterPitch(false, true)); }, 25,
         PlayerStateId::Batting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stepIntoBox();
        c.post(*this);
        // Zero frames means the change must come with the event itself. The walk is tested at 25
        // and at 35 frames, which brackets the delay before he goes.
        advance(c.frames);
        EXPECT_EQ(stateOf(hitter()), c.state);
        post(PlayEnding());
        hitter().changeState(PlayerStateId::Inactive);
    }
}

// The reaction clips come from the batter's own disposition, and his face shows the outcome: a
// strikeout or a hit batter is a failure, a walk leaves him neutral.
TEST_F(BattingStateTest, TheBattersDispositionChoosesHisReactionAndHisMoodFollowsTheOutcome)
{
    struct Case {
        int32_t disposition;
        CinematicKind kind;
        int32_t clip;
        int32_t mood;
    };
    // He bats right; the clip's variant also follows the play's batting side.
    const bool flag = mRoot->getTeams().mBattingHandFlag;
    const Case cases[] = {
        {4, CinematicKind::StrikeoutLooking, flag ? 3366 : 3367, Mood::kFailure},
        {2, CinematicKind::StrikeoutSwinging, flag ? 3362 : 3363, Mood::kFailure},
        {6, CinematicKind::BaseOnBalls, 3355, Mood::kNeutral},
        {1, CinematicKind::HitByPitch, 3354, Mood::kFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << ", cinematic " << int32_t(c.kind));
        BaseballPlayerSim& player = hitter();
        // The disposition goes in before he enters the box, so it is in place when the cinematic
        // picks a clip.
        player.face().mDisposition = c.disposition;
        stepIntoBox();
        post(CinematicStarting(int32_t(c.kind), false));
        EXPECT_EQ(player.face().mMood, c.mood);
        const PlayerStateMachineData* data = player.animation();
        ASSERT_NE(data, nullptr);
        // The two strikeouts have a machine each, while a walk and a hit batter share the third.
        const Animation::BTFSMNode* reaction = c.kind == CinematicKind::StrikeoutLooking    ? data->strikeoutLooking
                                               : c.kind == CinematicKind::StrikeoutSwinging ? data->strikeoutSwinging
                                                                                             : data->batterWalked;
        EXPECT_TRUE(reaction->isInAnimationState(c.clip));
        post(PlayEnding());
        player.changeState(PlayerStateId::Inactive);
    }
}

TEST_F(BattingStateTest, RulingsMoveTheBattersMojo)
{
    using Post = void (*)(BattingStateTest&);
    struct Case {
        const char* name;
        Post post;
        float low, high;
    };
    // Bands are checked and not exact values. A walk lifts him by about 0.05, a called strikeout
    // costs about 0.1 and a swinging one about 0.07; a hit batter may go either way.
    const Case cases[] = {
        {"walk", [](BattingStateTest& t) { t.post(BaseOnBallsRuled()); }, 0.03f, 0.07f},
        {"hit by pitch", [](BattingStateTest& t) { t.post(HitByPitchRuled()); }, -0.3f, 0.1f},
        {"struck out looking", [](BattingStateTest& t) { t.post(StrikeoutRuled(0)); }, -0.15f, -0.05f},
        {"struck out swinging", [](BattingStateTest& t) { t.post(StrikeoutRuled(1)); }, -0.12f, -0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stepIntoBox();
        c.post(*this);
        EXPECT_TRUE(hitter().isMojoChanged());
        EXPECT_GE(hitter().getMojoDelta(), c.low);
        EXPECT_LE(hitter().getMojoDelta(), c.high);
        post(PlayEnding());
        hitter().changeState(PlayerStateId::Inactive);
    }
}

TEST(BatterReactions, ClipsByDispositionAndVariant)
{
    EXPECT_EQ(walkReactionClip(0, false), 3350);
    EXPECT_EQ(walkReactionClip(6, true), 3355);
    EXPECT_EQ(strikeoutLookingClip(4, false), 3366);
    // The strikeout clips come in neighbouring pairs with the true variant one higher: disposition
    // 2 has 3362 and 3363.
    EXPECT_EQ(strikeoutSwingingClip(2, true), 3363);
    EXPECT_FLOAT_EQ(strikeoutBatThrow_s(0), 0.62f);
    EXPECT_FLOAT_EQ(strikeoutBatThrow_s(3), 0.65f);
    EXPECT_FLOAT_EQ(strikeoutBatThrow_s(1), 0.0f);
    // Outside the known dispositions one clip serves either variant.
    for (const int32_t unknown : {-1, 7}) {
        // The values -1 and 7 lie just outside the range from 0 to 6, one on each side.
        for (const bool right : {false, true}) {
            EXPECT_EQ(walkReactionClip(unknown, right), 3353);
            EXPECT_EQ(strikeoutLookingClip(unknown, right), 3365);
            EXPECT_EQ(strikeoutSwingingClip(unknown, right), 3357);
        }
    }
}

// The computer batter: a controller of its own under the match's root.
class AIBattingTest : public BattingStateTest {
protected:
    AIBatting& makeController()
    {
        // The entity is made by its type name, and the cast relies on that name giving an
        // AIBatting.
        auto* controller = static_cast<AIBatting*>(createLogicEntity(mFactory, *mWorld, "AIBatting"));
        EXPECT_NE(controller, nullptr);
        // Joining the root's children puts the controller where events posted to the match reach
        // it.
        EXPECT_EQ(mRoot->getComponent().addChild(*controller->getOwner()), Plinth::PE_OK);
        return *controller;
    }
    // What a fresh controller makes of one pitch from the counter; it is then switched off.
    std::tuple<AIDecision, float, float, float> decide(uint32_t counter)
    {
        // The counter is set before the controller is made, so any draw made on the way is
        // repeated as well.
        resetGlobalRandomState(counter);
        AIBatting& controller = makeController();
        mPitch = PitchPrediction();
        mPitch.valid = true;
        mPitch.plateX = 0.05f;
        mPitch.plateY = -0.02f;
        // Measured from now(), since the clock may have moved between calls while the pitch must
        // stay 0.45 s away.
        mPitch.plateTime = now() + 0.45f;
        post(PitchPredictionAvailable(&mPitch));
        const auto outcome = std::make_tuple(controller.decision(), controller.aim().getX(), controller.aim().getY(),
                                             controller.swingDelay());
        // Read before the controller is switched off, and kept apart from the tuple so that
        // comparing decisions does not involve it.
        mLastReadDifficulty = controller.readDifficulty();
        // Otherwise the controllers of earlier calls would answer the next prediction too, drawing
        // from the shared counter and upsetting the comparison.
        controller.getOwner()->deactivateSimulation();
        return outcome;
    }
    // How hard the last decided pitch was to read.
    float lastReadDifficulty() const { return mLastReadDifficulty; }

    float mLastReadDifficulty = 0.0f;
};

TEST_F(AIBattingTest, TheSameCounterMakesTheSameDecisionsAndAnotherCounterOthers)
{
    stepIntoBox();
    const auto first = decide(1234);
    const auto again = decide(1234);
    const auto other = decide(98765);
    // The floats are compared exactly: the same draws must give the same bits, not merely close
    // values.
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // The aim erred near the pitch, and the swing starts about when the bat should.
    EXPECT_NEAR(std::get<1>(first), 0.05f, 0.5f);
    // The ideal delay leaves just enough time for the bat to reach the plate; up to 0.16 s either
    // way is allowed for the computer's error.
    EXPECT_NEAR(std::get<3>(first), 0.45f - Batting::kSwingToContact_s, 0.16f);
}

// Against a human pitcher (his controller is not there: the slot stands for him) the pitch is
// harder to read at ego 0 and easier at ego 99, and he is shown what the computer made of it.
TEST_F(AIBattingTest, AgainstAHumanPitcherTheReadFollowsHisEgoAndHeIsShownTheAnticipation)
{
    struct Shown {
        void onAnticipation(AIBatterAnticipationDetermined event) { values.push_back(event.anticipation); }
        std::vector<int32_t> values;
    } shown;
    // The listener keeps the address of the local object and appends to it as events arrive.
    mRoot->getComponent().subscribe(&Shown::onAnticipation, &shown);
    stepIntoBox();
    struct Case {
        const char* name;
        uint32_t user;
        uint32_t pitchingEgo;
        float factor;
    };
    // The computer's row has to stay first: its reading is the base that the two human rows are
    // multiplied from.
    const Case cases[] = {
        {"the computer pitches", 0, 0, 1.0f},
        {"a human of ego 0", 3, 0, 1.4f},
        {"a human of ego 99", 3, 99, 0.8f},
    };
    float computerRead = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserSlot& pitching = mRoot->getTeams().mSlots[uint32_t(UserRole::Pitching)];
        pitching.mUser = c.user;
        pitching.mEgos[uint32_t(EgoDiscipline::Pitching)] = c.pitchingEgo;
        // Emptied for each case, so that the list below holds this pitch's event alone.
        shown.values.clear();
        // The same counter reads the same pitch alike but for the human's part.
        decide(1234);
        const float read = lastReadDifficulty();
        if (c.user == 0)
            computerRead = read;
        // If the computer's pitch reads as d, a human of ego 0 must give 1.4d and one of ego 99
        // must give 0.8d. Higher means harder to read.
        EXPECT_NEAR(read, computerRead * c.factor, 1e-5f);
        // A human pitcher gets exactly one event, with the same value the match controls hold; a
        // computer pitcher gets none.
        EXPECT_EQ(shown.values, c.user == 0 ? std::vector<int32_t>{}
                                            : std::vector<int32_t>{mRoot->getControls().mAnticipation});
    }
}

TEST_F(AIBattingTest, TheCountdownCarriesOutTheDecisionAtTheAim)
{
    Batting& state = stepIntoBox();
    AIBatting& controller = makeController();
    // Over several counters the computer swings at some pitches and takes others.
    bool swung = false;
    bool took = false;
    for (uint32_t counter = 0; counter < 16 && !(swung && took); ++counter) {
        SCOPED_TRACE(counter);
        // Puts him back in the stance with no blend, so a take or a swing from the last pitch does
        // not block this one.
        state.returnToStance(0.0f, false);
        resetGlobalRandomState(counter * 101);
        mPitch = PitchPrediction();
        mPitch.valid = true;
        mPitch.plateX = 0.3f;
        mPitch.plateY = 0.0f;
        mPitch.plateTime = now() + 0.45f;
        post(PitchPredictionAvailable(&mPitch));
        ASSERT_TRUE(controller.isCountingDown());
        const AIDecision decision = controller.decision();
        uint32_t frames = 0;
        // The counter is raised only while the countdown runs, so after a normal end it equals the
        // frames advanced. The cap stops a countdown that does not finish.
        while (controller.isCountingDown() && frames++ < 60)
            advance(1);
        EXPECT_FALSE(controller.isCountingDown());
        EXPECT_NEAR(float(frames) * kFrame_s, controller.swingDelay(), 2.0f * kFrame_s);
        // The target has glided from the zone's centre to within a frame of the aim.
        const float lastStep = (kFrame_s + 0.0001f) / controller.swingDelay();
        // This bound fits an ease of 3t² - 2t³ one step s before its end, which is 1 - 3s² + 2s³.
        // With s = 0.05 the target must have covered at least 0.9925 of the way.
        const float glide = 1.0f - 3.0f * lastStep * lastStep;
        const Vector2 target(controls().mSwingTarget[0], controls().mSwingTarget[1]);
        // Lengths can be compared because the glide starts at (0, 0): it may fall slightly short
        // of the aim but not go beyond it.
        EXPECT_LE(length(target), length(controller.aim()) + 1e-5f);
        EXPECT_GE(length(target), length(controller.aim()) * glide - 1e-5f);
        // Any other decision passes without a phase check and the loop tries the next counter.
        if (decision == AIDecision::Swing) {
            EXPECT_EQ(phase(), BatterPhase::Swung);
            swung = true;
        } else if (decision == AIDecision::Take) {
            EXPECT_EQ(phase(), BatterPhase::Taking);
            took = true;
        }
        // The swing's own recovery runs out before the next pitch.
        advance(40);
    }
    // Both must have turned up within 16 counters, or one of the branches above was not tested.
    EXPECT_TRUE(swung);
    EXPECT_TRUE(took);
}

TEST_F(AIBattingTest, AnOverrideDecidesThePitchWithoutTimingAimOrBuntDraws)
{
    stepIntoBox();
    resetGlobalRandomState(50);
    AIBatting& controller = makeController();
    // The event has integer fields, so the floats travel as their bit patterns: a delay of 0.3 s
    // and an aim offset of (0.9, -0.05). It must be posted before the prediction it is to govern.
    post(OverrideBattingAI(int32_t(AIDecision::Take), std::bit_cast<int32_t>(0.3f),
                           WordPair{std::bit_cast<uint32_t>(0.9f), std::bit_cast<uint32_t>(-0.05f)}));
    // Counted from after the controller's creation and the override, so only the draws made for
    // the pitch are measured.
    const uint32_t before = getGlobalRandomState().mCounter;
    mPitch = PitchPrediction();
    mPitch.valid = true;
    mPitch.plateX = 0.1f;
    mPitch.plateY = 0.1f;
    mPitch.plateTime = now() + 0.45f;
    post(PitchPredictionAvailable(&mPitch));
    EXPECT_EQ(controller.decision(), AIDecision::Take);
    EXPECT_FLOAT_EQ(controller.swingDelay(), 0.3f);
    // The forced aim is not held within reach.
    EXPECT_FLOAT_EQ(controller.aim().getX(), 1.0f);
    // The forced offset is added to the crossing: 0.1 + 0.9 = 1.0 across and 0.1 - 0.05 = 0.05 up.
    EXPECT_FLOAT_EQ(controller.aim().getY(), 0.05f);
    // Two to compare the pitch with memory, one to remember it.
    EXPECT_EQ(getGlobalRandomState().mCounter, before + 3);
}

TEST_F(AIBattingTest, APitchStartStartsThePowerLoadOnlyFromTheStance)
{
    // One controller serves both passes; the batter leaves and enters the box again between them.
    makeController();
    for (const bool steppedOut : {false, true}) {
        SCOPED_TRACE(steppedOut);
        Batting& state = stepIntoBox();
        if (steppedOut)
            state.stepOut(true);
        post(PitchStarted(0.5f));
        bool loaded = false;
        // The load begins some time after the pitch starts, so it is watched for. The stepped-out
        // pass runs the full 90 frames, which shows it does not begin late either.
        for (uint32_t frame = 0; frame < 90 && !loaded; ++frame) {
            advance(1);
            loaded = phase() == BatterPhase::Loading;
        }
        EXPECT_EQ(loaded, !steppedOut);
        post(PlayEnding());
        hitter().changeState(PlayerStateId::Inactive);
    }
}

} // namespace
} // namespace Vornak::dov
