#pragma once
// The staff screens' changes to a team's slots and pool: a hired member's modifier put on a
// player's slot (a member serves at most his three ranks' slots at once, each of his category),
// moved from one slot to another, taken off, and a dismissal's walk-aways sent out of the pool.
// Each change leaves the player's skills recomputed at his place, as the screens show them.
#include <cstdint>
#include <span>

#include "game/season/advancement/StaffMember.h"

namespace Vornak::dov {

struct LineupEntry;
struct ModifierSlot;
class StaffPool;
class StaffSystem;

// The member's rank to assign: `preferred` while it holds no slot, else his first free one;
// kNoFreeRank when all three serve.
constexpr uint32_t kNoFreeRank = StaffMemberBase::kRankCount;
uint32_t freeRankFor(const StaffMemberHired& member, uint32_t preferred);

// The slot's holder among the hired staff lets go of it; false when it held nothing.
bool unassignSlot(StaffSystem& staff, ModifierSlot& slot);
// The member's free rank goes on the slot, whose holder lets go first. False, nothing changed,
// for a slot of another category or a member with no free rank.
bool assignToSlot(StaffSystem& staff, StaffMemberHired& member, uint32_t preferredRank, ModifierSlot& slot);
// The source's modifier moves onto a target of its category, whose holder lets go first. False,
// nothing changed, for the source itself, an empty source or another category.
bool moveBetweenSlots(StaffSystem& staff, ModifierSlot& source, ModifierSlot& target);
// Every filled slot of the player emptied; how many were.
uint32_t unassignAll(StaffSystem& staff, LineupEntry& entry);
// The player's current skills at his fielding position, natural and without pressure.
void recomputeCurrentSkills(LineupEntry& entry);

// The walk-aways of a dismissal leave the pool; none of them is hired.
void sendAway(StaffPool& pool, std::span<const StaffMemberForHireRef> walkers);

// The trophies' conditions on the player's current skills as whole percentages, halves up:
// power, contact and speed all at least 90; fielding, arm and speed all at least 90.
bool isOffensiveBeast(const LineupEntry& entry);
bool isDefensiveBeast(const LineupEntry& entry);
// After an assignment: the trophy of each condition the player now meets.
void unlockRatingTrophies(const LineupEntry& entry);

} // namespace Vornak::dov
