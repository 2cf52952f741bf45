// The season statistics screen's first show on a long regular season (288 computer games played
// and stored first): its set-up asks its 46 statements through the database thread and fills its
// team grids and leader boxes from the answers, against the same statements stepped on a plain
// SQLite connection with the screen's own texts placed as plain CEGUI text cells, one list a
// statement, both over CEGUI's null renderer and timed in the same run.
#include <cstdio>
#include <string>
#include <vector>

#include <CEGUI/widgets/ListboxTextItem.h>
#include <CEGUI/widgets/MultiColumnList.h>
#include <sqlite3.h>

#include "engine/core/threads/PThread.h"
#include "engine/testsupport/PBenchmark.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/season/stats/SeasonStatsMenu.h"
#include "game/screens/shared/StatColumns.h"
#include "game/screens/testsupport/SeasonStatsLayouts.h"
#include "game/season/records/QueryRunner.h"
#include "game/season/records/SeasonRecords.h"
#include "game/season/records/SeasonSchedule.h"
#include "game/season/records/SeasonSimulationStep.h"
#include "game/season/records/Standings.h"
#include "game/season/statistics/SeasonStatistics.h"
#include "game/season/statistics/SeasonStatisticsMark.h"
#include "game/season/testsupport/SeasonWriting.h"
#include "game/season/testsupport/WorkingSave.h"
#include "game/sql/DatabaseThread.h"
#include "game/sql/DbComponent.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/InputTestWorld.h"

using namespace Vornak::dov;
namespace PBench = Plinth::PBench;
namespace Game = Vornak::Game;

namespace {

// Chosen as the season length for twelveTeamSeason, which makes the season long enough for the
// grids and boxes to fill.
constexpr uint32_t kLongSeason = 2;
constexpr int32_t kUserTeam = 1;
constexpr uint32_t kMinEgo = 50;
// Each side of a timed pair is run three times and its best time kept, so one disturbed run does
// not decide the figure.
constexpr uint32_t kRepetitions = 3;

// The save with a whole long regular season played and stored.
struct PlayedSeason {
    // The constructor cannot return a failure, so it leaves it in mResult, which measure() reads
    // before it uses the save. When the season cannot be written, nothing is simulated and mGames
    // stays 0.
    PlayedSeason()
    {
        save.copyFrom(HARVO_TEMPLATE_DATABASE);
        Game::DbConnection connection;
        connection.open(save.getDatabasePath());
        // One generator with a fixed seed serves both the writing and the simulation, so runs do
        // not differ by their seed.
        Vornak::RandomState random{1};
        if (Testing::writeSeason(connection, Testing::twelveTeamSeason(kUserTeam, kLongSeason), {50, 50, 50, 50},
                                 random, mSeasonID)) {
            mResult = Plinth::PE_UNKNOWN_ERROR;
            return;
        }
        std::vector<StandingsRecord> standings = readStandings(runQuery(connection, Game::DbQuery(kSelectSeasonTeams)));
        std::vector<SeasonGameRecord> games;
        readScheduleRows(runQuery(connection, scheduleQuery(mSeasonID, false)), standings, games);
        // The simulation takes pointers into games, so games must not grow or be destroyed until
        // simulateAndStore has returned.
        std::vector<const SeasonGameRecord*> all;
        for (const SeasonGameRecord& game : games)
            all.push_back(&game);
        mGames = uint32_t(all.size());
        mResult = simulateAndStore(connection, mSeasonID, false, all, kMinEgo, random).mResult;
    }

    Testing::WorkingSave save{"harvo-season-stats-bench"};
    int32_t mSeasonID = 0;
    uint32_t mGames = 0;
    Plinth::PResult mResult = Plinth::PE_OK;
};

// The screen's statements in the order it asks them.
std::vector<Game::DbQuery> screenStatements(int32_t seasonID)
{
    // The order matters: measure() collects the screen's texts in the same order, and plainShow
    // pairs statement i with texts[i]. Two contexts of 21 leader categories and four team pages
    // make 42 + 4 = 46.
    std::vector<Game::DbQuery> statements;
    for (uint32_t phase = 0; phase < SeasonStatsMenu::kContexts; ++phase)
        for (uint32_t grid = 0; grid < getLeaderCategories().size(); ++grid)
            statements.push_back(LeaderGrid().request(grid, seasonID, phase == SeasonStatsMenu::kPlayoffs));
    // A page number holds two choices: its remainder by 2 is the role (1 is pitching) and its half
    // is the context. Page 3 is therefore pitching in the playoffs (3 / 2 = 1), page 0 batting in
    // the regular season.
    for (uint32_t page : {1u, 0u, 3u, 2u}) {
        const bool pitching = page % 2 == 1;
        const Plinth::PArray<StatColumn>& columns = pitching ? pitchingStatColumns() : battingStatColumns();
        statements.push_back(buildTeamStatsListQuery(pitching ? StatisticsList::Pitching : StatisticsList::Batting,
                                                     {columns.getElements(), columns.getCount()}, kUserTeam, seasonID,
                                                     page / 2 == SeasonStatsMenu::kPlayoffs));
    }
    return statements;
}

// Every cell's text of the list, row after row.
void appendTexts(CEGUI::MultiColumnList& list, std::vector<std::string>& texts)
{
    for (uint32_t row = 0; row < list.getRowCount(); ++row)
        for (uint32_t column = 0; column < list.getColumnCount(); ++column) {
            const CEGUI::ListboxItem* cell = list.getItemAtGridReference(CEGUI::MCLGridRef(row, column));
            // A grid position without an item still adds an empty text, so each row contributes as
            // many texts as the list has columns.
            texts.push_back(cell ? cell->getText().c_str() : "");
        }
}

CEGUI::MultiColumnList& listOf(Vornak::Gui::Window* window)
{
    // The cast is unchecked: the window handed in must wrap a MultiColumnList.
    return *static_cast<CEGUI::MultiColumnList*>(window->getWindow());
}

// Steps each statement on its own connection and places the given texts, the screen's, in a list.
void plainShow(const char* path, const std::vector<Game::DbQuery>& statements,
               const std::vector<std::vector<std::string>>& texts, CEGUI::MultiColumnList& list)
{
    sqlite3* db = nullptr;
    sqlite3_open(path, &db);
    for (size_t i = 0; i < statements.size(); ++i) {
        // One list serves every statement, and their column counts differ, so rows and columns of
        // the previous one go first. Removing column 0 until none is left works because the
        // remaining columns move down.
        list.resetList();
        while (list.getColumnCount() > 0)
            list.removeColumn(0);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, statements[i].getSql(), -1, &statement, nullptr);
        const auto& values = statements[i].getValues();
        // SQLite counts parameters from 1, hence k + 1. Each value is bound as an integer, so this
        // suits only statements whose parameters are all integers.
        for (uint32_t k = 0; k < values.getCount(); ++k)
            sqlite3_bind_int64(statement, int(k + 1), values[k].getInt64());
        const uint32_t columns = uint32_t(sqlite3_column_count(statement));
        for (uint32_t column = 0; column < columns; ++column)
            list.addColumn("", column, CEGUI::UDim(0.1f, 0.0f));
        size_t next = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const uint32_t row = list.addRow(0);
            for (uint32_t column = 0; column < columns; ++column) {
                // The result is dropped on purpose: the call makes SQLite produce the value's
                // text, so that this cost is part of the plain side's time.
                sqlite3_column_text(statement, int(column));
                // Texts are taken in sequence, not looked up by column: with four result columns
                // the fifth text lands in row 1, column 0. Once they run out, the remaining cells
                // get empty text.
                const std::string& text = next < texts[i].size() ? texts[i][next++] : std::string();
                // The list owns the item and deletes it when it is reset. The cast to utf8 selects
                // the CEGUI string constructor that decodes UTF-8 instead of taking each byte as a
                // character.
                list.setItem(new CEGUI::ListboxTextItem(reinterpret_cast<const CEGUI::utf8*>(text.c_str())), column,
                             row);
            }
        }
        // Must come before sqlite3_close, which refuses to close a connection that still has
        // unfinalized statements.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

int measure()
{
    const PlayedSeason played;
    // A reference into played, which therefore has to live until the end of the measurement.
    const Testing::WorkingSave& save = played.save;
    if (played.mResult != Plinth::PE_OK) {
        std::fprintf(stderr, "The season could not be played: %d\n", int(played.mResult));
        return 1;
    }
    Game::DatabaseThread thread;
    thread.start(save.folder().c_str());
    Vornak::Input::Testing::InputTestWorld world;
    world.joinPads({0});
    Testing::MenuTestHost host;
    host.attach(&world);
    host.mSaveDatabase = &save;
    Testing::MenuEntity caller{"SeasonProgressMenu"};
    Testing::MenuEntity entity{SeasonStatsMenu::kEntityName,
                               {{"SeasonTeamStatsMenu.layout", Testing::teamLayout()},
                                {"SeasonLeagueStatsMenu.layout", Testing::leadersLayout()}}};
    // The component, its thread and the input router are all in place before the menu starts on
    // the entity.
    Game::DbComponent database;
    entity.entity().addComponent(database);
    database.setDatabaseThread(&thread);
    entity.input().setRouter(&world.router());
    SeasonStatsMenu menu;
    entity.start(menu);

    Plinth::PResult opened = Plinth::PE_OK;
    // Each show follows a store of games, so that the screen reads the save again.
    const auto firstShow = [&] {
        // Without the mark a repeated show for the same team would keep the statistics already
        // read, and the later repetitions would time almost nothing.
        markSeasonStatisticsChanged();
        ActivationCondition* condition = nullptr;
        opened = menu.setUpForSeason(played.mSeasonID, kUserTeam, &caller.entity(), condition, world.userOfPad(0),
                                     nullptr, SeasonStatsMenu::kRegularSeason);
        // Answers are delivered on this thread by dispatchFinished, so waiting without calling it
        // would never end. A condition left null means there is nothing to wait for.
        while (condition && !condition->isMet()) {
            thread.dispatchFinished();
            Plinth::PThread::sleep(0);
        }
    };
    // An untimed show that fills the lists, whose texts are copied below for the plain side.
    firstShow();
    const std::vector<Game::DbQuery> statements = screenStatements(played.mSeasonID);
    // The screen's texts by statement: the leader boxes, then the team pages in the order asked.
    std::vector<std::vector<std::string>> texts(statements.size());
    size_t next = 0;
    for (uint32_t phase = 0; phase < SeasonStatsMenu::kContexts; ++phase)
        for (uint32_t grid = 0; grid < getLeaderCategories().size(); ++grid)
            appendTexts(listOf(menu.getLeagueLeaders().box(phase, grid).mList), texts[next++]);
    // The same page order as in screenStatements; next goes on from the leader boxes, at 42.
    for (uint32_t page : {1u, 0u, 3u, 2u}) {
        TeamGrid& grid = menu.getTeamStats().mPages[page];
        CEGUI::MultiColumnList& names = *grid.mNames.getMultiColumnList();
        CEGUI::MultiColumnList& stats = *grid.mStats.getMultiColumnList();
        // A team page's statement fills two lists, so its texts are joined row by row: the cells
        // of row 0 from the names, then those of row 0 from the statistics, then row 1.
        for (uint32_t row = 0; row < names.getRowCount(); ++row)
            for (CEGUI::MultiColumnList* list : {&names, &stats})
                for (uint32_t column = 0; column < list->getColumnCount(); ++column) {
                    const CEGUI::ListboxItem* cell = list->getItemAtGridReference(CEGUI::MCLGridRef(row, column));
                    texts[next].push_back(cell ? cell->getText().c_str() : "");
                }
        ++next;
    }
    // plainShow empties and refills this list, which belongs to the first leader box, so the texts
    // had to be copied before.
    CEGUI::MultiColumnList& plainList = listOf(menu.getLeagueLeaders().box(0, 0).mList);
    const uint32_t battingRows = menu.getTeamStats().mPages[0].getRowCount();

    char title[160];
    std::snprintf(title, sizeof title, "Season statistics, first show after %u games: 46 statements, %u batters",
                  played.mGames, battingRows);
    PBench::printTitle(title);
    PBench::printFiveRuns("screen set-up through the database thread", "plain SQLite into text cells",
                          PBench::PRatio::MultipleOfTime, [&] {
                              // Waiting for the database thread before each side keeps leftover
                              // work of the other from running into its time.
                              thread.waitUntilIdle();
                              const double screen = PBench::bestOf(kRepetitions, firstShow);
                              thread.waitUntilIdle();
                              const double plain = PBench::bestOf(
                                  kRepetitions, [&] { plainShow(save.getDatabasePath(), statements, texts, plainList); });
                              return PBench::PTimedPair{screen, plain};
                          });
    thread.stop();
    // opened holds the result of the last show, battingRows the count after the first. Either one
    // turns the run into a failure, even though its figures are already printed.
    if (opened != Plinth::PE_OK || battingRows == 0) {
        std::fprintf(stderr, "The screen showed no statistics: %d\n", int(opened));
        return 1;
    }
    return 0;
}

} // namespace

int main() { return Vornak::Gui::Testing::runOverNullGui(measure); }
