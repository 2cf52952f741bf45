#pragma once
// A whole headless match built by the game object with the players and their trees, from one
// counter of the shared random state: computer pitchers throw and computer batters take and swing,
// and nothing is scripted. Frames are of 1/60 s. The ball flies in physics, so the suite runs the
// physics interface, the match's materials are published before the game is built, and the game
// world plays in Stadium01's level: the match joins the level's stadium bodies to the world's
// physics world, which the world's hook steps with every frame. A batted ball's background
// prediction is run to its end within the frame that starts it, so that a match takes the same
// frames on any machine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "base/SimulationClock.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PClusterDependencyList.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/PhysicsTestSupport.h"
#include "game/audio/AudioSystem.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/physics/PhysicsWorldHook.h"
#include "game/physics/SimulationSchedulingThread.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/testsupport/StadiumLevel.h"
#include "game/testsupport/SuitePhysicsInterface.h"

namespace Vornak::dov::Testing {

class PlayedMatch : public PlayerAnimationWorld {
public:
    static void SetUpTestSuite()
    {
        PlayerAnimationWorld::SetUpTestSuite();
        startSuitePhysicsInterface();
        sMaterials = new Plinth::PCluster();
        ASSERT_EQ(createPhysicsMaterials(*sMaterials), Plinth::PE_OK);
    }
    static void TearDownTestSuite()
    {
        delete sMaterials;
        sMaterials = nullptr;
        stopSuitePhysicsInterface();
        PlayerAnimationWorld::TearDownTestSuite();
    }

    // The level's collision cluster loads with the physics module's classes.
    void SetUp() override
    {
        PlayerAnimationWorld::SetUp();
        Plinth::getClassDescriptorFor<Plinth::PClusterDependencyList>().registerClass();
        Plinth::Testing::registerPhysicsReflection();
        ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), Plinth::PE_OK);
        loadStadiumLevel(*mWorld, mLevelFolder, "Stadium01", kStadiumPhysics);
    }
    void TearDown() override
    {
        unloadStadiumLevel(*mWorld);
        PlayerAnimationWorld::TearDown();
    }

    // Frames of 1/60 s, each a physics step whose contacts reach the match before its update, as
    // the application's world dispatches the finished step first in a frame.
    void advance(uint32_t frames) override
    {
        for (uint32_t i = 0; i < frames; ++i)
            playFrame(false);
    }
    // Frames as advance while `keepGoing()` holds (asked before each), the next frame's physics step
    // started as the application starts it: once the trees' machines have advanced, beside their
    // networks' evaluation. The game is the one advance plays; `keepGoing` may read the game's state
    // but not its bodies. The step started last is finished before this returns, its contacts left
    // for the next frame.
    template <class KeepGoing>
    void advanceWhile(KeepGoing&& keepGoing)
    {
        while (keepGoing() && !::testing::Test::HasFatalFailure())
            playFrame(true);
        ASSERT_EQ(mWorld->getPhysicsHook().finishSimulation(), Plinth::PE_OK);
    }
    // The seconds of all frames so far.
    float playedSeconds() const { return float(mFramesPlayed) * kFrame_s; }

    // The game placed with the counter set; frames until it is ready.
    void start(uint32_t counter, uint32_t innings = 9)
    {
        resetGlobalRandomState(counter);
        placeReadyGame(innings);
    }
    // The game placed with the match set-up as it stands; frames until it is ready.
    void placeReadyGame(uint32_t innings)
    {
        placeGame(services(), innings);
        for (uint32_t i = 0; i < 30 && mGameReadyCount == 0; ++i)
            advance(1);
        ASSERT_EQ(mGameReadyCount, 1u);
        ASSERT_FALSE(mGame->hasFailed());
    }
    // Frames until the log holds an entry starting with `prefix` (true) or `seconds` have passed.
    bool playUntil(const std::string& prefix, float seconds)
    {
        for (uint32_t frame = 0; float(frame) * kFrame_s < seconds; ++frame) {
            advance(1);
            if (!entriesStartingWith({prefix}).empty())
                return true;
        }
        return false;
    }

    // What the game flow monitor reported: each of its lines tells what occurred out of context.
    std::vector<std::string> flowReports() const
    {
        std::vector<std::string> lines;
        for (const Plinth::Testing::ReportedLine& line : mReports.m_lines) {
            if (line.text.find(" occurred ") != std::string::npos)
                lines.push_back(line.text);
        }
        return lines;
    }

    static constexpr const char* kStadiumPhysics = "Z:" HARVO_MEDIA_BUILD_DIR "/harvo/media/Stadium01_Physics_1.qz";

    // A background prediction the frames ran to its end: the launch it flew from, its samples and
    // the scheduling thread's rounds and wall time it took.
    struct FinishedPrediction {
        Vectormath::Scalar::Aos::Vector3 position;
        Vectormath::Scalar::Aos::Vector3 velocity;
        Vectormath::Scalar::Aos::Vector3 spin;
        uint32_t samples;
        uint32_t rounds;
        double wall_s;
    };
    const std::vector<FinishedPrediction>& finishedPredictions() const { return mPredictions; }

private:
    // The frame's physics step, unless the last frame started it, then its contacts, the flight
    // prediction and the frame; `startNextStep` starts the next frame's step beside the trees.
    void playFrame(bool startNextStep)
    {
        Physics::PhysicsWorldHook& hook = mWorld->getPhysicsHook();
        // The physics steps the game's scaled time, as the application steps it: a slowed pitch flies slower.
        if (!mStepStarted) {
            ASSERT_EQ(hook.startSimulation(SimulationClock::instance().getScaledTimeStep()), Plinth::PE_OK);
        }
        mStepStarted = false;
        ASSERT_EQ(hook.dispatchCollisions(), Plinth::PE_OK);
        finishFlightPrediction();
        advanceFrame([&] {
            if (startNextStep)
                mStepStarted = hook.startSimulation(SimulationClock::instance().getScaledTimeStep()) == Plinth::PE_OK;
        });
        // Heard as the application hears it: the emitters, the listeners and the sound library once a frame.
        if (Audio::AudioSystem* audio = mHost->getAudioSystem())
            audio->updateFrame(mWorld->getEngineWorld(), nullptr);
        ++mFramesPlayed;
    }

    // Rounds of the scheduling thread until the running prediction has been collected.
    void finishFlightPrediction()
    {
        const BallFlightPath* path = mRoot ? mRoot->getBall().mFlightPath : nullptr;
        if (!path || !path->isRunning())
            return;
        const auto start = std::chrono::steady_clock::now();
        Physics::SimulationSchedulingThread& thread = mWorld->getSchedulingThread();
        uint32_t rounds = 0;
        for (; rounds < 1000 && path->isRunning(); ++rounds)
            ASSERT_EQ(thread.kick(), Plinth::PE_OK);
        ASSERT_EQ(thread.dispatch(), Plinth::PE_OK);
        ASSERT_FALSE(path->isRunning());
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        const Plinth::PPhysics::PPhysicsRigidBody& body = path->getBody();
        mPredictions.push_back({body.m_initialPosition, body.m_initialLinearVelocity, body.m_initialAngularVelocity,
                                path->getSampleCount(), rounds, wall.count()});
    }

    // The match's physics materials, published for the suite.
    static inline Plinth::PCluster* sMaterials = nullptr;
    Plinth::Testing::TemporaryFolder mLevelFolder;
    std::vector<FinishedPrediction> mPredictions;
    uint32_t mFramesPlayed = 0;
    // The next frame's step was started beside the last frame's trees.
    bool mStepStarted = false;
};

} // namespace Vornak::dov::Testing
