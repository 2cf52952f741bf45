// The image names of modifiers and the positions text of a player.
#include <gtest/gtest.h>

#include "game/season/teams/PlayerRecord.h"

namespace Vornak::dov {
namespace {

TEST(PlayerRecord, ModifierIconsComeFromTheSetOfTheirSizeStateAndQuality)
{
    // A large icon picks its set by the active state and ignores the quality. A small one does the
    // reverse: quality 1, 2 or 3 picks bronze, silver or gold, and any other quality shown here
    // gives an empty name.
    const struct {
        int32_t quality;
        bool active;
        bool small;
        const char* image;
    } cases[] = {
        {1, true, false, "set:Modifiers image:Bat"},
        {3, false, false, "set:ModifiersInactive image:Bat"},
        {1, true, true, "set:Modifiers_Micro_Bronze image:Bat"},
        {2, false, true, "set:Modifiers_Micro_Silver image:Bat"},
        {3, true, true, "set:Modifiers_Micro_Gold image:Bat"},
        {4, true, true, ""},
        {0, true, true, ""},
    };
    for (const auto& c : cases) {
        const ModifierRecord modifier{c.quality, "Bat", 2};
        EXPECT_EQ(modifierIconImage(modifier, c.active, c.small), c.image) << c.quality << c.active << c.small;
    }
    EXPECT_EQ(modifierStarsImage(3), "set:ModifiersCommon image:Star3");
}

TEST(PlayerRecord, PitchersShowTheirRoleAndOthersTheirTwoPositions)
{
    // The position ID is the index into this table, so 3 gives "1B" and 0 gives an empty name.
    const PositionAbbreviations names{"", "P", "C", "1B", "2B", "3B", "SS", "LF", "CF", "RF"};
    // With primary position 1 the secondary number is read as the role, and 4 names none. For
    // others the slash is written even when the second name is empty, as in "CF/".
    const struct {
        int32_t primary;
        int32_t secondary;
        const char* text;
    } cases[] = {{1, 1, "SP"}, {1, 2, "RP"}, {1, 3, "CP"}, {1, 4, ""}, {3, 5, "1B/3B"}, {8, 0, "CF/"}};
    for (const auto& c : cases) {
        PlayerRecord player;
        player.mEntry.mPrimaryPositionID = c.primary;
        player.mEntry.mSecondaryPositionID = c.secondary;
        // The player only points at the table, which is declared outside the loop so that it
        // outlives each player.
        player.mPositionAbbreviations = &names;
        EXPECT_EQ(playerPositionsText(player), c.text) << c.primary << "/" << c.secondary;
    }
}

} // namespace
} // namespace Vornak::dov
