// The summary's experience award on a record of its own: the gain of each participant, the levels
// this award gained (not those of earlier awards), and the slots of each level gained.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/screens/postgame/ExperienceAward.h"
#include "game/season/advancement/ExperienceLevels.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov::postgame {
namespace {

// Eighteen players of team 1 without a slot, as the unlocker's players select reads them.
void loadOneTeam(ActorXP& record)
{
    Game::DbConnection connection;
    ASSERT_EQ(connection.open(":memory:"), Plinth::PE_OK);
    std::string rows;
    for (int player = 1; player <= 18; ++player)
        rows += std::string(rows.empty() ? "" : ", ") + "(" + std::to_string(player) + ", 1)";
    Game::DbQueryResult players;
    ASSERT_EQ(connection.runQuery(
                  Game::DbQuery(("select column1 as ID, column2 as teamID from (values " + rows + ")").c_str()),
                  players),
              Plinth::PE_OK);
    record.mSlotUnlocker.onPlayersLoaded(players);
}

} // namespace

TEST(ExperienceAward, EachParticipantsPointsWeighedByTheMultiplierOfHisLowestEgo)
{
    const ParticipantPoints participants[] = {{1000, 10}, {-50, 10}, {333, 70}};
    const uint32_t expected = uint32_t(int32_t(1000.0f * experienceMultiplier(10, 10))) +
                              uint32_t(int32_t(333.0f * experienceMultiplier(70, 10)));
    EXPECT_EQ(experienceMultiplier(10, 10), 1.0f);
    EXPECT_EQ(experienceGain(participants, 10), expected);
    EXPECT_EQ(experienceGain({}, 10), 0u);
}

TEST(ExperienceAward, TheAwardAdvancesTheSeedAndAnswersOnlyTheLevelsItGained)
{
    ActorXP record(nullptr);
    EXPECT_EQ(awardExperience(record, 10), std::vector<uint32_t>{});
    EXPECT_EQ(record.mSeed, 1u);
    EXPECT_EQ(awardExperience(record, experienceForLevel(2)), std::vector<uint32_t>{2});
    EXPECT_EQ(record.mLevel, 2u);
    // The record still holds level 2 from the first award; the next gains 3 alone.
    EXPECT_EQ(awardExperience(record, experienceForLevel(3)), std::vector<uint32_t>{3});
    EXPECT_EQ(record.mSeed, 3u);
}

TEST(ExperienceAward, EachLevelGainedUnlocksItsSlotsOnTheTeam)
{
    ActorXP record(nullptr);
    loadOneTeam(record);
    RandomState random{0};
    const uint32_t levels[] = {2, 3, 4};
    const std::vector<CollectedSlot> slots = unlockSlotsForLevels(record, levels, 1, random);
    // Three slots at each even level, none at an odd one.
    EXPECT_EQ(slots.size(), (modifierSlotsForLevel(4) - modifierSlotsForLevel(1)));
    EXPECT_EQ(slots.size(), 6u);
    EXPECT_EQ(record.mSlotUnlocker.collectSlots(1, 2).size(), 3u);
    EXPECT_EQ(record.mSlotUnlocker.collectSlots(1, 4).size(), 3u);
    for (const CollectedSlot& slot : slots) {
        EXPECT_GE(slot.mModifiersCategoryID, 1u);
        EXPECT_LE(slot.mModifiersCategoryID, 4u);
    }
    EXPECT_EQ(random.mCounter, 12u);
}

} // namespace Vornak::dov::postgame
