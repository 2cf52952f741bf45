/*
 * Checks how the occupied user slots of a match's two teams are listed and looked up. Each test
 * seats user words in a set-up's slots, then compares the list collectFromTwoSlots fills with the
 * words expected. isMatchParticipant and findMatchSlot take no set-up, so they are tested against
 * the shared one from getMatchSetup, which the fixture resets before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/match/setup/MatchSetup.h"
#include "game/screens/shared/session/MatchParticipants.h"

namespace Vornak::dov {
namespace {

// The user words of a match's four slots: first side's two, then the second side's; 0 is empty.
struct Sides {
    uint32_t users[4];
};

// Writes all four words, zeros included, so nothing of an earlier seating is left behind. Both
// teams must exist, as their pointers are used unchecked. Index 2, for example, goes to team 2 / 2
// = 1, slot 2 % 2 = 0.
void seat(MatchSetup& setup, const Sides& sides)
{
    MatchTeam* const teams[2] = {setup.mHomeTeam.get(), setup.mAwayTeam.get()};
    for (uint32_t i = 0; i < 4; ++i)
        teams[i / 2]->mSlots[i % 2].mUser = sides.users[i];
}

std::vector<uint32_t> users(const std::vector<const UserSlot*>& slots)
{
    std::vector<uint32_t> words;
    for (const UserSlot* slot : slots)
        words.push_back(slot->mUser);
    return words;
}

class MatchParticipantsTest : public ::testing::Test {
protected:
    void SetUp() override { resetMatchSetup(); }
    void TearDown() override { resetMatchSetup(); }
};

TEST_F(MatchParticipantsTest, TheOccupiedSlotsComeSideBySideAndSlotBySlot)
{
    const struct {
        const char* name;
        Sides sides;
        std::vector<uint32_t> participants;
    } cases[] = {
        {"computer only", {{0, 0, 0, 0}}, {}},
        {"one user at home", {{3, 0, 0, 0}}, {3}},
        {"the second side's second slot comes last", {{0, 4, 0, 9}}, {4, 9}},
        {"four users", {{1, 2, 3, 4}}, {1, 2, 3, 4}},
        {"a gap in each side", {{0, 7, 8, 0}}, {7, 8}},
    };
    for (const auto& c : cases) {
        seat(getMatchSetup(), c.sides);
        // The two null entries show that the list is cleared before it is filled: left in place,
        // they would be dereferenced by users().
        std::vector<const UserSlot*> out = {nullptr, nullptr};
        EXPECT_EQ(&collectFromTwoSlots(getMatchSetup(), out), &out) << c.name;
        EXPECT_EQ(users(out), c.participants) << c.name;
        // User 0 is in none of the expected lists, so an empty slot's word must not count as a
        // participant.
        for (uint32_t user = 0; user <= 10; ++user) {
            const bool listed = std::find(c.participants.begin(), c.participants.end(), user) != c.participants.end();
            EXPECT_EQ(isMatchParticipant(user), listed) << c.name << ", user " << user;
        }
    }
}

TEST_F(MatchParticipantsTest, ASlotIsListedAndFoundAsItStandsInItsSide)
{
    seat(getMatchSetup(), {{0, 5, 6, 0}});
    std::vector<const UserSlot*> out;
    collectFromTwoSlots(getMatchSetup(), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], &getMatchSetup().mHomeTeam->mSlots[1]);
    EXPECT_EQ(out[1], &getMatchSetup().mAwayTeam->mSlots[0]);
    // Found where it stands, editable in place; the empty word in the empty slots is nobody's.
    EXPECT_EQ(findMatchSlot(5), &getMatchSetup().mHomeTeam->mSlots[1]);
    EXPECT_EQ(findMatchSlot(6), &getMatchSetup().mAwayTeam->mSlots[0]);
    EXPECT_EQ(findMatchSlot(0), nullptr);
}

TEST_F(MatchParticipantsTest, AMissingSideAddsNone)
{
    MatchSetup setup;
    seat(setup, {{1, 0, 2, 3}});
    setup.mHomeTeam = nullptr;
    std::vector<const UserSlot*> out;
    EXPECT_EQ(users(collectFromTwoSlots(setup, out)), (std::vector<uint32_t>{2, 3}));
    setup.mAwayTeam = nullptr;
    // The list still holds the two slots of the previous call and must come back empty.
    EXPECT_TRUE(collectFromTwoSlots(setup, out).empty());
}

} // namespace
} // namespace Vornak::dov
