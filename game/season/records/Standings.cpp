/*
 * Builds the season's table from the teams read, ranks teams by a chain of tie-breakers and picks
 * the playoff teams from that ranking. The counters start at zero and are only read by the ranking
 * here. The picks point into the caller's table, which must outlive them unmoved.
 */
#include "game/season/records/Standings.h"

#include <algorithm>

namespace Vornak::dov {

namespace {

// Compares instead of subtracting, so no difference can overflow; swapping the arguments gives
// ascending order.
int32_t compareDescending(int64_t a, int64_t b) { return a > b ? -1 : (a < b ? 1 : 0); }

} // namespace

std::vector<StandingsRecord> readStandings(const Game::DbQueryResult& teams)
{
    const int32_t id = teams.getColumnIndex("ID");
    const int32_t name = teams.getColumnIndex("name");
    const int32_t division = teams.getColumnIndex("divisionID");
    std::vector<StandingsRecord> standings(teams.getRowCount());
    for (uint32_t row = 0; row < teams.getRowCount(); ++row) {
        StandingsRecord& record = standings[row];
        record.mTeamID = int32_t(teams.getValueAt(row, id).getInt64());
        record.mName = teams.getValueAt(row, name).getText();
        record.mDivisionID = int32_t(teams.getValueAt(row, division).getInt64());
        // One slot per team read, the team itself included.
        record.mHeadToHeadWins.assign(teams.getRowCount(), 0);
    }
    return standings;
}

int32_t standingsOrder(const StandingsRecord& a, const StandingsRecord& b)
{
    const int64_t gamesA = int64_t(a.mWins) + a.mLosses;
    const int64_t gamesB = int64_t(b.mWins) + b.mLosses;
    // A team without games ranks behind one that has played, which also keeps zero game counts out
    // of the products below.
    if (gamesA == 0 || gamesB == 0)
        return gamesA == 0 ? (gamesB == 0 ? 0 : 1) : -1;
    // The winning percentages compared exactly: two records of a season's length that differ at
    // all differ by more than the 0.0001 that a float comparison would forgive, and an exact
    // comparison stays transitive.
    if (const int32_t byPercentage = compareDescending(int64_t(a.mWins) * gamesB, int64_t(b.mWins) * gamesA))
        return byPercentage;
    // Decides between equal percentages over different game counts: 9-3 and 6-2 both give 72 when
    // cross-multiplied, and the margin 6 beats 4.
    if (const int32_t byMargin = compareDescending(int64_t(a.mWins) - a.mLosses, int64_t(b.mWins) - b.mLosses))
        return byMargin;
    if (const int32_t byRunDifference = compareDescending(int64_t(a.mRunsScored) - a.mRunsAllowed,
                                                          int64_t(b.mRunsScored) - b.mRunsAllowed))
        return byRunDifference;
    if (const int32_t byRunsScored = compareDescending(a.mRunsScored, b.mRunsScored))
        return byRunsScored;
    if (const int32_t byRunsAllowed = compareDescending(b.mRunsAllowed, a.mRunsAllowed))
        return byRunsAllowed;
    // The last resort puts the higher team ID first.
    return compareDescending(a.mTeamID, b.mTeamID);
}

bool standingsBefore(const StandingsRecord& a, const StandingsRecord& b) { return standingsOrder(a, b) < 0; }

PlayoffField pickPlayoffField(std::span<const StandingsRecord> standings, int32_t humanTeamID)
{
    std::vector<const StandingsRecord*> sorted;
    for (const StandingsRecord& record : standings)
        sorted.push_back(&record);
    // Stable, so teams that have not played keep their order in the table.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const StandingsRecord* a, const StandingsRecord* b) { return standingsBefore(*a, *b); });
    PlayoffField field;
    uint32_t picked = 0;
    std::array<uint32_t, 2> pickedOfDivision{};
    for (const StandingsRecord* record : sorted) {
        if (picked == 4)
            break;
        // Other divisions are passed over, which keeps the array index below at 0 or 1.
        if (record->mDivisionID != 1 && record->mDivisionID != 2)
            continue;
        const uint32_t division = uint32_t(record->mDivisionID - 1);
        // A division's third team is skipped even if it ranks above the other division's picks.
        if (pickedOfDivision[division] == 2)
            continue;
        auto& slots = division == 0 ? field.mDivision1 : field.mDivision2;
        slots[pickedOfDivision[division]++] = record;
        ++picked;
        field.mMadePlayoffs = field.mMadePlayoffs || record->mTeamID == humanTeamID;
    }
    return field;
}

} // namespace Vornak::dov
