#pragma once
// A match world for the players' tests, without a referee: the match driver's world, save and two
// sides, then the game state root with the ball and its flight path below it and one player per
// roster entry of each team below those, made through the match's player set-up as a match makes
// them. Nothing posts the game's flow: tests post the events they need and advance frames of 1/60 s.
#include <gtest/gtest.h>

#include <vector>

#include "base/GlobalRandomState.h"
#include "base/SimulationClock.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/CharacterComponent.h"
#include "game/match/Ball.h"
#include "game/match/BallFlightPath.h"
#include "game/match/FieldSpotTable.h"
#include "game/match/GameStateBall.h"
#include "game/match/GameStateRoot.h"
#include "game/match/GameStateTeams.h"
#include "game/match/MatchEntities.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/physics/CharacterController.h"
#include "game/players/PlayerClassRegistration.h"
#include "game/testing/MatchDriver.h"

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
        ASSERT_TRUE(registerPlayerClasses());
        ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), Plinth::PE_OK);
    }
};

class PlayerMatchWorld : public MatchDriverWithPlayers {
public:
    static constexpr float kFrame_s = 1.0f / 60.0f;
    static constexpr uint32_t kStadium = 1;

    void SetUp() override
    {
        MatchDriverWithPlayers::SetUp();
        FieldSpotTable& spots = getFieldSpotTable();
        ASSERT_EQ(spots.loadForStadium(kStadium), Plinth::PE_OK);
        buildMatch();
    }
    void TearDown() override
    {
        mPlayers.clear();
        MatchDriverWithPlayers::TearDown();
        getFieldSpotTable() = FieldSpotTable();
        resetGlobalRandomState();
    }

    // Posts at the root and delivers it as the world's flush does.
    template <typename E>
    void post(const E& event)
    {
        mRoot->post(event);
        deliver();
    }
    void deliver() { mWorld->getGameEventQueue().dispatchAll(); }
    // World updates of 1/60 s each.
    void advance(uint32_t frames)
    {
        SimulationClock& clock = SimulationClock::instance();
        clock.setTimeStep(kFrame_s);
        for (uint32_t i = 0; i < frames; ++i) {
            clock.update();
            ASSERT_EQ(mWorld->update(kFrame_s), Plinth::PE_OK);
        }
    }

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

private:
    void buildMatch()
    {
        mRoot = createGameStateRootEntity(mFactory, *mWorld);
        ASSERT_NE(mRoot, nullptr);
        Game::SimulationComponent& top = mRoot->getComponent();
        mBall = static_cast<Ball*>(createLogicEntity(mFactory, *mWorld, "Ball"));
        ASSERT_NE(mBall, nullptr);
        ASSERT_EQ(top.addChild(*mBall->getOwner()), Plinth::PE_OK);
        mFlightPath = createFlightPathEntity(mFactory, *mWorld, *mBall);
        ASSERT_NE(mFlightPath, nullptr);
        ASSERT_EQ(top.addChild(*mFlightPath->getOwner()), Plinth::PE_OK);
        mRoot->getBall().mBall = mBall;
        mRoot->getBall().mFlightPath = mFlightPath;
        for (GameStateTeamRecord* team : {&mRoot->getTeams().getHome(), &mRoot->getTeams().getAway()}) {
            for (LineupEntry& entry : team->mTeam->mLineup.getEntries()) {
                if (entry.mPlayerID == 0)
                    continue;
                auto* player = static_cast<BaseballPlayerSim*>(createPlayerEntity(mFactory, *mWorld, entry, *team));
                ASSERT_NE(player, nullptr);
                ASSERT_EQ(top.addChild(*player->getOwner()), Plinth::PE_OK);
                ASSERT_TRUE(player->getOwner()->isInitialised());
                mPlayers.push_back(player);
            }
        }
        mLog.listenAt(top);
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
