// The post-game rules that do not need a page: which page follows which over the humans' count and
// the game mode, the music, the players' shares, the bonus rows and the staff contracts.
#include <gtest/gtest.h>

#include "game/screens/postgame/PostGameFlow.h"
#include "game/screens/postgame/StarPointSummary.h"

namespace Vornak::dov::postgame {
namespace {

// Calls the page-flow, music, share, bonus-row and contract functions directly with plain values,
// so no menu, layout or user is set up. Most tests walk a table whose rows hold inputs beside
// expected answers, with a trace naming the row that failed. In the flow table the three step
// functions are asked separately, so a row also fixes answers for pages its own path skips: with
// no human the pages finish after the stars, yet afterPlayerSummary still answers the star points.
// No state passes from one row or test to the next.
TEST(PostGameFlow, TheHumansCountAndTheGameModeChooseThePagesAfterTheThreeStarsAndAfterTheSave)
{
    // Cast from a bare number. With one human this mode finishes after the three stars, where an
    // exhibition goes on to the star points, yet after the save it still leads to the
    // leaderboards.
    const GameMode other = GameMode(2);
    // HumanCount holds the home humans first, then the away humans.
    const struct {
        const char* name;
        HumanCount humans;
        GameMode mode;
        Step afterStars;
        Step afterSummary;
        Step afterSave;
    } cases[] = {
        {"no human", {0, 0}, GameMode::Exhibition, Step::Finish, Step::StarpointSummary, Step::Finish},
        {"one human, exhibition", {1, 0}, GameMode::Exhibition, Step::StarpointSummary, Step::StarpointSummary,
         Step::Leaderboards},
        {"one human away, season", {0, 1}, GameMode::Season, Step::StarpointSummary, Step::StarpointSummary,
         Step::Leaderboards},
        {"one human, another mode", {1, 0}, other, Step::Finish, Step::StarpointSummary, Step::Leaderboards},
        {"two on one team", {0, 2}, GameMode::Exhibition, Step::PlayerSummary, Step::StarpointSummary,
         Step::Leaderboards},
        {"one on each team", {1, 1}, GameMode::Exhibition, Step::PlayerSummary, Step::Finish, Step::Finish},
        {"three humans", {2, 1}, GameMode::Season, Step::PlayerSummary, Step::Finish, Step::Finish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(afterThreeStars(c.humans, c.mode), c.afterStars);
        EXPECT_EQ(afterPlayerSummary(c.humans), c.afterSummary);
        // The last argument is the number of levels gained, zero throughout the table; the calls
        // below vary it.
        EXPECT_EQ(afterSave(c.humans, c.mode, 0), c.afterSave);
    }
    // The level-ups come only in a season game that gained a level, before the leaderboards.
    EXPECT_EQ(afterSave({1, 0}, GameMode::Season, 1), Step::LevelUpSummary);
    // Two humans on one team still get the level-ups: what counts is that one side has no humans,
    // not that there is one player.
    EXPECT_EQ(afterSave({2, 0}, GameMode::Season, 2), Step::LevelUpSummary);
    EXPECT_EQ(afterSave({1, 0}, GameMode::Exhibition, 1), Step::Leaderboards);
    // Humans on both teams finish at once, even in a season game with a level gained.
    EXPECT_EQ(afterSave({1, 1}, GameMode::Season, 1), Step::Finish);
    EXPECT_EQ(returnTarget(GameMode::Season), FrontEndReturn::SeasonStandings);
    EXPECT_EQ(returnTarget(GameMode::Exhibition), FrontEndReturn::MainMenu);
}

TEST(PostGameFlow, TheMusicIsTheLossTrackOnlyForALosingTeamOfHumansAgainstTheComputer)
{
    // A draw counts as a home win, so 3-3 plays the win track for home humans and the loss track
    // for away ones. With humans on both teams or on neither, even 0-9 keeps the win track.
    const struct {
        const char* name;
        HumanCount humans;
        uint32_t home;
        uint32_t away;
        int32_t track;
    } cases[] = {
        {"home humans lose", {1, 0}, 2, 3, kLossMusicTrack},
        {"home humans win", {2, 0}, 3, 2, kWinMusicTrack},
        {"home humans tie", {1, 0}, 3, 3, kWinMusicTrack},
        {"away humans lose a tie", {0, 1}, 3, 3, kLossMusicTrack},
        {"away humans win", {0, 2}, 1, 4, kWinMusicTrack},
        {"humans on both teams", {1, 1}, 0, 9, kWinMusicTrack},
        {"computer only", {0, 0}, 0, 9, kWinMusicTrack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(musicTrack(c.humans, c.home, c.away), c.track);
    }
}

TEST(PlayerSummary, TheSharesAddUpToAHundredAndNothingEarnedGivesNoneToTheFirst)
{
    // The first share is rounded with halves going up and the second is what remains of 100: 1 of
    // 8 is 12.5, so 13 and 87. For 0 and 0 there is no total to divide by, and the answer is 0 and
    // 100.
    const struct {
        int64_t first;
        int64_t second;
        int32_t firstPercent;
    } cases[] = {{600, 400, 60}, {0, 0, 0}, {1, 2, 33}, {1, 7, 13}, {5, 0, 100}, {0, 5, 0}, {3, 5, 38}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const auto [first, second] = contributionPercentages(c.first, c.second);
        EXPECT_EQ(first, c.firstPercent);
        EXPECT_EQ(first + second, 100);
    }
    EXPECT_EQ(contributionText(60), "contribution: 60%");
}

TEST(StarPointSummary, BonusRowsShowAtMostSevenGroupedAndNoneSaysSo)
{
    const std::vector<BonusRow> none = bonusRows({});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].mDescription, "No bonuses...");
    EXPECT_EQ(none[0].mAmount, "");

    std::vector<StarPointBonus> ten;
    // Amounts are multiples of 1234, so a row shows which bonus it came from: the seventh is 1234
    // * 7 = 8638. The last three bonuses get no row.
    for (int64_t index = 0; index < 10; ++index)
        ten.push_back({"bonus " + std::to_string(index), 1234 * (index + 1)});
    const std::vector<BonusRow> rows = bonusRows(ten);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].mAmount, "1,234");
    EXPECT_EQ(rows[6].mDescription, "bonus 6");
    EXPECT_EQ(rows[6].mAmount, "8,638");

    // The stand-in system reports nothing: no points, no bonus, no level.
    const NoStarPoints nothing;
    EXPECT_EQ(nothing.gamePoints(1), 0);
    EXPECT_EQ(nothing.levelsGained(), 0u);
}

TEST(LevelUpSummary, EachLevelBringsItsOwnContractCount)
{
    // The counts follow no simple range: levels 8 and 11 bring nothing while their neighbours
    // bring one. Zero gives an empty text, one is spelled out, and two is a digit with the plural.
    const struct {
        uint32_t level;
        uint32_t contracts;
        const char* text;
    } cases[] = {
        {1, 0, ""},
        {2, 2, "Unlocked 2 new staff contracts!"},
        {3, 1, "Unlocked one new staff contract!"},
        {7, 1, "Unlocked one new staff contract!"},
        {8, 0, ""},
        {9, 1, "Unlocked one new staff contract!"},
        {10, 1, "Unlocked one new staff contract!"},
        {11, 0, ""},
        {12, 1, "Unlocked one new staff contract!"},
        {20, 1, "Unlocked one new staff contract!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(newStaffContracts(c.level), c.contracts);
        EXPECT_EQ(contractsText(newStaffContracts(c.level)), c.text);
    }
}

} // namespace
} // namespace Vornak::dov::postgame
