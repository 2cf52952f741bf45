#pragma once
// A live game state root on a bare component, with two sides of eighteen players each, for the
// statistics tests: events posted at the root reach the sub-states at the next flush. Home players
// are numbered 101 to 118 and away players 201 to 218; the first nine of each side bat in that
// order and play positions 1 to 9, and entries 0, 15, 16 and 17 are pitchers.
#include <deque>

#include "engine/core/world/PCluster.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/stats/GameStateStatistics.h"
#include "game/match/stats/GlobalStatsGatherUtility.h"
#include "game/match/stats/PerPlayerStatsGatherUtility.h"
#include "game/match/stats/TrophyUnlocker.h"
#include "game/testsupport/FrameworkTestSupport.h"

namespace Vornak::dov::Testing {

constexpr int32_t kHomeSide = 1;
constexpr int32_t kAwaySide = 2;

inline PlayerKey playerOf(int32_t side, uint32_t rosterIndex)
{
    return {side, side * 100 + int32_t(rosterIndex) + 1, false};
}

class StatisticsTestMatch : public Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<GameStateRoot>(),
                           &Plinth::getClassDescriptorFor<GlobalStatsGatherUtility>(),
                           &Plinth::getClassDescriptorFor<PerPlayerStatsGatherUtility>(),
                           &Plinth::getClassDescriptorFor<TrophyUnlocker>()});
        resetMatchSetup();
        fillSide(home(), kHomeSide);
        fillSide(away(), kAwaySide);
    }
    void TearDown() override
    {
        for (Game::SimulationComponent& component : mComponents) {
            if (component.getLogic())
                component.getLogic()->release();
            component.release(mCluster);
        }
        FrameworkTest::TearDown();
    }

    // The root first (its component is the top of the match), then logics below it by class name.
    GameStateRoot& startRoot()
    {
        start("GameStateRoot", nullptr);
        return *getGameStateRoot();
    }
    Game::SimulationLogic* startLogic(const char* className)
    {
        return start(className, &mComponents.front());
    }

    template <typename E>
    void post(const E& event)
    {
        getGameStateRoot()->post(event);
        flush();
    }
    // Delivers what timers posted.
    void flush() { mQueue.dispatchAll(); }

    GameStateStatistics& statistics() const { return getGameStateRoot()->getStatistics(); }
    GameStateSituation& situation() const { return getGameStateRoot()->getSituation(); }
    static MatchTeam& home() { return *getMatchSetup().mHomeTeam; }
    static MatchTeam& away() { return *getMatchSetup().mAwayTeam; }
    // Moves the side's position 1 to another roster entry, as a pitching change does.
    static void putOnTheMound(MatchTeam& side, uint32_t rosterIndex)
    {
        for (LineupEntry& entry : side.mLineup.getEntries())
            if (entry.mPosition == kPitcherPosition)
                entry.mPosition = 0;
        side.mLineup.getEntries()[rosterIndex].mPosition = kPitcherPosition;
    }

private:
    static void fillSide(MatchTeam& side, int32_t sideID)
    {
        side.mLineup.setConfiguration(0, sideID, sideID);
        std::vector<LineupEntry>& entries = side.mLineup.getEntries();
        for (uint32_t index = 0; index < entries.size(); ++index) {
            LineupEntry& entry = entries[index];
            const PlayerKey key = playerOf(sideID, index);
            entry.mSideID = key.scopeId;
            entry.mPlayerID = key.playerId;
            entry.mPosition = index < 9 ? int32_t(index) + 1 : 0;
            entry.mBattingOrder = index < 9 ? int32_t(index) + 1 : 0;
            entry.mPrimaryPositionID = index == 0 || index >= 15 ? kPitcherPosition : 2;
        }
    }

    Game::SimulationLogic* start(const char* className, Game::SimulationComponent* parent)
    {
        Game::SimulationComponent& component = mComponents.emplace_back();
        component.mLogicClassDescName.set(className);
        component.attachLogic(mCluster, &mQueue);
        if (parent) {
            EXPECT_EQ(parent->addChild(component), Plinth::PE_OK);
        }
        component.tryInitialise();
        return component.getLogic();
    }

    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    std::deque<Game::SimulationComponent> mComponents;
};

} // namespace Vornak::dov::Testing
