#pragma once
// A player's skills as the team screens show them: the bars of a card (his level beside the
// baseline his game skills give) and the rating numbers of his row in a player list.
#include <cstdint>

#include "game/season/teams/Lineup.h"

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class TeamAdvancementGridBase;

// Bar `slot` of the card shows the skill: "Skill<slot>Baseline" the game skill, hidden
// ("Skill<slot>BaselineVisible" "False") when it is the level within 0.0001, "Skill<slot>Level"
// the base skill (never below 0.035, so an empty bar still shows), "Skill<slot>Name" its short
// name and "Skill<slot>Preview" "0".
void showSkillBars(Gui::Window& card, uint32_t slot, Skill skill, const SkillState& skills);

// The rating cells of the player's row: each current skill x 100 (halves away from zero) in white,
// sorting by that number; a position player's velocity, junk and accuracy cells stay as they are.
// False when the list has no row for him.
bool showPlayerSkills(TeamAdvancementGridBase& grid, const LineupEntry& player);

} // namespace Vornak::dov
