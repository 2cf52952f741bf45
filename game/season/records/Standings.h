#pragma once
// The season's table of teams with their standings counters, the order the division tables and
// the playoff seeding sort it by, and the choice of the four playoff teams from that order.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

constexpr const char* kSelectSeasonTeams = "select    t.[ID],    t.[name],    t.[divisionID] from teams t";

struct StandingsRecord {
    int32_t mTeamID = 0;
    std::string mName;
    int32_t mDivisionID = 0;
    uint32_t mWins = 0;
    uint32_t mLosses = 0;
    // Wins against each opponent, by the opponent's team ID - 1.
    std::vector<uint32_t> mHeadToHeadWins;
    int32_t mRunsScored = 0;
    int32_t mRunsAllowed = 0;
};

// One record per row of the teams select, counters zero; the season indexes the table by team
// ID - 1.
std::vector<StandingsRecord> readStandings(const Game::DbQueryResult& teams);

// Negative when a comes first, 0 when the rules do not separate them (only a team with itself, or
// two teams that have both played nothing), positive when b comes first: a strict weak order.
int32_t standingsOrder(const StandingsRecord& a, const StandingsRecord& b);
bool standingsBefore(const StandingsRecord& a, const StandingsRecord& b);

struct PlayoffField {
    // Division 1's and division 2's picks in pick order; null where a division had too few teams.
    std::array<const StandingsRecord*, 2> mDivision1{};
    std::array<const StandingsRecord*, 2> mDivision2{};
    bool mMadePlayoffs = false;
};

// The two best teams of each division by the standings order.
PlayoffField pickPlayoffField(std::span<const StandingsRecord> standings, int32_t humanTeamID);

} // namespace Vornak::dov
