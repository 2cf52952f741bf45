#pragma once
// The account's level curve: the experience at which each level begins, the modifier slots the
// levels unlock, and how much of a player's star points become experience at the ego he played.
#include <cstdint>

namespace Vornak::dov {

constexpr uint32_t kMaxLevel = 99;

// Cumulative experience at which the level begins: 0 for level 1.
uint32_t experienceForLevel(uint32_t level);
// The slots unlocked in all up to that level: 22 at level 1, 3 more each even level, at most 126.
uint32_t modifierSlotsForLevel(uint32_t level);
// The share, 0 to 1, of star points that become experience at that ego and level: 1 when equal.
float experienceMultiplier(uint32_t ego, uint32_t level);
// How far xp has come from the level's start to the next level's, 0 to 1 within the level.
float levelProgress(uint32_t level, uint32_t xp);

} // namespace Vornak::dov
