#pragma once
// What the star-point summary of a season game turns into experience: each human participant's
// star points weighed by the experience multiplier of his lowest ego at the account's level, added
// to the account's record, and the modifier slots of every level that gains. Nothing is written
// here: the after-game save stores the record and the new slots.
#include <cstdint>
#include <span>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/season/advancement/ModifierSlots.h"

namespace Vornak::dov {

class ActorXP;

namespace postgame {

struct ParticipantPoints {
    int32_t mStarPoints = 0;
    uint32_t mLowestEgo = 0;
};

// The sum of truncate(star points x multiplier) over the participants.
uint32_t experienceGain(std::span<const ParticipantPoints> participants, uint32_t levelBefore);
// The gain added to the record and its seed advanced; the levels this award gained, in order.
std::vector<uint32_t> awardExperience(ActorXP& record, uint32_t gain);
// Each level's new slots on every team of the record's unlocker, drawn from the random state; the
// slots of the team given, level by level.
std::vector<CollectedSlot> unlockSlotsForLevels(ActorXP& record, std::span<const uint32_t> levels, uint32_t teamID,
                                                RandomState& random);

} // namespace postgame
} // namespace Vornak::dov
