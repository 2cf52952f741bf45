/*
 * Checks how player slots are read, drawn, handed out and written back. SlotSave works on a fresh
 * save through ModifierPlayerSlotUnlocker, while the later tests call the drawing functions or
 * feed the unlocker answers built by hand. Players are loaded before slots, since a slot row is
 * placed with a player already known. Draws depend on nothing but the counter in RandomState, so
 * tests can choose a draw by its counter and count how many were made.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/season/advancement/ModifierSlots.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::dov;
using Vornak::RandomState;
using Vornak::Game::DbQueryResult;
using Vornak::dov::db::Testing::FreshSave;

namespace {

struct SlotSave : FreshSave {
    void exec(const std::string& sql) { ASSERT_EQ(connection.exec(sql.c_str()), Plinth::PE_OK) << sql; }
    // Uses EXPECT rather than ASSERT because the function returns a value, which a fatal assertion
    // does not allow. Each call is a new reading, so slots written since the last one appear as
    // stored.
    ModifierPlayerSlotUnlocker loaded()
    {
        ModifierPlayerSlotUnlocker unlocker;
        EXPECT_EQ(unlocker.onPlayersLoaded(run(ModifierPlayerSlotUnlocker::playersQuery())), Plinth::PE_OK);
        EXPECT_EQ(unlocker.onSlotsLoaded(run(ModifierPlayerSlotUnlocker::slotsQuery())), Plinth::PE_OK);
        return unlocker;
    }
};

// An answer with these columns and integer rows.
DbQueryResult answerOf(std::initializer_list<const char*> columns, const std::vector<std::vector<int64_t>>& rows)
{
    DbQueryResult result;
    EXPECT_EQ(result.mColumnNames.resize(uint32_t(columns.size())), Plinth::PE_OK);
    uint32_t column = 0;
    for (const char* name : columns)
        result.mColumnNames[column++].set(name);
    for (const std::vector<int64_t>& cells : rows) {
        Vornak::Game::DbRow row;
        EXPECT_EQ(row.resize(uint32_t(cells.size())), Plinth::PE_OK);
        for (uint32_t i = 0; i < cells.size(); ++i)
            row[i] = Vornak::Game::DbValue::fromInt64(cells[i]);
        EXPECT_EQ(result.appendRow(row), Plinth::PE_OK);
    }
    return result;
}

// The first counter value from which the next draw modulo `range` is `wanted`.
uint32_t counterDrawing(uint32_t wanted, uint32_t range)
{
    // A draw raises the counter first and then hashes it, hence the + 1 here while the value
    // before it is returned. `wanted` must be below `range`: a remainder never reaches `range`, so
    // the search would not end.
    for (uint32_t counter = 0;; ++counter)
        if (Vornak::counterHash(counter + 1) % range == wanted)
            return counter;
}

std::vector<uint32_t> categoriesOf(const SlotPlayer& player)
{
    std::vector<uint32_t> categories;
    for (const UnlockedSlot& slot : player.mSlots)
        categories.push_back(slot.mModifiersCategoryID);
    // Sorted, so that comparisons do not depend on the order the categories were drawn in.
    std::sort(categories.begin(), categories.end());
    return categories;
}

} // namespace

TEST_F(SlotSave, TheStoredSlotsAreReadByTeamAndCompletePlayersLeaveTheOpenList)
{
    // Player 1 of team 1 holds all seven, player 2 six; player 19 is team 2's first.
    std::string slots = "insert into modifiers_unlocked_slot_baseball_player_join (baseballPlayerID, "
                        "modifiersCategoryID) values (1, 1), (1, 1), (1, 2), (1, 2), (1, 3), (1, 3), (1, 4), "
                        "(2, 1), (2, 1), (2, 2), (2, 2), (2, 3), (2, 3), (19, 4);";
    exec(slots);
    const ModifierPlayerSlotUnlocker unlocker = loaded();
    ASSERT_EQ(unlocker.teams().size(), 12u);
    const auto& first = unlocker.teams()[0];
    // 18 players less the complete one. He is not put on the full list either, which holds players
    // completed by an unlock and not those read complete.
    EXPECT_EQ(first.mOpen.size(), 17u);
    EXPECT_TRUE(first.mFull.empty());
    EXPECT_EQ(first.mOpen[0].mKey.playerId, 2);
    EXPECT_EQ(first.mOpen[0].mSlots.size(), 6u);
    EXPECT_EQ(unlocker.teams()[1].mOpen[0].mSlots.size(), 1u);
    // The complete player's place counts seven.
    EXPECT_EQ(unlocker.countUnlockedSlots(), 13u);
    // Nothing is new yet.
    EXPECT_TRUE(unlocker.collectSlots(0, 0).empty());
    Vornak::Game::DbQuery script;
    // False means there is nothing to insert, so the caller has no script to run.
    EXPECT_FALSE(unlocker.newSlotsScript(script));
}

TEST_F(SlotSave, TheFirstUnlocksGiveEveryTeamItsSlotsWhichAreWrittenAndReadBack)
{
    ModifierPlayerSlotUnlocker unlocker = loaded();
    EXPECT_EQ(unlocker.countUnlockedSlots(), 0u);
    RandomState random{0};
    // Team 1 decides only which slots are returned; the 22 slots go to each of the twelve teams.
    const std::vector<CollectedSlot> firstTeam = unlocker.unlockSlots(1, 1, 22, random);
    EXPECT_EQ(firstTeam.size(), 22u);
    for (const CollectedSlot& slot : firstTeam)
        EXPECT_LE(slot.mPlayer.playerId, 18);
    EXPECT_EQ(unlocker.collectSlots(0, 0).size(), 12u * 22u);
    EXPECT_EQ(unlocker.collectSlots(3, 1).size(), 22u);
    EXPECT_TRUE(unlocker.collectSlots(0, 2).empty());
    // Two draws per slot: the player, then the category.
    EXPECT_EQ(random.mCounter, 2u * 12u * 22u);

    Vornak::Game::DbQuery script;
    ASSERT_TRUE(unlocker.newSlotsScript(script));
    const std::string text = script.getSql();
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the text without its values.
    EXPECT_EQ(text.rfind("insert into modifiers_unlocked_slot_baseball_player_join (baseballPlayerID, "
                         "modifiersCategoryID) values (",
                         0),
              0u);
    EXPECT_EQ(text.find("TRANSACTION"), std::string::npos);
    exec(text);
    const ModifierPlayerSlotUnlocker reloaded = loaded();
    EXPECT_EQ(reloaded.countUnlockedSlots(), 22u);
    EXPECT_TRUE(reloaded.collectSlots(0, 0).empty());
}

TEST_F(SlotSave, ASixSlotPlayerGetsTheMissingCategoryAndMovesToTheFullList)
{
    exec("insert into modifiers_unlocked_slot_baseball_player_join (baseballPlayerID, modifiersCategoryID) values "
         "(5, 1), (5, 1), (5, 2), (5, 2), (5, 3), (5, 3);");
    ModifierPlayerSlotUnlocker unlocker = loaded();
    RandomState random{0};
    // Enough slots for team 1 to fill every other player: player 5 must get his seventh.
    const std::vector<CollectedSlot> slots = unlocker.unlockSlots(1, 4, 17 * 7 + 1, random);
    // Exactly what team 1 has free: 18 * 7 = 126 less the 6 stored is 120. One slot fewer would
    // leave a player open, and the test could not tell who.
    EXPECT_EQ(slots.size(), 17u * 7u + 1u);
    const auto& team = unlocker.teams()[0];
    EXPECT_TRUE(team.mOpen.empty());
    ASSERT_EQ(team.mFull.size(), 18u);
    // Whatever order the draws took, a full player ends with two slots each of categories 1 to 3
    // and one of category 4.
    for (const SlotPlayer& player : team.mFull)
        EXPECT_EQ(categoriesOf(player), (std::vector<uint32_t>{1, 1, 2, 2, 3, 3, 4})) << player.mKey.playerId;
    const auto fifth = std::find_if(team.mFull.begin(), team.mFull.end(),
                                    [](const SlotPlayer& player) { return player.mKey.playerId == 5; });
    ASSERT_NE(fifth, team.mFull.end());
    // The tag is the level given to unlockSlots, so the last slot of player 5 is the new one.
    EXPECT_EQ(fifth->mSlots.back().mTag, 4u);
    EXPECT_EQ(unlocker.countUnlockedSlots(), 126u);
    // A full team takes no further slot.
    const uint32_t counter = random.mCounter;
    EXPECT_TRUE(unlocker.unlockSlots(1, 6, 3, random).empty());
    // The other eleven teams have 126 - 120 = 6 places left and take 3 each, at two draws a slot:
    // 66 draws. The full team costs none, so it does not shift the draws of the others.
    EXPECT_EQ(random.mCounter, counter + 2u * 11u * 3u);
}

TEST(SlotDraws, TheWeightedDrawWalksTheHeaviestFirst)
{
    // Sorted by weight the pairs are 128, 64 and 2. Draws up to 128 take index 1, up to 192 index
    // 0, and 193 and 194 index 2.
    const std::vector<WeightedIndex> pairs = {{0, 64}, {1, 128}, {2, 2}};
    // The draw runs 0 to the total, 194.
    const struct {
        uint32_t draw;
        uint32_t index;
    } cases[] = {{0, 1}, {128, 1}, {129, 0}, {192, 0}, {193, 2}, {194, 2}};
    for (const auto& c : cases) {
        // The range is 195, one more than the total, because the total itself can be drawn.
        RandomState random{counterDrawing(c.draw, 195)};
        EXPECT_EQ(pickWeighted(pairs, random).mIndex, c.index) << c.draw;
    }
    // With one pair left, every draw takes it.
    for (uint32_t counter = 0; counter < 20; ++counter) {
        RandomState random{counter};
        EXPECT_EQ(pickWeighted({{7, 2}}, random).mIndex, 7u);
    }
}

TEST(SlotDraws, ACategoryIsDrawnFromThoseThePlayerDoesNotUseUp)
{
    SlotPlayer player;
    // A slot is written as category, then tag. Of the seven 1, 1, 2, 2, 3, 3, 4 only a second 2 is
    // missing, so the outcome is certain, yet it still costs one draw.
    player.mSlots = {{4, 0}, {1, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 0}};
    for (uint32_t counter = 0; counter < 10; ++counter) {
        RandomState random{counter};
        uint32_t category = 0;
        ASSERT_TRUE(pickSlotCategory(player, random, category));
        EXPECT_EQ(category, 2u);
        EXPECT_EQ(random.mCounter, counter + 1);
    }
    // Slots of categories the seven do not hold, or more than seven, leave no candidate: no draw.
    player.mSlots.push_back({2, 0});
    RandomState random{0};
    uint32_t category = 0;
    EXPECT_FALSE(pickSlotCategory(player, random, category));
    EXPECT_EQ(random.mCounter, 0u);
}

TEST(SlotRows, RowsOutsideTheUnlockersTeamsAreSkippedAndReported)
{
    ModifierPlayerSlotUnlocker unlocker;
    // Team 1 has 17 players: the missing place counts seven slots.
    std::vector<std::vector<int64_t>> players;
    for (int64_t id = 1; id <= 17; ++id)
        players.push_back({id, 1});
    const DbQueryResult playerRows = answerOf({"ID", "teamID"}, players);
    EXPECT_EQ(unlocker.onPlayersLoaded(playerRows), Plinth::PE_OK);
    // The 17 players hold nothing, so the 7 comes entirely from the eighteenth place.
    EXPECT_EQ(unlocker.countUnlockedSlots(), 7u);

    Plinth::Testing::CapturingSink sink;
    // The cells are slot, player, category and team. The second row names a team past the twelve,
    // the third a player team 1 does not have.
    const DbQueryResult slots =
        answerOf({"ID", "baseballPlayerID", "modifiersCategoryID", "teamID"}, {{1, 3, 2, 1}, {2, 300, 1, 13}, {3, 99, 1, 1}});
    EXPECT_EQ(unlocker.onSlotsLoaded(slots), Plinth::PE_OUT_OF_RANGE);
    // Player 3's slot is kept; team 13's and the unknown player's are not.
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].text, "slot of team 13 skipped\n");
    EXPECT_EQ(sink.m_lines[1].text, "slot of team 1 skipped\n");
    // The error does not undo the good row: 7 for the missing place and 1 for player 3. Nor does
    // the first bad row end the reading, as the second one is reported too.
    EXPECT_EQ(unlocker.countUnlockedSlots(), 8u);
}
