// The main menu on its entity: the shared overlays it makes as it loads, the modes' highlight, the
// board's title by mode and variant with the variant steps round their ranges, the presses' screens
// (missing here: reported, nothing closes), the sign-in prompt kept hidden, and the idle animation
// over a missing window.
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "application/ApplicationAccess.h"

#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/frontend/LeaderboardSelection.h"
#include "game/screens/frontend/MainMenu.h"
#include "game/screens/frontend/tests/FrontEndLayouts.h"
#include "game/screens/testsupport/LeaderboardRig.h"

namespace Vornak::dov {
namespace {

using Mode = MainMenu::Mode;

// The main menu already entered, with one user present. The members' order matters: the host comes
// first, then its user, so that the menu finds a first user when it is activated.
struct MainMenuRig {
    MainMenuRig()
    {
        // The selection is shared by the whole process and is cleared before the menu starts, so
        // that each test begins on variant 0 of both modes.
        getLeaderboardSelection() = {};
        entity.start(menu);
        // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        Testing::runFrames(2, {&entity});
        // Drops the sounds made while entering, so that a later takeSounds() gives only those of
        // the test's own steps.
        host.takeSounds();
    }
    std::string boardTitle() const { return entity.layout(MainMenu::kLayoutName)->findWindow(MainMenu::kTitleLabelWindow)->getText(); }

    Testing::MenuTestHost host;
    Input::InputOwner& user = host.addUser(0);
    Testing::MenuEntity entity{MainMenu::kEntityName, {{"MainMenu.layout", Testing::mainMenuLayout()}}};
    MainMenu menu;
};

// Exhibition has variants 0 to 9, and variant n names n + 1 innings: 7 steps to 8, "9 innings",
// while 9 wraps to 0 and 0 back to 9, "10+". A season has 0 to 3: single game, short, medium,
// long. The two spaces in the season titles belong to the expected text.
TEST(LeaderboardSelection, EachModesVariantStepsRoundItsRangeAndNamesItsBoard)
{
    const struct {
        bool exhibition;
        uint32_t from;
        int32_t direction;
        const char* title;
    } cases[] = {
        {true, 0, -1, "Exhibition - 10+ innings - Starpoints"},
        {true, 9, 1, "Exhibition - 1 innings - Starpoints"},
        {true, 7, 1, "Exhibition - 9 innings - Starpoints"},
        {false, 3, 1, "Season - Single game - Starpoints"},
        {false, 0, -1, "Season -  long - Starpoints"},
        {false, 0, 1, "Season -  short - Starpoints"},
        {false, 1, 1, "Season -  medium - Starpoints"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // A fresh selection for each case leaves the other mode at 0, which the last check relies
        // on.
        LeaderboardSelection selection;
        (c.exhibition ? selection.mExhibitionInnings : selection.mSeasonLength) = c.from;
        selection.step(c.exhibition, c.direction);
        EXPECT_EQ(selection.title(c.exhibition), c.title);
        // The other mode's variant stays.
        EXPECT_EQ(selection.variant(!c.exhibition), 0u);
    }
}

TEST(MainMenu, LoadingItMakesTheOverlaysTheFrontEndShares)
{
    Testing::MenuTestHost host;
    Testing::TestMenuApplication application;
    Gui::Testing::ErrorSink reports;
    const ScreenEntityRow row{.mEntityName = MainMenu::kEntityName};
    // The builder supplies the storage and the lambda constructs the menu in it by placement new.
    // ASSERT stops the test here, since without the menu the lookups below would prove nothing.
    ASSERT_NE(buildScreenEntity(row, Plinth::getClassDescriptorFor<MainMenu>(),
                                [](void* place) -> Game::SimulationLogic* { return new (place) MainMenu(); }),
              nullptr);
    // The overlays are looked up by entity name, and the name is added to the message so that a
    // failure tells which one is absent.
    for (const char* name : {"ControllerDisconnectedOverlay", "LeaderboardsOverlay", "SeasonModeEgoAdjustOverlay",
                             "JoinCoopGameDialog", "InGameHelpOverlay", "SteamKeyboardEntryDialog"})
        EXPECT_NE(Application::findLogicOfEntityName(name), nullptr) << name;
}

TEST(MainMenu, EnteredItHighlightsExhibitionNamesItsBoardForTheFirstUserAndHidesSignIn)
{
    MainMenuRig rig;
    EXPECT_EQ(rig.menu.getSelectedMode(), Mode::Exhibition);
    EXPECT_EQ(rig.menu.getHighScoreUser(), &rig.user);
    // Variant 0 of exhibition, as the rig's cleared selection leaves it.
    EXPECT_EQ(rig.boardTitle(), "Exhibition - 1 innings - Starpoints");
    const Gui::Layout* layout = rig.entity.layout(MainMenu::kLayoutName);
    EXPECT_STREQ(const_cast<Gui::Layout*>(layout)->findWindow(MainMenu::kFilterLabelWindow)->getText(), "Friends");
    EXPECT_FALSE(const_cast<Gui::Layout*>(layout)->findWindow(MainMenu::kSignInWindow)->getWindow()->isVisible());

    // Either direction reaches the other mode, and the board follows; the variant steps sound 3.
    rig.menu.onInputAction(NavigationDirection::Up, &rig.user);
    EXPECT_EQ(rig.menu.getSelectedMode(), Mode::Season);
    EXPECT_EQ(rig.boardTitle(), "Season - Single game - Starpoints");
    // Clears what the change of mode may have played, so the next check sees the variant step
    // alone.
    rig.host.takeSounds();
    const ButtonEvent press{&rig.user, 0};
    rig.menu.onPreviousVariant(&press);
    // The step acts on the highlighted mode: season goes from 0 back round to 3, the long one.
    EXPECT_EQ(rig.boardTitle(), "Season -  long - Starpoints");
    EXPECT_EQ(rig.host.takeSounds(), std::vector<int32_t>{MainMenu::kVariantSound});
    rig.menu.onInputAction(NavigationDirection::Down, &rig.user);
    rig.menu.onNextVariant(&press);
    // Exhibition goes from 0 to 1, so the season's step before it did not touch this variant.
    EXPECT_EQ(rig.boardTitle(), "Exhibition - 2 innings - Starpoints");
    // The season keeps its 3 in the shared selection while exhibition is stepped.
    EXPECT_EQ(getLeaderboardSelection().mSeasonLength, 3u);
    // Left is no move between the modes, so the highlight stays where it was.
    rig.menu.onInputAction(NavigationDirection::Left, &rig.user);
    EXPECT_EQ(rig.menu.getSelectedMode(), Mode::Exhibition);
}

// The rig holds no other screen, so the name in the report tells which one a press tried to open.
// A null report marks the sign-in press, which must report nothing.
TEST(MainMenu, EachPressOpensItsScreenAndAMissingOneLeavesTheMenuOpen)
{
    const struct {
        const char* name;
        void (MainMenu::*press)(const ButtonEvent*);
        bool season;
        const char* missing;
    } cases[] = {
        {"start on exhibition", &MainMenu::onStartPressed, false, "Unable to find screen ExhibitionMenu\n"},
        {"start on season", &MainMenu::onStartPressed, true, "Unable to find screen SeasonSetupMenu\n"},
        {"leaderboards", &MainMenu::onLeaderboardsPressed, false, "Unable to find screen LeaderboardsOverlay\n"},
        {"back", &MainMenu::onBackPressed, false, "Unable to find screen TitleMenu\n"},
        {"sign-in", &MainMenu::onSignInPressed, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainMenuRig rig;
        // The menu enters on exhibition, so one step down highlights season.
        if (c.season)
            rig.menu.onInputAction(NavigationDirection::Down, &rig.user);
        Gui::Testing::ErrorSink reports;
        const ButtonEvent press{&rig.user, 0};
        (rig.menu.*c.press)(&press);
        EXPECT_EQ(reports.errorLines(), c.missing ? std::vector<std::string>{c.missing} : std::vector<std::string>{});
        // The layout still being shown proves that the menu did not close for a screen that could
        // not open.
        EXPECT_TRUE(rig.entity.isShown(MainMenu::kLayoutName));
    }
    // The season's own button opens its screen whichever mode is highlighted.
    MainMenuRig rig;
    Gui::Testing::ErrorSink reports;
    // The index in the event names the mode. This rig still highlights exhibition, so opening the
    // season's screen shows that the index decides.
    const ButtonEvent season{&rig.user, uint32_t(Mode::Season)};
    rig.menu.onModePressed(&season);
    EXPECT_EQ(reports.errorLines(), std::vector<std::string>{"Unable to find screen SeasonSetupMenu\n"});
}

// The test layout has RedRunner_Container but no RedRunner inside it, so each run of the animation
// leaves one report to count.
TEST(MainMenu, TheIdleAnimationEvery400SecondsReplacesAMissingWindowWithThePlaceholder)
{
    MainMenuRig rig;
    Gui::Testing::ErrorSink reports;
    // 399 steps of one second stop just short of the 400, and the single step after them reaches
    // it.
    for (int step = 0; step < 399; ++step)
        rig.entity.step(1.0f);
    EXPECT_EQ(reports.count("Error getting window"), 0u);
    rig.entity.step(1.0f);
    EXPECT_EQ(reports.count("Error getting window TitleScreen/RedRunner_Container/RedRunner\n"), 1u);
    // The count is cumulative: a further 400 seconds bring it from 1 to 2, so the timer starts
    // again after it fires.
    for (int step = 0; step < 400; ++step)
        rig.entity.step(1.0f);
    EXPECT_EQ(reports.count("Error getting window TitleScreen/RedRunner_Container/RedRunner\n"), 2u);
}

// The high-score window over the platform client's stand-in: the friends of the highlighted
// board, fetched half a second after the last change.
class MainMenuHighScores : public Testing::LeaderboardRig {
protected:
    // The base comes first, then the scores and the log, and the rig last: its constructor
    // activates the menu, so the scores must be posted and the log running before the first fetch.
    // That is also why the rig is an optional and not a plain member.
    void SetUp() override
    {
        LeaderboardRig::SetUp();
        post(8, "Rival", "LdbExhibitionInnings1", 300);
        post(7, "Tester", "LdbExhibitionInnings1", 200);
        post(8, "Rival", "LdbSeasonShort", 900);
        ClientTesting::keepLog(true);
        mRig.emplace();
    }
    void wait(float seconds)
    {
        for (float done = 0.0f; done < seconds; done += Testing::kFrame_s) {
            mRig->entity.step(Testing::kFrame_s);
            frame();
        }
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> shown;
        for (const std::vector<std::string>& row : rows(*mRig->menu.getHighScoreView().getGrid().getMultiColumnList()))
            shown.push_back(row[1]);
        return shown;
    }
    std::vector<std::string> downloads()
    {
        std::vector<std::string> lines;
        // Taking the log empties it, so each call counts only the downloads since the one before.
        // The rfind from position 0 is a test for the line's beginning.
        for (const std::string& line : ClientTesting::takeLog())
            if (line.rfind("ISteamUserStats::DownloadLeaderboardEntries", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    std::string message()
    {
        return mRig->entity.layout(MainMenu::kLayoutName)->findWindow(MainMenu::kScoreMessageWindow)->getText();
    }

    std::optional<MainMenuRig> mRig;
};

TEST_F(MainMenuHighScores, TheHighlightedBoardsFriendsArriveHalfASecondAfterTheLastChange)
{
    EXPECT_EQ(message(), LeaderboardControl::kFetchingText);
    // 0.6 s covers the half-second delay and leaves a little for the answer to arrive.
    wait(0.6f);
    ASSERT_EQ(downloads().size(), 1u);
    // Rival's 300 stands above Tester's 200, and the names this fixture posts no score for follow.
    // Tester's row carries a colour tag as part of its text.
    EXPECT_EQ(names(), (std::vector<std::string>{"Rival", "[colour='FFffd200']Tester", "Third", "Quiet", "Idle"}));

    // Season, then two steps of its length: one fetch, of the short season's board.
    const ButtonEvent press{&mRig->user, 0};
    // Season starts on 0, and the steps take it to 1, then 2, then back to 1, the short season.
    // The waits between the changes are 0.2 s each, too short for a fetch to begin.
    mRig->menu.onInputAction(NavigationDirection::Down, &mRig->user);
    wait(0.2f);
    mRig->menu.onNextVariant(&press);
    wait(0.2f);
    mRig->menu.onNextVariant(&press);
    mRig->menu.onPreviousVariant(&press);
    EXPECT_EQ(message(), LeaderboardControl::kFetchingText);
    wait(0.6f);
    // Four changes led to a single download, and the one made on entering was already taken from
    // the log above.
    EXPECT_EQ(downloads().size(), 1u);
    EXPECT_EQ(mRig->boardTitle(), "Season -  short - Starpoints");
    // Stops the test before names()[0] would read from an empty list.
    ASSERT_FALSE(names().empty());
    // Rival has the only score posted for the short season, 900, and so leads its board.
    EXPECT_EQ(names()[0], "Rival");
}

} // namespace
} // namespace Vornak::dov
