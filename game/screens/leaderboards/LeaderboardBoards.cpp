/*
 * Maps innings, length codes and statistic kinds to leaderboard names and titles. A number out of
 * range is brought back to an existing board before a table is read, so callers may pass any
 * value.
 */
#include "game/screens/leaderboards/LeaderboardBoards.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/season/platform/LeaderboardUtils.h"

namespace Vornak::dov {

namespace {

// By season length code, beside the boards' names.
constexpr const char* kSeasonTitles[kSeasonBoardCount] = {
    "Season - Single game - Starpoints", "Season -  short - Starpoints", "Season -  medium - Starpoints",
    "Season -  long - Starpoints"};

// A code past the table takes the last entry: 9 becomes 3.
uint32_t seasonCode(uint32_t lengthCode) { return std::min(lengthCode, kSeasonBoardCount - 1); }

} // namespace

std::string exhibitionLeaderboardTitle(uint32_t innings)
{
    // The index counts from 0 and the title from 1, so index 4 reads "5 innings".
    const uint32_t board = exhibitionLeaderboardIndex(innings) + 1;
    if (board == kExhibitionLeaderboardCount)
        return "Exhibition - 10+ innings - Starpoints";
    char title[64];
    std::snprintf(title, sizeof title, "Exhibition - %u innings - Starpoints", board);
    return title;
}

const char* seasonLeaderboardName(uint32_t lengthCode) { return seasonLengthLeaderboardName(seasonCode(lengthCode)); }

const char* seasonLeaderboardTitle(uint32_t lengthCode) { return kSeasonTitles[seasonCode(lengthCode)]; }

const char* seasonTitleOfBoard(const char* name)
{
    // The comparison is case-sensitive, and a null name matches no board.
    for (uint32_t code = 0; code < kSeasonBoardCount; ++code) {
        if (name && std::strcmp(kSeasonLeaderboards[code], name) == 0)
            return kSeasonTitles[code];
    }
    return "";
}

const char* statisticLeaderboardName(uint32_t kind)
{
    // Unlike a season code, a kind past the end falls back to the first entry: 9 becomes 0.
    return kGlobalStatsLeaderboards[kind < kStatisticBoardCount ? kind : 0];
}

const char* statisticName(uint32_t kind) { return kStatisticNames[kind < kStatisticBoardCount ? kind : 0]; }

} // namespace Vornak::dov
