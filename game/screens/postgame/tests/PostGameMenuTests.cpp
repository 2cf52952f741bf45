// The post-game pages on their entity: the way through them over the humans' count and the game
// mode to the front end's return, and what the result, the line score, the box scores and the star
// points show of a small match.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <CEGUI/widgets/ListHeader.h>
#include <CEGUI/widgets/ListHeaderSegment.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "game/gui/Window.h"
#include "game/match/setup/MatchSetup.h"
#include "game/screens/postgame/PostGameMenu.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/screens/testsupport/PostGameRig.h"

namespace Vornak::dov {
namespace {

using postgame::Step;
using postgame::Testing::PostGameRig;

TEST(PostGameMenu, TheWayThroughThePagesFollowsTheHumansCountAndTheGameMode)
{
    const struct {
        const char* name;
        uint32_t home;
        uint32_t away;
        GameMode mode;
        // After the three stars, the player summaries, the star points: which are shown.
        bool summary;
        bool starPoints;
        FrontEndReturn target;
    } cases[] = {
        {"computer only", 0, 0, GameMode::Exhibition, false, false, FrontEndReturn::MainMenu},
        {"one human", 1, 0, GameMode::Exhibition, false, true, FrontEndReturn::MainMenu},
        {"one human, season", 0, 1, GameMode::Season, false, true, FrontEndReturn::SeasonStandings},
        {"two on one team", 0, 2, GameMode::Exhibition, true, true, FrontEndReturn::MainMenu},
        {"one on each team", 1, 1, GameMode::Exhibition, true, false, FrontEndReturn::MainMenu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PostGameRig rig(c.home, c.away, c.mode);
        EXPECT_EQ(rig.page(), "ResultState");
        EXPECT_TRUE(rig.entity.isShown("PostGameResult"));
        EXPECT_EQ(rig.menu.getControllers().size(), std::max<size_t>(c.home + c.away, 1));
        // Each human's counters are held for him; the computer has none.
        EXPECT_EQ(rig.menu.getStatistics().getEntries().size(), c.home + c.away);
        rig.walkToThreeStars();
        ASSERT_EQ(rig.page(), "ThreeStarsState");
        getMatchSetup().mFrontEndReturn = FrontEndReturn::CharacterEditor;
        rig.click("ButtonNext");
        if (c.summary) {
            ASSERT_EQ(rig.page(), "PostGameVSSummary");
            rig.click("ButtonNext");
        }
        if (c.starPoints) {
            ASSERT_EQ(rig.page(), "PostGameStarpointSummary");
            rig.click("ButtonNext");
            if (c.mode == GameMode::Season) {
                // The first press shows the leveling widgets; once they are up the next finishes.
                EXPECT_FALSE(rig.menu.isFinishing());
                rig.menu.onLevelingShown();
                rig.click("ButtonNext");
            }
        }
        // Saved (here without the save logic), one human team sees the leaderboards, whose Next goes
        // back to the front end; the level-ups never come.
        EXPECT_TRUE(rig.menu.isFinishing());
        EXPECT_NE(rig.page(), "PostGameLevelupSummary");
        EXPECT_EQ(rig.menu.getLastStep(), c.starPoints ? Step::Leaderboards : Step::Finish);
        if (c.starPoints) {
            ASSERT_EQ(rig.page(), "LeaderboardsState");
            rig.click("ButtonNext");
        }
        EXPECT_EQ(getMatchSetup().mFrontEndReturn, c.target);
    }
}

TEST(PostGameMenu, BackStepsReturnThroughTheBoxScoresAndTheLineScore)
{
    PostGameRig rig(1, 0);
    rig.walkToThreeStars();
    rig.click("ButtonBack");
    EXPECT_EQ(rig.page(), "BoxScorePitchingState");
    rig.click("ButtonBack");
    EXPECT_EQ(rig.page(), "BoxScoreBattingState");
    rig.click("ButtonBack");
    EXPECT_EQ(rig.page(), "ScoreboardState");
}

TEST(PostGameMenu, TheResultAndTheLineScoreNameTheTeamsLiterally)
{
    // The away humans lost: their team is featured, and they hear the losing track.
    PostGameRig rig(0, 1);
    EXPECT_EQ(rig.text("PostGameResult", "PostGameResult/Content/Result"), "\\[i]Owls lose");
    EXPECT_EQ(rig.text("PostGameResult", "PostGameResult/Content/FinalScore"), "Final Score: 3-2");
    EXPECT_FALSE(rig.window("PostGameResult", "PostGameResult/Content/TeamLogo/RedX")->getWindow()->isVisible());
    EXPECT_FALSE(rig.window("PostGameResult", "PostGameResult/Content/SeriesScore")->getWindow()->isVisible());
    CEGUI::String image;
    rig.window("PostGameResult", "PostGameResult/Content/TeamLogo")->getProperty(image, "Image");
    EXPECT_EQ(image, "TeamLogos/7");
    EXPECT_TRUE(rig.window("PostGameResult", "PostGameResult/Content/Player1")->getWindow()->isVisible());
    EXPECT_FALSE(rig.window("PostGameResult", "PostGameResult/Content/Player2")->getWindow()->isVisible());
    EXPECT_EQ(rig.menu.getMusicTrack(), postgame::kLossMusicTrack);

    rig.click("ButtonNext");
    constexpr const char* kBoard = "PostGameScoreboard";
    EXPECT_EQ(rig.text(kBoard, "PostGameScoreboard_Container/Background/BGTOPBAR/HelpTicker"),
              "Bats defeated the \\[i]Owls");
    EXPECT_EQ(rig.text(kBoard, "PostGameScoreboard_Container/Content/ScoreBoard/ScoreBoxesContainer/Away_Team"),
              "\\[i]Owls");
    EXPECT_EQ(rig.text(kBoard, "PostGameScoreboard_Container/Content/ScoreBoard/ScoreBoxesContainer/Home_Total"), "3");
    EXPECT_EQ(rig.text(kBoard, "PostGameScoreboard_Container/Content/ScoreBoard/ScoreBoxesContainer/Home_Score_4"),
              "2");
    rig.window(kBoard, "PostGameScoreboard_Container/Content/ScoreBoard/VenueTitle")->getProperty(image, "Image");
    EXPECT_EQ(image, "ScoreBoard/Stadium2");
}

TEST(PostGameMenu, TheBoxScoresPutTheAwayTableLeftAndGiveBothTheSameRowCount)
{
    PostGameRig rig(1, 0);
    rig.click("ButtonNext");
    rig.click("ButtonNext");
    const auto list = [&](uint32_t column) -> const CEGUI::MultiColumnList& {
        return rig.boxScoreList("PostGameBoxScoreBatting", column == 0 ? "Away" : "Home");
    };
    EXPECT_EQ(list(0).getItemAtGridReference(CEGUI::MCLGridRef(0, 1))->getText(), "4");
    EXPECT_EQ(list(0).getListHeader()->getSegmentFromColumn(0).getText(),
              "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']\\[i]Owls");
    // Home lists two batters and away one with a pitcher who never got a line: both tables fit, so
    // they end with as many rows.
    EXPECT_EQ(list(0).getRowCount(), list(1).getRowCount());
    EXPECT_EQ(rig.menu.getBattingScrollList(), 0u);

    rig.click("ButtonNext");
    const CEGUI::MultiColumnList& pitching = rig.boxScoreList("PostGameBoxScorePitching", "Home");
    EXPECT_EQ(pitching.getItemAtGridReference(CEGUI::MCLGridRef(0, 1))->getText(), "9.0");
    EXPECT_EQ(pitching.getColumnCount(), 7u);
}

TEST(PostGameMenu, AnExhibitionsStarPointPageShowsZeroPointsAndNoBonuses)
{
    PostGameRig rig(1, 0);
    rig.walkToThreeStars();
    rig.click("ButtonNext");
    ASSERT_EQ(rig.page(), "PostGameStarpointSummary");
    constexpr const char* kPage = "PostGameStarpointSummary";
    EXPECT_EQ(rig.text(kPage, "StarpointSummary/Background/InGameStarpoints/Amount"), "0");
    EXPECT_EQ(rig.text(kPage, "StarpointSummary/Background/TotalStarPoints/Amount"), "0");
    CEGUI::String description;
    rig.window(kPage, "StarpointSummary/Background/Bonus0")->getProperty(description, "Description");
    EXPECT_EQ(description, "No bonuses...");
    EXPECT_TRUE(rig.window(kPage, "StarpointSummary/Background/Bonus0")->getWindow()->isVisible());
    EXPECT_FALSE(rig.window(kPage, "StarpointSummary/Background/Bonus1")->getWindow()->isVisible());
    EXPECT_FALSE(
        rig.window(kPage, "StarpointSummary/Background/LevelUpContainer/LeveMeterContainer")->getWindow()->isVisible());
}

} // namespace
} // namespace Vornak::dov
