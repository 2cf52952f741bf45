/*
 * Changes which hired member's rank serves which player slot, and checks the ratings that earn
 * trophies. A filled slot names its holder by staff ID, and the member knows which of his ranks
 * are in use, so changes go through the member to keep both sides in step. Assigning and moving
 * check their conditions first and release slots afterwards, which is why a refusal changes
 * nothing.
 */
#include "game/screens/advancement/StaffAssignment.h"

#include <cmath>

#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffPool.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/season/platform/PlatformNetwork.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

constexpr int32_t kBeastPercent = 90;

// Rounds before comparing, so that the test agrees with whole percentages: 0.896 becomes 90 and
// passes, 0.894 becomes 89 and fails.
bool atLeast(const LineupEntry& entry, std::initializer_list<Skill> skills)
{
    for (const Skill skill : skills) {
        if (std::lround(entry.skill(skill) * 100.0f) < kBeastPercent)
            return false;
    }
    return true;
}

} // namespace

// An out-of-range preference is allowed and simply starts the search. With rank 0 in use, rank 1
// null and rank 2 free, a preference of 0 gives 2.
uint32_t freeRankFor(const StaffMemberHired& member, uint32_t preferred)
{
    if (preferred < StaffMemberBase::kRankCount && member.mRanks[preferred] && !member.isModifierAssigned(preferred))
        return preferred;
    for (uint32_t rank = 0; rank < StaffMemberBase::kRankCount; ++rank) {
        if (member.mRanks[rank] && !member.isModifierAssigned(rank))
            return rank;
    }
    return kNoFreeRank;
}

bool unassignSlot(StaffSystem& staff, ModifierSlot& slot)
{
    if (!slot.mEffect.mRank)
        return false;
    // When no hired member has the slot's staff ID, there is nobody to let go, so the effect is
    // cleared here directly.
    if (const StaffMemberHiredRef holder = staff.findHired(slot.mEffect.mStaffID))
        holder->unassignSlot(slot);
    else
        slot.mEffect = ModifierEffect{nullptr, 0, {}, false};
    return true;
}

bool assignToSlot(StaffSystem& staff, StaffMemberHired& member, uint32_t preferredRank, ModifierSlot& slot)
{
    if (slot.mModifiersCategoryID != member.getCategoryID())
        return false;
    // The rank is chosen before the slot is emptied. A member whose ranks all serve is therefore
    // refused even if one of them serves this very slot.
    const uint32_t rank = freeRankFor(member, preferredRank);
    if (rank == kNoFreeRank)
        return false;
    unassignSlot(staff, slot);
    member.assignModifier(rank, slot);
    return true;
}

bool moveBetweenSlots(StaffSystem& staff, ModifierSlot& source, ModifierSlot& target)
{
    // The same-slot test matters because releasing the target would otherwise empty the source
    // before its rank is read.
    if (&source == &target || !source.mEffect.mRank || source.mModifiersCategoryID != target.mModifiersCategoryID)
        return false;
    const StaffMemberHiredRef member = staff.findHired(source.mEffect.mStaffID);
    if (!member)
        return false;
    unassignSlot(staff, target);
    // Releasing the source frees the member's rank and tells which one it was, so the same rank
    // goes on the target.
    const uint32_t rank = member->unassignSlot(source);
    member->assignModifier(rank, target);
    return true;
}

uint32_t unassignAll(StaffSystem& staff, LineupEntry& entry)
{
    uint32_t emptied = 0;
    for (ModifierSlot& slot : entry.mSkills.mLoadout.slots())
        emptied += unassignSlot(staff, slot) ? 1 : 0;
    return emptied;
}

void recomputeCurrentSkills(LineupEntry& entry) { entry.mSkills.recomputeSkills(entry.mPosition, 0, 0.0f); }

void sendAway(StaffPool& pool, std::span<const StaffMemberForHireRef> walkers)
{
    for (const StaffMemberForHireRef& walker : walkers)
        pool.leave(walker);
}

bool isOffensiveBeast(const LineupEntry& entry) { return atLeast(entry, {Skill::Power, Skill::Contact, Skill::Speed}); }

bool isDefensiveBeast(const LineupEntry& entry) { return atLeast(entry, {Skill::Fielding, Skill::Arm, Skill::Speed}); }

void unlockRatingTrophies(const LineupEntry& entry)
{
    // The two conditions are tested independently, so one player can earn both trophies at once.
    if (isOffensiveBeast(entry))
        unlockTrophy("TROPHY_OFFENSIVE_BEAST");
    if (isDefensiveBeast(entry))
        unlockTrophy("TROPHY_DEFENSIVE_BEAST");
}

} // namespace Vornak::dov
