#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/ClusterLoadingThread.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/core/world/PWorld.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/PhysicsTestSupport.h"
#include "game/match/ball/BallPhysics.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/ball/StadiumPhysics.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/tests/GameStateFixture.h"
#include "game/physics/PhysicsWorldHook.h"
#include "game/physics/RigidBodyMetadata.h"
#include "game/physics/SimulationSchedulingThread.h"
#include "game/testsupport/StadiumLevel.h"
#include "game/testsupport/SuitePhysicsInterface.h"
#include "game/world/World.h"

namespace Vornak::dov::Testing {
namespace {

using Plinth::Testing::CapturingSink;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kTick_s = 1.0f / 240.0f;

std::vector<std::string> texts(const CapturingSink& sink)
{
    std::vector<std::string> lines;
    for (const auto& line : sink.m_lines)
        lines.push_back(line.text);
    return lines;
}

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what)
{
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << what << " axis " << axis;
}

float horizontalDistance(const Vector3& a, const Vector3& b)
{
    return std::hypot(a.getX() - b.getX(), a.getY() - b.getY());
}

// The match's materials published, a running scheduling thread in a game world, and a log of the
// flight paths announced at the live root.
class BallFlightTest : public GameStateTest {
protected:
    // The physics interface, for this suite's worlds.
    static void SetUpTestSuite() { Testing::startSuitePhysicsInterface(); }
    static void TearDownTestSuite() { Testing::stopSuitePhysicsInterface(); }
    void registerMore() override
    {
        Plinth::getClassDescriptorFor<Plinth::PAssetReference>().registerClass();
        Plinth::getClassDescriptorFor<Plinth::PPhysics::PPhysicsMaterial>().registerClass();
        Plinth::PNamespace::initialiseClasses();
    }
    void SetUp() override
    {
        GameStateTest::SetUp();
        Plinth::PAssetReference::initialiseLock();
        ASSERT_EQ(createPhysicsMaterials(mMaterials), Plinth::PE_OK);
        ASSERT_EQ(mGameWorld.getSchedulingThread().start(), Plinth::PE_OK);
    }
    void TearDown() override
    {
        for (BallFlightPath* path : mPaths)
            path->release();
        mGameWorld.getSchedulingThread().stop();
        mPaths.clear();
        mOwnedPaths.clear();
        mMaterials.deleteAllInstances();
        Plinth::PAssetReference::terminateLock();
        GameStateTest::TearDown();
    }

    BallFlightPath& makePath()
    {
        mOwnedPaths.push_back(std::make_unique<BallFlightPath>());
        BallFlightPath& path = *mOwnedPaths.back();
        path.setGameWorld(&mGameWorld);
        path.loadResources();
        path.initialise();
        mPaths.push_back(&path);
        return path;
    }

    // Frames of the scheduling thread until the path's background prediction has finished.
    void runUntilFinished(BallFlightPath& path)
    {
        for (int frame = 0; frame < 1000 && path.isRunning(); ++frame)
            ASSERT_EQ(mGameWorld.getSchedulingThread().kick(), Plinth::PE_OK);
        ASSERT_EQ(mGameWorld.getSchedulingThread().dispatch(), Plinth::PE_OK);
        ASSERT_FALSE(path.isRunning());
    }

    void logAnnouncements() { mRoot->getComponent().subscribe(&BallFlightTest::onAvailable, this); }
    void onAvailable(BallFlightPathAvailable event) { mAnnounced.push_back(event); }

    Plinth::PCluster mMaterials;
    Plinth::PWorld mEngineWorld;
    Game::World mGameWorld{mEngineWorld};
    std::vector<std::unique_ptr<BallFlightPath>> mOwnedPaths;
    std::vector<BallFlightPath*> mPaths;
    std::vector<BallFlightPathAvailable> mAnnounced;
};

// One tick's forces on a live ball placed at a height with a velocity and a spin: weight, drag and
// lift, with the damping the tick sets.
TEST_F(BallFlightTest, TheAerodynamicTickAppliesWeightDragAndTheCutLiftWithTheDampingOfItsHeight)
{
    BallFlightPath& path = makePath();
    ASSERT_NE(path.getPrivateWorld(), nullptr);
    ASSERT_NE(findPhysicsMaterial(2), nullptr);
    ASSERT_NE(path.getBody().getBulletBody(), nullptr);
    const float weight = -9.81f * BallPhysics::kMass;
    const float cap = 9.81f * BallPhysics::kMass;
    struct Case {
        const char* name;
        float height;
        Vector3 velocity;
        Vector3 spin;
        // Drag and lift together, without the weight.
        Vector3 aerodynamic;
        float linearDamping;
        float angularDamping;
    };
    const float sAtTenth = 27.151778f;
    const Case cases[] = {
        {"resting on the ground: damping only",
         0.1f,
         {5.0f, 0.0f, 0.0f},
         {0.0f, 300.0f, 0.0f},
         {0.0f, 0.0f, 0.0f},
         0.35f,
         0.75f},
        {"at 0.1 m/s: drag, no lift",
         5.0f,
         {0.1f, 0.0f, 0.0f},
         {0.0f, 300.0f, 0.0f},
         {-1.04796e-5f, 0.0f, 0.0f},
         0.0f,
         0.05f},
        {"S just under 0.1: C = 0.2",
         5.0f,
         {10.0f, 0.0f, 0.0f},
         {0.0f, -0.9999f * sAtTenth, 0.0f},
         {-0.104796f, 0.0f, 0.052398f},
         0.0f,
         0.05f},
        {"S just over 0.1: C = 0.2",
         5.0f,
         {10.0f, 0.0f, 0.0f},
         {0.0f, -1.0001f * sAtTenth, 0.0f},
         {-0.104796f, 0.0f, 0.052398f},
         0.0f,
         0.05f},
        {"lift upwards cut at the weight",
         5.0f,
         {40.0f, 0.0f, 0.0f},
         {0.0f, -2000.0f, 0.0f},
         {-1.676736f, 0.0f, cap},
         0.0f,
         0.05f},
        {"lift downwards never cut",
         5.0f,
         {40.0f, 0.0f, 0.0f},
         {0.0f, 2000.0f, 0.0f},
         {-1.676736f, 0.0f, -2.66339f},
         0.0f,
         0.05f},
    };
    Plinth::PPhysics::PPhysicsRigidBody& body = path.getBody();
    path.setSpinFactor(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        body.m_initialPosition = Vector3(0.0f, 0.0f, c.height);
        body.m_initialLinearVelocity = c.velocity;
        body.m_initialAngularVelocity = c.spin;
        body.syncToBullet(false);
        body.enable();
        path.applyAerodynamics(kTick_s);
        const btVector3& force = body.getBulletBody()->getTotalForce();
        expectNear(Vector3(force.x(), force.y(), force.z() - weight), c.aerodynamic, 2e-4f, "force");
        EXPECT_FLOAT_EQ(body.m_linearDamping, c.linearDamping);
        EXPECT_FLOAT_EQ(body.m_angularDamping, c.angularDamping);
        body.disable();
    }
    // A disabled body is left alone.
    body.getBulletBody()->clearForces();
    path.applyAerodynamics(kTick_s);
    EXPECT_EQ(body.getBulletBody()->getTotalForce().length2(), 0.0f);
}

TEST_F(BallFlightTest, ALaunchTurnsSpeedAnglesAndSpinsIntoTheBallsVelocityAndSpin)
{
    BallFlightPath& path = makePath();
    struct Case {
        const char* name;
        float speed, sidespin, backspin, elevation, azimuth;
        Vector3 velocity;
        Vector3 spin;
    };
    const Case cases[] = {
        {"along +x, backspin", 30.0f, 0.0f, 10.0f, -5.0f, -45.0f, {30.0f, 0.0f, 0.0f}, {0.0f, 10.0f, 0.0f}},
        {"along +x, sidespin", 30.0f, 10.0f, 0.0f, -5.0f, -45.0f, {30.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}},
        {"straight down: no spin, speed cut",
         50.0f,
         10.0f,
         10.0f,
         -95.0f,
         0.0f,
         {0.0f, 0.0f, -34.56f},
         {0.0f, 0.0f, 0.0f}},
        {"elevation -90: no spin",
         20.0f,
         0.0f,
         10.0f,
         -90.0f,
         0.0f,
         {1.2325951f, 1.2325951f, -19.923894f},
         {0.0f, 0.0f, 0.0f}},
        {"elevation -30: full spin",
         20.0f,
         0.0f,
         10.0f,
         -30.0f,
         0.0f,
         {12.817110f, 12.817110f, -8.4523652f},
         {-7.0710678f, 7.0710678f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path.setSpinFactor(0.0f);
        path.setLaunchState(c.speed, c.sidespin, c.backspin, c.elevation, c.azimuth, true);
        const auto& body = path.getBody();
        expectNear(body.m_initialLinearVelocity, c.velocity, 1e-3f, "velocity");
        expectNear(body.m_initialAngularVelocity, c.spin, 1e-3f, "spin");
        expectNear(body.m_initialPosition, Vector3(0.0f, 0.0f, 1.5f), 0.0f, "position");
        EXPECT_EQ(path.getSpinFactor(), 1.0f);
    }

    // Once flying along +x, backspin pushes the ball down and sidespin to its left (+y).
    struct Push {
        float sidespin, backspin;
        Vector3 direction;
    };
    for (const Push& push : {Push{0.0f, 10.0f, {0.0f, 0.0f, -1.0f}}, Push{10.0f, 0.0f, {0.0f, 1.0f, 0.0f}}}) {
        path.setLaunchState(30.0f, push.sidespin, push.backspin, -5.0f, -45.0f, true);
        path.getBody().syncToBullet(false);
        path.getBody().enable();
        path.applyAerodynamics(kTick_s);
        const btVector3 force = path.getBody().getBulletBody()->getTotalForce();
        const Vector3 lift(0.0f, force.y(), force.z() + 9.81f * BallPhysics::kMass);
        EXPECT_GT(dot(lift, push.direction), 0.005f) << push.sidespin << " " << push.backspin;
        EXPECT_NEAR(length(lift), std::fabs(dot(lift, push.direction)), 1e-5f);
        path.getBody().disable();
    }
}

TEST_F(BallFlightTest, AQuickPathStopsAtItsDistanceItsSlownessOrItsCapacityAndIsReadBetweenTicks)
{
    BallFlightPath& path = makePath();
    Vector3 last(0.0f, 0.0f, 0.0f);
    {
        CapturingSink sink;
        expectNear(path.getPositionAt(1.0f), Vector3(0.0f, 0.0f, 0.0f), 0.0f, "no prediction");
        EXPECT_EQ(texts(sink),
                  std::vector<std::string>{"BallFlightPath: Requested ball position when no prediction available\n"});
    }
    struct Case {
        const char* name;
        float speed;
        float elevation;
        float distance;
        // 0: as many as the distance takes.
        uint32_t samples;
        // Without gravity the ball keeps its speed long enough to fill the samples.
        float gravity = -9.81f;
    };
    const Case cases[] = {
        {"slower than 5 m/s across", 4.0f, -5.0f, 300.0f, 1u},
        {"never reaches its distance, stays fast", 40.0f, -5.0f, 1.0e6f, 2400u, 0.0f},
        {"a pitch to 25 m", 40.0f, -5.0f, 25.0f, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path.getPrivateWorld()->setGravity(Vector3(0.0f, 0.0f, c.gravity));
        path.setLaunchState(c.speed, 0.0f, 0.0f, c.elevation, 0.0f, true);
        ASSERT_EQ(path.simulateUntil(c.distance, last), Plinth::PE_OK);
        if (c.samples != 0) {
            EXPECT_EQ(path.getSampleCount(), c.samples);
        }
        expectNear(last, path.getSamples().back(), 0.0f, "last");
        EXPECT_FALSE(path.isRunning());
        EXPECT_FALSE(path.getBody().isEnabled());
    }
    // The pitch's path passes 25 m in its last tick only.
    const std::span<const Vector3> samples = path.getSamples();
    EXPECT_GT(horizontalDistance(samples.back(), Vector3(0.0f, 0.0f, 1.5f)), 25.0f);
    EXPECT_LE(horizontalDistance(samples[samples.size() - 2], Vector3(0.0f, 0.0f, 1.5f)), 25.0f);

    expectNear(path.getPositionAt(0.0f), samples[0], 0.0f, "at 0");
    expectNear(path.getPositionAt(-1.0f), samples[0], 0.0f, "before 0");
    expectNear(path.getPositionAt(10.5f * kTick_s), 0.5f * (samples[10] + samples[11]), 1e-4f, "between ticks");
    expectNear(path.getPositionAt(100.0f), samples.back(), 0.0f, "past the end");
    path.setCurrentIndex(3);
    expectNear(path.currentSample(), samples[3], 0.0f, "current");
    path.setCurrentIndex(100000);
    expectNear(path.currentSample(), samples.back(), 0.0f, "current past the end");

    // Never over a background prediction.
    const uint32_t count = path.getSampleCount();
    path.setRunning(true);
    EXPECT_EQ(path.simulateUntil(300.0f, last), Plinth::PE_ALREADY_SET);
    EXPECT_EQ(path.getSampleCount(), count);
    path.setRunning(false);
}

// The quick path integrates before the aerodynamics act: the first tick falls under the ball's
// weight alone, and the drag of the state a tick reached acts over the next.
TEST_F(BallFlightTest, AQuickPathsFirstTickFallsUnderTheWeightAloneAndItsDragActsFromTheSecond)
{
    BallFlightPath& path = makePath();
    // Without spin there is no lift.
    path.setLaunchState(40.0f, 0.0f, 0.0f, 10.0f, 0.0f, true);
    Vector3 last(0.0f, 0.0f, 0.0f);
    ASSERT_EQ(path.simulateUntil(25.0f, last), Plinth::PE_OK);
    const Vector3 gravity(0.0f, 0.0f, -9.81f);
    const Vector3 afterFirst = path.getLaunchVelocity() + gravity * kTick_s;
    const Vector3 first = Vector3(0.0f, 0.0f, 1.5f) + afterFirst * kTick_s;
    // 0.5 x drag coefficient x air density x cross-section x speed squared, against the travel.
    const Vector3 drag =
        -(0.5f * 0.4f * 1.23f * 0.00426f / BallPhysics::kMass) * length(afterFirst) * afterFirst;
    const Vector3 second = first + (afterFirst + (gravity + drag) * kTick_s) * kTick_s;
    const std::span<const Vector3> samples = path.getSamples();
    ASSERT_GE(samples.size(), 2u);
    expectNear(samples[0], first, 1e-6f, "first tick");
    expectNear(samples[1], second, 1e-6f, "second tick");
}

TEST_F(BallFlightTest, ABattedBallFallsBackAndCarriesFartherWithBackspin)
{
    BallFlightPath& path = makePath();
    // Where the ball comes back down through the ground's plane.
    auto landing = [&path](float backspin) {
        path.setLaunchState(40.0f, 0.0f, backspin, 20.0f, 0.0f, true);
        Vector3 last(0.0f, 0.0f, 0.0f);
        EXPECT_EQ(path.simulateUntil(1000.0f, last), Plinth::PE_OK);
        for (const Vector3& sample : path.getSamples()) {
            if (sample.getZ() < 0.0f)
                return horizontalDistance(sample, Vector3(0.0f, 0.0f, 0.0f));
        }
        ADD_FAILURE() << "the ball never came down";
        return 0.0f;
    };
    const float plain = landing(0.0f);
    // A negative backspin lifts the ball.
    const float lifted = landing(-200.0f);
    EXPECT_GT(plain, 50.0f);
    EXPECT_LT(plain, 130.0f);
    EXPECT_GT(lifted, plain + 5.0f);
    // It heads for centre field.
    const Vector3 end = path.getSamples().back();
    EXPECT_NEAR(end.getX(), end.getY(), 0.01f);
}

TEST_F(BallFlightTest, FirstContactsKeepTheEarliestOfEachKindAndTheHomeRunZoneWinsItsTick)
{
    struct Contact {
        uint32_t tick;
        int32_t group;
        int32_t surface;
    };
    struct Case {
        const char* name;
        std::vector<Contact> contacts;
        BallFlightPath::ContactRecord ground, wall, zone;
    };
    const BallFlightPath::ContactRecord none;
    const std::vector<Case> cases = {
        {"31 then 32 in one tick", {{50, 4, 31}, {50, 4, 32}}, none, {50, 31}, none},
        {"32 then 31 in one tick", {{50, 4, 32}, {50, 4, 31}}, none, {50, 31}, none},
        {"the earlier wall contact", {{60, 4, 31}, {40, 4, 32}, {45, 4, 31}}, none, {40, 32}, none},
        {"ground: the earliest, whatever its surface", {{90, 3, 11}, {70, 3, 8}, {80, 3, 31}}, {70, 8}, none, none},
        {"zones 35 and 36", {{30, 4, 36}, {20, 4, 35}, {25, 4, 36}}, none, none, {20, 35}},
        {"other surfaces ignored", {{10, 4, 30}, {10, 8, 33}, {10, 1, 5}}, none, none, none},
    };
    BallFlightPath& path = makePath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path.resetPrediction();
        for (const Contact& contact : c.contacts)
            path.recordContact(contact.tick, contact.group, contact.surface);
        for (const auto& [actual, expected] :
             {std::pair{path.getGroundContact(), c.ground}, std::pair{path.getWallContact(), c.wall},
              std::pair{path.getZoneContact(), c.zone}}) {
            EXPECT_EQ(actual.tick, expected.tick);
            EXPECT_EQ(actual.surface, expected.surface);
        }
    }
}

TEST_F(BallFlightTest, ABackgroundPredictionOfTwelveSecondsPredictsTenAndIsAnnouncedOnceItEnds)
{
    startRoot();
    logAnnouncements();
    BallFlightPath& path = makePath();
    // A pop-up with nothing to land on: it falls for the whole prediction.
    path.setLaunchState(30.0f, 0.0f, 0.0f, 60.0f, 0.0f, true);
    CapturingSink sink;
    ASSERT_EQ(path.startPrediction(12.0f), Plinth::PE_OK);
    EXPECT_EQ(texts(sink),
              std::vector<std::string>{"BallFlightPath: Requested number of simulation ticks (2880) "
                                       "exceeding buffer size (2400)\n"});
    EXPECT_TRUE(path.isRunning());
    // Simulating over it is refused.
    Vector3 last(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(path.simulateUntil(25.0f, last), Plinth::PE_ALREADY_SET);

    runUntilFinished(path);
    ASSERT_EQ(path.getSampleCount(), 2400u);
    // The first sample is the launch point; the samples rise, then fall.
    expectNear(path.getSamples()[0], Vector3(0.0f, 0.0f, 1.5f), 1e-5f, "launch");
    EXPECT_LT(path.getSamples().back().getZ(), 0.0f);
    expectNear(path.getLaunchVelocity(), path.getBody().m_initialLinearVelocity, 0.0f, "launch velocity");
    EXPECT_FALSE(path.getBody().isEnabled());
    EXPECT_TRUE(path.isFinished());

    EXPECT_TRUE(mAnnounced.empty());
    deliver();
    ASSERT_EQ(mAnnounced.size(), 1u);
    EXPECT_EQ(mAnnounced[0].path, &path);
    // Its duration counts the job's rounds in simulation-clock steps.
    const float rounds = mAnnounced[0].duration * 60.0f;
    EXPECT_GE(rounds, 1.0f);
    EXPECT_NEAR(rounds, std::round(rounds), 1e-3f);
}

TEST_F(BallFlightTest, AReplacedOrResetPredictionNeverStaysRunningNorAnnouncesForTheOther)
{
    startRoot();
    logAnnouncements();
    BallFlightPath& path = makePath();
    path.setLaunchState(30.0f, 0.0f, 0.0f, 60.0f, 0.0f, true);
    ASSERT_EQ(path.startPrediction(10.0f), Plinth::PE_OK);
    ASSERT_EQ(mGameWorld.getSchedulingThread().kick(), Plinth::PE_OK);
    ASSERT_EQ(mGameWorld.getSchedulingThread().kick(), Plinth::PE_OK);

    // The second start replaces the first: one prediction, one announcement, from the launch.
    path.setLaunchState(20.0f, 0.0f, 0.0f, 10.0f, 0.0f, true);
    ASSERT_EQ(path.startPrediction(2.0f), Plinth::PE_OK);
    runUntilFinished(path);
    deliver();
    EXPECT_EQ(mAnnounced.size(), 1u);
    EXPECT_EQ(path.getSampleCount(), 480u);
    expectNear(path.getLaunchVelocity(), path.getBody().m_initialLinearVelocity, 0.0f, "the second launch");

    // A reset on the way cancels it for good.
    ASSERT_EQ(path.startPrediction(10.0f), Plinth::PE_OK);
    ASSERT_EQ(mGameWorld.getSchedulingThread().kick(), Plinth::PE_OK);
    path.resetPrediction();
    EXPECT_FALSE(path.isRunning());
    EXPECT_EQ(path.getSampleCount(), 0u);
    for (int frame = 0; frame < 20; ++frame)
        ASSERT_EQ(mGameWorld.getSchedulingThread().kick(), Plinth::PE_OK);
    deliver();
    EXPECT_EQ(mAnnounced.size(), 1u);
    EXPECT_EQ(path.getSampleCount(), 0u);
}

TEST_F(BallFlightTest, APredictionFinishedWithoutAMatchAnnouncesNothing)
{
    BallFlightPath& path = makePath();
    path.setLaunchState(20.0f, 0.0f, 0.0f, 10.0f, 0.0f, true);
    ASSERT_EQ(path.startPrediction(1.0f), Plinth::PE_OK);
    runUntilFinished(path);
    EXPECT_FALSE(path.isFinished());
    EXPECT_FALSE(path.getBody().isEnabled());
    EXPECT_EQ(path.getSampleCount(), 240u);
}

// The built stadium's collision bodies in the flight path's private world: its fence, its home-run
// zone above the fence and its foul out-of-play zone above the side walls.
class BallFlightStadiumTest : public BallFlightTest {
protected:
    // The physics module's classes with what they name, so that a collision cluster loads.
    void registerMore() override
    {
        // Levels name their clusters in a dependency list.
        Plinth::getClassDescriptorFor<Plinth::PClusterDependencyList>().registerClass();
        Plinth::Testing::registerPhysicsReflection();
        // The stadium's bodies get their metadata in the stadium's cluster.
        Plinth::getClassDescriptorFor<Physics::RigidBodyMetadata>().registerClass();
        BallFlightTest::registerMore();
    }
    void TearDown() override
    {
        BallFlightTest::TearDown();
        Plinth::PSerialization::PUtilitySerialization::instance().terminate();
    }

    static constexpr const char* kStadiumPhysics = HARVO_RUNTIME_FOLDER "/harvo/media/Stadium01_Physics_1.qz";
};

// A ball flying out of the park touches the zone above the wall where it crosses the wall's line,
// and lands beyond it; the prediction is announced once it ends.
TEST_F(BallFlightStadiumTest, ABallLaunchedAtTheWallsRecordsItsZoneWhereItCrossesThemAndIsAnnouncedOnceItEnds)
{
    startRoot();
    logAnnouncements();
    BallFlightPath& path = makePath();
    {
        CapturingSink sink;
        ASSERT_EQ(path.loadStadiumPhysics(kStadiumPhysics), Plinth::PE_OK);
        EXPECT_EQ(texts(sink), std::vector<std::string>{});
    }
    struct Case {
        const char* name;
        float speed, backspin, elevation, azimuth;
        BallFlightPath::ContactRecord wall;
        // Where the zone stands: its distance from home plate across, and its height range.
        float wallDistance, zoneBottom, zoneTop;
        int32_t landing;
    };
    const Case cases[] = {
        // Stadium01's fence: 122 m at centre, 3 m high; the ground beyond it is surface 8.
        {"over the centre-field fence", 50.0f, -150.0f, 25.0f, 0.0f, {0, 31}, 122.0f, 3.0f, 43.0f, 8},
        // The backstop 18.3 m behind home plate, 1.2 m high; the stands behind it are walls (0).
        {"back over the backstop", 30.0f, 0.0f, 20.0f, 180.0f, {0, 32}, 18.3f, 1.2f, 41.2f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mAnnounced.clear();
        path.setLaunchState(c.speed, 0.0f, c.backspin, c.elevation, c.azimuth, true);
        ASSERT_EQ(path.startPrediction(10.0f), Plinth::PE_OK);
        EXPECT_TRUE(path.isRunning());
        runUntilFinished(path);
        EXPECT_TRUE(mAnnounced.empty());
        deliver();
        ASSERT_EQ(mAnnounced.size(), 1u);
        EXPECT_EQ(mAnnounced[0].path, &path);

        const BallFlightPath::ContactRecord wall = path.getWallContact();
        EXPECT_EQ(wall.surface, c.wall.surface);
        ASSERT_LT(wall.tick, path.getSampleCount());
        const Vector3 crossing = path.getSamples()[wall.tick];
        EXPECT_NEAR(horizontalDistance(crossing, Vector3(0.0f, 0.0f, 0.0f)), c.wallDistance, 0.6f);
        EXPECT_GT(crossing.getZ(), c.zoneBottom);
        EXPECT_LT(crossing.getZ(), c.zoneTop);
        // It comes down beyond the wall, after crossing it.
        EXPECT_EQ(path.getGroundContact().surface, c.landing);
        EXPECT_GT(path.getGroundContact().tick, wall.tick);
        EXPECT_EQ(path.getZoneContact().tick, BallFlightPath::kNoContact);
    }
}

// The game world initialised, loading its levels on the loading thread; the level goes before the
// classes its clusters hold.
class BallFlightLevelTest : public BallFlightStadiumTest {
protected:
    void TearDown() override
    {
        unloadStadiumLevel(mGameWorld);
        BallFlightStadiumTest::TearDown();
    }

    void loadStadiumLevel() { Testing::loadStadiumLevel(mGameWorld, mFolder, "Stadium01", kStadiumPhysics); }

    Plinth::Testing::TemporaryFolder mFolder;
};

// The game world's level lists the stadium's collision cluster: initialising, the flight path finds
// it by name and loads a copy of its own from the cluster's file, while the level's bodies stay in
// the world that holds them.
TEST_F(BallFlightLevelTest, InitialisedInALevelWithTheStadiumTheFlightPathPredictsOverItsOwnCopy)
{
    loadStadiumLevel();
    Plinth::PCluster* levelStadium = nullptr;
    ASSERT_EQ(mGameWorld.findAssetCluster("Physics_1", levelStadium), Plinth::PE_OK);
    // The level's bodies, with their surfaces' materials, in a match world as the game's main
    // world holds them.
    const Plinth::PClassDescriptor& bodyClass = Plinth::getClassDescriptorFor<Plinth::PPhysics::PPhysicsRigidBody>();
    for (Plinth::PCluster::ObjectIteratorBase it(*levelStadium, bodyClass); it.getObject(); it.next()) {
        auto& body = *static_cast<Plinth::PPhysics::PPhysicsRigidBody*>(it.getObject());
        body.setMaterial(findPhysicsMaterial(body.m_userId));
    }
    Plinth::PPhysics::PPhysicsWorld mainWorld;
    ASSERT_EQ(setupMatchPhysicsWorld(mainWorld), Plinth::PE_OK);
    ASSERT_EQ(mainWorld.createBulletWorld(), Plinth::PE_OK);
    ASSERT_EQ(mainWorld.addRigidBodiesFromCluster(*levelStadium), Plinth::PE_OK);
    const int mainBodies = mainWorld.getDynamicsWorld()->getNumCollisionObjects();
    ASSERT_GT(mainBodies, 0);

    startRoot();
    logAnnouncements();
    BallFlightPath& path = makePath();
    EXPECT_EQ(mainWorld.getDynamicsWorld()->getNumCollisionObjects(), mainBodies);
    for (Plinth::PCluster::ObjectIteratorBase it(*levelStadium, bodyClass); it.getObject(); it.next()) {
        const auto& body = *static_cast<const Plinth::PPhysics::PPhysicsRigidBody*>(it.getObject());
        ASSERT_NE(body.m_model, nullptr);
        EXPECT_EQ(body.m_model->m_world, &mainWorld);
    }
    // The private world holds a body for each of the stadium's, beside its ball.
    EXPECT_GE(path.getPrivateWorld()->getDynamicsWorld()->getNumCollisionObjects(), mainBodies);

    // Over the centre-field fence: the zone above it is crossed and the ground beyond it reached.
    path.setLaunchState(50.0f, 0.0f, -150.0f, 25.0f, 0.0f, true);
    ASSERT_EQ(path.startPrediction(10.0f), Plinth::PE_OK);
    runUntilFinished(path);
    deliver();
    ASSERT_EQ(mAnnounced.size(), 1u);
    EXPECT_EQ(path.getWallContact().surface, 31);
    EXPECT_EQ(path.getGroundContact().surface, 8);
}

// The level's own stadium bodies in the game world: each takes its surface's metadata, material
// and collision group, and sits in the world's physics world under that group. A second match in
// the same level keeps what the first gave them.
TEST_F(BallFlightLevelTest, TheLevelsStadiumBodiesJoinTheGameWorldUnderTheirSurfaces)
{
    loadStadiumLevel();
    Plinth::PCluster* stadium = nullptr;
    ASSERT_EQ(mGameWorld.findAssetCluster("Physics_1", stadium), Plinth::PE_OK);
    Plinth::PPhysics::PPhysicsWorld& physics = *mGameWorld.getPhysicsWorld();
    const auto bodiesOf = [stadium] {
        std::vector<Plinth::PPhysics::PPhysicsRigidBody*> bodies;
        const Plinth::PClassDescriptor& bodyClass = Plinth::getClassDescriptorFor<Plinth::PPhysics::PPhysicsRigidBody>();
        for (Plinth::PCluster::ObjectIteratorBase it(*stadium, bodyClass); it.getObject(); it.next())
            bodies.push_back(static_cast<Plinth::PPhysics::PPhysicsRigidBody*>(it.getObject()));
        return bodies;
    };
    std::vector<const Physics::RigidBodyMetadata*> first;
    for (int match = 0; match < 2; ++match) {
        SCOPED_TRACE(match);
        CapturingSink sink;
        ASSERT_EQ(prepareLevelStadium(mGameWorld), Plinth::PE_OK);
        EXPECT_EQ(texts(sink), std::vector<std::string>{});
        std::vector<const Physics::RigidBodyMetadata*> metadata;
        std::vector<int32_t> groups;
        for (Plinth::PPhysics::PPhysicsRigidBody* body : bodiesOf()) {
            ASSERT_NE(body->m_metadata, nullptr);
            metadata.push_back(body->m_metadata);
            EXPECT_EQ(int32_t(body->m_metadata->getSurface()), body->m_userId);
            EXPECT_EQ(body->m_material, findPhysicsMaterial(body->m_userId));
            const int32_t group = collisionGroupOfSurface(body->m_userId);
            groups.push_back(group);
            EXPECT_EQ(body->m_collisionGroup, group);
            EXPECT_EQ(body->m_hasContactResponse, group != 4);
            ASSERT_NE(body->m_model, nullptr);
            EXPECT_EQ(body->m_model->m_world, &physics);
            ASSERT_NE(body->getBulletBody(), nullptr);
            ASSERT_NE(body->getBulletBody()->getBroadphaseHandle(), nullptr);
            EXPECT_EQ(body->getBulletBody()->getBroadphaseHandle()->m_collisionFilterGroup, 1 << group);
        }
        // The playing surfaces, the zone above the fence and the foul zones are all there.
        for (const int32_t group : {3, 4})
            EXPECT_NE(std::find(groups.begin(), groups.end(), group), groups.end()) << group;
        EXPECT_EQ(physics.getDynamicsWorld()->getNumCollisionObjects(), int(metadata.size()));
        if (match == 0)
            first = metadata;
        else
            EXPECT_EQ(metadata, first);
    }
}

// A body whose surface has no material is reported once by its surface and still takes its
// surface and group; binding again binds nothing and reports nothing.
TEST_F(BallFlightStadiumTest, ABodyWhoseSurfaceHasNoMaterialIsReportedAndStillTakesItsSurface)
{
    Plinth::PCluster* stadium = nullptr;
    ASSERT_EQ(Plinth::PCluster::loadFromFile(&stadium, kStadiumPhysics), Plinth::PE_OK);
    const std::unique_ptr<Plinth::PCluster> owned(stadium);
    Plinth::PCluster::resolveAssetReferences(*stadium);
    ASSERT_EQ(Plinth::PCluster::finishAssetReferences(*stadium), Plinth::PE_OK);
    const Plinth::PClassDescriptor& bodyClass = Plinth::getClassDescriptorFor<Plinth::PPhysics::PPhysicsRigidBody>();
    Plinth::PCluster::ObjectIteratorBase first(*stadium, bodyClass);
    ASSERT_NE(first.getObject(), nullptr);
    auto& unknown = *static_cast<Plinth::PPhysics::PPhysicsRigidBody*>(first.getObject());
    // An identifier without a role.
    unknown.m_userId = 20;
    for (const auto& expected : {std::vector<std::string>{"Failed to find Physics material with userId 20, did you add "
                                                          "it to the hardcoded physics material library? \n"},
                                 std::vector<std::string>{}}) {
        CapturingSink sink;
        ASSERT_EQ(bindRigidBodyMetadata(*stadium, *stadium), Plinth::PE_OK);
        EXPECT_EQ(texts(sink), expected);
    }
    ASSERT_NE(unknown.m_metadata, nullptr);
    EXPECT_EQ(unknown.m_metadata->getSurface(), 20u);
    EXPECT_EQ(unknown.m_collisionGroup, 1);
    EXPECT_EQ(unknown.m_material, nullptr);
}

TEST_F(BallFlightStadiumTest, AStadiumThatCannotBeLoadedIsRefusedWithItsResult)
{
    BallFlightPath unwired;
    EXPECT_EQ(unwired.loadStadiumPhysics(kStadiumPhysics), Plinth::PE_NOT_INITIALISED);
    BallFlightPath& path = makePath();
    EXPECT_EQ(path.loadStadiumPhysics(HARVO_RUNTIME_FOLDER "/harvo/media/NoSuchStadium_Physics_1.qz"),
              Plinth::PE_FILE_NOT_FOUND);
}

} // namespace
} // namespace Vornak::dov::Testing
