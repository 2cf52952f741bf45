/*
 * Chains three stages by callbacks: start() asks for the games, onPlayed() hands them to the
 * results logic and onStored() asks the menu to save. whenAnswered() joins the stages and may run
 * the next one at once, so the whole chain can finish inside start(). When the progress or results
 * logic is not found, the chain passes on to the next stage instead of stopping, so the save is
 * still requested. The team statistics set up in start() serve both the playing and the storing.
 */
#include "game/screens/season/progress/SeasonSimulationRun.h"

#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/season/records/SeasonProgressLogic.h"
#include "game/season/records/SeasonResultsLogic.h"
#include "game/season/records/SeasonSimulationStep.h"

namespace Vornak::dov {

namespace {

constexpr const char* kWaitingTexts[] = {"INITIALIZING BASEBALL SIMULATOR.", "INITIALIZING BASEBALL SIMULATOR..",
                                         "INITIALIZING BASEBALL SIMULATOR..."};
// Both the number of texts cycled through and the ticks to exceed before hiding; a value above the
// length of kWaitingTexts would index past its end.
constexpr uint32_t kWaitingTicksShown = 3;

// Runs `handler` once the logic's entity has no query left unanswered, at once when it has none.
template <class Owner>
Event::ConnectionHandle whenAnswered(const Game::SimulationLogic& logic, void (Owner::*handler)(bool), Owner* owner)
{
    Game::SimulationComponent* component = logic.getOwner();
    Event::ImmediateSource<bool>* answered = component ? component->getWorkCompleteSource() : nullptr;
    if (!answered || component->getPendingWork() <= 0) {
        (owner->*handler)(true);
        // The handler has already run here and reset its handle, so the caller's assignment leaves
        // that handle empty.
        return {};
    }
    return answered->connect(handler, owner);
}

} // namespace

void SeasonSimulationRun::start(SeasonProgressMenu& menu, std::span<const SeasonGameRecord* const> games,
                                bool playoffs)
{
    mMenu = &menu;
    mPlayoffs = playoffs;
    mPlayedAll = false;
    mPlayed.reset();
    mStored.reset();
    SeasonProgressLogic* logic = menu.getSeasonLogic();
    if (!logic || !menu.mRandom) {
        onPlayed(true);
        return;
    }
    const SeasonProgress& progress = logic->getProgress();
    // Replaces the cache of an earlier step, and has to come before *mTeamData is used below.
    mTeamData.emplace(progress.getSeasonID(), playoffs, kLeagueTeamCount);
    logic->simulateGames(*mTeamData, games, *menu.mRandom, playoffs ? &progress.getTournament() : nullptr);
    mPlayed = whenAnswered(*logic, &SeasonSimulationRun::onPlayed, this);
}

std::span<const std::unique_ptr<SimulatedSeasonGame>> SeasonSimulationRun::getJobs() const
{
    const SeasonProgressLogic* logic = mMenu ? mMenu->getSeasonLogic() : nullptr;
    if (!logic || !mPlayedAll)
        return {};
    return logic->getSimulationStep().mJobs;
}

void SeasonSimulationRun::onPlayed(bool)
{
    mPlayed.reset();
    // Set before the results logic is even looked up, so getJobs() gives the games while their
    // writes are still pending.
    mPlayedAll = true;
    SeasonProgressLogic* logic = mMenu->getSeasonLogic();
    auto* results = Application::findLogicByEntityName<SeasonResultsLogic>(kResultsEntityName);
    if (!logic || !mTeamData) {
        onStored(true);
        return;
    }
    if (!results) {
        Plinth::PError::report(Plinth::PChannel::Error, "Unable to find %s\n", kResultsEntityName);
        onStored(true);
        return;
    }
    if (const Game::DbDescriptor* save = getMenuHost().getSaveDatabase())
        results->setSave(*save);
    const SeasonProgress& progress = logic->getProgress();
    const auto& jobs = logic->getSimulationStep().mJobs;
    if (mPlayoffs)
        results->storePlayoffSimulation(jobs, *mTeamData, progress.currentMinEgo(), progress.getTournament());
    else
        results->storeSimulatedGames(jobs, *mTeamData, progress.currentMinEgo());
    mStored = whenAnswered(*results, &SeasonSimulationRun::onStored, this);
}

void SeasonSimulationRun::onStored(bool)
{
    mStored.reset();
    mMenu->requestSave();
}

bool tickWaitingText(Gui::Window* label, uint32_t& ticks, bool saved)
{
    // With saved already true, ticks 0 to 3 show texts 0, 1, 2 and 0, and the call at 4 hides the
    // label. ticks is not counted then, so later calls answer the same.
    if (ticks > kWaitingTicksShown && saved) {
        if (label)
            label->hide();
        return false;
    }
    if (label) {
        label->setText(kWaitingTexts[ticks % kWaitingTicksShown]);
        label->show();
    }
    ++ticks;
    return true;
}

} // namespace Vornak::dov
