/*
 * Keeps which local users play a side, with four egos each, and passes the team choice on to the
 * line-up. Egos live in two places: in the side's slots, and in one program-wide map by user that
 * outlives every side. The ego setters write both, while claiming a slot fills only the slot.
 */
#include "game/season/teams/MatchTeam.h"

#include <map>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::dov {

namespace {

std::map<uint32_t, Egos>& egoSettings()
{
    static std::map<uint32_t, Egos> settings;
    return settings;
}

} // namespace

MatchTeam::OccupiedSlots MatchTeam::occupiedSlots() const
{
    // The result points into mSlots, so it must not outlive this side.
    OccupiedSlots occupied;
    for (const UserSlot& slot : mSlots) {
        if (!slot.isEmpty())
            occupied.mSlots[occupied.mCount++] = &slot;
    }
    return occupied;
}

int32_t MatchTeam::findSlot(uint32_t user) const
{
    for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
        // Without the zero test, user 0 would match an empty slot.
        if (user != 0 && mSlots[slot].mUser == user)
            return int32_t(slot);
    }
    return -1;
}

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

bool findEgoSettings(uint32_t userIndex, Egos& egos)
{
    const auto found = egoSettings().find(userIndex);
    if (found == egoSettings().end())
        return false;
    egos = found->second;
    return true;
}

Egos& egoSettingsFor(uint32_t player)
{
    // An existing entry is left as it is; the reference stays valid while other players are added,
    // because map nodes do not move.
    return egoSettings().try_emplace(player, Egos{kDefaultEgo, kDefaultEgo, kDefaultEgo, kDefaultEgo}).first->second;
}

bool setEgoValue(UserSlot& slot, uint32_t index, uint32_t value)
{
    if (index >= slot.mEgos.size() || value > kLargestEgo) {
        Plinth::PError::report(Plinth::PChannel::Error, "Ego %u cannot be set to %u\n", index, value);
        return false;
    }
    slot.mEgos[index] = value;
    egoSettingsFor(slot.mUser) = slot.mEgos;
    return true;
}

void setSlotEgos(UserSlot& slot, const Egos& egos)
{
    // A refused value keeps its old ego while the rest are stored: {20, 120, 30, 40} changes all
    // but the second.
    for (uint32_t ego = 0; ego < egos.size(); ++ego)
        setEgoValue(slot, ego, egos[ego]);
}

} // namespace Vornak::dov
