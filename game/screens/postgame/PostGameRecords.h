#pragma once
// What the post-game pages show of the finished match, copied when the game ends: per side (home
// first) the team's name, logo, users and roster, its batting appearances, this game's batting
// and pitching lines and, in a season game, the same players' season totals with this game in.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/match/stats/BoxScoreRecords.h"
#include "game/season/statistics/PerformanceStatistics.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {
class GameStateRoot;
}

namespace Vornak::dov::postgame {

struct SideRecord {
    std::string mName;
    uint32_t mLogo = 0;
    // The side's users; null for a side nobody set up.
    MatchTeamRef mTeam;
    // The players with their names, trades and skills.
    std::vector<LineupEntry> mRoster;
    // Batting-order slot 1 to 9, the player, whether he came in for it; in the order they came.
    std::vector<LineupSlotRecord> mAppearances;
    // The pitchers in the order they pitched.
    std::vector<PlayerKey> mPitchers;
    CumulativeStatistics mGame;
    CumulativeStatistics mSeason;
    LineScoreTotals mLine;
};

struct GameRecords {
    // Home, then away.
    std::array<SideRecord, 2> mSides;
    bool mSeasonMode = false;
    uint32_t mScheduledInnings = 9;
};

// Null when the roster has no such player.
const LineupEntry* findRosterPlayer(const SideRecord& side, const PlayerKey& key);
// Null when the table holds no line of his.
const OffensiveStatistics* findBattingLine(const CumulativeStatistics& table, const PlayerKey& key);
const PitchingStatistics* findPitchingLine(const CumulativeStatistics& table, const PlayerKey& key);

// Both sides' lines out of the match, with the season tables when asked.
void copyFromMatch(const GameStateRoot& root, bool seasonMode, uint32_t scheduledInnings, GameRecords& records);

} // namespace Vornak::dov::postgame
