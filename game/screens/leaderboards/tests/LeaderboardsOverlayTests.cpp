// The leaderboards overlay on its entity over the platform client's stand-in: the first tab from
// the main menu's variant, the debounced fetch, the filter, the toggle to the statistics and back,
// the rows' navigation, and a signed-out user's status text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/widgets/MultiColumnList.h>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/frontend/LeaderboardSelection.h"
#include "game/screens/leaderboards/LeaderboardsOverlay.h"
#include "game/screens/testsupport/LeaderboardRig.h"

namespace Vornak::dov {
namespace {

using Overlay = LeaderboardsOverlay;

// Members build in declaration order: the host before the user taken from it, the entity before
// the overlay started on it. The overlay is therefore destroyed before its entity, and the host
// last.
class LeaderboardsOverlayTest : public Testing::LeaderboardRig {
protected:
    void SetUp() override
    {
        LeaderboardRig::SetUp();
        // The selection is shared by the whole process, so a filter left by an earlier test would
        // change what this one opens on.
        getLeaderboardSelection() = {};
        // Scores of 700, 600 and 500 on the "10+" board fix the expected order Rival, Loner,
        // Tester; the local user comes last, so his coloured row can be told from the others.
        post(8, "Rival", "LdbExhibitionInnings10", 700, {2, 60, 0});
        post(7, "Tester", "LdbExhibitionInnings10", 500, {5, 40, 0});
        post(12, "Loner", "LdbExhibitionInnings10", 600, {5, 40, 0});
        post(8, "Rival", "LdbStatsWins", 12, {2, 60, 12});
    }
    // Opened for the mode on that variant, then in.
    void open(Overlay::BoardKind kind, uint32_t variant)
    {
        // Kept in the fixture because the overlay gets its address: the first tab is read from it,
        // and Back writes a tab to it that a test can compare.
        mVariant = variant;
        mEntity.start(mOverlay);
        mOverlay.prepare(nullptr, kind, &mUser, &mVariant);
        EXPECT_EQ(mEntity.activateable().activate(), Plinth::PE_OK);
        Testing::runFrames(2, {&mEntity});
    }
    // Real time on the overlay's timers, the network pumped every frame.
    void wait(float seconds)
    {
        // Whole frames are added until the sum reaches the time, so a wait can end a frame late;
        // the tests keep a tenth of a second on either side of the half-second delay for that.
        for (float done = 0.0f; done < seconds; done += Testing::kFrame_s) {
            mEntity.step(Testing::kFrame_s);
            frame();
        }
    }
    std::string text(const char* name) { return mEntity.layout(Overlay::kLayoutName)->findWindow(name)->getText(); }
    CEGUI::MultiColumnList& list() { return *mOverlay.getView().getGrid().getMultiColumnList(); }
    std::vector<std::string> names()
    {
        std::vector<std::string> shown;
        for (const std::vector<std::string>& row : rows(list()))
            shown.push_back(row[1]);
        return shown;
    }
    size_t downloadsLogged()
    {
        size_t count = 0;
        // A search backwards from position 0 can match just at the start of the line, so this is a
        // prefix test; the comparison adds 1 or 0 to the count.
        for (const std::string& line : ClientTesting::takeLog())
            count += line.rfind("ISteamUserStats::DownloadLeaderboardEntries", 0) == 0;
        return count;
    }

    Testing::MenuTestHost mHost;
    Input::InputOwner& mUser = mHost.addUser(0);
    Testing::MenuEntity mEntity{Overlay::kEntityName, {{"Leaderboards.layout", Testing::leaderboardsLayout()}}};
    Overlay mOverlay;
    uint32_t mVariant = 0;
};

TEST_F(LeaderboardsOverlayTest, OpenedOnTheTenPlusTabItFetchesItsBoardHalfASecondLater)
{
    ClientTesting::keepLog(true);
    open(Overlay::kExhibition, 9);
    EXPECT_EQ(mOverlay.getTabs().mTabCount, 10u);
    EXPECT_EQ(mOverlay.getTabs().mSelectedIndex, 9u);
    EXPECT_EQ(text(Overlay::kTitleWindow), "Exhibition - 10+ innings - Starpoints");
    EXPECT_EQ(text(Overlay::kFilterWindow), "Your score");
    EXPECT_EQ(text(Overlay::kMessageWindow), LeaderboardControl::kFetchingText);
    // 0.4 s is short of the half-second delay; 0.2 s more makes 0.6 s, past it.
    wait(0.4f);
    EXPECT_EQ(downloadsLogged(), 0u);
    wait(0.2f);
    EXPECT_EQ(downloadsLogged(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"Rival", "Loner", "[colour='FFffd200']Tester"}));
    EXPECT_EQ(text(Overlay::kMessageWindow), "");
}

TEST_F(LeaderboardsOverlayTest, QuickTabChangesFetchOnceAfterTheLast)
{
    open(Overlay::kExhibition, 0);
    // The opening fetch is let out before logging starts, so the counts below cover just the tab
    // changes.
    wait(0.6f);
    ClientTesting::keepLog(true);
    mHost.takeSounds();
    // Left from the first tab wraps to "10+", which plays the forward sound as every higher tab does.
    mOverlay.onInputAction(NavigationDirection::Left, &mUser);
    // 0.2 s is under the delay, so the next change comes while the last one's fetch still waits,
    // and restarts it. The tabs go 0, 9, 8, 9.
    wait(0.2f);
    mOverlay.onInputAction(NavigationDirection::Left, &mUser);
    wait(0.2f);
    mOverlay.onInputAction(NavigationDirection::Right, &mUser);
    EXPECT_EQ(mHost.takeSounds(), (std::vector<int32_t>{Overlay::kTabForwardSound, Overlay::kTabBackSound,
                                                       Overlay::kTabForwardSound}));
    EXPECT_EQ(mOverlay.getTabs().mSelectedIndex, 9u);
    // 0.4 s after the last change is 0.8 s after the first: a delay that did not restart would
    // have fetched by now.
    wait(0.4f);
    EXPECT_EQ(downloadsLogged(), 0u);
    wait(0.2f);
    EXPECT_EQ(downloadsLogged(), 1u);
    EXPECT_EQ(names().size(), 3u);
}

TEST_F(LeaderboardsOverlayTest, TheFilterCyclesAndEachFilterShowsItsRows)
{
    open(Overlay::kExhibition, 9);
    wait(0.6f);
    // The overlay opens on "Your score", so three presses go once round the filters and end where
    // they began. Friends leaves out Loner, and Mallory's bracket is expected escaped, so that
    // markup inside a name stays text.
    const struct {
        const char* label;
        std::vector<std::string> names;
    } steps[] = {
        {"Overall", {"Rival", "Loner", "[colour='FFffd200']Tester"}},
        {"Friends", {"Rival", "[colour='FFffd200']Tester", "Third", "Quiet", "Idle", "\\[colour='FFff0000']Mallory"}},
        {"Your score", {"Rival", "Loner", "[colour='FFffd200']Tester"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        mHost.takeSounds();
        mOverlay.onFilterPressed(nullptr);
        EXPECT_EQ(mHost.takeSounds(), std::vector<int32_t>{Overlay::kFilterSound});
        EXPECT_EQ(text(Overlay::kFilterWindow), step.label);
        wait(0.6f);
        EXPECT_EQ(names(), step.names);
    }
}

TEST_F(LeaderboardsOverlayTest, TheToggleShowsTheStatisticsAndBackWritesTheModeBoardsTab)
{
    open(Overlay::kExhibition, 9);
    wait(0.6f);
    // This moves the mode board from tab 9 to tab 8, the value Back must hand over at the end.
    mOverlay.onInputAction(NavigationDirection::Left, &mUser);
    mOverlay.onTogglePressed(nullptr);
    Testing::playFrames(60, {&mEntity});
    EXPECT_EQ(mOverlay.getBoardKind(), Overlay::kStatistics);
    EXPECT_EQ(mOverlay.getTabs().mTabCount, 6u);
    EXPECT_EQ(text(Overlay::kTitleWindow), "starpoints");
    CEGUI::String label;
    mEntity.layout(Overlay::kLayoutName)->findWindow(Overlay::kToggleWindow)->getProperty(label, "ButtonLabel");
    EXPECT_EQ(label, "exhibition leaders");
    // The Wins board got one entry from the fixture, Rival's, and none for Tester, so the filter
    // is set to the whole board before the tab change fetches.
    getLeaderboardSelection().mFilter = LeaderboardControl::kOverall;
    mOverlay.onInputAction(NavigationDirection::Right, &mUser);
    wait(0.6f);
    EXPECT_EQ(text(Overlay::kTitleWindow), "wins");
    EXPECT_EQ(headers(list()), (std::vector<std::string>{"#", "Name", "Score", "wins", "Team", "Ego"}));
    ASSERT_EQ(rows(list()).size(), 1u);
    EXPECT_EQ(rows(list())[0][3], "12");
    // Left on the statistics, Back still hands over the mode board's tab.
    Gui::Testing::ErrorSink reports;
    mOverlay.onBackPressed(nullptr);
    EXPECT_EQ(mVariant, 8u);
}

TEST_F(LeaderboardsOverlayTest, UpFromTheFirstRowSelectsTheLastAndDownWrapsBack)
{
    open(Overlay::kExhibition, 9);
    wait(0.6f);
    // Three rows make index 2 the last, which the wrap checks below depend on, so the test stops
    // here on another number.
    ASSERT_EQ(mOverlay.getView().getRowCount(), 3u);
    mOverlay.onInputAction(NavigationDirection::Up, &mUser);
    EXPECT_EQ(mOverlay.getSelectedRow(), 2u);
    mOverlay.onInputAction(NavigationDirection::Down, &mUser);
    EXPECT_EQ(mOverlay.getSelectedRow(), 0u);
}

TEST_F(LeaderboardsOverlayTest, SignedOutTheMessageIsThePlatformsStatusText)
{
    SteamUser()->signOut();
    open(Overlay::kSeason, 0);
    EXPECT_EQ(text(Overlay::kTitleWindow), "Season - Single game - Starpoints");
    const std::string status =
        Application::Network::NetworkInterface::getOnlineStatusText(mNetwork.getOnlineStatus(0), false);
    EXPECT_EQ(text(Overlay::kMessageWindow), status);
    // Past the half second, when a fetch would have run, the status text must still stand and no
    // row may have arrived.
    wait(0.6f);
    EXPECT_EQ(text(Overlay::kMessageWindow), status);
    EXPECT_EQ(list().getRowCount(), 0u);
    // Nothing to page, nothing to profile.
    EXPECT_FALSE(mOverlay.getView().page(true));
}

} // namespace
} // namespace Vornak::dov
