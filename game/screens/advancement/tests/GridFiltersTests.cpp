// Which players and staff the team-advancement grids list.
#include <gtest/gtest.h>

#include "game/screens/advancement/GridFilters.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffMember.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {
namespace {

// Sets the two things the filters look at in these tests, a position and a list of slots, and
// leaves the rest at its defaults. The list is taken by value and moved in, so a braced list can
// be passed directly.
LineupEntry playerWith(int32_t position, std::vector<ModifierSlot> slots)
{
    LineupEntry player;
    player.mPrimaryPositionID = position;
    player.mSkills.mLoadout.slots() = std::move(slots);
    return player;
}

// Without a rank this is an open slot. The slot keeps the rank's address, so the rank must outlive
// it.
ModifierSlot slotOf(int32_t category, const ModifierRank* rank = nullptr, int32_t staffID = 0)
{
    ModifierSlot slot;
    slot.mModifiersCategoryID = category;
    slot.mEffect.mRank = rank;
    slot.mEffect.mStaffID = staffID;
    return slot;
}

// The filter takes a member and the index of one of his ranks. The player at position 4 passes for
// index 0, whose effect is on skill 5, and is refused for index 1, whose effects are on skills 0
// and 6; the pitcher passes for both.
TEST(PlayerGridFilters, SlotsAreOfferedByCategoryAndToPositionPlayersOnlyForTheirOwnSkills)
{
    ModifierRank batting;
    batting.mCategoryID = kTrainingCategory;
    batting.mEffects[5] = 0.1f;
    ModifierRank pitching;
    pitching.mCategoryID = kTrainingCategory;
    pitching.mEffects[0] = -0.05f;
    pitching.mEffects[6] = 0.2f;
    StaffMemberHired trainer;
    // The null third rank serves the case with index 2, while index 3 lies past the three ranks.
    // Both must be refused without a rank being read.
    trainer.mRanks = {&batting, &pitching, nullptr};

    const LineupEntry fielder = playerWith(4, {slotOf(kGearCategory), slotOf(kTrainingCategory)});
    const LineupEntry pitcher = playerWith(kPitcherPosition, {slotOf(kTrainingCategory)});
    // The pitcher above passes for both ranks, so this one's refusal comes from the category of
    // his slot alone.
    const LineupEntry gearOnly = playerWith(kPitcherPosition, {slotOf(kGearCategory)});
    const LineupEntry none = playerWith(4, {});
    const struct {
        const LineupEntry& player;
        uint32_t modifier;
        bool accepted;
    } cases[] = {
        {fielder, 0, true},   {fielder, 1, false}, {pitcher, 0, true}, {pitcher, 1, true},
        {gearOnly, 0, false}, {none, 0, false},    {fielder, 2, false}, {fielder, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerSlotsFilter(trainer, c.modifier).accepts(c.player), c.accepted)
            << c.player.mPrimaryPositionID << " " << c.modifier;
}

TEST(PlayerGridFilters, AStaffMembersPlayersHoldOneOfHisRanks)
{
    ModifierRank rank;
    // The matching slot comes second, so a filter that stopped at the first slot would fail here.
    const LineupEntry served = playerWith(4, {slotOf(kGearCategory), slotOf(kTrainingCategory, &rank, 7)});
    // An emptied slot may still name the member it had.
    const LineupEntry emptied = playerWith(4, {slotOf(kTrainingCategory, nullptr, 7)});
    const LineupEntry other = playerWith(4, {slotOf(kTrainingCategory, &rank, 8)});
    const PlayerAssignedToStaffMemberFilter filter(7);
    EXPECT_TRUE(filter.accepts(served));
    EXPECT_FALSE(filter.accepts(emptied));
    EXPECT_FALSE(filter.accepts(other));
    // The pass-through filter takes even the player just refused for having an emptied slot.
    EXPECT_TRUE(PlayerPassThruFilter().accepts(emptied));
}

TEST(StaffCategoryFilter, ATabShowsItsCategoryAndTheAllTabEveryone)
{
    ModifierRank gear;
    gear.mCategoryID = kGearCategory;
    ModifierRank styling;
    styling.mCategoryID = kStylingCategory;
    ModifierRank odd;
    odd.mCategoryID = 5;
    StaffMemberForHire members[3];
    members[0].mRanks = {&gear, nullptr, nullptr};
    members[1].mRanks = {&styling, nullptr, nullptr};
    members[2].mRanks = {&odd, nullptr, nullptr};
    const struct {
        uint32_t tab;
        bool accepted[3];
    } cases[] = {{0, {true, true, true}}, {1, {true, false, false}}, {4, {false, true, false}}};
    for (const auto& c : cases) {
        const StaffCategoryFilter filter = StaffCategoryFilter::forTab(c.tab);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(filter.accepts(members[i]), c.accepted[i]) << c.tab << " " << i;
    }
    // Tab 0 yields category 5, which the gear and styling members do not have, so it is mShowAll
    // that lets those two in.
    const StaffCategoryFilter all = StaffCategoryFilter::forTab(0);
    EXPECT_EQ(all.mCategoryID, 5);
    EXPECT_TRUE(all.mShowAll);
}

} // namespace
} // namespace Vornak::dov
