#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PWorld.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "game/CharacterComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flight/BallLaunch.h"
#include "game/match/ball/BallImpacts.h"
#include "game/match/ball/BallStates.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/ball/Bat.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/tests/FlightPathFixture.h"
#include "game/physics/PhysicsWorldHook.h"
#include "game/testsupport/EffectLog.h"
#include "game/physics/RigidBodyMetadata.h"
#include "game/testsupport/SuitePhysicsInterface.h"
#include "game/testsupport/FrameworkTestSupport.h"

namespace Vornak::dov {
namespace {

using Game::Testing::CallLog;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kFrame_s = 0.05f;

std::string format(const char* pattern, auto... values)
{
    char text[96];
    std::snprintf(text, sizeof(text), pattern, values...);
    return text;
}

// The collision group of a stadium surface.
uint8_t groupOf(uint32_t surface)
{
    if (surface == 9)
        return 6;
    if (surface == 4)
        return kGroupStrikeZone;
    if (surface == 19 || (surface >= 30 && surface <= 37 && surface != 33))
        return kGroupContactZone;
    if (surface == 0 || surface == 8 || (surface >= 10 && surface <= 18))
        return kGroupGround;
    return 1;
}

// The rulings the ball's states post, with their fields.
struct Rulings {
    void subscribe(Game::SimulationComponent& component)
    {
        component.subscribe(&Rulings::onFair, this);
        component.subscribe(&Rulings::onFoul, this);
        component.subscribe(&Rulings::onSharpFoul, this);
        component.subscribe(&Rulings::onHomerun, this);
        component.subscribe(&Rulings::onGroundRuleDouble, this);
        component.subscribe(&Rulings::onOutOfPlay, this);
        component.subscribe(&Rulings::onCaught, this);
        component.subscribe(&Rulings::onInfieldFly, this);
        component.subscribe(&Rulings::onStrike, this);
        component.subscribe(&Rulings::onBall, this);
    }
    void onFair(FairBallRuled) { mLog.push_back("Fair"); }
    void onFoul(FoulBallRuled) { mLog.push_back("Foul"); }
    void onSharpFoul(SharpFoulBall) { mLog.push_back("SharpFoul"); }
    void onHomerun(HomerunRuled e) { mLog.push_back(format("Homerun %d %.0f", e.runs, e.distance)); }
    void onGroundRuleDouble(GroundRuleDoubleRuled) { mLog.push_back("GroundRuleDouble"); }
    void onOutOfPlay(OutOfPlayRuled) { mLog.push_back("OutOfPlay"); }
    void onCaught(BallCaughtForOut) { mLog.push_back("CaughtForOut"); }
    void onInfieldFly(InfieldFlyRuled) { mLog.push_back("InfieldFly"); }
    void onStrike(StrikeRuled e) { mLog.push_back(format("Strike %d %d", e.strikes, e.kind)); }
    void onBall(BallRuled e) { mLog.push_back(format("Ball %d", e.balls)); }

    CallLog mLog;
};

// A ball below a live match root, as the game object builds them, its body in a physics world of
// the match's settings and materials.
class BallTest : public Game::Testing::FrameworkTest {
protected:
    static void SetUpTestSuite() { Testing::startSuitePhysicsInterface(); }
    static void TearDownTestSuite() { Testing::stopSuitePhysicsInterface(); }
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<GameStateRoot>(), &Plinth::getClassDescriptorFor<BallPhysics>(),
                           &Plinth::getClassDescriptorFor<Ball>(),
                           &Plinth::getClassDescriptorFor<Plinth::PAssetReference>(),
                           &Plinth::getClassDescriptorFor<Plinth::PPhysics::PPhysicsMaterial>()});
        Plinth::PAssetReference::initialiseLock();
        ASSERT_EQ(createPhysicsMaterials(mMaterials), Plinth::PE_OK);
        ASSERT_EQ(setupMatchPhysicsWorld(mWorld), Plinth::PE_OK);
        ASSERT_EQ(mWorld.createBulletWorld(), Plinth::PE_OK);
        ASSERT_EQ(mHook.attach(mWorld), Plinth::PE_OK);
        resetGlobalRandomState();
        resetMatchSetup();
        mMatch.mLogicClassDescName.set("GameStateRoot");
        mBallComponent.mLogicClassDescName.set("Ball");
        mMatch.attachLogic(mCluster, &mQueue);
        ASSERT_EQ(mMatch.addChild(mBallComponent), Plinth::PE_OK);
        mBallComponent.attachLogic(mCluster, &mQueue);
        mBall = dynamic_cast<Ball*>(mBallComponent.getLogic());
        ASSERT_NE(mBall, nullptr);
        publishEffects();
        mBall->setHost(&mHook);
        mBall->loadResources();
        mBallComponent.tryInitialise();
        mMatch.tryInitialise();
        mRoot = getGameStateRoot();
        ASSERT_NE(mRoot, nullptr);
        mRoot->getBall().mBall = mBall;
        mPath.loadResources();
        mPath.initialise();
        mPath.setSourceBall(mBall);
        mRoot->getBall().mFlightPath = &mPath;
        mRulings.subscribe(mMatch);
    }
    void TearDown() override
    {
        // The flight path goes first: it reads its source ball.
        mPath.release();
        if (mRoot)
            mRoot->release();
        mBallComponent.release(mCluster);
        mMatch.release(mCluster);
        mHook.detach();
        mWorld.destroyBulletWorld();
        mMaterials.deleteAllInstances();
        Plinth::PAssetReference::terminateLock();
        resetMatchSetup();
        FrameworkTest::TearDown();
    }

    template <class E>
    void post(const E& event)
    {
        mMatch.broadcastEvent(event);
        mQueue.dispatchAll();
        frame(0.0f);
    }
    void frame(float timeStep_s)
    {
        mBallComponent.tickTimers(timeStep_s);
        mQueue.dispatchAll();
    }
    // A play under way: the pitcher holds the ball.
    void openPlay()
    {
        post(PlayStarting());
        mRoot->getTime().mPlayOpen = true;
    }
    // The ball touches a body of that surface, one with contact response unless it is a zone.
    void raiseContact(uint32_t surface)
    {
        Physics::RigidBodyMetadata metadata(surface);
        Plinth::PPhysics::PPhysicsRigidBody other;
        other.m_metadata = &metadata;
        other.m_collisionGroup = groupOf(surface);
        other.m_hasContactResponse = groupOf(surface) != kGroupContactZone && groupOf(surface) != kGroupStrikeZone;
        Physics::CollisionRecord record;
        record.bodyA = &mBall->getBody();
        record.bodyB = &other;
        record.amount = 1.0f;
        mBall->getMetadata()->getBeganSource().raise(&record);
        mQueue.dispatchAll();
    }
    const BallStateHit& hitState() const { return static_cast<const BallStateHit&>(mBall->getState(Ball::kHit)); }
    // Before the ball loads: the effects its loading looks up.
    virtual void publishEffects() {}

    Plinth::PPhysics::PPhysicsWorld mWorld;
    Physics::PhysicsWorldHook mHook;
    Plinth::PCluster mMaterials;
    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    Game::SimulationComponent mMatch;
    Game::SimulationComponent mBallComponent;
    Ball* mBall = nullptr;
    BallFlightPath mPath;
    GameStateRoot* mRoot = nullptr;
    Rulings mRulings;
};

// One step of a play: where the ball is and how it moves, then what happens to it.
struct PlayStep {
    enum Kind { Touch, Roll, Take, Swing, OrdinaryCatch, MissedCatch };
    Kind mKind;
    Vector3 mAt{0.0f, 0.0f, 0.0f};
    Vector3 mVelocity{0.0f, 0.0f, 0.0f};
    // The surface touched, the fielder's position or the missed catch's error code.
    int32_t mValue = 0;
};

PlayStep touch(float x, float y, float z, int32_t surface) { return {PlayStep::Touch, {x, y, z}, {0, 0, 0}, surface}; }
PlayStep roll(float x, float y, float vx, float vy) { return {PlayStep::Roll, {x, y, 0.1f}, {vx, vy, 0.0f}}; }
PlayStep take() { return {PlayStep::Take}; }
PlayStep swing() { return {PlayStep::Swing}; }
PlayStep ordinaryCatch(int32_t position, float x, float y) { return {PlayStep::OrdinaryCatch, {x, y, 0}, {}, position}; }
PlayStep missedCatch(int32_t errorCode, float x, float y) { return {PlayStep::MissedCatch, {x, y, 1}, {}, errorCode}; }

TEST_F(BallTest, PlacedBallsAndTheirContactsAreRuledAsTheirStateSays)
{
    struct Case {
        const char* name;
        uint32_t state;
        std::vector<PlayStep> steps;
        CallLog rulings;
        const char* label;
    };
    const Case cases[] = {
        // Pitches, ruled 0.1 s after the catcher has the ball.
        {"a pitch through the zone, then bouncing", Ball::kPitched, {touch(0.7f, 0.7f, 1, 4), touch(0, 0, 0, 12), take()},
         {"Strike 1 0"}, nullptr},
        {"a pitch bouncing, then through the zone", Ball::kPitched, {touch(2, 2, 0, 12), touch(0.7f, 0.7f, 1, 4), take()},
         {"Ball 1"}, nullptr},
        {"a pitch missing the zone", Ball::kPitched, {take()}, {"Ball 1"}, nullptr},
        {"a swing at a pitch outside", Ball::kPitched, {swing(), take()}, {"Strike 1 1"}, nullptr},
        // Batted balls landing.
        {"a fly landing fair in the outfield", Ball::kHit, {touch(40, 30, 0, 11)}, {"Fair"},
         "FAIR: landed fair, in the outfield"},
        {"a fly landing foul in the outfield", Ball::kHit, {touch(40, -3, 0, 11)}, {"Foul"},
         "FOUL: landed foul, in the outfield"},
        {"a fly landing on other ground in the infield", Ball::kHit, {touch(10, -0.5f, 0, 13)}, {"Foul"},
         "FOUL: landed on a non-ground object, in the infield"},
        {"a fly landing well foul in the infield", Ball::kHit, {touch(-6, 10, 0, 12)}, {"Foul"},
         "FOUL: landed well foul, in the infield"},
        {"a fly landing just foul in the infield waits for the roll", Ball::kHit, {touch(-4, 10, 0, 12)}, {}, nullptr},
        // Batted balls on the ground.
        {"a grounder stopping on the line", Ball::kHit, {touch(8, 0, 0, 12), roll(10, -0.1f, 0, 0)}, {"Fair"},
         "FAIR: stopped in fair territory"},
        {"a grounder stopping just foul", Ball::kHit, {touch(8, 0, 0, 12), roll(10, -0.2f, 0, 0)}, {"Foul"},
         "FOUL: stopped in foul territory"},
        {"a grounder rolling out of the infield fair", Ball::kHit,
         {touch(1, 1, 0, 12), roll(2, 2, 3, -0.5f), roll(27.5f, 1, 3, -0.5f)}, {"Fair"},
         "FAIR: entered outfield on ground fair"},
        {"a grounder travelling fair", Ball::kHit, {touch(1, 1, 0, 12), roll(5, 5, 2, 2)}, {"Fair"},
         "FAIR: on ground fair travelling fair"},
        {"a grounder rolling out of the infield foul", Ball::kHit, {touch(1, 1, 0, 12), roll(28, -1, 3, -0.5f)},
         {"Foul"}, "FOUL: entered outfield on ground foul"},
        {"a grounder foul left of play", Ball::kHit, {touch(-2, 10, 0, 12), roll(-2, 10, -1, 2)}, {"Foul"},
         "FOUL: ball on ground foul, left-of-play, travelling foul"},
        {"a grounder foul right of play", Ball::kHit, {touch(10, -2, 0, 12), roll(10, -2, 2, -1)}, {"Foul"},
         "FOUL: ball on ground foul, right-of-play, travelling foul"},
        {"a liner away to the left", Ball::kHit, {{PlayStep::Roll, {1, 1, 1}, {-13, 2, 1}}}, {"SharpFoul", "Foul"},
         "FOUL: sharp foul"},
        // Fences and stands.
        {"a fly into the home-run zone", Ball::kHit, {touch(100, 100, 10, 31)}, {"Homerun 3 131"}, "Homerun"},
        {"a fly off the warning track over the fence", Ball::kHit, {touch(90, 90, 0, 10), touch(95, 95, 3, 31)},
         {"Fair", "Homerun 3 131"}, "Homerun (off top of fence)"},
        {"a fly off a fielder's glove over the fence", Ball::kHit,
         {missedCatch(1, 95, 95), touch(98, 98, 3, 31)}, {"Fair", "Homerun 3 131"}, "Homerun (off fielder's glove)"},
        {"a fly bouncing over the fence", Ball::kHit, {touch(60, 60, 0, 11), touch(100, 100, 0, 8)},
         {"Fair", "GroundRuleDouble"}, "FAIR: landed fair, in the outfield"},
        // Ruled fair on the ground, then out of the field: two bases as after a fly ruled fair.
        {"a grounder ruled on the ground, then over the fence", Ball::kHit,
         {touch(20, 20, 0, 12), roll(21, 21, 5, 5), touch(100, 100, 0, 8)}, {"Fair", "GroundRuleDouble"},
         "FAIR: on ground fair travelling fair"},
        {"a grounder ruled on the ground, then into the foul stands", Ball::kHit,
         {touch(20, 20, 0, 12), roll(21, 21, 5, 5), touch(60, -0.2f, 0.5f, 32)}, {"Fair", "GroundRuleDouble"},
         "FAIR: on ground fair travelling fair"},
        {"a foul fly into the stands", Ball::kHit, {touch(-20, 40, 15, 32)}, {"Foul"}, "FOUL: out of play"},
        {"a fly landing fair, then bouncing into the foul stands", Ball::kHit,
         {touch(60, 10, 0, 11), touch(100, -0.2f, 1, 32)}, {"Fair", "GroundRuleDouble"},
         "FAIR: landed fair, in the outfield"},
        {"a fly landing fair, then bouncing out of sight", Ball::kHit,
         {touch(60, 10, 0, 11), touch(100, -0.2f, 1, 35)}, {"Fair", "GroundRuleDouble"},
         "FAIR: landed fair, in the outfield"},
        {"a batted ball through the strike zone", Ball::kHit, {touch(0.7f, 0.7f, 1, 4)}, {}, nullptr},
        // Fielders.
        {"a fly caught in the air", Ball::kHit, {take()}, {"CaughtForOut"}, nullptr},
        {"a grounder fielded just foul", Ball::kHit, {touch(-4, 10, 0, 12), take()}, {"Foul"},
         "FOUL: fielded in foul territory"},
        {"an infielder's easy pop-up with the infield fly on", Ball::kHit, {ordinaryCatch(6, 10, 10)},
         {"InfieldFly"}, nullptr},
        {"an outfielder's easy catch", Ball::kHit, {ordinaryCatch(7, 10, 10)}, {}, nullptr},
        {"an infielder's easy catch well foul", Ball::kHit, {ordinaryCatch(5, -5, 10)}, {}, nullptr},
        {"a catch missed without touching the ball", Ball::kHit, {missedCatch(0, 30, 30)}, {}, nullptr},
        // Throws.
        {"a throw into the dugout, touching twice", Ball::kThrown, {touch(-10, 20, 1, 30), touch(-10, 21, 1, 34)},
         {"OutOfPlay"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPlay();
        GameStateSituation& situation = mRoot->getSituation();
        situation.mStrikes = 0;
        situation.mBalls = 0;
        situation.mRunnersAtPlayStart = 2;
        situation.mInfieldFlyInEffect = true;
        // A home run carries where the ball comes down, not where it first touches.
        mRoot->getBall().mHitPrediction.contactDistance = 120.0f;
        mRoot->getBall().mHitPrediction.landingDistance = 131.0f;
        if (c.state == Ball::kHit)
            mBall->changeState(Ball::kPitched, nullptr);
        mBall->changeState(c.state, nullptr);
        frame(0.0f);
        mRulings.mLog.clear();
        for (const PlayStep& step : c.steps) {
            if (step.mKind != PlayStep::Take && step.mKind != PlayStep::Swing) {
                mBall->place(step.mAt);
                mBall->setVelocities(step.mVelocity, Vector3(0, 0, 0));
            }
            switch (step.mKind) {
            case PlayStep::Touch:
                raiseContact(uint32_t(step.mValue));
                break;
            case PlayStep::Roll:
                frame(kFrame_s);
                break;
            case PlayStep::Take:
                mBall->changeState(Ball::kHeld, nullptr);
                frame(0.0f);
                frame(0.2f);
                break;
            case PlayStep::Swing:
                mRoot->getControls().mBatterPhase = BatterPhase::Swung;
                break;
            case PlayStep::OrdinaryCatch:
                post(OrdinaryEffortCatchRuled(step.mValue, Vectormath::Scalar::Aos::Vector2(step.mAt.getX(),
                                                                                         step.mAt.getY())));
                break;
            case PlayStep::MissedCatch:
                post(CatchMissed(7, false, step.mValue));
                break;
            }
        }
        EXPECT_EQ(mRulings.mLog, c.rulings);
        if (c.state == Ball::kHit) {
            const char* label = hitState().getRulingLabel();
            EXPECT_STREQ(label, c.label);
        }
        post(PlayEnding());
    }
}

// A batted ball predicted into the foul out-of-play zone, deep and high, is foul as soon as it is
// well foul; not when it comes down first, meets the zone low, or flies into the home-run zone.
TEST_F(BallTest, AFlightPredictedHighIntoTheFoulZoneIsFoulOnceTheBallIsWellFoul)
{
    struct Case {
        const char* name;
        float elevation_deg;
        int32_t surface;
        bool groundFirst;
        CallLog rulings;
    };
    const Case cases[] = {
        {"a high foul fly", 40.0f, 32, false, {"Foul"}},
        {"a high foul fly that comes down first", 40.0f, 32, true, {}},
        {"a low foul liner", -5.0f, 32, false, {}},
        {"a high fly into the home-run zone", 40.0f, 31, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPlay();
        mBall->changeState(Ball::kPitched, nullptr);
        mBall->changeState(Ball::kHit, nullptr);
        // Well past the third-base line.
        launchBattedBall(*mBall, 30.0f, 0.0f, 0.0f, c.elevation_deg, 90.0f, true);
        Vector3 last;
        ASSERT_EQ(mPath.simulateUntil(300.0f, last), Plinth::PE_OK);
        uint32_t tick = 0;
        while (tick + 1 < mPath.getSampleCount() && mPath.getSamples()[tick].getX() > -9.0f)
            ++tick;
        if (c.groundFirst)
            mPath.recordContact(tick - 1, kGroupGround, 11);
        mPath.recordContact(tick, kGroupContactZone, c.surface);
        mRulings.mLog.clear();
        mRoot->getBall().handlingFielder = -1;
        post(HitPredictionAvailable(&mRoot->getBall().mHitPrediction));
        EXPECT_EQ(mRoot->getBall().handlingFielder, 0);
        // Not yet well foul, then well foul.
        for (const float x : {-4.0f, -6.0f}) {
            mBall->place(Vector3(x, 5.0f, 10.0f));
            mBall->setVelocities(Vector3(-5.0f, 5.0f, 5.0f), Vector3(0, 0, 0));
            frame(kFrame_s);
            if (x == -4.0f) {
                EXPECT_TRUE(mRulings.mLog.empty());
            }
        }
        EXPECT_EQ(mRulings.mLog, c.rulings);
        if (!c.rulings.empty()) {
            EXPECT_STREQ(hitState().getRulingLabel(), "FOUL: heading foul out of play");
        }
        post(PlayEnding());
    }
}

// The match's flow puts the ball in its state, shows or hides it, and lays it on the grass, at rest
// and in play, for the opening shots.
TEST_F(BallTest, FlowEventsSetTheBallsStateModelAndBody)
{
    enum Event { Starting, Cinematic1, Cinematic2, Cinematic3, Cinematic7, AfterPitch, Play, Ending };
    struct Case {
        Event event;
        uint32_t state;
        bool shown;
        bool visible;
        bool bodyEnabled;
    };
    // Each starts from a ball in flight, hidden, its body disabled.
    const Case cases[] = {
        {Starting, Ball::kDead, false, false, false},  {Cinematic1, Ball::kDead, true, true, true},
        {Cinematic2, Ball::kDead, false, false, false}, {Cinematic3, Ball::kHit, true, true, false},
        {Cinematic7, Ball::kHit, false, true, false},  {AfterPitch, Ball::kHit, true, true, false},
        {Play, Ball::kHeld, true, false, false},       {Ending, Ball::kDead, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.event));
        mBall->changeState(Ball::kPitched, nullptr);
        mBall->changeState(Ball::kHit, nullptr);
        mBall->showModel(false);
        mBall->place(Vector3(50.0f, 50.0f, 3.0f));
        mBall->disableBody();
        switch (c.event) {
        case Starting:
            post(GameStarting());
            break;
        case Cinematic1:
        case Cinematic2:
        case Cinematic3:
        case Cinematic7:
            post(CinematicStarting(c.event == Cinematic7 ? 7 : int32_t(c.event), false));
            break;
        case AfterPitch:
            post(PlayAfterPitch(false, false));
            break;
        case Play:
            post(PlayStarting());
            break;
        case Ending:
            post(PlayEnding());
            break;
        }
        EXPECT_EQ(mBall->getStateNumber(), c.state);
        EXPECT_EQ(mBall->isModelShown(), c.shown);
        EXPECT_EQ(mBall->isVisible(), c.visible);
        EXPECT_EQ(mBall->areEffectsOn(), mBall->getCurrentState().isInFlight());
        EXPECT_EQ(mBall->getBody().isEnabled(), c.bodyEnabled);
        if (c.event == Cinematic1) {
            const Vector3 at = mBall->getPosition();
            EXPECT_NEAR(at.getX(), 14.0f, 1e-5f);
            EXPECT_NEAR(at.getY(), 15.0f, 1e-5f);
            EXPECT_NEAR(at.getZ(), 0.2f, 1e-5f);
            EXPECT_NEAR(length(mBall->getLinearVelocity()), 0.0f, 1e-6f);
        }
    }
}

// Pitches flown through the physics world past the zone's box: touching it is a strike, passing
// wide or above it a ball. The box stands across the plate, 0.4 m tall and 0.78 m wide.
TEST_F(BallTest, APitchFlownThroughTheStrikeZonesBoxIsAStrike)
{
    Strikezone zone;
    zone.setHost(&mHook);
    zone.initialise();
    ASSERT_NE(zone.getBody().getBulletBody(), nullptr);
    struct Case {
        const char* name;
        float across;
        float up;
        const char* ruling;
    };
    const Case cases[] = {
        {"through the centre", 0.0f, 0.0f, "Strike 1 0"},
        {"at the knees' height less a ball", 0.0f, -0.3f, "Strike 1 0"},
        {"wide", 0.7f, 0.0f, "Ball 1"},
        {"high", 0.0f, 0.45f, "Ball 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openPlay();
        mRoot->getSituation().mStrikes = 0;
        mRoot->getSituation().mBalls = 0;
        const Vector3 target = kStrikeZoneCentre + getPlateFrame().mAcross * c.across + Vector3(0, 0, c.up);
        launchTowards(*mBall, target + getPlateFrame().mTowardsMound * 1.2f, target, 30.0f, 0.0f, 0.0f);
        mBall->getBody().syncToBullet(false);
        mBall->getBody().enable();
        mBall->changeState(Ball::kPitched, nullptr);
        mRulings.mLog.clear();
        for (int step = 0; step < 6; ++step) {
            ASSERT_EQ(mHook.simulate(1.0f / 60.0f), Plinth::PE_OK);
            ASSERT_EQ(mHook.dispatchCollisions(), Plinth::PE_OK);
        }
        mBall->changeState(Ball::kHeld, nullptr);
        frame(0.0f);
        frame(0.2f);
        EXPECT_EQ(mRulings.mLog, CallLog{c.ruling});
        post(PlayEnding());
    }
    zone.release();
}

// The bat: a handle and a barrel on one body in the game's world, disabled until it is swung.
TEST_F(BallTest, TheBatIsATwoSphereBodyOfItsSurfaceOutOfPlayUntilSwung)
{
    Bat bat;
    bat.setHost(&mHook);
    bat.loadResources();
    bat.initialise();
    const Plinth::PPhysics::PPhysicsRigidBody& body = bat.getBody();
    ASSERT_NE(body.getBulletBody(), nullptr);
    EXPECT_FALSE(body.isEnabled());
    EXPECT_EQ(body.m_collisionGroup, Bat::kCollisionGroup);
    EXPECT_EQ(body.m_metadata, bat.getMetadata());
    EXPECT_EQ(bat.getMetadata()->getSurface(), Bat::kSurface);
    EXPECT_EQ(body.getCompoundShape()->getNumChildShapes(), 2);
    // The centre of mass lies 1 m along the bat, between the handle and the barrel.
    EXPECT_NEAR(body.getBulletTransform().getTranslation().getX(), 1.0f, 1e-5f);
    bat.release();
}

// The ground's mark: the materials of the draw world's meshes that ask where the ball is get its
// position, with 0.33 while the ball is visible and 0 once it is not; other materials are left be.
TEST_F(BallTest, MaterialsThatAskWhereTheBallIsGetItsPositionMarkedWhileItIsVisible)
{
    using Plinth::PRendering::PMaterial;
    using Plinth::PRendering::PMeshInstance;
    registerFramework({&Plinth::getClassDescriptorFor<PMeshInstance>()});
    ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), Plinth::PE_OK);
    Plinth::PWorld world;
    ASSERT_EQ(world.initialiseSlots(), Plinth::PE_OK);
    Plinth::PCluster ground;
    world.addCluster(ground);
    PMaterial* marked = Plinth::PRendering::createMaterial(
        *Plinth::Testing::makeVariant(ground, {{"Tint", 65, 3}, {"BallPosition", 65, 3}}), ground);
    PMaterial* plain = Plinth::PRendering::createMaterial(*Plinth::Testing::makeVariant(ground, {{"Tint", 65, 3}}), ground);
    ASSERT_TRUE(marked && plain);
    Plinth::PGeometry::PMaterialSet materials;
    ASSERT_EQ(materials.m_materials.resize(2), Plinth::PE_OK);
    materials.m_materials[0] = plain;
    materials.m_materials[1] = marked;
    Plinth::PGeometry::PMesh mesh;
    void* place = ground.allocateObject(Plinth::getClassDescriptorFor<PMeshInstance>(), 1);
    ASSERT_NE(place, nullptr);
    auto* field = new (place) PMeshInstance(mesh);
    field->m_materialSet = &materials;

    mBall->setDrawWorld(&world);
    mBall->collectBallPositionTargets();
    EXPECT_EQ(mBall->getBallPositionTargetCount(), 1u);
    mBall->place(Vector3(10.0f, 20.0f, 0.5f));
    for (const bool visible : {true, false}) {
        mBall->setVisible(visible);
        mBall->updateModel();
        const Vectormath::Scalar::Aos::Vector4 mark = marked->m_parameterBuffer->getParameterVector4("BallPosition", 0);
        EXPECT_FLOAT_EQ(mark.getX(), 10.0f);
        EXPECT_FLOAT_EQ(mark.getY(), 20.0f);
        EXPECT_FLOAT_EQ(mark.getZ(), 0.5f);
        EXPECT_FLOAT_EQ(mark.getW(), visible ? Ball::kGroundMarkStrength : 0.0f);
        EXPECT_FLOAT_EQ(plain->m_parameterBuffer->getParameterVector4("Tint", 0).getW(), 0.0f);
    }
    mBall->setDrawWorld(nullptr);
    mBall->collectBallPositionTargets();
    world.removeCluster(ground);
    ground.deleteAllInstances();
}

// The model stands where the ball is through its node: the world's pass over the nodes, which
// writes each node's matrix into its model every step, leaves the model there and not at the origin.
TEST_F(BallTest, TheModelStaysWhereTheBallIsOnceTheNodesAreUpdated)
{
    const Plinth::PScene::PNode* node = mBall->getModel().getNode();
    ASSERT_TRUE(node && node->getLocalToWorldMatrix());
    for (const Vector3& at : {Vector3(10.0f, 20.0f, 0.5f), Vector3(6.0f, 5.5f, 1.2f)}) {
        mBall->place(at);
        mBall->updateModel();
        node->updateWorldMatrix();
        const Vector3 drawn = node->getLocalToWorldMatrix()->getMatrix4().getTranslation();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(drawn[axis], at[axis]);
    }
}

// A bat or strike zone whose material is missing says so, by its name and the material's, and
// stays out of the world; without a world (a match played without physics) neither is built, and
// neither says anything.
TEST_F(BallTest, ABatOrStrikeZoneWithoutItsMaterialReportsItsName)
{
    Physics::PhysicsWorldHook detached;
    struct Case {
        bool withWorld;
        Plinth::PResult result;
        std::vector<std::string> reports;
    };
    const Case cases[] = {
        {false, Plinth::PE_NOT_INITIALISED, {}},
        {true,
         Plinth::PE_NOT_FOUND,
         {"Bat: no physics material dovPhysMat3\n", "Strikezone: no physics material dovPhysMat4\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withWorld);
        // Without its world first; then in a world whose materials have gone.
        if (c.withWorld)
            mMaterials.deleteAllInstances();
        Physics::PhysicsWorldHook* host = c.withWorld ? &mHook : &detached;
        Plinth::Testing::CapturingSink sink;
        Bat bat;
        bat.setHost(host);
        bat.loadResources();
        EXPECT_EQ(bat.createBody(), c.result);
        EXPECT_EQ(bat.getBody().getBulletBody(), nullptr);
        Strikezone zone;
        zone.setHost(host);
        EXPECT_EQ(zone.createBody(), c.result);
        EXPECT_EQ(zone.getBody().getBulletBody(), nullptr);
        std::vector<std::string> reports;
        for (const Plinth::Testing::ReportedLine& line : sink.m_lines)
            reports.push_back(line.text);
        EXPECT_EQ(reports, c.reports);
        bat.release();
    }
}

// The bat's colour is one draw of the shared counter, made whether or not its model is loaded (a
// headless game draws as a drawn one does, and misses no model silently); a bat without its
// attachable component cannot be equipped.
TEST_F(BallTest, TheBatDrawsItsColourOnceWithOrWithoutItsModel)
{
    for (const uint32_t counter : {0u, 5u, 11u}) {
        resetGlobalRandomState(counter);
        Plinth::Testing::CapturingSink sink;
        Bat bat;
        bat.setHost(&mHook);
        bat.loadResources();
        EXPECT_EQ(getGlobalRandomState().mCounter, counter + 1);
        EXPECT_EQ(bat.getColourIndex(), counterHash(counter + 1) % Bat::kColourCount);
        EXPECT_TRUE(sink.m_lines.empty());
        EXPECT_EQ(bat.getModel().getModel(), nullptr);
        EXPECT_FALSE(bat.getModel().isShown());
        Plinth::PGeometry::PMesh mesh;
        Plinth::PRendering::PMeshInstance skeleton(mesh);
        EXPECT_EQ(bat.equip(skeleton, true), Plinth::PE_NOT_FOUND);
        bat.release();
    }
}

// The ball in a holder's hand: where his animation puts him, unless his controller has been moved
// 10 m or more from there.
TEST_F(BallTest, AHeldBallIsInTheHoldersHandOrWithHisControllerOnceItDriftsTenMetres)
{
    struct Case {
        Vector3 motion;
        Vector3 controller;
        Vector3 ball;
    };
    const Case cases[] = {
        {{10, 10, 0}, {10, 19.9f, 0}, {10, 10, Ball::kHeldHeight}},
        {{10, 10, 0}, {16, 18, 3}, {16, 18, Ball::kHeldHeight}},
        {{10, 10, 0}, {40, 10, 0}, {40, 10, Ball::kHeldHeight}},
    };
    Game::CharacterComponent holder;
    for (const Case& c : cases) {
        holder.setMotionPosition(c.motion);
        holder.setControllerPosition(c.controller);
        mBall->changeState(Ball::kHeld, &holder);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(mBall->getPosition()[axis], c.ball[axis], 1e-5f);
    }
    // Out of the hand, the ball is where its body is.
    mBall->place(Vector3(3.0f, 4.0f, 5.0f));
    mBall->changeState(Ball::kThrown, &holder);
    EXPECT_NEAR(mBall->getPosition().getY(), 4.0f, 1e-5f);
    EXPECT_NEAR(mBall->getGroundPosition().getX(), 3.0f, 1e-5f);
}

} // namespace
} // namespace Vornak::dov

namespace Vornak::dov {
namespace {

const Vector3 kTowardsMound(0.70710678f, 0.70710678f, 0.0f);

// The signed distance of a point in front of the plane through `point` facing the mound.
float inFront(const Vector3& at, const Vector3& point) { return dot(at - point, kTowardsMound); }

// A pitch from the mound, predicted on a real flight path's quick 25 m path.
class PitchPredictionTest : public Testing::FlightPathTest {
protected:
    PitchPrediction predict(const Vector3& aim)
    {
        launchTowards(mBall, Vector3(12.0f, 12.0f, 2.0f), aim, 40.0f, 100.0f, 0.0f);
        Vector3 last;
        EXPECT_EQ(mPath.simulateUntil(25.0f, last), Plinth::PE_OK);
        PitchPrediction prediction;
        predictPitch(prediction, mPath, 3.0f);
        return prediction;
    }
};

TEST_F(PitchPredictionTest, APitchCrossesThePlateAndTheCatcherPlanesWhereItsPathDoes)
{
    const PitchPrediction p = predict(Vector3(0.7f, 0.7f, 1.0f));
    EXPECT_TRUE(p.valid);
    EXPECT_NEAR(p.releaseSpeed, 40.0f, 1e-3f);
    // 16 m at a little under 40 m/s.
    EXPECT_GT(p.timeToPlate, 0.4f);
    EXPECT_LT(p.timeToPlate, 0.45f);
    EXPECT_NEAR(p.plateTime, 3.0f + p.timeToPlate, 1e-5f);
    EXPECT_NEAR(inFront(p.plateCrossing, kStrikeZoneCentre), 0.0f, 1e-3f);
    const Vector3 onPath = mPath.getPositionAt(p.timeToPlate);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(p.plateCrossing[axis], onPath[axis], 1e-3f);
    const PlatePoint onPlate = toPlateFrame(p.plateCrossing);
    EXPECT_NEAR(p.plateX, onPlate.mAcross, 1e-5f);
    EXPECT_NEAR(p.plateY, onPlate.mUp, 1e-5f);
    // Straight down the diagonal, dropping below the aim.
    EXPECT_NEAR(p.plateX, 0.0f, 1e-3f);
    EXPECT_LT(p.plateY, -0.05f);

    EXPECT_NEAR(inFront(p.catcherCrossing, kCatcherPlanePoint), 0.0f, 1e-3f);
    EXPECT_GT(p.catcherTime + 0.02f, p.timeToPlate + 0.04f);
    const Vector3 atCatcher = mPath.getPositionAt(p.catcherTime + 0.02f);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(p.catcherCrossing[axis], atCatcher[axis], 1e-3f);
}

TEST_F(PitchPredictionTest, APitchThatNeverCrossesThePlateLeavesZeros)
{
    // Thrown away from the plate; then no prediction at all.
    for (const bool predicted : {true, false}) {
        SCOPED_TRACE(predicted ? "away from the plate" : "no prediction");
        launchTowards(mBall, Vector3(12.0f, 12.0f, 2.0f), Vector3(30.0f, 30.0f, 2.0f), 40.0f, 0.0f, 0.0f);
        Vector3 last;
        ASSERT_EQ(mPath.simulateUntil(25.0f, last), Plinth::PE_OK);
        if (!predicted)
            mPath.resetPrediction();
        PitchPrediction p;
        predictPitch(p, mPath, 3.0f);
        EXPECT_TRUE(p.valid);
        EXPECT_EQ(p.timeToPlate, 0.0f);
        EXPECT_EQ(p.plateTime, 3.0f);
        EXPECT_NEAR(p.catcherTime, -0.02f, 1e-6f);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(p.plateCrossing[axis], 0.0f);
            EXPECT_EQ(p.catcherCrossing[axis], 0.0f);
        }
        EXPECT_NEAR(p.releaseSpeed, 40.0f, 1e-3f);
    }
}

TEST(PlateFrameTest, PointsAcrossAndAboveTheZoneCentreReadInThePlateFrame)
{
    const PlateFrame& frame = getPlateFrame();
    const PlatePoint point = toPlateFrame(kStrikeZoneCentre + frame.mAcross * 0.3f + frame.mUp * 0.1f + frame.mBack);
    EXPECT_NEAR(point.mAcross, 0.3f, 1e-5f);
    EXPECT_NEAR(point.mUp, 0.1f, 1e-5f);
    // Across the plate is towards the first-base side of the diagonal.
    EXPECT_GT(frame.mAcross.getX(), 0.0f);
    EXPECT_LT(frame.mAcross.getY(), 0.0f);
}

TEST(ImpactEffectTest, AnImpactPicksItsSurfacesEffectByStrengthOrTheDefaultSurfaces)
{
    struct Case {
        uint32_t surface;
        float strength;
        const char* effect;
    };
    // "BallGrassSm" and "BallDirtLg" are not loaded: their entries fall back to the default surface.
    const Case cases[] = {
        {11, 1.5f, "BallGrassMd"}, {11, 0.05f, "BallGrassRoll"}, {11, 0.005f, ""},           {11, 2.5f, "BallGrassLg"},
        {11, 0.5f, "BallDefault"}, {12, 0.5f, "BallDirtSm"},     {18, 0.05f, "BallDirtRoll"}, {18, 2.5f, "BallDefault"},
        {14, 3.0f, "BallDefault"}, {14, 0.05f, ""},              {40, 3.0f, "BallDefault"},
    };
    ASSERT_EQ(Plinth::PAssetReference::initialiseLock(), Plinth::PE_OK);
    Testing::EffectLog effects;
    effects.publish({}, {"BallDefault", "BallGrassLg", "BallGrassMd", "BallGrassRoll", "BallDirtMd", "BallDirtSm",
                         "BallDirtRoll"});
    EXPECT_EQ(findImpactEffect(11, 1.5f), nullptr);
    buildImpactEffectTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.surface) + " " + std::to_string(c.strength));
        EXPECT_EQ(effects.nameOf(findImpactEffect(c.surface, c.strength)), c.effect);
    }
    releaseImpactEffectTable();
    EXPECT_EQ(findImpactEffect(11, 1.5f), nullptr);
    effects.uninstall();
    Plinth::PAssetReference::terminateLock();
}

// The ball and the bat with the match's effect templates loaded (but "BallHitSm" and
// "BatSwingSm") and their effects logged at the frames' seconds.
class BallEffectsTest : public BallTest {
protected:
    void publishEffects() override
    {
        mEffects.publish({"BallTravel", "BatSwingLg", "BatSwingMd", "SluggerBat"},
                         {"BallHitLg", "BallHitMd", "BallDefault", "BallGrassMd"}, [this] { return mTime_s; });
        mHost = std::make_unique<Testing::EffectsOnlyHost>(mEffects.manager());
    }
    void TearDown() override
    {
        BallTest::TearDown();
        mHost.reset();
        mEffects.uninstall();
    }
    // Frames of the ball's timers and the effects.
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            frame(kFrame_s);
            mEffects.manager().update(kFrame_s);
            mTime_s += kFrame_s;
        }
    }
    // The bat's contact: the ball leaves from `at` with that velocity.
    void launch(const Vector3& at, const Vector3& velocity)
    {
        Plinth::PPhysics::PPhysicsRigidBody& body = mBall->getBody();
        body.m_initialPosition = at;
        body.m_initialLinearVelocity = velocity;
        mBall->setStateNumber(Ball::kHit);
    }

    Testing::EffectLog mEffects;
    std::unique_ptr<Testing::EffectsOnlyHost> mHost;
    float mTime_s = 0.0f;
};

// Every state in flight keeps one trail, let go once the ball is held or dead; the pitched ball's
// change to the hit state bursts at the launch position, its size by the launch speed.
TEST_F(BallEffectsTest, AFlightShowsOneTrailAndTheBatsContactABurstByTheLaunchSpeed)
{
    struct Case {
        float speed;
        const char* burst;
    };
    // Above 40 m/s large, above 25 m/s medium, else small, which is not loaded.
    const Case cases[] = {{45.0f, "BallHitLg"}, {40.0f, "BallHitMd"}, {25.5f, "BallHitMd"}, {25.0f, ""}, {8.0f, ""}};
    const uint32_t counter = getGlobalRandomState().mCounter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const size_t first = mEffects.entries().size();
        openPlay();
        mBall->setStateNumber(Ball::kPitched);
        run(2);
        const Vector3 at(0.7f, 0.9f, 1.1f);
        launch(at, Vector3(0.0f, c.speed, 0.0f));
        // Hit again: left and entered again, and nothing more starts.
        mBall->setStateNumber(Ball::kHit);
        EXPECT_TRUE(mBall->areEffectsOn());
        run(2);
        mBall->setStateNumber(Ball::kHeld);
        EXPECT_EQ(mBall->getTrail(), nullptr);
        run(2);
        std::vector<std::string> texts;
        for (size_t i = first; i < mEffects.entries().size(); ++i)
            texts.push_back(mEffects.entries()[i].mText);
        std::vector<std::string> expected{"spawned BallTravel"};
        if (*c.burst)
            expected.insert(expected.end(), {std::string("spawned ") + c.burst, std::string("ended ") + c.burst});
        expected.push_back("ended BallTravel");
        EXPECT_EQ(texts, expected);
        if (*c.burst) {
            const Vector3 burst = mEffects.entries()[first + 1].mPosition;
            EXPECT_NEAR(length(burst - at), 0.0f, 1e-5f);
        }
    }
    // Effects draw nothing from the match's counter.
    EXPECT_EQ(getGlobalRandomState().mCounter, counter);
}

// An impact on a body that responds shows its surface's effect once, at the contact point; the
// strike zone, which does not respond, shows none.
TEST_F(BallEffectsTest, AnImpactShowsItsSurfacesEffectAtTheContactPoint)
{
    buildImpactEffectTable();
    struct Case {
        uint32_t surface;
        float amount;
        const char* effect;
    };
    const Case cases[] = {{11, 1.5f, "BallGrassMd"}, {14, 3.0f, "BallDefault"}, {11, 0.05f, ""}, {4, 3.0f, ""}};
    openPlay();
    mBall->setStateNumber(Ball::kHit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        const size_t first = mEffects.entries().size();
        Physics::RigidBodyMetadata metadata(c.surface);
        Plinth::PPhysics::PPhysicsRigidBody other;
        other.m_metadata = &metadata;
        other.m_collisionGroup = groupOf(c.surface);
        other.m_hasContactResponse = c.surface != 4;
        Physics::CollisionRecord record;
        record.bodyA = &mBall->getBody();
        record.bodyB = &other;
        record.amount = c.amount;
        record.contactPointB = Vectormath::Scalar::Aos::Vector4(30.0f, 20.0f, 0.0f, 1.0f);
        record.contactNormalB = Vector3(0.0f, 0.0f, 1.0f);
        mBall->getMetadata()->getBeganSource().raise(&record);
        mQueue.dispatchAll();
        run(1);
        if (!*c.effect) {
            EXPECT_EQ(mEffects.entries().size(), first);
            continue;
        }
        ASSERT_EQ(mEffects.entries().size(), first + 2);
        EXPECT_EQ(mEffects.entries()[first].mText, std::string("spawned ") + c.effect);
        EXPECT_NEAR(length(mEffects.entries()[first].mPosition - Vector3(30.0f, 20.0f, 0.0f)), 0.0f, 1e-5f);
    }
    releaseImpactEffectTable();
}

// The swing's effect by its kind, and the slugger's glow on a power swing loaded far enough; a
// new swing lets the last one's go first, and so does putting the bat away.
TEST_F(BallEffectsTest, TheBatKeepsItsSwingsEffectsUntilTheNextSwingOrItIsPutAway)
{
    struct Case {
        uint32_t kind;
        float quality;
        std::vector<std::string> spawned;
    };
    const Case cases[] = {
        {0, 1.0f, {"spawned BatSwingMd"}},
        {1, 1.0f, {}},
        {2, 0.89f, {"spawned BatSwingLg"}},
        {2, 0.9f, {"spawned BatSwingLg", "spawned SluggerBat"}},
    };
    Bat bat;
    bat.setHost(&mHook);
    bat.loadResources();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const size_t first = mEffects.entries().size();
        bat.startSwingEffects(c.kind, c.quality);
        std::vector<std::string> texts;
        for (size_t i = first; i < mEffects.entries().size(); ++i)
            texts.push_back(mEffects.entries()[i].mText);
        EXPECT_EQ(texts, c.spawned);
        EXPECT_EQ(bat.getSwingEffect() != nullptr, !c.spawned.empty());
        EXPECT_EQ(bat.getSluggerEffect() != nullptr, c.spawned.size() == 2);
        run(2);
    }
    bat.unequip();
    EXPECT_EQ(bat.getSwingEffect(), nullptr);
    EXPECT_EQ(bat.getSluggerEffect(), nullptr);
    run(2);
    std::vector<std::string> ended = mEffects.lines("ended");
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ(ended, (std::vector<std::string>{"0.10 ended BatSwingMd", "0.30 ended BatSwingLg", "0.40 ended BatSwingLg",
                                               "0.40 ended SluggerBat"}));
    EXPECT_EQ(mEffects.manager().getActiveCount(), 0u);
    bat.release();
}

} // namespace
} // namespace Vornak::dov
