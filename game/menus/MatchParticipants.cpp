#include "game/menus/MatchParticipants.h"

#include <algorithm>

#include "game/match/setup/MatchSetup.h"

namespace Vornak::dov {

std::vector<const UserSlot*>& collectFromTwoSlots(const MatchSetup& setup, std::vector<const UserSlot*>& out)
{
    out.clear();
    for (const MatchTeam* side : {setup.mHomeTeam.get(), setup.mAwayTeam.get()}) {
        if (side) {
            const MatchTeam::OccupiedSlots occupied = side->occupiedSlots();
            out.insert(out.end(), occupied.begin(), occupied.end());
        }
    }
    return out;
}

bool isMatchParticipant(uint32_t user)
{
    std::vector<const UserSlot*> participants;
    collectFromTwoSlots(getMatchSetup(), participants);
    return std::any_of(participants.begin(), participants.end(),
                       [user](const UserSlot* slot) { return slot->mUser == user; });
}

} // namespace Vornak::dov
