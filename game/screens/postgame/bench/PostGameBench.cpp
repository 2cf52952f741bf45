// The post-game entry: the game-over step's copy of both teams' records (their batting lines,
// pitching lines and season tables of a season game) and the fill of both box-score pages, 18
// players a team with the season columns, into their four lists; against a plain loop that adds
// the same cells' texts to two CEGUI multi-column lists, page after page. Both over CEGUI's null
// renderer in one run; emptying the lists between repetitions is not timed.
#include <cstdio>
#include <string>
#include <vector>

#include <CEGUI/widgets/ListboxTextItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "engine/testsupport/PBenchmark.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/GridControl.h"
#include "game/screens/postgame/BoxScoreTables.h"

using namespace Vornak::dov;
namespace PBench = Plinth::PBench;

namespace {

constexpr int32_t kPlayers = 18;
constexpr uint32_t kRepetitions = 20;

// A side of 18: nine starters, nine who came in for their slots, six of them pitchers, with
// lines and season totals drawn from a fixed seed.
postgame::SideRecord drawSide(int32_t teamID, PBench::PInputRandom& random)
{
    postgame::SideRecord side;
    side.mName = teamID == 1 ? "Home Team" : "Away Team";
    side.mLogo = uint32_t(teamID);
    for (int32_t player = 1; player <= kPlayers; ++player) {
        LineupEntry& entry = side.mRoster.emplace_back();
        entry.mSideID = teamID;
        entry.mPlayerID = player;
        entry.mFirstName = "First" + std::to_string(player);
        entry.mLastName = "Last" + std::to_string(player);
        entry.mPrimaryPositionID = player % 3 == 0 ? kPitcherPosition : 2 + player % 8;
        const PlayerKey key{teamID, player, false};
        side.mAppearances.push_back({key, uint32_t((player - 1) % 9 + 1), player > 9});
        for (CumulativeStatistics* table : {&side.mGame, &side.mSeason}) {
            OffensiveStatistics& batting = table->mBatting.emplace_back();
            batting.mIdentity = {teamID, player, false};
            batting.mAtBats = random.next() % 5 + (table == &side.mSeason ? 300 : 0);
            batting.mHits = random.next() % 3;
            batting.mRuns = random.next() % 2;
            batting.mStrikeOuts = random.next() % 3;
            table->mPlayers.push_back(batting.mIdentity);
            if (!entry.isPitcher())
                continue;
            PitchingStatistics& pitching = table->mPitching.emplace_back();
            pitching.mIdentity = batting.mIdentity;
            pitching.mOutsPitched = random.next() % 27;
            pitching.mEarnedRuns = random.next() % 5;
            pitching.mWins = random.next() % 10;
        }
        if (entry.isPitcher())
            side.mPitchers.push_back(key);
    }
    return side;
}

struct Pages {
    // Batting away, batting home, pitching away, pitching home.
    GridControl mGrids[4];
};

void enterPostGame(const postgame::GameRecords& match, postgame::GameRecords& records, Pages& pages)
{
    records = match;
    for (uint32_t column = 0; column < 2; ++column) {
        const postgame::SideRecord& side = records.mSides[column == 0 ? kAwayTeam : kHomeTeam];
        postgame::fillGrid(pages.mGrids[column], postgame::battingTable(side, records.mSeasonMode));
        postgame::fillGrid(pages.mGrids[2 + column], postgame::pitchingTable(side, records.mSeasonMode));
    }
}

// Each page's two tables as plain text cells, page after page on the same two lists.
void fillPlainly(CEGUI::MultiColumnList* lists[2], const std::vector<std::vector<std::vector<std::string>>>& tables)
{
    for (size_t table = 0; table < tables.size(); ++table) {
        CEGUI::MultiColumnList& list = *lists[table % 2];
        if (table >= 2) {
            list.resetList();
            while (list.getColumnCount() > 0)
                list.removeColumn(0);
        }
        const std::vector<std::vector<std::string>>& rows = tables[table];
        for (uint32_t column = 0; column < rows[0].size(); ++column)
            list.addColumn("", column, CEGUI::UDim(1.0f / float(rows[0].size()), 0.0f));
        for (const std::vector<std::string>& cells : rows) {
            const uint32_t row = list.addRow(0);
            for (uint32_t column = 0; column < cells.size(); ++column)
                list.setItem(new CEGUI::ListboxTextItem(reinterpret_cast<const CEGUI::utf8*>(cells[column].c_str())),
                             column, row);
        }
    }
}

void empty(CEGUI::MultiColumnList& list)
{
    list.resetList();
    while (list.getColumnCount() > 0)
        list.removeColumn(0);
}

int measure()
{
    Vornak::dov::Testing::MenuTestHost host;
    std::string windows;
    for (int list = 0; list < 4; ++list)
        windows += Vornak::dov::Testing::window("MenuTests/List", "Grid" + std::to_string(list),
                                                "{{0,0},{0,0},{0,600},{0,600}}");
    Vornak::dov::Testing::MenuLayout menu(windows);
    Vornak::Event::ConnectionManager connections;
    Pages pages;
    for (int list = 0; list < 4; ++list)
        pages.mGrids[list].initialise(menu.layout(), ("Menu/Grid" + std::to_string(list)).c_str(), nullptr, nullptr,
                                      connections);
    CEGUI::MultiColumnList* plainLists[2] = {pages.mGrids[0].getMultiColumnList(), pages.mGrids[1].getMultiColumnList()};
    if (!plainLists[0] || !plainLists[1]) {
        fprintf(stderr, "The lists could not be made\n");
        return 1;
    }
    PBench::PInputRandom random(87);
    postgame::GameRecords match;
    match.mSeasonMode = true;
    match.mSides[kHomeTeam] = drawSide(1, random);
    match.mSides[kAwayTeam] = drawSide(2, random);
    // The same cells' texts, read back from a fill: the baseline places exactly what the pages show.
    postgame::GameRecords records;
    enterPostGame(match, records, pages);
    std::vector<std::vector<std::vector<std::string>>> tables;
    for (uint32_t grid : {0u, 1u, 2u, 3u}) {
        const CEGUI::MultiColumnList& list = *pages.mGrids[grid].getMultiColumnList();
        std::vector<std::vector<std::string>>& rows = tables.emplace_back();
        for (uint32_t row = 0; row < list.getRowCount(); ++row) {
            std::vector<std::string>& cells = rows.emplace_back();
            for (uint32_t column = 0; column < list.getColumnCount(); ++column) {
                const CEGUI::ListboxItem* item = list.getItemAtGridReference(CEGUI::MCLGridRef(row, column));
                cells.push_back(item ? item->getText().c_str() : "");
            }
        }
    }
    const size_t battingRows = tables[0].size();
    const auto restart = [&] {
        for (GridControl& grid : pages.mGrids)
            empty(*grid.getMultiColumnList());
    };
    restart();
    PBench::printTitle("Post-game entry: both teams' records copied, both box scores filled (18 players, season)");
    PBench::printFiveRuns("game over and box-score fill", "plain text cells in two lists",
                          PBench::PRatio::MultipleOfTime, [&] {
                              const double pagesTime =
                                  PBench::bestOf(kRepetitions, [&] { enterPostGame(match, records, pages); }, restart);
                              const double plain =
                                  PBench::bestOf(kRepetitions, [&] { fillPlainly(plainLists, tables); }, restart);
                              return PBench::PTimedPair{pagesTime, plain};
                          });
    // Every appearance has its row, with the totals after them.
    const int status = battingRows == size_t(kPlayers) + 1 ? 0 : 1;
    if (status != 0)
        fprintf(stderr, "The batting table has %zu rows\n", battingRows);
    return status;
}

} // namespace

int main() { return Vornak::Gui::Testing::runOverNullGui(measure); }
