#pragma once
// The star-point multiplier of one user slot of a side, 1 to 100, for an ego category: a higher
// ego earns more. When two users share the side and the other one's ego is lower, the higher one
// is scored halfway between the two on the ego curve. The HUD, the post-game pages and the team
// advancement read it.
#include <cstdint>

#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

// Batting, baserunning, pitching, fielding; the lower of batting and baserunning; the lower of
// pitching and fielding; the lowest of the four.
enum class EgoCategory : uint32_t {
    Batting,
    Baserunning,
    Pitching,
    Fielding,
    Offense,
    Defense,
    Lowest,
};

// pow(ego / 99, 1.35) of the slot's egos for the category; 0 for a category outside the table.
float egoCurveOfSlot(const UserSlot& slot, uint32_t category);
// clamp(pow(u, 1.65) * 100 + 1, 1, 100) of the slot's curve u, or of the midpoint with the other
// slot's lower curve when that slot holds a user. A slot index above 1 scores 1.
float computeSideScore(const LineupHolder& holder, uint32_t slot, uint32_t category);

} // namespace Vornak::dov
