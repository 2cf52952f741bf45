#pragma once
// The whole state of the running match and its event hub. The root's simulation component is the
// top of the match's component tree, so an event posted there reaches every logic of the match.
// Everyone finds the live root through the process-wide pointer, set while the root is initialised.
#include <memory>

#include "game/SimulationComponent.h"
#include "game/SimulationLogic.h"

namespace Vornak::dov {

class GameStateTime;
class GameStateSituation;
class GameStateTeams;
class RunnerTable;
class GameStateDefense;
class GameStateBall;
class GameStateControls;
class GameStateStatistics;

class GameStateRoot : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(GameStateRoot);

    GameStateRoot();
    // The sub-states in creation order; the time scale and the cursor go back to normal.
    ~GameStateRoot() override;

    // Becomes the live root and creates the sub-states: time, situation, teams, baserunners,
    // defense, ball, controls, statistics.
    void initialise() override;
    // No longer the live root.
    void release() override;

    // Posts a match event at the root's component.
    template <typename E>
    void post(const E& event) const
    {
        getOwner()->broadcastEvent(event);
    }
    Game::SimulationComponent& getComponent() const { return *getOwner(); }

    GameStateTime& getTime() const { return *mTime; }
    GameStateSituation& getSituation() const { return *mSituation; }
    GameStateTeams& getTeams() const { return *mTeams; }
    RunnerTable& getRunnerTable() const { return *mRunnerTable; }
    GameStateDefense& getDefense() const { return *mDefense; }
    GameStateBall& getBall() const { return *mBall; }
    GameStateControls& getControls() const { return *mControls; }
    GameStateStatistics& getStatistics() const { return *mStatistics; }

private:
    std::unique_ptr<GameStateTime> mTime;
    std::unique_ptr<GameStateSituation> mSituation;
    std::unique_ptr<GameStateTeams> mTeams;
    std::unique_ptr<RunnerTable> mRunnerTable;
    std::unique_ptr<GameStateDefense> mDefense;
    std::unique_ptr<GameStateBall> mBall;
    std::unique_ptr<GameStateControls> mControls;
    std::unique_ptr<GameStateStatistics> mStatistics;
};

// The live root; null while no match runs.
GameStateRoot* getGameStateRoot();

} // namespace Vornak::dov
