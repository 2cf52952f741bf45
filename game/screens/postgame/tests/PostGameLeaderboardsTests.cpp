// The post-game leaderboard pages over the platform client's stand-in: the boards of the game's
// mode with the account's row, the global leaders' tabs, and an account signed out at the game's
// end whose kept score is sent and whose pages ask again once he signs in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/screens/frontend/LeaderboardSelection.h"
#include "game/screens/testsupport/LeaderboardRig.h"
#include "game/screens/testsupport/PostGameRig.h"
#include "game/season/platform/PlatformUploads.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using postgame::Testing::PostGameRig;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kGold = "[colour='FFffd200']";

class PostGameLeaderboardsTest : public Testing::LeaderboardRig {
protected:
    void SetUp() override
    {
        LeaderboardRig::SetUp();
        getLeaderboardSelection() = {};
        post(8, "Rival", "LdbExhibitionInnings9", 800);
        post(7, "Tester", "LdbExhibitionInnings9", 450);
        post(7, "Tester", "LdbSeasonSingleGame", 300);
        post(9, "Third", "LdbStatsWins", 4, {1, 20, 4});
    }
    // The pages of one human's game, walked to the leaderboards and their answers pumped.
    void reach(GameMode mode)
    {
        mRig.emplace(1, 0, mode);
        mRig->walkToThreeStars();
        mRig->click("ButtonNext");
        mRig->click("ButtonNext");
        if (mode == GameMode::Season) {
            mRig->menu.onLevelingShown();
            mRig->click("ButtonNext");
        }
        ASSERT_EQ(mRig->page(), "LeaderboardsState");
        pump();
    }
    void pump()
    {
        for (int i = 0; i < 4; ++i) {
            frame();
            mRig->settle();
        }
    }
    std::string text(const char* window) { return mRig->text("PostGameLeaderboards", window); }
    Rows shown(LeaderboardControl& control) { return rows(*control.getGrid().getMultiColumnList()); }
    bool visible(const char* window)
    {
        return mRig->window("PostGameLeaderboards", window)->getWindow()->isVisible();
    }

    std::optional<PostGameRig> mRig;
};

TEST_F(PostGameLeaderboardsTest, AnExhibitionShowsTheBoardOfItsInningsWithTheAccountsRow)
{
    reach(GameMode::Exhibition);
    using State = PostGameMenu::LeaderboardsState;
    State& page = mRig->menu.getLeaderboards();
    EXPECT_EQ(text("PostGameLeaderboards/Content/ExhibitionLeaderBoard/Title"), "Exhibition - 9 innings - Starpoints");
    EXPECT_EQ(text("PostGameLeaderboards/Content/FilterLabel"), "Your score");
    ASSERT_EQ(shown(page.mExhibition).size(), 2u);
    EXPECT_EQ(shown(page.mExhibition)[1][1], std::string(kGold) + "Tester");
    EXPECT_TRUE(visible(State::kExhibitionGrid));
    EXPECT_FALSE(visible(State::kTopGrid));
    EXPECT_TRUE(visible("PostGameLeaderboards/Content/LowerBox_Container/ButtonPlayAgain"));
    // Down from the last row wraps to the first.
    page.navigate(NavigationDirection::Down, nullptr);
    page.navigate(NavigationDirection::Down, nullptr);
    EXPECT_EQ(page.mSelectedRow, 0u);

    // Filter: "Overall" after half a second's fade, then "Friends", then "Your score" again.
    for (const char* label : {"Overall", "Friends", "Your score"}) {
        mRig->click("ButtonFilter");
        EXPECT_EQ(text("PostGameLeaderboards/Content/FilterLabel"), label);
    }
}

TEST_F(PostGameLeaderboardsTest, ASeasonGameShowsTheSingleGameAndTheLengthBoards)
{
    getLeaderboardSelection().mSeasonLength = 1;
    reach(GameMode::Season);
    PostGameMenu::LeaderboardsState& page = mRig->menu.getLeaderboards();
    EXPECT_EQ(text("PostGameLeaderboards/Content/DoubleLeaderboardTop/Title"), "Season - Single game - Starpoints");
    EXPECT_EQ(text("PostGameLeaderboards/Content/DoubleLeaderboardBottom/Title"), "Season -  short - Starpoints");
    const Rows top = shown(page.mTop);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0][0], std::string(kGold) + "1");
    EXPECT_EQ(top[0][1], std::string(kGold) + "Tester");
    EXPECT_EQ(top[0][2], std::string(kGold) + "300");
    EXPECT_EQ(text("PostGameLeaderboards/Content/DoubleLeaderboardBottom/MessageLabel"),
              LeaderboardControl::kNoScoresText);
    EXPECT_FALSE(visible(PostGameMenu::LeaderboardsState::kExhibitionGrid));
    EXPECT_FALSE(visible("PostGameLeaderboards/Content/LowerBox_Container/ButtonPlayAgain"));
    // Up from the top grid's first row goes to the bottom grid, which has no rows: its row 0.
    page.navigate(NavigationDirection::Up, nullptr);
    EXPECT_EQ(page.mSelectedGrid, 1u);
    EXPECT_EQ(page.mSelectedRow, 0u);
}

TEST_F(PostGameLeaderboardsTest, TheGlobalLeadersShowTheTabsStatisticWithItsColumn)
{
    getLeaderboardSelection().mFilter = LeaderboardControl::kOverall;
    reach(GameMode::Exhibition);
    mRig->click("ButtonToggle");
    ASSERT_EQ(mRig->page(), "LeaderboardsStateGlobalStats");
    PostGameMenu::LeaderboardsStateGlobalLeaders& page = mRig->menu.getGlobalLeaders();
    EXPECT_EQ(text(PostGameMenu::LeaderboardsStateGlobalLeaders::kCategoryLabel), "starpoints");
    mRig->host.takeSounds();
    // Left from "starpoints" wraps to "great catches" with the forward sound (a higher tab); right
    // from there back to "starpoints" sounds back, then "wins" forward.
    page.navigate(NavigationDirection::Left, nullptr);
    EXPECT_EQ(text(PostGameMenu::LeaderboardsStateGlobalLeaders::kCategoryLabel), "great catches");
    page.navigate(NavigationDirection::Right, nullptr);
    page.navigate(NavigationDirection::Right, nullptr);
    EXPECT_EQ(mRig->host.takeSounds(), (std::vector<int32_t>{38, 37, 38}));
    for (int i = 0; i < 40; ++i) {
        mRig->entity.step(1.0f / 60.0f);
        frame();
    }
    EXPECT_EQ(text(PostGameMenu::LeaderboardsStateGlobalLeaders::kCategoryLabel), "wins");
    EXPECT_EQ(headers(*page.mGrid.getGrid().getMultiColumnList()),
              (std::vector<std::string>{"#", "Name", "Score", "wins", "Team", "Ego"}));
    ASSERT_EQ(shown(page.mGrid).size(), 1u);
    EXPECT_EQ(shown(page.mGrid)[0][1], "Third");
    mRig->click("ButtonToggle");
    EXPECT_EQ(mRig->page(), "LeaderboardsState");
}

TEST_F(PostGameLeaderboardsTest, SignedOutAtTheEndThePagesAskAgainWhenTheAccountSignsIn)
{
    Input::Testing::InputTestWorld world;
    world.joinPads({0});
    mNetwork.setUserActors(&world.mUsers);
    SteamUser()->signOut();
    frame();
    reach(GameMode::Exhibition);
    const std::string status =
        Application::Network::NetworkInterface::getOnlineStatusText(mNetwork.getOnlineStatus(0), false);
    EXPECT_EQ(text("PostGameLeaderboards/Content/ExhibitionLeaderBoard/MessageLabel"), status);
    EXPECT_FALSE(mRig->window("PostGameLeaderboards", "PostGameLeaderboards/Content/LowerBox_Container/ButtonSignIn")
                     ->getWindow()
                     ->isDisabled());
    // The game's score, posted while signed out, waits.
    GameUploads game;
    game.mBoard = "LdbExhibitionInnings9";
    game.mStarPoints = 900;
    postGameUploads(game);
    ASSERT_EQ(getPendingPlatformUploads().mScores.size(), 1u);
    SteamUser()->signIn(7, "Tester");
    pump();
    EXPECT_TRUE(getPendingPlatformUploads().mScores.empty());
    const Rows rows = shown(mRig->menu.getLeaderboards().mExhibition);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], std::string(kGold) + "Tester");
    EXPECT_EQ(rows[0][2], std::string(kGold) + "900");
    EXPECT_EQ(text("PostGameLeaderboards/Content/ExhibitionLeaderBoard/MessageLabel"), "");
    mNetwork.setUserActors(nullptr);
}

} // namespace
} // namespace Vornak::dov
