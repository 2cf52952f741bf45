#pragma once
// Which local users take part in the next match: the occupied user slots of the match set-up's two
// sides. The pre-game overlay binds its accept for them, the pause menu lets only them pause and
// shows the pausing one's ego.
#include <cstdint>
#include <vector>

#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

struct MatchSetup;

// Empties `out`, then lists the occupied slots of the first side and then the second, each side's
// first slot before its second: at most four. A missing side adds none. Returns `out`.
std::vector<const UserSlot*>& collectFromTwoSlots(const MatchSetup& setup, std::vector<const UserSlot*>& out);
// The slot the user holds in the process's match set-up, the home side's first; null for none and
// for the empty user word.
UserSlot* findMatchSlot(uint32_t user);
// Whether the user holds a slot of the process's match set-up; never for the empty user word.
bool isMatchParticipant(uint32_t user);
// A co-op game: one side holds two local users and the other none.
bool isCoopGame(const MatchSetup& setup);

} // namespace Vornak::dov
