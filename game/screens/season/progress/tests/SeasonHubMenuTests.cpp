// The season hub on its entity, its season read through the progress logic's entity from a copy of
// the built template with a season written into it: the page the season's step asks for, the
// proceed label, the schedule filled a few rows a frame and its toggle, and both standings.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "base/GlobalRandomState.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/season/progress/SeasonProgressMenu.h"
#include "game/screens/season/progress/tests/SeasonListImages.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/season/records/SeasonProgressLogic.h"
#include "game/season/testsupport/SeasonWriting.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

using Testing::window;

constexpr int32_t kPlayerTeam = 1;

std::string hubLayout()
{
    const auto list = [](const char* name) {
        return window("MenuTests/List", name, "{{0,0},{0,0},{0,600},{0,300}}",
                      window("MenuTests/Button", "ArrowUp", "{{0,560},{0,0},{0,600},{0,40}}", "") +
                          window("MenuTests/Button", "ArrowDown", "{{0,560},{0,260},{0,600},{0,300}}", ""));
    };
    std::string buttons;
    for (const char* name :
         {"ButtonSimulateGames", "ButtonMainMenu", "ButtonMyTeam", "ButtonStatistics", "ButtonScheduleToggle"})
        buttons += window("MenuTests/Button", name, "{{0,0},{0,0},{0,100},{0,40}}", "");
    std::string scores;
    for (const char* box : {"TopScoreContainer", "ScoreContainer"})
        scores += window("DefaultWindow", box, "{{0,0},{0,0},{0,100},{0,40}}",
                         window("DefaultWindow", "PlayerName", "{{0,0},{0,0},{1,0},{1,0}}", "") +
                             window("DefaultWindow", "AccountScore", "{{0,0},{0,0},{1,0},{1,0}}", ""));
    const std::string topBar = window(
        "DefaultWindow", "BGTOPBAR", "{{0,0},{0,0},{1,0},{0,100}}",
        window("MenuTests/Panel", "TeamLogo", "{{0,0},{0,0},{0,64},{0,64}}", "") +
            Testing::egoControlWindow("Player1", "{{0,0},{0,0},{0,300},{0,40}}") +
            Testing::egoControlWindow("Player2", "{{0,0},{0,50},{0,300},{0,90}}") +
            window("DefaultWindow", "PlayerXPControl", "{{0,0},{0,0},{0,100},{0,10}}", "") +
            window("DefaultWindow", "SeasonEgoLabel", "{{0,0},{0,0},{0,100},{0,10}}", "") + scores +
            window("DefaultWindow", "HelpTicker", "{{0,400},{0,60},{0,1200},{0,90}}",
                   window("DefaultWindow", "TickerA", "{{0,0},{0,0},{0,0},{1,0}}", "") +
                       window("DefaultWindow", "TickerB", "{{0,0},{0,0},{0,0},{1,0}}", "")));
    const std::string content = window("DefaultWindow", "Content", "{{0,0},{0,0},{1,0},{1,0}}",
                                       list("Schedule") + list("Division1Standings") + list("Division2Standings") +
                                           window("DefaultWindow", "LowerBox_Container",
                                                  "{{0,0},{0,0},{1,0},{1,0}}", buttons));
    return Testing::layoutFile(window("DefaultWindow", "SeasonProgressMenu", "{{0,0},{0,0},{1,0},{1,0}}",
                                      window("DefaultWindow", "Background", "{{0,0},{0,0},{1,0},{1,0}}", topBar) +
                                          content));
}

// The hub and the progress logic, each on its entity; the save a template copy with a season of
// team 1 written into it.
class HubRig {
public:
    HubRig()
    {
        save.copyFrom(HARVO_TEMPLATE_DATABASE);
        Testing::defineSeasonListImages();
        logicEntity.start(logic);
        entity.start(menu);
        writeSeason();
    }
    HubRig(const HubRig&) = delete;
    HubRig& operator=(const HubRig&) = delete;

    void writeSeason()
    {
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        RandomState random{11};
        const char* failure =
            Testing::writeSeason(connection, Testing::twelveTeamSeason(kPlayerTeam), {30, 40, 50, 60}, random, seasonID);
        ASSERT_FALSE(failure) << failure;
    }
    void exec(const char* sql)
    {
        Game::DbConnection connection;
        ASSERT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        ASSERT_EQ(connection.exec(sql), Plinth::PE_OK);
    }
    // How many playoff games the save schedules.
    int64_t playoffGames()
    {
        Game::DbConnection connection;
        Game::DbQueryResult playoffs;
        if (connection.open(save.path().c_str()) != Plinth::PE_OK ||
            connection.runQuery(Game::DbQuery("select count(*) as n from season_scheduled_games where "
                                              "playoffSeriesNumber is not null"),
                                playoffs) != Plinth::PE_OK) {
            ADD_FAILURE() << "the playoff games could not be counted";
            return -1;
        }
        return playoffs.getValue(0, "n").getInt64();
    }
    // Set up for the season, every read answered, then the screen comes in.
    void open()
    {
        ActivationCondition* condition = nullptr;
        ASSERT_EQ(menu.setUpForSeason(seasonID, condition, holder, nullptr), Plinth::PE_OK);
        ASSERT_EQ(condition, &menu.mCondition);
        answerQueries();
        EXPECT_TRUE(condition->isMet());
        EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        frames(2);
    }
    void answerQueries() { save.answerQueries(); }
    void frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            Testing::playFrames(1, {&entity, &logicEntity});
            Testing::stepGui(Testing::kFrame_s);
        }
    }
    CEGUI::MultiColumnList& list(const char* name)
    {
        return *dynamic_cast<CEGUI::MultiColumnList*>(
            entity.layout(SeasonProgressMenu::kRegularSeasonLayout)->getWindow(name)->getWindow());
    }
    std::string label(const char* button)
    {
        return entity.layout(SeasonProgressMenu::kRegularSeasonLayout)
            ->getWindow(button)
            ->getWindow()
            ->getProperty("ButtonLabel")
            .c_str();
    }

    Testing::MenuTestHost host;
    Testing::EgoControlLooks looks;
    // The hub's windows are of the menus' test types.
    bool mScheme = (Testing::loadMenuTestsScheme(), true);
    Testing::MenuEntity logicEntity{SeasonProgressMenu::kLogicEntityName};
    Testing::QueriedSave save{logicEntity, host};
    SeasonProgressLogic logic;
    Testing::MenuEntity entity{SeasonProgressMenu::kEntityName, {{"SeasonProgressMenu.layout", hubLayout()}}};
    SeasonProgressMenu menu;
    MatchTeamRef holder = new MatchTeam;
    int32_t seasonID = 0;
};

constexpr const char* kSchedule = "SeasonProgressMenu/Content/Schedule";
constexpr const char* kProceed = SeasonProgressMenu::RegularSeasonStateBase::kProceedButton;
constexpr const char* kToggle = SeasonProgressMenu::RegularSeasonStateBase::kToggleButton;

// The player's game comes first in a new season: the hub page, its next game, the player's games
// listed three a frame, the toggle to every game and back, both divisions.
TEST(SeasonHub, ANewSeasonOpensOnTheHubWithTheNextGameAndFillsTheScheduleAFewRowsAFrame)
{
    HubRig rig;
    rig.open();
    ASSERT_EQ(rig.menu.getCurrentState(), &rig.menu.mRegularSeasonProgress);
    EXPECT_EQ(rig.holder->getTeamID(), kPlayerTeam);
    ASSERT_NE(rig.menu.mRegularSeasonProgress.mNextGame, nullptr);
    EXPECT_EQ(std::string(rig.entity.layout(SeasonProgressMenu::kRegularSeasonLayout)
                              ->getWindow("SeasonProgressMenu/Background/BGTOPBAR/TeamLogo")
                              ->getWindow()
                              ->getProperty("Image")
                              .c_str()),
              "TeamLogos/1");
    EXPECT_EQ(rig.menu.mRegularSeasonProgress.mNextGame, rig.menu.findNextGame());
    EXPECT_EQ(rig.label(kProceed), "Next Game");
    EXPECT_EQ(rig.label(kToggle), "All Games");

    // The player's games, at most three more each frame.
    CEGUI::MultiColumnList& schedule = rig.list(kSchedule);
    const uint32_t afterOne = schedule.getRowCount();
    EXPECT_GT(afterOne, 0u);
    EXPECT_LE(afterOne, 2 * SeasonProgressMenu::kScheduleRowsPerFrame);
    rig.frames(1);
    EXPECT_EQ(schedule.getRowCount(), afterOne + SeasonProgressMenu::kScheduleRowsPerFrame);
    rig.frames(200);
    uint32_t playerGames = 0;
    for (const SeasonGameRecord& game : rig.menu.getGames())
        playerGames += game.mHomeTeamID == kPlayerTeam || game.mAwayTeamID == kPlayerTeam;
    EXPECT_EQ(schedule.getRowCount(), playerGames);
    EXPECT_EQ(schedule.getColumnCount(), 3u);

    // The toggle names the other view; twice returns to the first, from its first row.
    rig.menu.mRegularSeasonProgress.onToggleSchedule(rig.menu);
    EXPECT_EQ(rig.label(kToggle), "My Games");
    rig.frames(400);
    EXPECT_EQ(schedule.getRowCount(), rig.menu.getGames().size());
    EXPECT_EQ(schedule.getColumnCount(), 4u);
    rig.menu.mRegularSeasonProgress.onToggleSchedule(rig.menu);
    EXPECT_EQ(rig.label(kToggle), "All Games");
    EXPECT_EQ(schedule.getRowCount(), 0u);
    rig.frames(400);
    EXPECT_EQ(schedule.getRowCount(), playerGames);

    for (const char* division : {"SeasonProgressMenu/Content/Division1Standings",
                                 "SeasonProgressMenu/Content/Division2Standings"}) {
        EXPECT_EQ(rig.list(division).getRowCount(), 6u) << division;
        EXPECT_EQ(rig.list(division).getColumnCount(), 6u) << division;
    }
}

// Once the player's games are all played, the hub page offers the playoffs; other teams' games
// still due make the season's step the simulation page, also when the player proceeds.
TEST(SeasonHub, WithThePlayersGamesPlayedTheProceedLabelReadsPlayoffs)
{
    HubRig rig;
    rig.exec("insert into season_game_results (ID, homeRunsScored, awayRunsScored, minEgo) select ID, 3, 1, 30 from "
             "season_scheduled_games where homeTeamID = 1 or awayTeamID = 1;");
    rig.open();
    EXPECT_EQ(rig.menu.findNextGame(), nullptr);
    ASSERT_EQ(rig.menu.getCurrentState(), &rig.menu.mRegularSeasonSim);
    EXPECT_EQ(rig.label(kProceed), "Simulate");
    rig.menu.setState(&rig.menu.mRegularSeasonProgress);
    rig.frames(60);
    ASSERT_EQ(rig.menu.getCurrentState(), &rig.menu.mRegularSeasonProgress);
    EXPECT_EQ(rig.menu.mRegularSeasonProgress.mNextGame, nullptr);
    EXPECT_EQ(rig.label(kProceed), "Playoffs");

    // Proceeding with no game of the player's due asks the season's step again: the others' games.
    rig.menu.mRegularSeasonProgress.onProceed(rig.menu);
    rig.frames(60);
    EXPECT_EQ(rig.menu.getCurrentState(), &rig.menu.mRegularSeasonSim);
}

// A season saved after its last regular game, before the playoffs began: they are seeded when it
// opens, with the player's team in them after a season of wins.
TEST(SeasonHub, ASeasonSavedAtTheRegularSeasonsEndSeedsThePlayoffsWhenItOpens)
{
    HubRig rig;
    rig.exec("insert into season_game_results (ID, homeRunsScored, awayRunsScored, minEgo) select ID, case when "
             "awayTeamID = 1 then 1 else 3 end, case when awayTeamID = 1 then 3 else 1 end, 30 from "
             "season_scheduled_games;");
    rig.open();
    rig.answerQueries();
    rig.frames(2);
    ASSERT_NE(rig.menu.getTournament(), nullptr);
    EXPECT_TRUE(rig.menu.getTournament()->hasGames());
    EXPECT_TRUE(rig.menu.getSeasonLogic()->getProgress().madePlayoffs());
    EXPECT_GT(rig.playoffGames(), 0);
}

// A season that cannot be read whole is reported; the hub shows what was read and takes no step, so
// nothing is written over it.
TEST(SeasonHub, ASeasonThatCannotBeReadTakesNoStep)
{
    HubRig rig;
    rig.exec("drop view v_season_schedule;");
    Gui::Testing::ErrorSink reports;
    rig.open();
    EXPECT_EQ(reports.count("could not be read: error 9"), 1u);
    ASSERT_EQ(rig.menu.getCurrentState(), &rig.menu.mRegularSeasonProgress);
    rig.menu.mRegularSeasonProgress.onProceed(rig.menu);
    rig.frames(30);
    EXPECT_EQ(rig.menu.getCurrentState(), &rig.menu.mRegularSeasonProgress);
    EXPECT_EQ(rig.logicEntity.simulation().getPendingWork(), 0);
    EXPECT_EQ(rig.playoffGames(), 0);
}

// A finished simulation asks for one save, however often it asks before the next frame; the
// menu hears it end once.
TEST(SeasonHub, ARequestedSaveStartsOnceOnTheNextFrameAndIsHeardToItsEnd)
{
    HubRig rig;
    rig.open();
    rig.menu.requestSave();
    rig.menu.requestSave();
    EXPECT_EQ(rig.host.mSaveRequests, 0);
    rig.frames(3);
    EXPECT_EQ(rig.host.mSaveRequests, 1);
    EXPECT_TRUE(rig.menu.mSaveConnection);
    rig.host.mSaveFinished.raise(true);
    EXPECT_FALSE(rig.menu.mSaveConnection);
    rig.frames(3);
    EXPECT_EQ(rig.host.mSaveRequests, 1);
}

// The hub makes the season side's team record the game's shared one, which the team screens open
// on and whose staff the season game's after-game save writes; a record left from elsewhere (the
// customisation of a configuration) gives way to it, and the hub's own stays.
TEST(SeasonHub, TheSeasonSidesTeamRecordIsTheSharedOne)
{
    setSharedMenuData(CustomizeTeamInfoRef(new CustomizeTeamInfo(MatchTeamRef(new MatchTeam), 0, 1, 1)));
    {
        HubRig rig;
        rig.open();
        const CustomizeTeamInfoRef shared = getSharedMenuData();
        ASSERT_TRUE(shared);
        EXPECT_EQ(shared->mSeasonSide.get(), rig.holder.get());
        EXPECT_EQ(shared->mSeasonID, rig.seasonID);
        EXPECT_EQ(shared->mMode, CustomizeTeamInfo::kModeSeason);
        EXPECT_EQ(shared->mLineup.getTeamID(), kPlayerTeam);
        EXPECT_EQ(rig.menu.seasonTeamRecord().get(), shared.get());
    }
    setSharedMenuData(CustomizeTeamInfoRef());
}

} // namespace
} // namespace Vornak::dov
