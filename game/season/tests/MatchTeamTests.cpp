/*
 * These tests drive the batting order, the match team with its user slots, the stored ego settings
 * and the umpire choice. The lineup test loads entries from a fresh save, then steps through the
 * batting table and swaps a player into it. The ego tests check that a value set on a slot also
 * reaches a table keyed by player. That table and the umpire count last as long as the process, so
 * the results depend on which players and games earlier code has touched.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/season/teams/MatchTeam.h"
#include "game/season/teams/UmpireCrew.h"
#include "game/season/tests/SeasonFixtures.h"

using namespace Vornak::dov;
using Vornak::dov::db::Testing::FreshSave;

TEST(Lineup, StartsWithEighteenNumberedPlacesAndTheFirstBatterUp)
{
    Lineup first;
    Lineup second;
    // Two lineups alive at the same time must not share an ID.
    EXPECT_NE(first.getId(), second.getId());
    ASSERT_EQ(first.getEntries().size(), Lineup::kRosterSize);
    for (uint32_t i = 0; i < Lineup::kRosterSize; ++i)
        EXPECT_EQ(first.getEntries()[i].mRosterIndex, i);
    // Batting slots count from 1, so a new lineup points at slot 1. No entry has been given an
    // order yet, which is why the current batter is null.
    EXPECT_EQ(first.getCurrentBattingSlot(), 1u);
    EXPECT_EQ(first.currentBatter(), nullptr);
    // Orders 1 and 9 are the ends of the valid range and find an empty table. Orders 0 and 10 lie
    // just outside it and must give null too, not read past the table.
    for (const int32_t order : {0, 1, 9, 10})
        EXPECT_EQ(first.battingTableEntry(order), nullptr) << order;
}

TEST_F(FreshSave, TheBattingTableFollowsTheOrderAndTheBatterWrapsAfterNine)
{
    Lineup lineup;
    // The configuration is chosen before load, which then fills the entries and the batting table
    // from the save.
    lineup.setConfiguration(0, 1, 1);
    ASSERT_EQ(lineup.load(connection, 0, {}, true), Plinth::PE_OK);
    for (int32_t order = 1; order <= 9; ++order) {
        const LineupEntry* entry = lineup.battingTableEntry(order);
        ASSERT_NE(entry, nullptr) << order;
        EXPECT_EQ(entry->mBattingOrder, order);
        EXPECT_EQ(lineup.currentBatter(), entry);
        // Nine advances take the slot from 1 through 9 and back to 1, so the loop ends where it
        // began.
        lineup.advanceBattingSlot();
    }
    EXPECT_EQ(lineup.getCurrentBattingSlot(), 1u);
    // A bench player has no slot and never bats; a swap moves the slot with the order.
    LineupEntry* bench = nullptr;
    // Order 0 marks an entry without a batting slot. The loop has no break, so the last match is
    // kept, and the pointer refers to the entry inside the lineup itself.
    for (LineupEntry& entry : lineup.getEntries())
        if (entry.mBattingOrder == 0 && entry.mPrimaryPositionID != kPitcherPosition)
            bench = &entry;
    ASSERT_NE(bench, nullptr);
    // The index is copied before the swap, because afterwards order 1 leads to the bench player.
    const uint32_t leadOff = lineup.battingTableEntry(1)->mRosterIndex;
    ASSERT_TRUE(lineup.substitute(bench->mRosterIndex, leadOff, true));
    EXPECT_EQ(lineup.battingTableEntry(1), bench);
    EXPECT_EQ(lineup.currentBatter(), bench);
}

TEST(MatchTeam, SharedByItsHoldersWithTwoUserSlots)
{
    MatchTeamRef team(new MatchTeam);
    EXPECT_FALSE(team->hasUser());
    for (const UserSlot& slot : team->mSlots)
        EXPECT_EQ(slot.mEgos, (Egos{15, 15, 15, 15}));
    // Both slots hold user 0 at this point, yet the search for 0 fails: 0 means a free slot and is
    // not a user to be found.
    EXPECT_EQ(team->findSlot(0), -1);
    team->mSlots[1].mUser = 7;
    EXPECT_TRUE(team->hasUser());
    EXPECT_EQ(team->findSlot(7), 1);
    EXPECT_EQ(team->findSlot(8), -1);
    {
        // Copying the reference adds a holder, and leaving the block releases it, so the count
        // goes from 1 to 2 and back.
        MatchTeamRef setup = team;
        EXPECT_EQ(team->mReferenceCount, 2);
    }
    EXPECT_EQ(team->mReferenceCount, 1);
    // The heap object must lie on a 16-byte boundary, meaning the low four bits of its address are
    // zero.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(team.get()) % 16, 0u);

    team->setTeam(1, 20, 4);
    EXPECT_EQ(team->getUserIndex(), 1u);
    EXPECT_EQ(team->getTeamConfigurationID(), 20);
    EXPECT_EQ(team->getTeamID(), 4);
    // The egos set for a season are remembered for the local player's next set-up.
    Egos remembered{};
    // This needs player 1 to have no stored egos yet, so no earlier code in the process may have
    // set them.
    EXPECT_FALSE(findEgoSettings(1, remembered));
    setEgos(*team, {30, 40, 50, 60});
    EXPECT_EQ(team->mSlots[0].mEgos, (Egos{30, 40, 50, 60}));
    ASSERT_TRUE(findEgoSettings(1, remembered));
    EXPECT_EQ(remembered, (Egos{30, 40, 50, 60}));
}

TEST(MatchTeam, AUserClaimsTheFirstFreeSlotUntilBothAreTaken)
{
    MatchTeam team;
    team.mSlots[0].mUser = 3;
    EXPECT_EQ(team.claimUserSlot(5, {10, 20, 30, 40}), 1);
    EXPECT_EQ(team.mSlots[1].mUser, 5u);
    EXPECT_EQ(team.mSlots[1].mEgos, (Egos{10, 20, 30, 40}));
    // Assigning a default slot frees it. The next claim takes the lowest free index, 0, although
    // slot 1 was filled more recently.
    team.mSlots[0] = UserSlot();
    EXPECT_EQ(team.claimUserSlot(6, {1, 2, 3, 4}), 0);
    EXPECT_EQ(team.mSlots[0].mUser, 6u);
    // Full: refused, both slots as they were.
    EXPECT_EQ(team.claimUserSlot(7, {9, 9, 9, 9}), -1);
    EXPECT_EQ(team.mSlots[0].mUser, 6u);
    EXPECT_EQ(team.mSlots[0].mEgos, (Egos{1, 2, 3, 4}));
    EXPECT_EQ(team.mSlots[1].mUser, 5u);
    EXPECT_EQ(team.mSlots[1].mEgos, (Egos{10, 20, 30, 40}));
}

TEST(MatchTeam, ListsItsOccupiedSlotsInSlotOrder)
{
    const struct {
        uint32_t first;
        uint32_t second;
        std::vector<uint32_t> listed;
    } cases[] = {{0, 0, {}}, {4, 0, {4}}, {0, 6, {6}}, {4, 6, {4, 6}}};
    for (const auto& c : cases) {
        MatchTeam team;
        team.mSlots[0].mUser = c.first;
        team.mSlots[1].mUser = c.second;
        std::vector<uint32_t> listed;
        // The list holds pointers to slots and skips the free ones, so users 0 and 6 give a list
        // of one.
        for (const UserSlot* slot : team.occupiedSlots())
            listed.push_back(slot->mUser);
        EXPECT_EQ(listed, c.listed) << c.first << ", " << c.second;
    }
}

TEST(EgoSettings, APlayerWithoutEntryGetsTheDefaultEgosAndKeepsWhatASlotStores)
{
    // Players of their own: the table lives as long as the program.
    constexpr uint32_t kPlayer = 901;
    constexpr uint32_t kOther = 902;
    EXPECT_EQ(egoSettingsFor(kPlayer), (Egos{15, 15, 15, 15}));
    // The function returns a reference into the table, so this write is seen by the next call for
    // the same player.
    egoSettingsFor(kPlayer)[2] = 33;
    EXPECT_EQ(egoSettingsFor(kPlayer), (Egos{15, 15, 33, 15}));

    UserSlot slot{kOther, {10, 20, 30, 40}};
    // 99 is the largest accepted value and 0 the smallest. The values 20 and 30 are never set one
    // by one, yet the table holds them afterwards, so the slot's four egos are stored together.
    EXPECT_TRUE(setEgoValue(slot, 3, 99));
    EXPECT_TRUE(setEgoValue(slot, 0, 0));
    EXPECT_EQ(slot.mEgos, (Egos{0, 20, 30, 99}));
    EXPECT_EQ(egoSettingsFor(kOther), (Egos{0, 20, 30, 99}));
    EXPECT_EQ(egoSettingsFor(kPlayer), (Egos{15, 15, 33, 15}));
}

TEST(EgoSettings, AnEgoBeyondTheFourOrAboveTheLargestIsRefused)
{
    constexpr uint32_t kPlayer = 903;
    // Each case breaks one limit only: index 4 with a value in range, then index 0 with a value
    // one above the largest.
    const struct {
        uint32_t index;
        uint32_t value;
        const char* report;
    } cases[] = {{4, 10, "Ego 4 cannot be set to 10\n"}, {0, 100, "Ego 0 cannot be set to 100\n"}};
    for (const auto& c : cases) {
        UserSlot slot{kPlayer, {10, 20, 30, 40}};
        // The sink must exist before the call to catch its report. A new one for each case keeps
        // the expected line count at 1.
        Plinth::Testing::CapturingSink reports;
        EXPECT_FALSE(setEgoValue(slot, c.index, c.value));
        EXPECT_EQ(slot.mEgos, (Egos{10, 20, 30, 40}));
        EXPECT_EQ(egoSettingsFor(kPlayer), (Egos{15, 15, 15, 15}));
        ASSERT_EQ(reports.m_lines.size(), 1u);
        EXPECT_EQ(reports.m_lines[0].channel, 3);
        EXPECT_EQ(reports.m_lines[0].text, c.report);
    }
}

TEST(UmpireCrew, EachPreparedGameTakesTheCrewOfItsCount)
{
    // Entry game - 1 holds the crew, so game 3 takes crew 2 and game 8 crew 3.
    const uint32_t crews[] = {1, 1, 2, 1, 1, 1, 2, 3, 3, 3, 2, 1};
    // This function gets the count as an argument and leaves the running count alone, so the later
    // calls to chooseUmpireCrew still begin at game 1.
    for (uint32_t game = 1; game <= 12; ++game)
        EXPECT_EQ(umpireCrewOfGame(game), crews[game - 1]) << game;
    // The count starts at start-up: the first prepared game is game 1, the tenth game 10.
    for (uint32_t game = 1; game <= 10; ++game)
        EXPECT_EQ(chooseUmpireCrew(), crews[game - 1]) << game;
}
