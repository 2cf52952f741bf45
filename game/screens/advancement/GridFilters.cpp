/*
 * Decides row by row what a team-advancement grid lists. The player filters search the slots of a
 * player's loadout, while the staff filter compares categories; none of them changes what it
 * tests.
 */
#include "game/screens/advancement/GridFilters.h"

#include <algorithm>

#include "game/season/advancement/StaffMember.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

// Power to mojo: what a position player's play uses.
constexpr uint32_t kPositionPlayerEffects = 6;

} // namespace

bool PlayerPassThruFilter::accepts(const LineupEntry&) const { return true; }

bool PlayerAssignedToStaffMemberFilter::accepts(const LineupEntry& player) const
{
    const std::vector<ModifierSlot>& slots = player.mSkills.mLoadout.slots();
    return std::any_of(slots.begin(), slots.end(), [this](const ModifierSlot& slot) {
        // The rank is tested first, so a slot without one never matches, whatever staff ID it
        // holds.
        return slot.mEffect.mRank && slot.mEffect.mStaffID == mStaffID;
    });
}

bool PlayerSlotsFilter::accepts(const LineupEntry& player) const
{
    // The range check must precede the read of mRanks below.
    if (!mMember || mModifierIndex >= StaffMemberBase::kRankCount)
        return false;
    if (!player.isPitcher()) {
        const ModifierRank* rank = mMember->mRanks[mModifierIndex];
        // Only effects 0 to 5 count: a modifier whose sole positive effect is at index 6 is
        // refused here, yet a pitcher skips this test.
        if (!rank || std::none_of(rank->mEffects.begin(), rank->mEffects.begin() + kPositionPlayerEffects,
                                  [](float effect) { return effect > 0.0f; }))
            return false;
    }
    const int32_t category = mMember->getCategoryID();
    const std::vector<ModifierSlot>& slots = player.mSkills.mLoadout.slots();
    return std::any_of(slots.begin(), slots.end(),
                       [category](const ModifierSlot& slot) { return slot.mModifiersCategoryID == category; });
}

StaffCategoryFilter StaffCategoryFilter::forTab(uint32_t tab)
{
    // Tab 3 gives category 3 alone.
    return tab == 0 ? StaffCategoryFilter(5, true) : StaffCategoryFilter(int32_t(tab), false);
}

bool StaffCategoryFilter::accepts(const StaffMemberBase& member) const
{
    return mShowAll || member.getCategoryID() == mCategoryID;
}

} // namespace Vornak::dov
