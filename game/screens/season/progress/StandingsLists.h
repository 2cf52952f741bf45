#pragma once
// The hub's two division standings: each division's teams in the standings order, with games
// played, wins, losses, the winning percentage (truncated to thousandths) and the games behind the
// division's leader, the player's team in gold and the teams of a presented game tinted yellow.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/season/records/Standings.h"

namespace Vornak::dov {

class GridControl;

inline constexpr const char* kDivisionTitles[2] = {"Division One", "Division Two"};

// "-" before any game, "1.0" without a loss, else "." and the truncated thousandths (".666").
std::string winningPercentageText(uint32_t wins, uint32_t losses);
// Half the sum of the win and loss differences to the leader, "%.1f"; "-" when level. The leader
// is first by winning percentage, so a team ahead of it on wins minus losses (it has played more)
// is behind by a negative number.
std::string gamesBehindText(const StandingsRecord& leader, const StandingsRecord& team);
// The division's teams in the standings order, its leader first.
std::vector<const StandingsRecord*> divisionOrder(std::span<const StandingsRecord> standings, int32_t division);

// The list made again for the division (1 or 2): the header row, then one row per team.
void fillStandingsList(GridControl& grid, std::span<const StandingsRecord> standings, int32_t division,
                       int32_t userTeamID, std::array<int32_t, 2> highlightedTeams = {});

} // namespace Vornak::dov
