// A team's slots and pool changed by the staff screens: assignments, moves, removals and a
// dismissal's walk-aways, on a small staff and line-up made here.
#include <gtest/gtest.h>

#include "game/screens/advancement/StaffAssignment.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffSystem.h"
#include "game/season/teams/Lineup.h"
#include "game/season/testsupport/PlatformTestWorld.h"

namespace Vornak::dov {
namespace {

// Two members share the same three gear ranks and a third has one training rank three times over.
// Since broker and other hold identical ranks, the tests tell them apart by staff ID and by which
// of their ranks are taken, not by the rank pointer in a slot.
struct StaffFixture : ::testing::Test {
    StaffFixture()
    {
        for (uint32_t i = 0; i < 3; ++i) {
            gear[i].mModifierRankID = 10 + int32_t(i);
            gear[i].mCategoryID = kGearCategory;
            // The Speed effect grows with the index: 0.034, 0.068 and 0.102. A Speed value
            // therefore shows which of the three ranks was applied.
            gear[i].mEffects[uint32_t(Skill::Speed)] = 0.034f * float(i + 1);
        }
        training.mModifierRankID = 20;
        training.mCategoryID = kTrainingCategory;
        broker = hire(1, {&gear[0], &gear[1], &gear[2]});
        other = hire(2, {&gear[0], &gear[1], &gear[2]});
        trainer = hire(3, {&training, &training, &training});
        // Slots 0 to 3 are gear with join IDs 1 to 4, one more than a member has ranks, and slot 4
        // is training with join ID 5. A join ID is thus the slot's index plus one.
        for (uint32_t i = 0; i < 4; ++i)
            slots.push_back(slotOf(kGearCategory, int32_t(i + 1)));
        slots.push_back(slotOf(kTrainingCategory, 5));
    }

    // The staff list and the returned reference share one object, so a change made through the
    // staff system shows up in broker, other and trainer.
    StaffMemberHiredRef hire(int32_t id, StaffMemberBase::Ranks ranks)
    {
        StaffMemberHiredRef member(new StaffMemberHired);
        member->mID = id;
        member->mRanks = ranks;
        staff.addHired(member);
        return member;
    }

    static ModifierSlot slotOf(int32_t category, int32_t joinID)
    {
        ModifierSlot slot;
        slot.mModifiersCategoryID = category;
        slot.mSlotJoinID = joinID;
        return slot;
    }

    // Members and slots point at these ranks. They are declared first and so are destroyed last,
    // after everything that holds their addresses.
    ModifierRank gear[3];
    ModifierRank training;
    StaffSystem staff;
    StaffMemberHiredRef broker;
    StaffMemberHiredRef other;
    StaffMemberHiredRef trainer;
    std::vector<ModifierSlot> slots;
};

// The training slot is refused first and must stay empty. Then three gear slots use up the
// broker's ranks, and the fourth is refused although its category fits.
TEST_F(StaffFixture, AMemberServesThreeSlotsOfHisCategoryAtMost)
{
    EXPECT_FALSE(assignToSlot(staff, *broker, 0, slots[4]));
    EXPECT_EQ(slots[4].mEffect.mRank, nullptr);
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(assignToSlot(staff, *broker, 0, slots[i]));
    // The preferred rank was taken: each slot got the next free one.
    EXPECT_EQ(slots[0].mEffect.mRank, &gear[0]);
    EXPECT_EQ(slots[1].mEffect.mRank, &gear[1]);
    EXPECT_EQ(slots[2].mEffect.mRank, &gear[2]);
    EXPECT_EQ(freeRankFor(*broker, 1), kNoFreeRank);
    EXPECT_FALSE(assignToSlot(staff, *broker, 0, slots[3]));
    EXPECT_EQ(slots[3].mEffect.mRank, nullptr);
    // A member records the join ID of the served slot at the index of the rank used, here 1, 2 and
    // 3 for ranks 0, 1 and 2.
    EXPECT_EQ(broker->mSlotJoinIDs, (std::array<int32_t, 3>{1, 2, 3}));
}

// The second assignment has to free the first holder's rank as well as overwrite the slot;
// otherwise that rank would stay taken with no slot using it.
TEST_F(StaffFixture, AssigningOverAFilledSlotUnassignsItsHolder)
{
    ASSERT_TRUE(assignToSlot(staff, *other, 2, slots[0]));
    ASSERT_TRUE(assignToSlot(staff, *broker, 1, slots[0]));
    EXPECT_EQ(slots[0].mEffect.mRank, &gear[1]);
    EXPECT_EQ(slots[0].mEffect.mStaffID, broker->mID);
    EXPECT_FALSE(other->isModifierAssigned(2));
    // Asked for rank 2 again, the former holder gets that very index, so it is free and not merely
    // skipped.
    EXPECT_EQ(freeRankFor(*other, 2), 2u);
}

// Three refusals come first: a slot onto itself, a gear slot onto a training slot, and an empty
// source. The move that follows relies on them having left slots 0 and 1 as they were.
TEST_F(StaffFixture, AMoveTakesTheModifierAcrossAndUnassignsTheTarget)
{
    ASSERT_TRUE(assignToSlot(staff, *broker, 1, slots[0]));
    ASSERT_TRUE(assignToSlot(staff, *other, 0, slots[1]));
    EXPECT_FALSE(moveBetweenSlots(staff, slots[0], slots[0]));
    EXPECT_FALSE(moveBetweenSlots(staff, slots[0], slots[4]));
    EXPECT_FALSE(moveBetweenSlots(staff, slots[2], slots[3]));

    ASSERT_TRUE(moveBetweenSlots(staff, slots[0], slots[1]));
    EXPECT_EQ(slots[0].mEffect.mRank, nullptr);
    EXPECT_EQ(slots[1].mEffect.mRank, &gear[1]);
    EXPECT_EQ(slots[1].mEffect.mStaffID, broker->mID);
    // The broker keeps rank 1 through the move; its recorded join ID goes from 1 to 2, the ID of
    // the target slot.
    EXPECT_EQ(broker->mSlotJoinIDs[1], 2);
    // Nothing swaps back: the target's member is free again.
    EXPECT_FALSE(other->isModifierAssigned(0));
}

// Speed starts at 0.5, and the broker's rank 2 adds 0.102, which gives 0.602. Once the slots are
// emptied it must come back to 0.5, so skills are worked out from the base values and not by
// adding to the last result.
TEST_F(StaffFixture, RemovingAllEmptiesAPlayersFilledSlotsAndTheSkillsFollow)
{
    LineupEntry entry;
    entry.mPosition = 8;
    entry.mSkills.mGameSkills.fill(0.5f);
    // These are copies, so the fixture's own slots stay empty. The assignments below go through
    // own, which refers to the list inside the entry.
    entry.mSkills.mLoadout.slots() = {slots[0], slots[1], slots[4]};
    std::vector<ModifierSlot>& own = entry.mSkills.mLoadout.slots();
    ASSERT_TRUE(assignToSlot(staff, *broker, 2, own[0]));
    ASSERT_TRUE(assignToSlot(staff, *trainer, 0, own[2]));
    // The current skills are recomputed by hand after each change to the slots, before they are
    // read.
    recomputeCurrentSkills(entry);
    EXPECT_NEAR(entry.skill(Skill::Speed), 0.602f, 1e-5f);

    // The return value counts the slots that were emptied: two of the three were filled, and a
    // second call finds none.
    EXPECT_EQ(unassignAll(staff, entry), 2u);
    EXPECT_EQ(unassignAll(staff, entry), 0u);
    EXPECT_FALSE(broker->isModifierAssigned(2));
    recomputeCurrentSkills(entry);
    EXPECT_NEAR(entry.skill(Skill::Speed), 0.5f, 1e-5f);
}

TEST_F(StaffFixture, WalkAwaysLeaveThePoolAndAreNeverHired)
{
    StaffPool& pool = staff.getPool();
    for (int32_t id = 1; id <= 4; ++id) {
        StaffMemberForHireRef candidate(new StaffMemberForHire);
        candidate->mID = 40 + id;
        pool.mForHire.push_back(candidate);
    }
    // Positions 1 and 3 are the candidates with IDs 42 and 44. Taking two that are not neighbours
    // shows that the others, 41 and 43, keep their order when the list closes up.
    const std::vector<StaffMemberForHireRef> walkers = {pool.mForHire[1], pool.mForHire[3]};
    // The fixture has already hired three members, so the check compares with this count and not
    // with zero.
    const size_t hired = staff.getHired().size();
    sendAway(pool, walkers);
    ASSERT_EQ(pool.mForHire.size(), 2u);
    EXPECT_EQ(pool.mForHire[0]->mID, 41);
    EXPECT_EQ(pool.mForHire[1]->mID, 43);
    EXPECT_EQ(pool.mDepartedIDs, (std::vector<int32_t>{42, 44}));
    EXPECT_EQ(staff.getHired().size(), hired);
}

// Offence takes power, contact and speed; defence takes fielding, arm and speed. A skill is
// rounded to whole percent first: 0.895 becomes 90 and passes, 0.894 becomes 89 and fails. In the
// last case speed alone is too low, and because both groups use it neither is met.
TEST(StaffTrophies, ThreeSkillsAtNinetyPercentRoundedEach)
{
    struct Case {
        float power, contact, speed, fielding, arm;
        bool offensive, defensive;
    };
    const Case cases[] = {
        {0.9f, 0.9f, 0.9f, 0.5f, 0.5f, true, false},
        {0.5f, 0.5f, 0.895f, 0.9f, 0.95f, false, true},
        {0.9f, 0.894f, 0.9f, 0.9f, 0.9f, false, true},
        {0.9f, 0.9f, 0.894f, 0.9f, 0.9f, false, false},
    };
    for (const Case& c : cases) {
        LineupEntry entry;
        // The current skills are written directly, with no recompute afterwards, which would
        // replace them with values derived from the base skills and slots.
        SkillSet& skills = entry.mSkills.mCurrentSkills;
        skills[uint32_t(Skill::Power)] = c.power;
        skills[uint32_t(Skill::Contact)] = c.contact;
        skills[uint32_t(Skill::Speed)] = c.speed;
        skills[uint32_t(Skill::Fielding)] = c.fielding;
        skills[uint32_t(Skill::Arm)] = c.arm;
        EXPECT_EQ(isOffensiveBeast(entry), c.offensive) << c.power << " " << c.contact << " " << c.speed;
        EXPECT_EQ(isDefensiveBeast(entry), c.defensive) << c.fielding << " " << c.arm << " " << c.speed;
    }
}

// One entry is reused for all cases, so each case writes all five skills. The last one misses
// offence by its power of 0.5 and defence by its arm of 0.894, and must make no platform call.
TEST(RatingTrophies, APlayerWhoMeetsAConditionUnlocksItsTrophy)
{
    Testing::PlatformTestWorld platform;
    platform.startPlatform(false);
    LineupEntry entry;
    SkillSet& skills = entry.mSkills.mCurrentSkills;
    struct Case {
        float power, contact, speed, fielding, arm;
        std::vector<std::string> unlocks;
    };
    const Case table[] = {
        {0.9f, 0.9f, 0.895f, 0.5f, 0.5f, {"ISteamUserStats::SetAchievement TROPHY_OFFENSIVE_BEAST"}},
        {0.9f, 0.9f, 0.9f, 0.9f, 0.9f,
         {"ISteamUserStats::SetAchievement TROPHY_OFFENSIVE_BEAST",
          "ISteamUserStats::SetAchievement TROPHY_DEFENSIVE_BEAST"}},
        {0.5f, 0.9f, 0.9f, 0.9f, 0.894f, {}},
    };
    for (const Case& c : table) {
        skills[uint32_t(Skill::Power)] = c.power;
        skills[uint32_t(Skill::Contact)] = c.contact;
        skills[uint32_t(Skill::Speed)] = c.speed;
        skills[uint32_t(Skill::Fielding)] = c.fielding;
        skills[uint32_t(Skill::Arm)] = c.arm;
        unlockRatingTrophies(entry);
        // Taking the log also empties it, which is why the last case can expect an empty list
        // after two cases with unlocks. Where both trophies are due, the offensive one comes
        // first.
        EXPECT_EQ(ClientTesting::takeLog(), c.unlocks) << c.power << " " << c.fielding;
    }
    platform.stopPlatform();
}

} // namespace
} // namespace Vornak::dov
