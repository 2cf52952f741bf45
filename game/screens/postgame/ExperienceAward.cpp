/*
 * Carries an award through three steps, each feeding the next: the points become one gain, the
 * gain raises the record and yields the new levels, and those levels yield slots. The level passed
 * to the first step must be read before the second changes the record.
 */
#include "game/screens/postgame/ExperienceAward.h"

#include <algorithm>

#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/XPDbInteraction.h"

namespace Vornak::dov::postgame {

uint32_t experienceGain(std::span<const ParticipantPoints> participants, uint32_t levelBefore)
{
    uint32_t gain = 0;
    for (const ParticipantPoints& participant : participants) {
        // The cast drops the fraction, so 33 points at a multiplier of 1.5 count 49. Negative
        // results count as 0 and neither lower another participant's share nor wrap when made
        // unsigned.
        const int32_t weighed =
            int32_t(float(participant.mStarPoints) * experienceMultiplier(participant.mLowestEgo, levelBefore));
        gain += uint32_t(std::max(weighed, 0));
    }
    return gain;
}

std::vector<uint32_t> awardExperience(ActorXP& record, uint32_t gain)
{
    // The record keeps every level gained since its row was read; this award's are the new ones.
    const size_t before = record.mLevelsGained.size();
    record.addExperience(gain);
    ++record.mSeed;
    return {record.mLevelsGained.begin() + ptrdiff_t(before), record.mLevelsGained.end()};
}

std::vector<CollectedSlot> unlockSlotsForLevels(ActorXP& record, std::span<const uint32_t> levels, uint32_t teamID,
                                                RandomState& random)
{
    std::vector<CollectedSlot> unlocked;
    for (const uint32_t level : levels) {
        // The difference of two running totals: 2 slots up to one level and 3 up to the next
        // unlock 1. Levels must be at least 1, as level - 1 is unsigned.
        const uint32_t count = modifierSlotsForLevel(level) - modifierSlotsForLevel(level - 1);
        const std::vector<CollectedSlot> slots = record.mSlotUnlocker.unlockSlots(teamID, level, count, random);
        unlocked.insert(unlocked.end(), slots.begin(), slots.end());
    }
    return unlocked;
}

} // namespace Vornak::dov::postgame
