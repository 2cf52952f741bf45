#pragma once
// The platform leaderboards the screens show and their titles: the exhibition's by innings played
// (ten and more share one board), the season's by length code, the six global statistics by kind.
#include <cstdint>
#include <string>

namespace Vornak::dov {

inline constexpr uint32_t kSeasonBoardCount = 4;
inline constexpr uint32_t kStatisticBoardCount = 6;
inline constexpr uint32_t kLongestExhibitionBoard = 10;

struct SeasonBoard {
    const char* mName;
    const char* mTitle;
};

// By season length code: single game, short, medium, long (two blanks after the first dash of the
// last three titles, as the boards were always titled).
inline constexpr SeasonBoard kSeasonBoards[kSeasonBoardCount] = {
    {"LdbSeasonSingleGame", "Season - Single game - Starpoints"},
    {"LdbSeasonShort", "Season -  short - Starpoints"},
    {"LdbSeasonMedium", "Season -  medium - Starpoints"},
    {"LdbSeasonLong", "Season -  long - Starpoints"},
};

// By statistic kind; kind 0's board has no column of its own.
inline constexpr const char* kStatisticNames[kStatisticBoardCount] = {"starpoints", "wins",       "hits",
                                                                      "homeruns",   "strikeouts", "great catches"};

// "LdbExhibitionInnings%d" of the innings, 1 for fewer, 10 for more.
std::string exhibitionLeaderboardName(int32_t innings);
// "Exhibition - %d innings - Starpoints", "Exhibition - 10+ innings - Starpoints" from ten on.
std::string exhibitionLeaderboardTitle(int32_t innings);
// The season board of the code, the longest for a code past it.
const char* seasonLeaderboardName(uint32_t lengthCode);
const char* seasonLeaderboardTitle(uint32_t lengthCode);
// The title of a season board by its exact name; empty for any other name.
const char* seasonTitleOfBoard(const char* name);
// "LdbStatsTotalStarpoints", "LdbStatsWins", "LdbStatsHits", "LdbStatsHomeruns",
// "LdbStatsStrikeouts", "LdbStatsGreatCatches"; the first for a kind past them.
const char* statisticLeaderboardName(uint32_t kind);
const char* statisticName(uint32_t kind);

} // namespace Vornak::dov
