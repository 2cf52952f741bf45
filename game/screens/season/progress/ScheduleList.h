#pragma once
// The hub's schedule: the league's games (away, home, result or probable pitchers) or the
// player's team's games (opponent, result or pitchers), written a few rows at a time so that a
// long schedule never stalls a frame. A played game shows its winner mark for the player's team,
// both logos and the score; an unplayed one the two probable pitchers.
#include <cstdint>
#include <span>
#include <string>

#include "game/season/records/SeasonSchedule.h"
#include "game/season/records/Standings.h"

namespace Vornak::dov {

class GridControl;

struct ScheduleView {
    // True: every game of the league; false: the player's team's games.
    bool mAllGames = false;
    int32_t mUserTeamID = 0;
};

// The result column's markup of the game; the left side is the home team (league) or the
// opponent, the right side the away team or the player's team. A tie counts for the away team.
std::string scheduleResultText(const SeasonGameRecord& game, const ScheduleView& view);

// Appends at most `rowLimit` rows after those the list holds, the columns added first when it has
// none. With `follow` set the list scrolls to the first unplayed game the batch wrote, clearing
// `follow`, or to its last row while every listed game is played. False once no game is left.
bool fillScheduleRows(GridControl& grid, std::span<const SeasonGameRecord> games,
                      std::span<const StandingsRecord> teams, const ScheduleView& view, uint32_t rowLimit,
                      bool& follow);

} // namespace Vornak::dov
