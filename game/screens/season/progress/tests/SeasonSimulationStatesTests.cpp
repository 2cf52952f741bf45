// The regular-season simulating page on the hub's entity, its season read and its games played
// through the progress logic's entity and stored through the results logic's, over a copy of the
// built template with a season written into it.
#include <gtest/gtest.h>

#include <CEGUI/Window.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "base/GlobalRandomState.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/screens/season/progress/tests/SimulationSeasonSave.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/records/SeasonProgressLogic.h"
#include "game/season/records/SeasonResultsLogic.h"
#include "game/season/records/SeasonSimulationStep.h"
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

std::string bracketLayout()
{
    const auto label = [](const std::string& name) {
        return window("DefaultWindow", name, "{{0,0},{0,0},{0,100},{0,20}}", "");
    };
    std::string panel = label("SimulationInningLabel") + label("SimulationText") + label("ScoreAway") +
                        label("ScoreHome") +
                        window("DefaultWindow", "ProgressBar", "{{0,0},{0,0},{0,300},{0,20}}",
                               window("DefaultWindow", "BG_Gray", "{{0,0},{0,0},{1,0},{1,0}}",
                                      label("CurrentLevelMeter")));
    for (int i = 1; i <= 4; ++i)
        panel += label("AwayInfoLabel" + std::to_string(i)) + label("HomeInfoLabel" + std::to_string(i));
    std::string series;
    for (int i = 0; i < 3; ++i)
        series += window("DefaultWindow", "Series" + std::to_string(i), "{{0,0},{0,0},{0,300},{0,100}}",
                         window("DefaultWindow", "Container", "{{0,0},{0,0},{1,0},{1,0}}", ""));
    series += window("DefaultWindow", "Champion", "{{0,0},{0,0},{0,300},{0,100}}",
                     window("MenuTests/Panel", "TeamLogo", "{{0,0},{0,0},{0,64},{0,64}}", label("TeamName")));
    const std::string content = window("DefaultWindow", "Simulation", "{{0,0},{0,0},{0,400},{0,300}}", panel) +
                                label("InitializingSimulator") + label("ChampionshipResult") +
                                window("DefaultWindow", "Bracket", "{{0,0},{0,0},{1,0},{1,0}}", series);
    return Testing::layoutFile(window("DefaultWindow", "SeasonPlayoffsBrackets", "{{0,0},{0,0},{1,0},{1,0}}",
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
        prepareSeason();
        load();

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
    // The player's first game is stored, so the computer games before his second are due.
    virtual void prepareSeason()
    {
        storeResult(progress.getGames().front());
        load();
        due = uint32_t(buildRegularSeasonSimulationList(progress.getGames(), kPlayerTeam).size());
        ASSERT_GT(due, 1u);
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
    Testing::MenuEntity entity{SeasonProgressMenu::kEntityName,
                               {{"SeasonProgressMenu.layout", simulationLayout()},
                                {"SeasonPlayoffsBrackets.layout", bracketLayout()}}};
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
    // The label ticks once the slide-out has ended, a step after proceed without its story.
    while (state.mPhase == Phase::Saved && frame++ < 600) {
        if (state.mWaitingTicks > 0)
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

    // Every game's marks start where the layout places them, whatever the flight before them left.
    const auto markPlace = [this](const char* mark) {
        return window(mark)->getWindow()->getUnclippedOuterRect().get().getPosition();
    };
    const char* marks[] = {"SeasonProgressMenu/Content/WinLose1", "SeasonProgressMenu/Content/WinLose2"};
    const CEGUI::Vector2f places[] = {markPlace(marks[0]), markPlace(marks[1])};
    std::set<std::string> counts;
    for (frame = 0; state.mPhase == Phase::Presenting && frame < 60 * 60 * 10; ++frame) {
        if (counts.insert(window(kCount)->getText()).second)
            for (uint32_t side = 0; side < 2; ++side) {
                EXPECT_EQ(markPlace(marks[side]), places[side]) << window(kCount)->getText() << ", mark " << side;
                window(marks[side])->setPosition(CEGUI::UVector2(CEGUI::UDim(0.0f, 500.0f), CEGUI::UDim(0.0f, 90.0f)));
            }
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

namespace Vornak::dov {
namespace {

// The regular season is over; the player's best-of-three series against team 4 has played its
// first game, the other series (team 7 against team 8) none.
class PlayoffSimulationRig : public SimulationRig {
public:
    void prepareSeason() override
    {
        exec("update seasons set playoffSeriesLength = 3;");
        exec("insert into season_game_results (ID, homeRunsScored, awayRunsScored) select ID, 2, 1 from "
             "season_scheduled_games;");
        RandomState seeding{9};
        ASSERT_EQ(runQueries(connection, PlayoffTournament::scheduleSeries(seasonID, 1, {kPlayerTeam, 4}, 3, seeding)),
                  Plinth::PE_OK);
        ASSERT_EQ(runQueries(connection, PlayoffTournament::scheduleSeries(seasonID, 2, {7, 8}, 3, seeding)),
                  Plinth::PE_OK);
        load();
        storeResult(progress.getTournament().getSeries(1).mGames.front());
    }
    SeasonProgressMenu::PlayoffSimGamesState& playoffs = menu.mPlayoffSimGames;
};

} // namespace

// The other series catches up with the player's: its first game is played and stored once, the
// save follows, then the game is played back on the bracket's panel over its series and joins it.
TEST_F(PlayoffSimulationRig, TheDueGameIsStoredSavedThenPresentedOverItsSeries)
{
    Gui::Testing::ErrorSink quiet;
    Gui::Layout& bracket = *entity.layout(SeasonProgressMenu::kBracketLayout);
    Gui::Window* panel = bracket.getWindow("SeasonPlayoffsBrackets/Content/Simulation");
    playoffs.onProceed(menu);
    playoffs.onProceed(menu);
    EXPECT_EQ(playoffs.mPhase, Phase::Simulating);
    ASSERT_EQ(playoffs.mGames.size(), 1u);
    EXPECT_EQ(playoffs.mGames.front()->mPlayoffSeriesNumber, 2);
    answer(logicEntity);
    EXPECT_FALSE(menu.mSaveRequested);
    answer(resultsEntity);
    EXPECT_TRUE(menu.mSaveRequested);
    EXPECT_EQ(Game::Testing::answerOf(connection, "select count(*) from season_game_results r join "
                                                  "season_scheduled_games g on g.ID = r.ID where g.playoffSeriesNumber = 2;")
                  .at(0)
                  .at(0),
              "1");
    // The bracket still shows the series unplayed until the game is presented.
    EXPECT_EQ(menu.getTournament()->getSeries(2).played(), 0u);
    playoffs.onSaveCompleted(menu);

    int frame = 0;
    while (playoffs.mPhase == Phase::Saved && frame++ < 600)
        frames(1);
    ASSERT_EQ(playoffs.mPhase, Phase::Presenting);
    EXPECT_GE(playoffs.mWaitingTicks, 4u);
    EXPECT_EQ(menu.mSelectedSeries, 2u);
    EXPECT_TRUE(panel->getWindow()->isVisible());
    for (frame = 0; playoffs.mPhase == Phase::Presenting && frame < 60 * 60; ++frame)
        frames(1);
    EXPECT_EQ(playoffs.mPhase, Phase::Idle);
    EXPECT_FALSE(panel->getWindow()->isVisible());
    EXPECT_EQ(menu.getTournament()->getSeries(2).played(), 1u);
}

} // namespace Vornak::dov

namespace Vornak::dov {
namespace {

// The playoffs are over: both best-of-three semi-finals and the final, every game won at home.
class FinishedPlayoffsRig : public SimulationRig {
public:
    void prepareSeason() override
    {
        exec("update seasons set playoffSeriesLength = 3;");
        RandomState seeding{9};
        const std::pair<int32_t, std::array<int32_t, 2>> series[] = {
            {1, {kPlayerTeam, 4}}, {2, {7, 8}}, {0, {kPlayerTeam, 7}}};
        for (const auto& [number, teams] : series)
            ASSERT_EQ(runQueries(connection, PlayoffTournament::scheduleSeries(seasonID, number, teams, 3, seeding)),
                      Plinth::PE_OK);
        exec("insert into season_game_results (ID, homeRunsScored, awayRunsScored) select ID, 2, 1 from "
             "season_scheduled_games;");
        load();
    }
    std::string image(const char* name)
    {
        Gui::Window* window = entity.layout(SeasonProgressMenu::kBracketLayout)->getWindow(name);
        return window->getWindow()->getProperty("Image").c_str();
    }
};

} // namespace

// The champion's place holds the league's logo while the final is open and the champion's once it
// is won, under the champion's name.
TEST_F(FinishedPlayoffsRig, TheBracketShowsTheChampionsLogoUnderItsName)
{
    using Base = SeasonProgressMenu::PlayoffStateBase;
    Gui::Testing::ErrorSink quiet;
    Gui::Layout& bracket = *entity.layout(SeasonProgressMenu::kBracketLayout);
    menu.mPlayoffSimGames.populateBracket(menu, bracket);
    EXPECT_EQ(image(Base::kChampionLogo), "HarvoLogo/Logo");

    const int32_t champion = menu.getTournament()->champion();
    ASSERT_TRUE(champion == kPlayerTeam || champion == 7) << champion;
    menu.mPlayoffProgress.populateBracket(menu, bracket);
    EXPECT_EQ(image(Base::kChampionLogo), "TeamLogos/" + std::to_string(champion));
    EXPECT_TRUE(bracket.getWindow(Base::kChampionName)->getWindow()->isVisible());
}

} // namespace Vornak::dov
