/*
 * Builds the match's sub-states and publishes the root through a process-wide pointer. The
 * constructor leaves the sub-state pointers empty and initialise fills them, so the accessors,
 * which dereference without a check, may be used only after it. Releasing the root only withdraws
 * the pointer; the sub-states live on until the destructor.
 */
#include "game/match/state/GameStateRoot.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateDebugSwitches.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/match/stats/GameStateStatistics.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sGameStateRootClass,
                        Plinth::PCompiledClassDescriptor<GameStateRoot, Game::SimulationLogic>("GameStateRoot"));

namespace {

GameStateRoot* gLiveRoot = nullptr;

} // namespace

GameStateRoot* getGameStateRoot() { return gLiveRoot; }

GameStateDebugSwitches& getGameStateDebugSwitches()
{
    // Created on the first call and shared by the whole process, so a switch set in one match
    // stays set in the next.
    static GameStateDebugSwitches switches;
    return switches;
}

GameStateRoot::GameStateRoot() = default;

GameStateRoot::~GameStateRoot()
{
    // Left to themselves the members would go in reverse order of declaration. With this order a
    // sub-state's destructor must not use one listed above it, whose pointer is already null.
    mTime.reset();
    mSituation.reset();
    mTeams.reset();
    mRunnerTable.reset();
    mDefense.reset();
    mBall.reset();
    mControls.reset();
    mStatistics.reset();
    if (gLiveRoot == this)
        gLiveRoot = nullptr;
}

void GameStateRoot::initialise()
{
    gLiveRoot = this;
    mTime = std::make_unique<GameStateTime>(*this);
    mSituation = std::make_unique<GameStateSituation>(*this);
    mSituation->mScheduledInnings = getMatchSetup().mScheduledInnings;
    mTeams = std::make_unique<GameStateTeams>(*this);
    mRunnerTable = std::make_unique<RunnerTable>(*this);
    mDefense = std::make_unique<GameStateDefense>(*this);
    mBall = std::make_unique<GameStateBall>(*this);
    mControls = std::make_unique<GameStateControls>(*this);
    mStatistics = std::make_unique<GameStateStatistics>(getComponent());
}

void GameStateRoot::release()
{
    if (gLiveRoot == this)
        gLiveRoot = nullptr;
}

} // namespace Vornak::dov
