#pragma once
// A headless match played from a script in a test world: the match's classes registered, a game
// world whose database and physics-dispatch threads run, the factory's cluster in the engine
// world, a fresh save, and two computer sides read from it (home team 1, away team 2). The game is
// created by its loader as in a match level, and every world update is one frame.
//
// The script gives each half-inning's plate appearances; each is played pitch by pitch, one play
// per pitch, through the situation's operations and the rulings the players would post:
//   b a ball, c a called strike, s a swinging strike, f a foul, u a bunt foul;
//   F a fly ball caught, I an infield fly, G a ground ball thrown out at first, 1 2 3 a hit of
//   that many bases, H a home run, x a ball on which a runner is thrown out stealing; "+n" after
//   the last of these scores n runs on the play.
// ("sss" strikes out swinging, "bbbb" walks, "bcH+2" hits a two-run home run on the third pitch.)
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/ClusterObjectFactory.h"
#include "base/SimulationClock.h"
#include "engine/core/reflection/PClassDataMemberDynamic.h"
#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/CapturingSink.h"
#include "events/GameEvents.h"
#include "game/ActivateableComponent.h"
#include "game/CharacterComponent.h"
#include "game/SimulationComponent.h"
#include "game/input/InputComponent.h"
#include "game/match/MatchClassRegistration.h"
#include "game/match/flow/BaseballGameLoader.h"
#include "game/match/flow/BaseballGameSim.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/physics/CharacterController.h"
#include "game/presentation/MusicFade.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/FrameworkTestSupport.h"
#include "game/testsupport/MatchEventLog.h"
#include "game/world/World.h"

namespace Vornak::dov::Testing {

struct SaveFile : Game::DbDescriptor {
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath;
};

// The match's host in a test world: the world, the test's audio system, effect manager and input
// service (none until given) and a music record of its own that nothing advances, without a camera; its GUI
// counts as hidden until the test shows it.
class TestMatchHost final : public MatchHost {
public:
    explicit TestMatchHost(Game::World& world) : mWorld(world) {}
    Game::World* getGameWorld() override { return &mWorld; }
    Input::InputService* getInputService() override { return mInput; }
    const Plinth::PCameraProjection* getActiveCamera() const override { return nullptr; }
    void setActiveCamera(Plinth::PCameraProjection*) override {}
    Audio::AudioSystem* getAudioSystem() override { return mAudio; }
    Graphics::VfxManager* getVfxManager() override { return mEffects; }
    MusicFade& getMusicFade() override { return mMusic; }
    bool isGuiShown() const override { return mGuiShown; }
    void setAudioSystem(Audio::AudioSystem* audio) { mAudio = audio; }
    void setVfxManager(Graphics::VfxManager* effects) { mEffects = effects; }
    void setInputService(Input::InputService* input) { mInput = input; }
    void setGuiShown(bool shown) { mGuiShown = shown; }

private:
    Game::World& mWorld;
    Audio::AudioSystem* mAudio = nullptr;
    Graphics::VfxManager* mEffects = nullptr;
    Input::InputService* mInput = nullptr;
    MusicFade mMusic;
    bool mGuiShown = false;
};

// A half-inning's plate appearances.
using HalfInningScript = std::vector<std::string>;

class MatchDriver : public Game::Testing::FrameworkTest {
public:
    static constexpr float kFrame_s = 0.05f;
    static constexpr int32_t kHomeTeamID = 1;
    static constexpr int32_t kAwayTeamID = 2;

    void SetUp() override
    {
        FrameworkTest::SetUp();
        ASSERT_TRUE(registerMatchClasses());
        // The game camera's entity carries the engine's camera controller; the umpires' entities
        // carry characters with their controllers; characters and the ball place their models by
        // scene nodes; the match's controllers carry an input and an activateable component.
        registerFramework({&Plinth::getClassDescriptorFor<Game::DbComponent>(),
                           &Plinth::getClassDescriptorFor<Game::ActivateableComponent>(),
                           &Plinth::getClassDescriptorFor<Game::InputComponent>(),
                           &Plinth::getClassDescriptorFor<Plinth::PGameplay::PScriptableComponent>(),
                           &Plinth::getClassDescriptorFor<Plinth::PGameplay::PScriptedComponent>(),
                           &Plinth::getClassDescriptorFor<Plinth::PPhysics::PPhysicsCharacterCamera>(),
                           &Plinth::getClassDescriptorFor<Plinth::PGameplay::PCameraControllerComponent>(),
                           &Plinth::getClassDescriptorFor<Game::CharacterComponent>(),
                           &Plinth::getClassDescriptorFor<Physics::CharacterController>(),
                           &Plinth::getClassDescriptorFor<Plinth::PScene::PNode>()});
        ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), Plinth::PE_OK);
        ASSERT_EQ(mEngineWorld.initialiseSlots(), Plinth::PE_OK);
        mEngineWorld.addCluster(mCluster);
        ASSERT_EQ(mFactory.setCluster(&mCluster), Plinth::PE_OK);
        mWorld = std::make_unique<Game::World>(mEngineWorld);
        ASSERT_EQ(mWorld->getDatabaseThread().start(mFolder.path().c_str()), Plinth::PE_OK);
        ASSERT_EQ(mWorld->getSchedulingThread().start(), Plinth::PE_OK);
        mHost = std::make_unique<TestMatchHost>(*mWorld);
        setMatchHost(mHost.get());

        mSave.mPath = mFolder / "save.sqlite";
        std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, mSave.mPath);
        resetMatchSetup();
        MatchSetup& setup = getMatchSetup();
        loadSide(*setup.mHomeTeam, kHomeTeamID);
        loadSide(*setup.mAwayTeam, kAwayTeamID);
    }
    void TearDown() override
    {
        Plinth::PCluster* clusters[] = {&mCluster};
        mWorld->releaseClusters(clusters, &mCluster, false);
        EXPECT_EQ(mWorld->getSchedulingThread().stop(), Plinth::PE_OK);
        EXPECT_EQ(mWorld->getDatabaseThread().stop(), Plinth::PE_OK);
        mFactory.terminate();
        setMatchHost(nullptr);
        resetMatchSetup();
        FrameworkTest::TearDown();
    }

    // Places the loader, which creates the game; the game starts once both sides are read.
    void startMatch(std::vector<HalfInningScript> halves, uint32_t innings = 9)
    {
        mHalves.assign(halves.begin(), halves.end());
        placeGame({mWorld.get(), &mFactory, &mSave}, innings);
        Game::SimulationComponent& top = mRoot->getComponent();
        top.subscribe(&MatchDriver::onPlayStarted, this);
        top.subscribe(&MatchDriver::onAtBatStarting, this);
        top.subscribe(&MatchDriver::onHalfInningStarting, this);
        top.subscribe(&MatchDriver::onRunScored, this);
    }
    // A member of a stadium prop's entity as a level gives it: a whole number, a number or a text.
    struct PropMember {
        const char* name;
        std::variant<int32_t, float, const char*> value;
    };
    // A stadium prop as a level places it: an entity of a class of its own holding the members, at
    // the placement, with a simulation component whose logic is made by name and initialised.
    Game::SimulationComponent& makeProp(const char* logic, std::initializer_list<PropMember> members,
                                        const Vectormath::Scalar::Aos::Matrix4& placement)
    {
        const std::string className = std::string(logic) + "Entity" + std::to_string(mPropClasses++);
        Plinth::PClassDescriptorDynamic* entityClass =
            mCluster.createDynamicClass(className.c_str(), &Plinth::getClassDescriptorFor<Plinth::PEntity>());
        std::vector<std::pair<Plinth::PClassDataMemberDynamic*, PropMember>> added;
        for (const PropMember& member : members) {
            const Plinth::PType* type = std::holds_alternative<int32_t>(member.value) ? Plinth::getTypeFor<int32_t>()
                                        : std::holds_alternative<float>(member.value)
                                            ? Plinth::getTypeFor<float>()
                                            : &Plinth::getClassDescriptorFor<Plinth::PString>();
            added.emplace_back(entityClass->addMember(mCluster, member.name, type, 0), member);
        }
        auto* entity = static_cast<Plinth::PEntity*>(static_cast<Plinth::PBase*>(mCluster.create(1, *entityClass)));
        for (const auto& [dataMember, member] : added) {
            void* address = dataMember->getAddress(static_cast<Plinth::PBase*>(entity));
            if (const int32_t* whole = std::get_if<int32_t>(&member.value))
                *static_cast<int32_t*>(address) = *whole;
            else if (const float* number = std::get_if<float>(&member.value))
                *static_cast<float*>(address) = *number;
            else
                static_cast<Plinth::PString*>(address)->set(std::get<const char*>(member.value));
        }
        auto* matrix = mFactory.create<Plinth::PWorldMatrix>();
        matrix->setMatrix(placement);
        entity->setWorldMatrix(matrix);
        auto* simulation = mFactory.create<Game::SimulationComponent>();
        EXPECT_EQ(entity->addComponent(*simulation), Plinth::PE_OK);
        simulation->mLogicClassDescName.set(logic);
        simulation->attachLogic(mCluster, &mWorld->getGameEventQueue());
        EXPECT_NE(simulation->getLogic(), nullptr);
        simulation->getLogic()->initialise();
        return *simulation;
    }
    // The game built with those services and its events logged, with nobody posting rulings.
    void placeGame(const MatchServices& services, uint32_t innings)
    {
        getMatchSetup().mScheduledInnings = innings;
        Plinth::PEntity* entity = mFactory.create<Plinth::PEntity>();
        Game::SimulationComponent* simulation = mFactory.create<Game::SimulationComponent>();
        ASSERT_TRUE(entity && simulation);
        ASSERT_EQ(entity->addComponent(*simulation), Plinth::PE_OK);
        simulation->mLogicClassDescName.set("BaseballGameLoader");
        simulation->attachLogic(mCluster, &mWorld->getGameEventQueue());
        mLoader = static_cast<BaseballGameLoader*>(simulation->getLogic());
        ASSERT_NE(mLoader, nullptr);
        mLoader->setServices(services);
        ASSERT_EQ(mWorld->wireEntity(*entity, mCluster), Plinth::PE_OK);
        mGameReadyConnection = mLoader->onGameReady(&MatchDriver::onGameReady, this);
        mGame = mLoader->getGame();
        ASSERT_NE(mGame, nullptr);
        mRoot = mGame->getRoot();
        ASSERT_NE(mRoot, nullptr);
        mLog.listenAt(mRoot->getComponent());
    }

    // One world update, once the database has answered what was asked before it, so that every
    // run takes the same frames.
    void frame()
    {
        ASSERT_EQ(mWorld->getDatabaseThread().waitUntilIdle(), Plinth::PE_OK);
        SimulationClock& clock = SimulationClock::instance();
        clock.setTimeStep(kFrame_s);
        clock.update();
        ASSERT_EQ(mWorld->update(kFrame_s), Plinth::PE_OK);
        mTime_s += kFrame_s;
        mEntryTimes.resize(mLog.entries().size(), mTime_s);
    }
    // Seconds between the first entry `from` after the first `after` and the first `to` after that.
    float secondsBetween(const std::string& from, const std::string& to, const std::string& after) const
    {
        const std::vector<std::string>& entries = mLog.entries();
        const auto start = std::find(std::find(entries.begin(), entries.end(), after), entries.end(), from);
        const auto end = std::find(start, entries.end(), to);
        if (end == entries.end())
            return -1.0f;
        return mEntryTimes[size_t(end - entries.begin())] - mEntryTimes[size_t(start - entries.begin())];
    }
    // Frames until the log holds `entry` (true) or `seconds` have passed (false).
    bool runUntil(const std::string& entry, float seconds)
    {
        for (const float until = mTime_s + seconds; mTime_s < until;) {
            frame();
            if (hasEntry(entry))
                return true;
        }
        return false;
    }
    bool hasEntry(const std::string& entry) const
    {
        const std::vector<std::string>& entries = mLog.entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
    // The log's entries that start with any of the prefixes, in order.
    std::vector<std::string> entriesStartingWith(std::initializer_list<std::string> prefixes) const
    {
        std::vector<std::string> kept;
        for (const std::string& entry : mLog.entries()) {
            for (const std::string& prefix : prefixes) {
                if (entry.starts_with(prefix)) {
                    kept.push_back(entry);
                    break;
                }
            }
        }
        return kept;
    }
    // Runs by inning, "away" then "home"; an unplayed half keeps "x".
    std::array<std::string, 2> lineScore() const
    {
        std::array<std::string, 2> lines;
        for (uint32_t side = 0; side < 2; ++side) {
            for (uint32_t inning = 0; inning < mInningsPlayed; ++inning) {
                const int32_t runs = mRunsByHalf[inning * 2 + side];
                lines[side] += (inning ? " " : "") + (runs < 0 ? std::string("x") : std::to_string(runs));
            }
        }
        return lines;
    }

    Game::Testing::DatabaseFolder mFolder;
    SaveFile mSave;
    Plinth::PWorld mEngineWorld;
    Plinth::PCluster mCluster;
    ClusterObjectFactory mFactory;
    std::unique_ptr<Game::World> mWorld;
    std::unique_ptr<TestMatchHost> mHost;
    BaseballGameLoader* mLoader = nullptr;
    BaseballGameSim* mGame = nullptr;
    GameStateRoot* mRoot = nullptr;
    MatchEventLog mLog;
    Plinth::Testing::CapturingSink mReports;
    float mTime_s = 0.0f;
    // The frame time at which each log entry arrived.
    std::vector<float> mEntryTimes;
    // How often the loader said the game was ready.
    uint32_t mGameReadyCount = 0;
    uint32_t mPropClasses = 0;

protected:
    // The side reads the team's line-up of that configuration from the save, its built-in one
    // unless another is named.
    void loadSide(MatchTeam& side, int32_t team, int32_t configuration = 0)
    {
        side.setTeam(0, configuration ? configuration : team, team);
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(mSave.mPath.c_str()), Plinth::PE_OK);
        ASSERT_EQ(side.mLineup.load(connection, 0, {}, true), Plinth::PE_OK);
        side.mLineup.rebuildBattingTable();
    }

private:
    void onGameReady(bool ready) { mGameReadyCount += ready ? 1 : 0; }
    void onHalfInningStarting(HalfInningStarting event)
    {
        if (mHalves.empty()) {
            ADD_FAILURE() << "the script has no half-inning " << event.inning << (event.top ? " top" : " bottom");
            return;
        }
        mPlateAppearances.assign(mHalves.front().begin(), mHalves.front().end());
        mHalves.pop_front();
        const uint32_t half = uint32_t(event.inning - 1) * 2 + (event.top ? 0 : 1);
        if (mRunsByHalf.size() <= half + 1)
            mRunsByHalf.resize(half + 2, -1);
        mRunsByHalf[half] = 0;
        mInningsPlayed = uint32_t(event.inning);
    }
    void onAtBatStarting(AtBatStarting)
    {
        if (mPlateAppearances.empty()) {
            ADD_FAILURE() << "the script's half-inning has no more plate appearances";
            return;
        }
        mPitches = mPlateAppearances.front();
        mPlateAppearances.pop_front();
    }
    void onRunScored(RunScoredRuled)
    {
        const GameStateSituation& situation = mRoot->getSituation();
        ++mRunsByHalf[(situation.mInning - 1) * 2 + (situation.mTopHalf ? 0 : 1)];
    }

    // The next pitch of the at-bat and what follows from it.
    void onPlayStarted(PlayStarted)
    {
        if (mPitches.empty()) {
            ADD_FAILURE() << "the plate appearance has no more pitches";
            return;
        }
        const char pitch = mPitches.front();
        mPitches.erase(0, 1);
        uint32_t runs = 0;
        if (mPitches.starts_with("+")) {
            runs = uint32_t(std::stoul(mPitches.substr(1)));
            mPitches.clear();
        }
        GameStateSituation& situation = mRoot->getSituation();
        PlayerKey batter;
        mRoot->getTeams().getCurrentBatter(batter);
        const auto batted = [this] {
            mRoot->post(BallHit(false));
            mRoot->post(HitPredictionAvailable(&mRoot->getBall().mHitPrediction));
        };
        switch (pitch) {
        case 'b': situation.addBall(); break;
        case 'c': situation.addStrike(int32_t(StrikeKind::Called)); break;
        case 's': situation.addStrike(int32_t(StrikeKind::Swinging)); break;
        case 'u': mRoot->getControls().mBatterPhase = BatterPhase::BuntContact; [[fallthrough]];
        case 'f': mRoot->post(FoulBallRuled()); break;
        case 'F':
            batted();
            mRoot->post(BallCaughtForOut());
            break;
        case 'I':
            mRoot->getBall().infieldFlyRuled = true;
            batted();
            mRoot->post(FairBallRuled());
            break;
        case 'x':
            situation.mRunnersGoing = true;
            situation.addBall();
            situation.ruleOut(PlayerKey{}, int32_t(OutKind::TaggedBetweenBases), 2, 1.0f);
            break;
        case 'G':
            batted();
            situation.ruleOut(batter, int32_t(OutKind::ForceOut), 1, 1.0f);
            break;
        case '1':
        case '2':
        case '3':
            batted();
            mRoot->post(HitRuled(pitch - '0', false, true));
            break;
        case 'H':
            mRoot->post(BallHit(false));
            mRoot->post(HomerunRuled(int32_t(runs), 120.0f));
            break;
        default: ADD_FAILURE() << "unknown pitch " << pitch; break;
        }
        for (uint32_t run = 0; run < runs; ++run)
            situation.scoreRun(batter);
    }

    Event::ConnectionHandle mGameReadyConnection;
    std::deque<HalfInningScript> mHalves;
    std::deque<std::string> mPlateAppearances;
    std::string mPitches;
    std::vector<int32_t> mRunsByHalf;
    uint32_t mInningsPlayed = 0;
};

} // namespace Vornak::dov::Testing
