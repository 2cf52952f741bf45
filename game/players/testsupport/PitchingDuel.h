#pragma once
// The players' match world with local players, set for pitches: the home side's pitcher on the
// mound and catcher behind the plate, the away side's lead-off man in the box (the top half), the
// ball and its flight path with their bodies (the suite runs the physics interface), and the
// controllers a test names made as the match makes them, before the players. A play is scripted
// frame by frame from a fixed counter of the shared random state, and `playTwice` plays it on two
// fresh worlds, which must log the same events.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/world/PCluster.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/players/testsupport/PlayerMatchWorld.h"
#include "game/testsupport/SuitePhysicsInterface.h"

namespace Vornak::dov::Testing {

class PitchingDuel : public PlayerMatchWorld {
public:
    // The home side fields in the top half, the away side bats.
    static constexpr uint32_t kFielding = 0;
    static constexpr uint32_t kBatting = 1;
    // Frames enough for a pitch to be asked for, thrown and settled.
    static constexpr uint32_t kPitchFrames = 300;

    explicit PitchingDuel(std::vector<std::string> controllers) : mControllerClasses(std::move(controllers)) {}

    static void SetUpTestSuite()
    {
        PlayerMatchWorld::SetUpTestSuite();
        startSuitePhysicsInterface();
    }
    static void TearDownTestSuite()
    {
        stopSuitePhysicsInterface();
        PlayerMatchWorld::TearDownTestSuite();
    }
    void SetUp() override
    {
        PlayerMatchWorld::SetUp();
        ASSERT_EQ(createPhysicsMaterials(mMaterials), Plinth::PE_OK);
        ASSERT_EQ(mFlightPath->createBody(), Plinth::PE_OK);
        ASSERT_EQ(mBall->createBody(), Plinth::PE_OK);
    }

    // The counter set, the three players in their states and the at-bat started: the role slots
    // follow the users seated on the sides.
    void startAtBat(uint32_t counter)
    {
        resetGlobalRandomState(counter);
        pitcher().changeState(PlayerStateId::Pitching);
        catcher().changeState(PlayerStateId::Catching);
        hitter().changeState(PlayerStateId::Batting);
        post(AtBatStarting());
    }
    // The role's user plays the discipline with that ego from now on.
    void setEgo(UserRole role, EgoDiscipline discipline, uint32_t ego)
    {
        mRoot->getTeams().mSlots[uint32_t(role)].mEgos[uint32_t(discipline)] = ego;
    }
    // The device's user (a pad or MatchInput::kKeyboardAndMouse) seated on the side, the at-bat
    // started from the counter, the user playing his role (batting or pitching) with that ego, and
    // the play started.
    void startPlay(uint32_t side, int32_t device, UserRole role, uint32_t ego, uint32_t counter)
    {
        ASSERT_NE(mInput.seat(side, device), nullptr);
        startAtBat(counter);
        setEgo(role, role == UserRole::Batting ? EgoDiscipline::Batting : EgoDiscipline::Pitching, ego);
        post(PlayStarting());
    }
    // Frames, each after `script(frame, input)` set the devices, until `done()` holds after one,
    // at most `frames`; true when it held.
    template <class Script, class Done>
    bool playUntil(uint32_t frames, Script&& script, Done&& done)
    {
        for (uint32_t frame = 0; frame < frames && !::testing::Test::HasFatalFailure(); ++frame) {
            playInput(1, [&](uint32_t, MatchInput& input) { script(frame, input); });
            if (done())
                return true;
        }
        return false;
    }
    // How many events of the name were logged.
    size_t logged(const char* name) const { return entriesStartingWith({name}).size(); }

    BaseballPlayerSim& pitcher() const { return fielder(kFielding, 1); }
    BaseballPlayerSim& catcher() const { return fielder(kFielding, 2); }
    BaseballPlayerSim& hitter() const { return batter(kBatting, 1); }
    GameStateControls& controls() const { return mRoot->getControls(); }
    float now() const { return mRoot->getTime().mPlayTime_s; }
    const PitchPrediction& pitch() const { return mRoot->getBall().mPitchPrediction; }
    // The controller made for the class, in the order named.
    template <class T>
    T& controller(size_t index) const
    {
        return *static_cast<T*>(mControllers[index]);
    }

    // Plays `play(world)` on two fresh worlds of the class, each built from the start, and fails
    // unless both logged the same events; answers the first play's outcome. `World` derives from
    // this fixture and is default-constructible.
    template <class World, class Play>
    static auto playTwice(Play&& play)
    {
        struct Fresh final : World {
            void TestBody() override {}
        };
        SetUpTestSuite();
        std::vector<std::string> logs[2];
        decltype(play(std::declval<World&>())) outcomes[2];
        for (uint32_t run = 0; run < 2 && !::testing::Test::HasFatalFailure(); ++run) {
            Fresh world;
            world.SetUp();
            if (!::testing::Test::HasFatalFailure())
                outcomes[run] = play(static_cast<World&>(world));
            logs[run] = world.mLog.entries();
            world.TearDown();
        }
        TearDownTestSuite();
        EXPECT_EQ(logs[0], logs[1]);
        EXPECT_FALSE(logs[0].empty());
        return outcomes[0];
    }

protected:
    void makeControllers() override
    {
        attachLocalInput();
        for (const std::string& name : mControllerClasses)
            mControllers.push_back(createController(name.c_str()));
    }

    std::vector<std::string> mControllerClasses;
    std::vector<Game::SimulationLogic*> mControllers;

private:
    Plinth::PCluster mMaterials;
};

} // namespace Vornak::dov::Testing
