/*
 * Tells who plays in a match by reading the user slots of its two sides, home before away. The
 * list and the co-op test work on the set-up they are given, while the lookups by user read the
 * process's own.
 */
#include "game/screens/shared/session/MatchParticipants.h"

#include "game/match/setup/MatchSetup.h"

namespace Vornak::dov {

std::vector<const UserSlot*>& collectFromTwoSlots(const MatchSetup& setup, std::vector<const UserSlot*>& out)
{
    out.clear();
    // The list holds pointers, not copies, so it must not outlive the sides' records.
    for (const MatchTeam* side : {setup.mHomeTeam.get(), setup.mAwayTeam.get()}) {
        if (side) {
            const MatchTeam::OccupiedSlots occupied = side->occupiedSlots();
            out.insert(out.end(), occupied.begin(), occupied.end());
        }
    }
    return out;
}

UserSlot* findMatchSlot(uint32_t user)
{
    MatchSetup& setup = getMatchSetup();
    for (MatchTeam* side : {setup.mHomeTeam.get(), setup.mAwayTeam.get()}) {
        // A missing side gives -1, just like a side without the user, and the search goes on.
        if (const int32_t slot = side ? side->findSlot(user) : -1; slot >= 0)
            return &side->mSlots[uint32_t(slot)];
    }
    return nullptr;
}

bool isMatchParticipant(uint32_t user) { return findMatchSlot(user) != nullptr; }

bool isCoopGame(const MatchSetup& setup)
{
    if (!setup.mHomeTeam || !setup.mAwayTeam)
        return false;
    const uint32_t home = setup.mHomeTeam->occupiedSlots().mCount;
    const uint32_t away = setup.mAwayTeam->occupiedSlots().mCount;
    // Counts of 2 and 0 pass in either order; 1 and 1, or 2 and 1, do not.
    return (home == MatchTeam::kSlotCount && away == 0) || (away == MatchTeam::kSlotCount && home == 0);
}

} // namespace Vornak::dov
