#pragma once
// A finished game told in one line each: the line score by half-innings and the pitching decisions.
// The game's entry reports them when a game ends, and the tests compare games by them.
#include <cstdint>
#include <string>

namespace Vornak::dov {

class GameStateStatistics;

// "away 0 1 0 / home 2 0 x": each side's runs by half-inning, innings 1 to `innings`; a half never
// played reads "x".
std::string describeLineScore(const GameStateStatistics& statistics, uint32_t innings);
// "W away #12, L home #3, S away #7": each decided pitcher, the away side's first.
std::string describeDecisions(const GameStateStatistics& statistics);

} // namespace Vornak::dov
