/*
 * Checks the pause key's rules as plain functions, without a menu or a world: which lesson a held
 * press opens, whose press counts, when the line-up button works and where the focus moves. The
 * tests share no state. Where a rule has many cases they stand in a table whose text column names
 * the failing row.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/screens/pause/PauseRules.h"

using namespace Vornak::dov::pause;

TEST(PauseRules, AHeldPauseOpensTheLessonOfTheFirstRoleThePlayerHolds)
{
    // A role counts as held when its word equals the user's, so {0, 0, 3, 3} holds batting and
    // running and gives 14, while {2, 2, 4, 4} never matches 3.
    struct Case {
        const char* mWhat;
        PlayRoles mRoles;
        uint32_t mStory;
    };
    // The user is word 3; the roles are checked pitching, fielding, batting, baserunning.
    const Case cases[] = {
        {"pitching", {3, 0, 2, 0}, 13},
        {"fielding", {2, 3, 0, 0}, 15},
        {"batting", {2, 0, 3, 0}, 14},
        {"baserunning", {0, 2, 0, 3}, 16},
        {"batting and running: batting first", {0, 0, 3, 3}, 14},
        {"pitching and fielding: pitching first", {3, 3, 0, 0}, 13},
        {"no role: the menu opens on release", {2, 2, 4, 4}, kNoStory},
        {"the computer plays every role", {}, kNoStory},
    };
    for (const Case& c : cases)
        EXPECT_EQ(holdHelpStory(3, c.mRoles), c.mStory) << c.mWhat;
    // The empty word never holds the computer's roles.
    EXPECT_EQ(holdHelpStory(0, PlayRoles{}), kNoStory);
}

// An empty list of seated players lets user 2 in; with 1 and 4 seated, 4 still passes and 2 does
// not.
TEST(PauseRules, OnlySeatedPlayersPauseUnlessTheComputerPlaysBothSides)
{
    const std::vector<uint32_t> nobody;
    const std::vector<uint32_t> seated{1, 4};
    EXPECT_TRUE(acceptsPress(2, nobody));
    EXPECT_TRUE(acceptsPress(4, seated));
    EXPECT_FALSE(acceptsPress(2, seated));
}

// The first argument is required, and either of the other two is then enough.
TEST(PauseRules, TheLineupButtonNeedsASeatedPlayerAndAPauseBetweenPitchesOrACinematic)
{
    EXPECT_FALSE(isLineupEnabled(false, true, true));
    EXPECT_FALSE(isLineupEnabled(true, false, false));
    EXPECT_TRUE(isLineupEnabled(true, true, false));
    EXPECT_TRUE(isLineupEnabled(true, false, true));
}

TEST(PauseRules, TheFocusGoesRoundTheButtonsPastDisabledOnes)
{
    // The cases keep references to these arrays, so the arrays must outlive the table.
    DisabledButtons none{};
    DisabledButtons season{};
    season[Restart] = true;
    DisabledButtons computerGame{};
    computerGame[Lineup] = true;
    struct Case {
        const char* mWhat;
        const DisabledButtons& mDisabled;
        uint32_t mFrom;
        int32_t mStep;
        uint32_t mTo;
    };
    const Case cases[] = {
        {"up from the first wraps to the last", none, Resume, -1, ExitToWindows},
        {"down from the last wraps to the first", none, ExitToWindows, 1, Resume},
        {"down past restart in a season", season, Help, 1, Quit},
        {"up past restart in a season", season, Quit, -1, Help},
        {"down past the disabled line-up", computerGame, Resume, 1, Options},
        {"up past the disabled line-up", computerGame, Options, -1, Resume},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepFocus(c.mFrom, c.mStep, c.mDisabled), c.mTo) << c.mWhat;
}
