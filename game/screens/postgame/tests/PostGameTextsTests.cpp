// The result, the final score and the headline: the featured team, the playoff series with the
// championship it decides, the verb by the margin, and names shown as they are.
#include <gtest/gtest.h>

#include "game/screens/postgame/PostGameTexts.h"

namespace Vornak::dov::postgame {
namespace {

// Checks the functions that turn a finished game into words: which side the page is about, its
// result with the series standing, the final score and the headline. The inputs are plain flags,
// scores and names, so each table row stands alone. The featured side decides whose win or loss
// the result text tells, while the headline works out its own winner from the two scores. Both
// texts escape markup in the team names.
TEST(PostGameResult, TheFeaturedTeamIsTheHumansTheWinnerOrInThePlayoffsTheHomeUsers)
{
    // Outside the playoffs a single human side is featured even when it loses; with humans on both
    // sides or neither the winner is, and a tie goes to home. In the playoffs the score plays no
    // part: home is featured at 1-4 because it has a user.
    const struct {
        const char* name;
        bool homeUser;
        bool awayUser;
        bool playoffs;
        uint32_t home;
        uint32_t away;
        Side featured;
    } cases[] = {
        {"computer only, away wins", false, false, false, 1, 4, Side::Away},
        {"computer only, tie", false, false, false, 4, 4, Side::Home},
        {"humans on both, home wins", true, true, false, 5, 4, Side::Home},
        {"away humans lose", false, true, false, 5, 4, Side::Away},
        {"home humans lose", true, false, false, 1, 4, Side::Home},
        {"playoffs, users on both", true, true, true, 1, 4, Side::Home},
        {"playoffs, away users", false, true, true, 9, 4, Side::Away},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(featuredSide(c.homeUser, c.awayUser, c.playoffs, c.home, c.away), c.featured);
    }
}

TEST(PostGameResult, TheResultTellsTheSeriesAndTheChampionshipItDecides)
{
    // Both scores are zero because the result text takes the outcome from the won flag, not from
    // the scores.
    const SideResult bats{"Bats", 0};
    const SideResult owls{"Owls", 0};
    // The standing holds the wins before this game, featured team first, then the series length;
    // the text adds this game. In the best of seven, Owls go from 3 to 4 wins, a majority, so Bats
    // are eliminated. In the best of five, going from 1 to 2 is short of the 3 needed. The leading
    // flag picks the league title over the division one.
    const struct {
        const char* name;
        bool won;
        std::optional<SeriesStanding> series;
        const char* result;
        const char* seriesText;
        bool eliminated;
    } cases[] = {
        {"win", true, std::nullopt, "Bats win!", "", false},
        {"loss", false, std::nullopt, "Bats lose", "", false},
        {"eliminated in the final", false, SeriesStanding{true, 1, 3, 7},
         "Bats lose\nOwls win the league championship!", "Series: Bats 1   Owls 4", true},
        {"a loss that decides nothing", false, SeriesStanding{false, 1, 1, 5}, "Bats lose", "Series: Bats 1   Owls 2",
         false},
        {"a win short of the title", true, SeriesStanding{false, 1, 0, 5}, "Bats win!", "Series: Bats 2   Owls 0",
         false},
        {"the deciding win of a semi-final", true, SeriesStanding{false, 2, 2, 5},
         "Bats win the division championship!", "Series: Bats 3   Owls 2", false},
        {"a one-game final", true, SeriesStanding{true, 0, 0, 1}, "Bats win the league championship!",
         "Series: Bats 1   Owls 0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ResultTexts texts = resultTexts(bats, owls, c.won, c.series);
        EXPECT_EQ(texts.mResult, c.result);
        EXPECT_EQ(texts.mSeries, c.seriesText);
        EXPECT_EQ(texts.mEliminated, c.eliminated);
    }
    EXPECT_TRUE(sideWon(Side::Home, 3, 3));
    EXPECT_FALSE(sideWon(Side::Away, 3, 3));
    // The higher score is written first, whichever side it belongs to.
    EXPECT_EQ(finalScoreText(2, 5), "Final Score: 5-2");
    EXPECT_EQ(finalScoreText(7, 0), "Final Score: 7-0");
}

TEST(PostGameHeadline, TheVerbFollowsTheMarginAndTheWinnerComesFirst)
{
    // The verb depends on the difference alone: 2-5 is a margin of 3, 0-7 is 7, 12-2 is 10. A tie
    // reads as a win for the team passed first.
    const struct {
        uint32_t first;
        uint32_t second;
        const char* headline;
    } cases[] = {
        {3, 2, "Bats defeated the Owls"},
        {4, 4, "Bats defeated the Owls"},
        {2, 5, "Owls decisively beat the Bats"},
        {7, 2, "Bats crushed the Owls"},
        {0, 7, "Owls annihilated the Bats"},
        {11, 2, "Bats utterly dominated the Owls"},
        {12, 2, "Bats completely embarassed the Owls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headline);
        EXPECT_EQ(headline({"Bats", c.first}, {"Owls", c.second}), c.headline);
    }
}

TEST(PostGameTexts, ANameHoldingMarkupIsShownLiterally)
{
    // An opening bracket would start a tag in CEGUI text, so it gets a backslash; the closing
    // bracket stays as it is.
    const SideResult tagged{"[colour='FFFF0000']Reds", 5};
    const SideResult plain{"Owls", 2};
    EXPECT_EQ(resultTexts(tagged, plain, true, std::nullopt).mResult, "\\[colour='FFFF0000']Reds win!");
    EXPECT_EQ(headline(tagged, plain), "\\[colour='FFFF0000']Reds decisively beat the Owls");
    // A name with a format directive is text too.
    EXPECT_EQ(headline({"100%s", 3}, plain), "100%s defeated the Owls");
}

} // namespace
} // namespace Vornak::dov::postgame
