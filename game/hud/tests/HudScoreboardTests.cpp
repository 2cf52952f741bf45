// The scoreboard over posted match events: the names, zero scores and inning at the game's start,
// the count lights through a walk and a strikeout, the strike text a foul strike and a steal keep
// quiet, and a run that changes only its side's score.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hud/HudScoreboard.h"
#include "game/hud/testsupport/HudTestWorld.h"

namespace Vornak::dov {
namespace {

using Testing::HudTestWorld;

constexpr const char* kCount = "InGameHUD/MainContainer/CountContainer/";

// The lights of a kind as lit (1) or unlit (0), e.g. "110".
std::string lights(const HudTestWorld& world, const char* kind, int32_t count)
{
    std::string pattern;
    for (int32_t light = 1; light <= count; ++light) {
        const std::string path = std::string(kCount) + kind + std::to_string(light);
        const std::string image = world.property(path.c_str(), "Image");
        // An image that is neither of the two becomes a question mark, so a wrong or missing
        // picture fails the comparison instead of passing as unlit.
        pattern += image == "Fences/Baseball_Small" ? "1" : image == "Fences/Circle_Empty_Small" ? "0" : "?";
    }
    return pattern;
}

std::string strikeInfo(const HudTestWorld& world) { return world.text("InGameHUD/StrikeInfo/Text"); }

TEST(HudScoreboard, AGameStartsWithBothNamesZeroScoresTheFirstInningOfItsLengthAndUnlitLights)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    // The bracket would open a formatting tag in CEGUI's text, so the label has to receive it with
    // a backslash before it.
    world.root->getTeams().getAway().mName = "[Away] Nine";
    // A length of 7 differs from the 9 that another test here reads without setting it, so "1 / 7"
    // proves that the match's value is used.
    world.root->getSituation().mScheduledInnings = 7;
    world.post(GameStarting());
    EXPECT_EQ(world.text("InGameHUD/MainContainer/ScoreWindow/AwayTeamName"), "\\[Away] Nine");
    EXPECT_EQ(world.text("InGameHUD/MainContainer/ScoreWindow/HomeTeamName"), "Home Nine");
    EXPECT_EQ(world.text("InGameHUD/MainContainer/ScoreWindow/HomeTeamScore"), "0");
    EXPECT_EQ(world.text("InGameHUD/MainContainer/ScoreWindow/AwayTeamScore"), "0");
    EXPECT_EQ(world.text("InGameHUD/MainContainer/ScoreWindow/Inning"), "1 / 7");
    EXPECT_EQ(world.property("InGameHUD/MainContainer/InningArrow", "Image"), "Fences/ArrowUp");
    // The seven digits are three balls, two strikes and two outs in that order.
    EXPECT_EQ(lights(world, "Ball", 3) + lights(world, "Strike", 2) + lights(world, "Out", 2), "0000000");
    world.post(HalfInningStarting(1, false));
    EXPECT_EQ(world.property("InGameHUD/MainContainer/InningArrow", "Image"), "Fences/Arrow1");
}

TEST(HudScoreboard, AWalkLightsThreeBallsAndTheFourthShowsNoBallText)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    world.post(GameStarting());
    const char* expected[] = {"100", "110", "111", "111"};
    for (int32_t balls = 1; balls <= 4; ++balls) {
        SCOPED_TRACE(balls);
        world.post(BallRuled(balls));
        EXPECT_EQ(lights(world, "Ball", 3), expected[balls - 1]);
        // The fourth ball finds no fourth light and leaves the text alone, so min(4, 3) expects
        // the "ball 3" of the round before.
        EXPECT_EQ(strikeInfo(world), "ball " + std::to_string(std::min(balls, 3)));
    }
    // The next at-bat starts from an empty count.
    world.post(AtBatStarting(PlayerKey{}));
    EXPECT_EQ(lights(world, "Ball", 3), "000");
}

TEST(HudScoreboard, AStrikeoutAndItsOutLightTheirLightsAndATwoStrikeFoulShowsNoStrikeText)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    world.post(GameStarting());
    world.post(StrikeRuled(1, 0));
    EXPECT_EQ(strikeInfo(world), "strike 1");
    // A foul that is a strike: the lights as the event says, the text unchanged.
    world.post(StrikeRuled(2, kFoulStrikeKind));
    // The lights take the event's count of 2 even for a foul, while the text still shows the first
    // strike.
    EXPECT_EQ(lights(world, "Strike", 2), "11");
    EXPECT_EQ(strikeInfo(world), "strike 1");
    world.post(StrikeRuled(3, 0));
    // The third strike has no text of its own either, so the line is still the one from the first
    // strike.
    EXPECT_EQ(strikeInfo(world), "strike 1");
    world.post(OutRuled(PlayerKey{}, 1, 1, 3));
    EXPECT_EQ(lights(world, "Out", 2), "10");
    // A new half-inning puts the outs out as well as the count.
    world.post(HalfInningStarting(2, true));
    EXPECT_EQ(lights(world, "Out", 2) + lights(world, "Strike", 2), "0000");
    EXPECT_EQ(world.text("InGameHUD/MainContainer/ScoreWindow/Inning"), "2 / 9");
}

TEST(HudScoreboard, AStealBeforeThePitchKeepsTheCountTextsQuietWhileTheLightsMoveUntilTheNextPlay)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    world.post(PlayStarted());
    // The steal has to come after the play's start and before the rulings, as a play's start lifts
    // the quiet again.
    world.post(RunnerStealing(PlayerKey{}, nullptr, 2));
    world.post(BallRuled(1));
    world.post(StrikeRuled(1, 0));
    // One ball reads "100" and one strike "10", which joined give "10010".
    EXPECT_EQ(lights(world, "Ball", 3) + lights(world, "Strike", 2), "10010");
    EXPECT_EQ(strikeInfo(world), "");
    world.post(PlayStarted());
    world.post(BallRuled(2));
    EXPECT_EQ(strikeInfo(world), "ball 2");
}

TEST(HudScoreboard, ARunChangesOnlyItsSidesScore)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    world.post(GameStarting());
    // The last argument names the scoring side, 1 for the visitors, and the number before it is
    // that side's new total.
    world.post(RunScoredRuled(PlayerKey{}, 1, 1));
    EXPECT_EQ(world.text("InGameHUD/MainContainer/ScoreWindow/AwayTeamScore"), "1");
    EXPECT_EQ(world.text("InGameHUD/MainContainer/ScoreWindow/HomeTeamScore"), "0");
}

TEST(HudScoreboard, TheFirstNLightsAreLitTheRestUnlitAndMissingWindowsAreSkipped)
{
    HudTestWorld world;
    Gui::Window* first = world.window("InGameHUD/MainContainer/CountContainer/Out1");
    Gui::Window* second = world.window("InGameHUD/MainContainer/CountContainer/Out2");
    Gui::Window* const outs[] = {first, second};
    // Counts outside the row are harmless: 3 lights both of two lights, and -1 lights none. The
    // order matters, because the last case leaves both unlit for the check after the loop.
    const std::pair<int32_t, const char*> cases[] = {{0, "00"}, {1, "10"}, {2, "11"}, {3, "11"}, {-1, "00"}};
    for (const auto& [lit, pattern] : cases) {
        showLights(outs, lit);
        EXPECT_EQ(lights(world, "Out", 2), pattern) << lit;
    }
    // An empty slot still takes up its place in the row: the second light is lit because it is
    // within the first two. Out1 is not touched and stays unlit from the -1 case, which gives
    // "01".
    Gui::Window* const gap[] = {nullptr, second};
    showLights(gap, 2);
    EXPECT_EQ(lights(world, "Out", 2), "01");
}

} // namespace
} // namespace Vornak::dov
