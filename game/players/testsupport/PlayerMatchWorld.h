#pragma once
// A match world for the players' tests, without a referee: the match driver's world, save and two
// sides, the characters' animation set from the built media tree, then the game state root with the
// ball and its flight path below it and one player per roster entry of each team below those, made
// through the match's player set-up as a match makes them, each with his blend tree on the
// fixture's scheduler and his looks read from the save. Nothing posts the game's flow: tests post
// the events they need and advance frames of 1/60 s, in which the trees advance as the application
// advances them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/BaseClassRegistration.h"
#include "base/ClusterFixupMarker.h"
#include "base/GlobalRandomState.h"
#include "base/SimulationClock.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/ProcessorMemoryResources.h"
#include "game/CharacterComponent.h"
#include "game/animation/BlendTreeReflection.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/match/ball/Ball.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/setup/MatchEntities.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/characters/PlayerAnimationCatalogue.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/physics/CharacterController.h"
#include "game/players/PlayerClassRegistration.h"
#include "game/players/testsupport/MatchInput.h"
#include "game/sql/DatabaseThread.h"
#include "game/testsupport/MatchDriver.h"

namespace Vornak::dov::Testing {

// The match driver's world in which the players' classes take part, with the character component
// and controller their entities carry: a match built by its game object has its players.
class MatchDriverWithPlayers : public MatchDriver {
public:
    void SetUp() override
    {
        MatchDriver::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<Game::CharacterComponent>(),
                           &Plinth::getClassDescriptorFor<Physics::CharacterController>()});
        ASSERT_TRUE(Animation::registerAnimationClasses());
        ASSERT_TRUE(registerPlayerClasses());
        ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), Plinth::PE_OK);
    }
};

// The characters' animation set, skeleton and glove-reach pose meshes, read from the built media
// tree and finished as the game's loader finishes a cluster; published by name while they live.
// Read with the program's classes (the engine's and the animation layer's), before a test empties
// the registry. No device is made: the pose meshes keep their bytes in processor memory, where the
// pose-blending nodes read them.
class CharacterMedia {
public:
    explicit CharacterMedia(bool withPoseMeshes) : mWithPoseMeshes(withPoseMeshes) {}

    Plinth::PResult load()
    {
        if (!registerBaseClasses() || !Animation::registerAnimationClasses())
            return Plinth::PE_NOT_INITIALISED;
        if (const Plinth::PResult result = loadCluster("characters/baseballplayer_animations.ags.qz", mCluster))
            return result;
        if (!mWithPoseMeshes)
            return Plinth::PE_OK;
        const Plinth::Testing::ProcessorMemoryResources::Installed installed(mPoseMeshBytes);
        constexpr std::string_view kMediaRoot = "harvo/media/";
        std::vector<std::string> loaded;
        for (const ClipCatalogue* catalogue : allCatalogues()) {
            for (const CatalogueClipRun& run : catalogue->runs) {
                const std::string mesh(run.poseMesh);
                if (!mesh.starts_with(kMediaRoot) || std::find(loaded.begin(), loaded.end(), mesh) != loaded.end())
                    continue;
                loaded.push_back(mesh);
                const std::string path = mesh.substr(kMediaRoot.size(), mesh.find('#') - kMediaRoot.size()) + ".qz";
                // The media tools make no head-look mesh: that node looks nowhere, as in the game.
                if (!std::filesystem::exists(HARVO_MEDIA_BUILD_DIR "/harvo/media/" + path))
                    continue;
                mPoseMeshes.push_back(std::make_unique<Plinth::PCluster>());
                if (const Plinth::PResult result = loadCluster(path, *mPoseMeshes.back()))
                    return result;
            }
        }
        return Plinth::PE_OK;
    }

private:
    static Plinth::PResult loadCluster(const std::string& path, Plinth::PCluster& cluster)
    {
        std::ifstream file(HARVO_MEDIA_BUILD_DIR "/harvo/media/" + path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (const Plinth::PResult result = Plinth::Testing::loadFromBytes(bytes, cluster))
            return result;
        Plinth::PCluster::resolveAssetReferences(cluster);
        if (const Plinth::PResult result = Plinth::PCluster::finishAssetReferences(cluster))
            return result;
        return ClusterFixupMarker::fixupCluster(cluster);
    }

    bool mWithPoseMeshes;
    // Before the clusters, which it outlives.
    Plinth::Testing::ProcessorMemoryResources mPoseMeshBytes;
    Plinth::PCluster mCluster;
    std::vector<std::unique_ptr<Plinth::PCluster>> mPoseMeshes;
};

// The match driver's world with the players' trees: the characters' media read once for the
// suite, the evaluation ring, a scheduler for the trees and the stadium's field spots. Frames are
// of 1/60 s, in which the trees advance as the application advances them.
class PlayerAnimationWorld : public MatchDriverWithPlayers {
public:
    static constexpr float kFrame_s = 1.0f / 60.0f;
    static constexpr uint32_t kStadium = 1;

    // The ring the networks' evaluation packets are carved from, as large as the application's: a
    // pass holds every character's packet at once.
    static void prepareEvaluationRing()
    {
        alignas(16) static uint8_t ring[1u << 24];
        Plinth::PPreprocessRingBuffer& buffer = Plinth::PPreprocessRingBuffer::instance();
        if (buffer.getStart() == ring)
            return;
        if (buffer.getStart()) {
            ASSERT_EQ(buffer.terminate(), Plinth::PE_OK);
        }
        ASSERT_EQ(buffer.initialise(ring, sizeof(ring)), Plinth::PE_OK);
    }

    // The media is read once for the suite; a suite may go without the glove-reach meshes.
    static void SetUpTestSuite() { setUpMedia(true); }
    static void setUpMedia(bool withPoseMeshes)
    {
        sMedia = new CharacterMedia(withPoseMeshes);
        ASSERT_EQ(sMedia->load(), Plinth::PE_OK);
    }
    static void TearDownTestSuite()
    {
        delete sMedia;
        sMedia = nullptr;
    }

    void SetUp() override
    {
        MatchDriverWithPlayers::SetUp();
        // Every test plays from the animation clock's start, whatever ran before it.
        Plinth::PAnimation::PTimeController::resetGlobalTime();
        prepareEvaluationRing();
        ASSERT_EQ(mScheduler.allocateEvaluationBuffer(), Plinth::PE_OK);
        ASSERT_NE(sMedia, nullptr);
        FieldSpotTable& spots = getFieldSpotTable();
        ASSERT_EQ(spots.loadForStadium(kStadium), Plinth::PE_OK);
    }
    void TearDown() override
    {
        MatchDriverWithPlayers::TearDown();
        mInput.detach(*mWorld, *mHost);
        getFieldSpotTable() = FieldSpotTable();
        resetGlobalRandomState();
    }

    // World updates of 1/60 s each, every one followed by the trees' step.
    virtual void advance(uint32_t frames)
    {
        for (uint32_t i = 0; i < frames; ++i)
            advanceFrame([] {});
    }

    // Local players from now on: the world's frames dispatch the input test world's devices, and
    // the entities wired later (the match's controllers) bind through its router; the role slots
    // follow the users who are joined.
    void attachLocalInput() { mInput.attach(*mWorld, *mHost); }
    // Frames as advance plays them, each after `script(frame, input)` set the devices for it,
    // counting from 0.
    template <class Script>
    void playInput(uint32_t frames, Script&& script)
    {
        for (uint32_t frame = 0; frame < frames && !::testing::Test::HasFatalFailure(); ++frame) {
            script(frame, mInput);
            advance(1);
        }
    }
    // One frame of 1/60 s: the world's update and the trees' step, `beside()` called once the trees'
    // machines have advanced, while their networks are evaluated, then the host's effects. All step
    // the clock's scaled time, as the application steps them: where the game slows a pitch down,
    // the players slow with it.
    template <class Beside>
    void advanceFrame(Beside&& beside)
    {
        SimulationClock& clock = SimulationClock::instance();
        clock.setTimeStep(kFrame_s);
        // What was asked of the database is answered first, so that every run takes the same frames.
        ASSERT_EQ(mWorld->getDatabaseThread().waitUntilIdle(), Plinth::PE_OK);
        clock.update();
        const float step_s = clock.getScaledTimeStep();
        ASSERT_EQ(Plinth::PAnimation::PTimeController::advanceGlobalTime(step_s), Plinth::PE_OK);
        ASSERT_EQ(mWorld->update(step_s), Plinth::PE_OK);
        mInput.endFrame();
        if (mScheduler.isDirty()) {
            Plinth::PCluster* const clusters[] = {&mCluster};
            ASSERT_EQ(mScheduler.rebuildLists(clusters), Plinth::PE_OK);
        }
        mScheduler.updateDeterministic(step_s, beside);
        if (Graphics::VfxManager* effects = mHost->getVfxManager())
            effects->update(step_s);
    }

    // The players' trees are gone before it is: they live in the match's cluster.
    Animation::StateMachineScheduler mScheduler;
    // The local players, once attached.
    MatchInput mInput;

    // What the fixture's match is built with: its world, factory, save and scheduler.
    MatchServices services() { return {mWorld.get(), &mFactory, &mSave, &mScheduler}; }

private:
    static inline CharacterMedia* sMedia = nullptr;
};

class PlayerMatchWorld : public PlayerAnimationWorld {
public:
    void SetUp() override
    {
        PlayerAnimationWorld::SetUp();
        prepareWorld();
        buildMatch();
    }
    void TearDown() override
    {
        mPlayers.clear();
        PlayerAnimationWorld::TearDown();
    }

    // A controller's entity of the class, as the match makes it, below the game state root.
    Game::SimulationLogic* createController(const char* className)
    {
        Game::SimulationLogic* controller = createControllerEntity(mFactory, *mWorld, className);
        EXPECT_NE(controller, nullptr) << className;
        if (controller) {
            EXPECT_EQ(mRoot->getComponent().addChild(*controller->getOwner()), Plinth::PE_OK);
        }
        return controller;
    }

    // Posts at the root and delivers it as the world's flush does.
    template <typename E>
    void post(const E& event)
    {
        mRoot->post(event);
        deliver();
    }
    void deliver() { mWorld->getGameEventQueue().dispatchAll(); }

    // The player of a side (0 home, 1 away) at a defensive position 1..9; fails the test when none.
    BaseballPlayerSim& fielder(uint32_t side, int32_t position) const
    {
        return playerWhere(side, [position](const LineupEntry& entry) { return entry.mPosition == position; });
    }
    // The player of a side with the batting-order number 1..9.
    BaseballPlayerSim& batter(uint32_t side, int32_t order) const
    {
        return playerWhere(side, [order](const LineupEntry& entry) { return entry.mBattingOrder == order; });
    }
    // A player of the side who is not in the line-up.
    BaseballPlayerSim& benchPlayer(uint32_t side, bool pitcher) const
    {
        return playerWhere(side, [pitcher](const LineupEntry& entry) {
            return entry.mPosition == 0 && entry.isPitcher() == pitcher;
        });
    }
    static PlayerStateId stateOf(const BaseballPlayerSim& player) { return player.currentStateId(); }

    std::vector<BaseballPlayerSim*> mPlayers;
    Ball* mBall = nullptr;
    BallFlightPath* mFlightPath = nullptr;

protected:
    // Before the match is built: what its bodies join (a physics world) is set up here.
    virtual void prepareWorld() {}
    // Once the root, the ball and its path are made, before the players: the match makes its
    // controllers before its players, so that they hear each event first (createController).
    virtual void makeControllers() {}

private:
    // More rounds than the rosters' answers take at the world's rate per frame.
    static constexpr uint32_t kAnswerRounds = 100;

    void buildMatch()
    {
        mRoot = createGameStateRootEntity(mFactory, *mWorld);
        ASSERT_NE(mRoot, nullptr);
        Game::SimulationComponent& top = mRoot->getComponent();
        mBall = createBallEntity(mFactory, *mWorld);
        ASSERT_NE(mBall, nullptr);
        ASSERT_EQ(top.addChild(*mBall->getOwner()), Plinth::PE_OK);
        mFlightPath = createFlightPathEntity(mFactory, *mWorld, *mBall);
        ASSERT_NE(mFlightPath, nullptr);
        ASSERT_EQ(top.addChild(*mFlightPath->getOwner()), Plinth::PE_OK);
        mRoot->getBall().mBall = mBall;
        mRoot->getBall().mFlightPath = mFlightPath;
        makeControllers();
        for (GameStateTeamRecord* team : {&mRoot->getTeams().getHome(), &mRoot->getTeams().getAway()}) {
            for (LineupEntry& entry : team->mTeam->mLineup.getEntries()) {
                if (entry.mPlayerID == 0)
                    continue;
                auto* player = static_cast<BaseballPlayerSim*>(createPlayerEntity(services(), entry, *team));
                ASSERT_NE(player, nullptr);
                ASSERT_EQ(top.addChild(*player->getOwner()), Plinth::PE_OK);
                mPlayers.push_back(player);
            }
        }
        answerAppearanceQueries();
        mLog.listenAt(top);
    }

    // A player initialises once his rows of the save are in: the answers are handed over as the
    // world's frames hand them, in the order asked, without a frame's time passing.
    void answerAppearanceQueries()
    {
        const auto allInitialised = [this] {
            return std::all_of(mPlayers.begin(), mPlayers.end(),
                               [](const BaseballPlayerSim* player) { return player->getOwner()->isInitialised(); });
        };
        Game::DatabaseThread& thread = mWorld->getDatabaseThread();
        for (uint32_t round = 0; round < kAnswerRounds && !allInitialised(); ++round) {
            ASSERT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
            ASSERT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
        }
        ASSERT_TRUE(allInitialised());
    }

    template <class Test>
    BaseballPlayerSim& playerWhere(uint32_t side, Test test) const
    {
        for (BaseballPlayerSim* player : mPlayers) {
            if (player->side() == side && test(player->rosterEntry()))
                return *player;
        }
        ADD_FAILURE() << "no such player on side " << side;
        return *mPlayers.front();
    }
};

} // namespace Vornak::dov::Testing
