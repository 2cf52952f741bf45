/*
 * Keeps the users of a match team in a fixed set of slots and remembers ego settings per user
 * index. The settings live in one map shared by the whole process, so they outlast the team object
 * that set them.
 */
#include "game/season/MatchTeam.h"

#include <map>

namespace Vornak::dov {

namespace {

std::map<uint32_t, Egos>& egoSettings()
{
    static std::map<uint32_t, Egos> settings;
    return settings;
}

} // namespace

int32_t MatchTeam::findSlot(uint32_t user) const
{
    // User 0 never matches.
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        if (user != 0 && mSlots[slot].mUser == user)
            return int32_t(slot);
    }
    return -1;
}

// Takes the first empty slot, or answers -1 when none is left; it does not look whether the user
// already holds one.
int32_t MatchTeam::claimUserSlot(uint32_t user, const Egos& egos)
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        if (mSlots[slot].isEmpty()) {
            mSlots[slot] = UserSlot{user, egos};
            return int32_t(slot);
        }
    }
    return -1;
}

void MatchTeam::setTeam(uint32_t userIndex, int32_t teamConfigurationID, int32_t teamID)
{
    mLineup.setConfiguration(userIndex, teamConfigurationID, teamID);
}

void setEgos(MatchTeam& holder, const Egos& egos)
{
    holder.mSlots[0].mEgos = egos;
    egoSettings()[holder.getUserIndex()] = egos;
}

// On a miss the caller's egos stay untouched.
bool findEgoSettings(uint32_t userIndex, Egos& egos)
{
    const auto found = egoSettings().find(userIndex);
    if (found == egoSettings().end())
        return false;
    egos = found->second;
    return true;
}

} // namespace Vornak::dov
