#include "game/screens/leaderboards/LeaderboardBoards.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Vornak::dov {

namespace {

constexpr const char* kStatisticBoards[kStatisticBoardCount] = {
    "LdbStatsTotalStarpoints", "LdbStatsWins",       "LdbStatsHits",
    "LdbStatsHomeruns",        "LdbStatsStrikeouts", "LdbStatsGreatCatches"};

int32_t boardInnings(int32_t innings) { return std::clamp(innings, 1, int32_t(kLongestExhibitionBoard)); }

} // namespace

std::string exhibitionLeaderboardName(int32_t innings)
{
    char name[32];
    std::snprintf(name, sizeof name, "LdbExhibitionInnings%d", boardInnings(innings));
    return name;
}

std::string exhibitionLeaderboardTitle(int32_t innings)
{
    if (boardInnings(innings) == int32_t(kLongestExhibitionBoard))
        return "Exhibition - 10+ innings - Starpoints";
    char title[64];
    std::snprintf(title, sizeof title, "Exhibition - %d innings - Starpoints", boardInnings(innings));
    return title;
}

const char* seasonLeaderboardName(uint32_t lengthCode)
{
    return kSeasonBoards[std::min(lengthCode, kSeasonBoardCount - 1)].mName;
}

const char* seasonLeaderboardTitle(uint32_t lengthCode)
{
    return kSeasonBoards[std::min(lengthCode, kSeasonBoardCount - 1)].mTitle;
}

const char* seasonTitleOfBoard(const char* name)
{
    for (const SeasonBoard& board : kSeasonBoards) {
        if (name && std::strcmp(board.mName, name) == 0)
            return board.mTitle;
    }
    return "";
}

const char* statisticLeaderboardName(uint32_t kind) { return kStatisticBoards[kind < kStatisticBoardCount ? kind : 0]; }

const char* statisticName(uint32_t kind) { return kStatisticNames[kind < kStatisticBoardCount ? kind : 0]; }

} // namespace Vornak::dov
