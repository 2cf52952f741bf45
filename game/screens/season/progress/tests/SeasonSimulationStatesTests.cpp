// The regular-season simulating page on the hub's entity, its season read and its games played
// through the progress logic's entity and stored through the results logic's, over a copy of the
// built template with a season written into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "base/GlobalRandomState.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/screens/season/progress/tests/SimulationSeasonSave.h"
#include "game/season/SeasonProgressLogic.h"
#include "game/season/SeasonResultsLogic.h"
#include "game/season/SeasonSimulationStep.h"
#include "game/sql/DatabaseThread.h"
#include "game/sql/DbComponent.h"
#include "game/testsupport/DbTestSupport.h"

namespace Vornak::dov {
namespace {

using Testing::window;
using Phase = SeasonProgressMenu::SimulationPhase;

constexpr int32_t kPlayerTeam = 3;
constexpr const char* kWaiting = "SeasonProgressMenu/Content/InitializingSimulator";
constexpr const char* kCount = "SeasonProgressMenu/Content/SimulationCount";

std::string simulationLayout()
{
    const auto label = [](const std::string& name) {
        return window("DefaultWindow", name, "{{0,0},{0,0},{0,100},{0,20}}", "");
    };
    const auto image = [](const std::string& name) {
        return window("MenuTests/Panel", name, "{{0,0},{0,0},{0,64},{0,64}}", "");
    };
    std::string teams;
    for (const char* team : {"Team1", "Team2"}) {
        std::string inside = image("TeamLogo_01") + label("Score");
        for (int i = 1; i <= 4; ++i)
            inside += label("InfoLabel" + std::to_string(i));
        teams += window("DefaultWindow", team, "{{0,0},{0,0},{0,300},{0,300}}", inside);
    }
    const std::string content =
        teams + image("WinLose1") + image("WinLose2") + label("SimulationCount") + label("InitializingSimulator") +
        label("SimulationInningLabel") + label("SimulationText") +
        window("DefaultWindow", "ProgressBar", "{{0,0},{0,0},{0,300},{0,20}}",
               window("DefaultWindow", "BG_Gray", "{{0,0},{0,0},{1,0},{1,0}}", label("CurrentLevelMeter")));
    return Testing::layoutFile(window("DefaultWindow", "SeasonProgressMenu", "{{0,0},{0,0},{1,0},{1,0}}",
                                      window("DefaultWindow", "Content", "{{0,0},{0,0},{1,0},{1,0}}", content)));
}

struct SaveCopy : Game::DbDescriptor {
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath;
};

// The hub, the progress logic and the results logic, each on its entity; the player's first game
// is stored, so the computer games before his second are due.
class SimulationRig : public Testing::SimulationSeasonSave {
public:
    void SetUp() override
    {
        SimulationSeasonSave::SetUp();
        writeSeason(kPlayerTeam);
        load();
        storeResult(progress.getGames().front());
        load();
        due = uint32_t(buildRegularSeasonSimulationList(progress.getGames(), kPlayerTeam).size());
        ASSERT_GT(due, 1u);

        save.mPath = path;
        host.mSaveDatabase = &save;
        ASSERT_EQ(thread.start(folder.path().c_str()), Plinth::PE_OK);
        for (Game::DbComponent* component : {&progressDatabase, &resultsDatabase})
            component->setDatabaseThread(&thread);
        ASSERT_EQ(logicEntity.entity().addComponent(progressDatabase), Plinth::PE_OK);
        ASSERT_EQ(resultsEntity.entity().addComponent(resultsDatabase), Plinth::PE_OK);
        logicEntity.start(logic);
        resultsEntity.start(results);
        entity.start(menu);
        logic.setSave(save);
        logic.openSeason(seasonID, holder);
        answer(logicEntity);
        menu.mSeason = &logic;
        menu.mRandom = &random;
        state.bindWindows(menu, *entity.layout(SeasonProgressMenu::kRegularSeasonLayout));
    }
    void TearDown() override
    {
        EXPECT_EQ(thread.stop(), Plinth::PE_OK);
        SimulationSeasonSave::TearDown();
    }

    // One round of answers from the database thread; false once none is pending anywhere.
    bool answerRound()
    {
        if (logicEntity.simulation().getPendingWork() + resultsEntity.simulation().getPendingWork() == 0)
            return false;
        EXPECT_EQ(thread.waitUntilIdle(), Plinth::PE_OK);
        EXPECT_EQ(thread.dispatchFinished(), Plinth::PE_OK);
        return true;
    }
    void answer(Testing::MenuEntity& queried)
    {
        for (int round = 0; round < 500 && queried.simulation().getPendingWork() > 0; ++round)
            answerRound();
        EXPECT_EQ(queried.simulation().getPendingWork(), 0);
    }
    std::string storedResults()
    {
        return Game::Testing::answerOf(connection, "select count(*) from season_game_results;").at(0).at(0);
    }
    void frames(int count) { Testing::playFrames(count, {&entity, &logicEntity, &resultsEntity}); }
    Gui::Window* window(const char* name) { return entity.layout(SeasonProgressMenu::kRegularSeasonLayout)->getWindow(name); }

    uint32_t due = 0;
    Testing::MenuTestHost host;
    // The menus' widget types, before the hub's layout is loaded.
    const bool schemeLoaded = (Testing::loadMenuTestsScheme(), true);
    SaveCopy save;
    Game::DatabaseThread thread;
    Game::DbComponent progressDatabase;
    Game::DbComponent resultsDatabase;
    Testing::MenuEntity logicEntity{SeasonProgressMenu::kLogicEntityName};
    Testing::MenuEntity resultsEntity{SeasonSimulationRun::kResultsEntityName};
    SeasonProgressLogic logic;
    SeasonResultsLogic results;
    Testing::MenuEntity entity{SeasonProgressMenu::kEntityName, {{"SeasonProgressMenu.layout", simulationLayout()}}};
    SeasonProgressMenu menu;
    SeasonProgressMenu::RegularSeasonSimState& state = menu.mRegularSeasonSim;
    MatchTeamRef holder = new MatchTeam;
    RandomState random{404};
};

} // namespace

// Proceed twice starts one simulation; the games are stored once the whole step is answered and
// the save is asked only after the store's writes are answered.
TEST_F(SimulationRig, OneProceedPlaysTheDueGamesStoresThemOnceAndThenSaves)
{
    Gui::Testing::ErrorSink quiet;
    state.onProceed(menu);
    EXPECT_EQ(state.mPhase, Phase::Simulating);
    const int32_t asked = logicEntity.simulation().getPendingWork();
    state.onProceed(menu);
    EXPECT_EQ(logicEntity.simulation().getPendingWork(), asked);
    EXPECT_EQ(state.mGames.size(), due);

    // While games are still being played nothing is stored and nothing saved.
    int rounds = 0;
    while (logicEntity.simulation().getPendingWork() > 0 && rounds++ < 500) {
        EXPECT_EQ(resultsEntity.simulation().getPendingWork(), 0);
        EXPECT_FALSE(menu.mSaveRequested);
        answerRound();
    }
    EXPECT_GT(rounds, 1);
    EXPECT_EQ(logic.getSimulationStep().mJobs.size(), due);
    EXPECT_GT(resultsEntity.simulation().getPendingWork(), 0);
    EXPECT_FALSE(menu.mSaveRequested);
    answer(resultsEntity);
    EXPECT_EQ(results.getWriteResult(), Plinth::PE_OK);
    EXPECT_TRUE(menu.mSaveRequested);
    EXPECT_EQ(storedResults(), std::to_string(due + 1));
    EXPECT_EQ(state.mPhase, Phase::Simulating);
    state.onSaveCompleted(menu);
    EXPECT_EQ(state.mPhase, Phase::Saved);
}

// However fast the step is saved, the waiting label runs four ticks; then every game is played
// back in turn with its count and floating texts, and its result joins the standings.
TEST_F(SimulationRig, TheWaitingLabelRunsFourTicksThenEveryGameIsPresentedAndCounted)
{
    Gui::Testing::ErrorSink quiet;
    uint32_t winsBefore = 0;
    for (const StandingsRecord& team : menu.getStandings())
        winsBefore += team.mWins;
    state.onProceed(menu);
    answer(logicEntity);
    answer(resultsEntity);
    state.onSaveCompleted(menu);

    std::set<std::string> waitingTexts;
    int frame = 0;
    while (state.mPhase == Phase::Saved && frame++ < 600) {
        waitingTexts.insert(window(kWaiting)->getText());
        frames(1);
    }
    ASSERT_EQ(state.mPhase, Phase::Presenting);
    EXPECT_GE(state.mWaitingTicks, 4u);
    EXPECT_GE(frame, int(3 * kWaitingTick_s * 60));
    EXPECT_EQ(waitingTexts, (std::set<std::string>{"INITIALIZING BASEBALL SIMULATOR.", "INITIALIZING BASEBALL SIMULATOR..",
                                                   "INITIALIZING BASEBALL SIMULATOR..."}));
    EXPECT_FALSE(window(kWaiting)->getWindow()->isVisible());
    // Team 1 is the away side: the winner's side shows the W.
    const auto& runs = logic.getSimulationStep().mJobs.front()->getState().mRuns;
    const bool homeWon = runs[kAwaySide] < runs[kHomeSide];
    EXPECT_EQ(std::string(window("SeasonProgressMenu/Content/WinLose1")->getWindow()->getProperty("Image").c_str()),
              homeWon ? "TeamLogos/L" : "TeamLogos/W");

    std::set<std::string> counts;
    for (frame = 0; state.mPhase == Phase::Presenting && frame < 60 * 60 * 10; ++frame) {
        counts.insert(window(kCount)->getText());
        frames(1);
    }
    EXPECT_EQ(state.mPhase, Phase::Finished);
    EXPECT_EQ(counts.size(), due);
    EXPECT_EQ(counts.count("Simulation: 1 of " + std::to_string(due)), 1u);
    EXPECT_EQ(counts.count("Simulation: " + std::to_string(due) + " of " + std::to_string(due)), 1u);
    uint32_t winsAfter = 0;
    for (const StandingsRecord& team : menu.getStandings())
        winsAfter += team.mWins;
    EXPECT_EQ(winsAfter, winsBefore + due);
    for (const auto& job : logic.getSimulationStep().mJobs)
        EXPECT_TRUE(job->getGame().mPlayed);
}

} // namespace Vornak::dov
