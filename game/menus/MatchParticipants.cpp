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

bool isCoopGame(const MatchSetup& setup)
{
    if (!setup.mHomeTeam || !setup.mAwayTeam)
        return false;
    const uint32_t home = setup.mHomeTeam->occupiedSlots().mCount;
    const uint32_t away = setup.mAwayTeam->occupiedSlots().mCount;
    return (home == MatchTeam::kSlotCount && away == 0) || (away == MatchTeam::kSlotCount && home == 0);
}

} // namespace Vornak::dov
