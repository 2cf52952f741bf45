#pragma once
// The titles the screens give the platform's leaderboards (whose names are the season's,
// LeaderboardUtils.h): the exhibition's by innings played (ten and more share one board), the
// season's by length code, the six global statistics by kind.
#include <cstdint>
#include <string>

namespace Vornak::dov {

inline constexpr uint32_t kSeasonBoardCount = 4;
inline constexpr uint32_t kStatisticBoardCount = 6;

// By statistic kind; kind 0's board has no column of its own.
inline constexpr const char* kStatisticNames[kStatisticBoardCount] = {"starpoints", "wins",       "hits",
                                                                      "homeruns",   "strikeouts", "great catches"};

// "Exhibition - %d innings - Starpoints", "Exhibition - 10+ innings - Starpoints" from ten on.
std::string exhibitionLeaderboardTitle(uint32_t innings);
// The season board of the code (the longest for a code past it) and its title, two blanks after
// the first dash of the last three as the boards were always titled.
const char* seasonLeaderboardName(uint32_t lengthCode);
const char* seasonLeaderboardTitle(uint32_t lengthCode);
// The title of a season board by its exact name; empty for any other name.
const char* seasonTitleOfBoard(const char* name);
// The statistics board of the kind, the first for a kind past them.
const char* statisticLeaderboardName(uint32_t kind);
const char* statisticName(uint32_t kind);

} // namespace Vornak::dov
