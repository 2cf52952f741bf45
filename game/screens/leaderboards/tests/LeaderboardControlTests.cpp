// The leaderboard control against the platform client's stand-in: its requests by kind, the rows
// and statuses of the answers, paging, the friends follow-up and the rows' markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/widgets/MultiColumnList.h>

#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/leaderboards/LeaderboardBoards.h"
#include "game/screens/leaderboards/LeaderboardControl.h"
#include "game/screens/testsupport/LeaderboardRig.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using Application::Network::LeaderboardEntry;
using Testing::window;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kBoard = "LdbExhibitionInnings9";
constexpr const char* kGold = "[colour='FFffd200']";
// A friend without a score has this in the Team cell: a spacer 1 wide and 32 high, as high as a
// logo, then the dash.
constexpr const char* kSpacedDash =
    "[vert-alignment='centre'][image-size='w:1 h:32'][image='Xbox360ControllerWidgets/Spacer']-";

std::string logo(int number)
{
    return "[vert-alignment='centre'][image-size='w:32 h:32'][image='TeamLogosMicro/" + std::to_string(number) + "']";
}

// Posts four scores to one board and puts the control on a small menu with a grid, a message, a
// title and a filter window. Rival has 1500, Loner 900, Tester 400 and Third 300; Tester, user 7,
// is the one whose row is expected in gold. Each test starts with 11 rows a page and the friends
// follow-up.
class LeaderboardControlTest : public Testing::LeaderboardRig {
protected:
    void SetUp() override
    {
        LeaderboardRig::SetUp();
        // Loner leads but is nobody's friend; Quiet and Idle have no score.
        post(12, "Loner", kBoard, 900, {12, 99, 0});
        post(8, "Rival", kBoard, 1500, {2, 60, 0});
        post(7, "Tester", kBoard, 400, {5, 40, 0});
        // Values at the edge: team 0 is expected to show as logo 1, and an ego of 200 as 99.
        post(9, "Third", kBoard, 300, {0, 200, 0});
        initControl(11);
    }
    void initControl(uint32_t pageSize, uint32_t followUp = LeaderboardControl::kFollowUpFriends)
    {
        mControl.init(pageSize, mMenu.layout(), "Menu/Grid", "Menu/Message", followUp, "Menu/Title", "Menu/Filter");
    }
    CEGUI::MultiColumnList& list() { return *mControl.getGrid().getMultiColumnList(); }
    std::string message() { return mMenu.cegui("Menu/Message")->getText().c_str(); }
    Rows shown() { return rows(list()); }

    Testing::MenuTestHost mHost;
    Testing::MenuLayout mMenu{window("MenuTests/List", "Grid", "{{0,100},{0,100},{0,900},{0,500}}") +
                              window("MenuTests/Panel", "Message", "{{0,100},{0,520},{0,900},{0,560}}") +
                              window("MenuTests/Panel", "Title", "{{0,100},{0,20},{0,900},{0,50}}") +
                              window("MenuTests/Panel", "Filter", "{{0,100},{0,60},{0,900},{0,90}}")};
    // Declared after mMenu, so it is destroyed first, while the layout it was given still exists.
    LeaderboardControl mControl;
};

// Runs the three kinds on one control and one board. Around the user and overall expect the same
// rows, since all four entries fit on a page of 11. Among friends Loner drops out, so Tester moves
// from rank 3 to 2, and three friends without a score make it six rows. Mallory's name begins with
// a markup tag, whose bracket must come out escaped.
TEST_F(LeaderboardControlTest, EachKindShowsItsEntriesWithTheOwnRowInGold)
{
    const Rows overall = {{"1", "Rival", "1,500", logo(2), "60"},
                          {"2", "Loner", "900", logo(12), "99"},
                          {std::string(kGold) + "3", std::string(kGold) + "Tester", std::string(kGold) + "400", logo(5),
                           std::string(kGold) + "40"},
                          {"4", "Third", "300", logo(1), "99"}};
    // Friends rank by their place in the list; the friends without a score follow with dashes.
    const Rows friends = {
        {"1", "Rival", "1,500", logo(2), "60"},
        {std::string(kGold) + "2", std::string(kGold) + "Tester", std::string(kGold) + "400", logo(5),
         std::string(kGold) + "40"},
        {"3", "Third", "300", logo(1), "99"},
        {"-", "Quiet", "-", kSpacedDash, "-"},
        {"-", "Idle", "-", kSpacedDash, "-"},
        {"-", "\\[colour='FFff0000']Mallory", "-", kSpacedDash, "-"},
    };
    const struct {
        uint32_t kind;
        Rows rows;
    } cases[] = {{LeaderboardControl::kAroundUser, overall},
                 {LeaderboardControl::kOverall, overall},
                 {LeaderboardControl::kFriends, friends}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        uint32_t loaded = 0;
        struct Listener {
            void onLoaded(bool) { ++*count; }
            uint32_t* count;
        } listener{&loaded};
        const Event::ConnectionHandle connection = mControl.getLoadedSource().connect(&Listener::onLoaded, &listener);
        mControl.request(c.kind, 0, kBoard, false);
        // Checked before a frame has run, so the request alone must set the fetching text. From
        // the second case on, the next check also shows that a request drops the data of the one
        // before.
        EXPECT_EQ(message(), LeaderboardControl::kFetchingText);
        EXPECT_FALSE(mControl.hasData());
        frames(4);
        EXPECT_EQ(shown(), c.rows);
        EXPECT_EQ(message(), "");
        EXPECT_EQ(loaded, 1u);
        EXPECT_TRUE(mControl.hasData());
        EXPECT_EQ(headers(list()), (std::vector<std::string>{"#", "Name", "Score", "Team", "Ego"}));
    }
    EXPECT_EQ(mControl.getRowUserId(0), 8u);
    EXPECT_EQ(mControl.getRowUserId(5), 13u);
    EXPECT_EQ(mControl.getRowUserId(6), 0u);
}

// Tells two outcomes with one text apart: an unknown board and an empty one both show the
// no-scores text, but only the empty board leaves hasData true.
TEST_F(LeaderboardControlTest, StatusTextsBeforeAndInsteadOfRows)
{
    EXPECT_EQ(message(), LeaderboardControl::kNotConnectedText);
    // A board no object has fails; a signed-out user gets the platform's status text.
    mControl.request(LeaderboardControl::kOverall, 0, "LdbUnknown", false);
    frames(3);
    EXPECT_EQ(message(), LeaderboardControl::kNoScoresText);
    EXPECT_EQ(list().getRowCount(), 0u);
    EXPECT_FALSE(mControl.hasData());

    SteamUser()->signOut();
    mControl.request(LeaderboardControl::kAroundUser, 0, kBoard, false);
    const std::string signedOut = Application::Network::NetworkInterface::getOnlineStatusText(
        mNetwork.getOnlineStatus(0), false);
    ASSERT_FALSE(signedOut.empty());
    EXPECT_EQ(message(), signedOut);
    frames(3);
    EXPECT_EQ(message(), signedOut);
    EXPECT_EQ(list().getRowCount(), 0u);

    // An empty board shows the no-scores text.
    SteamUser()->signIn(7, "Tester");
    frames(1);
    mControl.request(LeaderboardControl::kOverall, 0, "LdbSeasonShort", false);
    frames(3);
    EXPECT_EQ(message(), LeaderboardControl::kNoScoresText);
    EXPECT_TRUE(mControl.hasData());
}

// The first request would bring six friend rows, the second an empty board. The frames give both
// answers time to arrive, so rows on the list would mean that the replaced request was still
// heard.
TEST_F(LeaderboardControlTest, OnlyTheLastRequestsAnswerIsShown)
{
    mControl.request(LeaderboardControl::kFriends, 0, kBoard, false);
    mControl.request(LeaderboardControl::kOverall, 0, "LdbSeasonShort", false);
    frames(6);
    EXPECT_EQ(message(), LeaderboardControl::kNoScoresText);
    EXPECT_EQ(list().getRowCount(), 0u);
}

// Five ranked entries in pages of 2 give ranks 1 and 2, 3 and 4, then 5 alone. The six friends
// give three full pages, so there the end must be known from the list's length and not from a
// short page.
TEST_F(LeaderboardControlTest, RemotePagesAskForTheNextRanksAndFriendsPageLocally)
{
    post(10, "Quiet", kBoard, 200);
    initControl(2);
    mControl.request(LeaderboardControl::kOverall, 0, kBoard, false);
    EXPECT_FALSE(mControl.page(true)) << "no data yet";
    frames(3);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_FALSE(mControl.page(false)) << "rank 1 is the top";
    ClientTesting::keepLog(true);
    ASSERT_TRUE(mControl.page(true));
    frames(3);
    EXPECT_EQ(mControl.getMode(), LeaderboardControl::kModeRange);
    const Rows second = shown();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0][0], std::string(kGold) + "3");
    EXPECT_EQ(second[1][1], "Third");
    ASSERT_TRUE(mControl.page(true));
    frames(3);
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0][1], "Quiet");
    EXPECT_FALSE(mControl.page(true)) << "a short page is the end";
    ASSERT_TRUE(mControl.page(false));
    frames(3);
    EXPECT_EQ(shown()[0][0], std::string(kGold) + "3");
    ClientTesting::takeLog();

    // Friends: Tester is second of six, so the first page of two starts at the top.
    mControl.fetchFriends(0, kBoard, false);
    frames(4);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0][1], "Rival");
    // Empties the log after the friends fetch, so the check at the end sees only calls made while
    // paging.
    ClientTesting::takeLog();
    ASSERT_TRUE(mControl.page(true));
    EXPECT_EQ(shown()[0][0], "3");
    EXPECT_EQ(shown()[1][1], "Quiet");
    ASSERT_TRUE(mControl.page(true));
    EXPECT_EQ(shown(), (Rows{{"-", "Idle", "-", kSpacedDash, "-"},
                             {"-", "\\[colour='FFff0000']Mallory", "-", kSpacedDash, "-"}}));
    EXPECT_FALSE(mControl.page(true));
    ASSERT_TRUE(mControl.page(false));
    EXPECT_EQ(shown()[0][1], "Third");
    frames(2);
    EXPECT_TRUE(ClientTesting::takeLog().empty()) << "local pages ask the platform nothing";
}

// Half a page of 10 is 5. A user at index 5 or less leaves the page at rank 1; further down, the
// page starts 5 entries above him: index 6 gives 6 - 5 = 1, rank 2, and index 25 gives 20, rank
// 21, the last full page of 30. With -1 the user is not in the list.
TEST_F(LeaderboardControlTest, AFriendsPageIsCentredOnTheUserOnceHeIsPastHalfAPage)
{
    initControl(10);
    const struct {
        int position;
        uint32_t firstRank;
    } cases[] = {{3, 1}, {5, 1}, {6, 2}, {25, 21}, {-1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        std::vector<LeaderboardEntry> entries(30);
        // The entries carry ranks from 40 up, so a first row of "1" can only come from the
        // position in the list.
        for (size_t i = 0; i < entries.size(); ++i)
            entries[i] = {100 + i, 1, 1000 - int64_t(i), int32_t(i + 40), 32, {}};
        if (c.position >= 0)
            entries[size_t(c.position)].mUserId = 7;
        mControl.fill(entries, 0, true, true);
        const Rows page = shown();
        ASSERT_EQ(page.size(), 10u);
        const std::string prefix = c.firstRank - 1 == uint32_t(c.position) ? kGold : "";
        EXPECT_EQ(page[0][0], prefix + std::to_string(c.firstRank));
    }
    // Without ranks by position the entries' own ranks show.
    std::vector<LeaderboardEntry> one = {{100, 1, 5, 77, 32, {}}};
    mControl.fill(one, 0, false, false);
    EXPECT_EQ(shown()[0][0], "77");
}

// Each case expects two downloads: the first fails, and the control asks once more, for friends or
// around the user as set. One planned failure lets the second succeed with 6 or 4 rows; two or
// three leave the list empty, and no third attempt follows.
TEST_F(LeaderboardControlTest, AFailedFriendsDownloadIsFollowedUpOncePerRequest)
{
    const struct {
        uint32_t followUp;
        int failures;
        const char* filter;
        size_t rows;
    } cases[] = {
        {LeaderboardControl::kFollowUpFriends, 1, "Friends", 6},
        {LeaderboardControl::kFollowUpAroundUser, 1, "Your score", 4},
        {LeaderboardControl::kFollowUpFriends, 2, "Friends", 0},
        {LeaderboardControl::kFollowUpFriends, 3, "Friends", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.followUp) + " " + std::to_string(c.failures));
        initControl(11, c.followUp);
        // Blanked so that the expected label must have been written by the control during this
        // case.
        mMenu.layout().findWindow("Menu/Filter")->setText("");
        for (int i = 0; i < c.failures; ++i)
            ClientTesting::planAnswer("ISteamUserStats::DownloadLeaderboardEntries", ClientTesting::Fault::IOFailure);
        ClientTesting::keepLog(true);
        mControl.fetchFriends(0, kBoard, false);
        frames(8);
        size_t downloads = 0;
        for (const std::string& line : ClientTesting::takeLog())
            downloads += line.rfind("ISteamUserStats::DownloadLeaderboardEntries", 0) == 0;
        EXPECT_EQ(downloads, 2u);
        EXPECT_EQ(shown().size(), c.rows);
        EXPECT_EQ(mMenu.cegui("Menu/Filter")->getText(), c.filter);
        EXPECT_EQ(message(), c.rows ? "" : LeaderboardControl::kNoScoresText);
        // Whatever the plan had left does not reach the next case.
        ClientTesting::reset();
        // The fresh sign-in and two frames after the reset let the next case start with the same
        // user.
        SteamUser()->signIn(7, "Tester");
        frames(2);
    }
}

// The score gets thousands separators, the third detail does not. Its value needs more than 32
// bits, so a narrower type on the way would show.
TEST_F(LeaderboardControlTest, TheOptionalColumnSitsAfterTheScoreWithTheUnscaledValue)
{
    post(8, "Rival", "LdbStatsWins", 2000, {4, 30, 1234567890123});
    mControl.setOptionalColumn(true, "wins");
    mControl.request(LeaderboardControl::kOverall, 0, "LdbStatsWins", false);
    frames(3);
    EXPECT_EQ(headers(list()), (std::vector<std::string>{"#", "Name", "Score", "wins", "Team", "Ego"}));
    EXPECT_EQ(shown(), (Rows{{"1", "Rival", "2,000", "1234567890123", logo(4), "30"}}));
    // The six widths add up to 1, the full width of the list, with the optional column taking
    // 0.25.
    const float widths[] = {0.07f, 0.235f, 0.285f, 0.25f, 0.09f, 0.07f};
    for (uint32_t column = 0; column < 6; ++column)
        EXPECT_NEAR(list().getColumnHeaderWidth(column).d_scale, widths[column], 1e-6f) << column;
}

// Ten innings and more share one title, as 10 and 12 show. Board names are matched with their
// case, so the lower-case name finds no title. Index 3 is the long season and statistic 0 the
// total, in the order of the overlay's tabs.
TEST(LeaderboardBoardTitles, ByInningsLengthAndStatistic)
{
    const struct {
        uint32_t innings;
        const char* title;
    } exhibitions[] = {{1, "Exhibition - 1 innings - Starpoints"},
                       {9, "Exhibition - 9 innings - Starpoints"},
                       {10, "Exhibition - 10+ innings - Starpoints"},
                       {12, "Exhibition - 10+ innings - Starpoints"}};
    for (const auto& c : exhibitions)
        EXPECT_EQ(exhibitionLeaderboardTitle(c.innings), c.title);
    EXPECT_STREQ(seasonTitleOfBoard("LdbSeasonMedium"), "Season -  medium - Starpoints");
    EXPECT_STREQ(seasonTitleOfBoard("ldbseasonmedium"), "");
    EXPECT_STREQ(seasonLeaderboardName(3), "LdbSeasonLong");
    EXPECT_STREQ(statisticLeaderboardName(5), "LdbStatsGreatCatches");
    EXPECT_STREQ(statisticLeaderboardName(0), "LdbStatsTotalStarpoints");
}

// The request made while signed out stays pending; signing in must send it without another call to
// request.
TEST_F(LeaderboardControlTest, APendingRequestIsAskedAgainWhenItsUserSignsIn)
{
    Input::Testing::InputTestWorld world;
    world.joinPads({0});
    ASSERT_NE(world.userOfPad(0), nullptr);
    ASSERT_EQ(world.userOfPad(0)->mPlatformUserId, 0);
    mNetwork.setUserActors(&world.mUsers);
    SteamUser()->signOut();
    frames(1);
    mControl.request(LeaderboardControl::kOverall, 0, kBoard, false);
    frames(3);
    EXPECT_EQ(list().getRowCount(), 0u);
    SteamUser()->signIn(7, "Tester");
    frames(4);
    EXPECT_EQ(list().getRowCount(), 4u);
    EXPECT_EQ(message(), "");
    // The world is local to the test and ends before the fixture's mNetwork, so the pointer to its
    // users is taken back first.
    mNetwork.setUserActors(nullptr);
}

} // namespace
} // namespace Vornak::dov
