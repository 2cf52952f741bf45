// The line-up screen on its entity with the dialog and the loading transition beside it, driven by
// the pads of an input test world: the pre-game sides in turn with their questions, the order and
// position edits, the toggle by mode, the substitutions with the last-pitcher notice, the forced
// pitching change that closes by itself, and names from the save shown as letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/Window.h>
#include <CEGUI/widgets/LayoutContainer.h>

#include "application/ApplicationAccess.h"
#include "game/ActivateableComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/RoleOwners.h"
#include "game/match/state/RunnerTable.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/portraits/MugShotRenderer.h"
#include "game/screens/lineup/LineupEdits.h"
#include "game/screens/lineup/OpenLineupMenu.h"
#include "game/screens/lineup/PreGameLineupMenu.h"
#include "game/screens/pause/PauseMenu.h"
#include "game/screens/testsupport/LineupRig.h"

namespace Vornak::dov {
namespace {

using Testing::benchPlayer;
using Testing::LineupRig;
using Testing::orderOf;

TEST(PreGameLineupMenu, BeforeTheMatchEachSideWithUsersIsShownInTurnAndTheLastReadyAsksToPlayBall)
{
    LineupRig rig({benchPlayer(6, 4, "Lamb")}, true, true);
    ASSERT_EQ(openStartingLineup(nullptr), Plinth::PE_OK);
    rig.open();
    EXPECT_EQ(rig.menu.getSide(), 0);
    EXPECT_EQ(rig.text("PreGameLineUp/Background/TOP_BAR/Title"), "starting lineup");
    EXPECT_EQ(rig.rowText(1, "BattingOrder"), "1");
    EXPECT_EQ(rig.rowText(1, "Name"), "A. Ames");
    EXPECT_EQ(rig.rowText(3, "Position"), "P");
    EXPECT_EQ(rig.benchText(0, "Name"), "A. Lamb");
    EXPECT_EQ(rig.benchText(0, "Role"), "SS/2B");
    EXPECT_EQ(rig.benchText(1, "Name"), "");
    EXPECT_EQ(rig.text("PreGameLineUp/Content/BenchedPlayersBox/Title"), "BENCH");
    EXPECT_EQ(rig.buttonLabel("ButtonReady"), "NEXT");
    EXPECT_EQ(rig.buttonLabel("ButtonEdit"), "EDIT LINEUP");
    // The top bar's ego controls show the side's users, and only show them.
    const auto egoSlots = [&rig] {
        return std::vector<const UserSlot*>{rig.menu.getTopBarUsers().mControls[0].mSlot,
                                            rig.menu.getTopBarUsers().mControls[1].mSlot};
    };
    EXPECT_EQ(egoSlots(), (std::vector<const UserSlot*>{&getMatchSetup().mHomeTeam->mSlots[0], nullptr}));
    EXPECT_EQ(rig.menu.getTopBarUsers().mControls[0].mLabelWindow, rig.find(PreGameLineupMenu::kPlayerWindows[0]));
    EXPECT_FALSE(rig.menu.getTopBarUsers().mControls[0].isEditable());

    // Ready asks for the next line-up; no changes nothing, yes shows the away side.
    rig.press("Button_Cross");
    EXPECT_EQ(rig.question(), PreGameLineupMenu::kNextLineupQuestion);
    rig.press("Button_Circle");
    EXPECT_EQ(rig.menu.getSide(), 0);
    rig.press("Button_Cross");
    rig.press("Button_Cross");
    rig.frames(30);
    EXPECT_EQ(rig.menu.getSide(), 1);
    EXPECT_EQ(rig.rowText(1, "Name"), "A. Zorn");
    EXPECT_EQ(rig.buttonLabel("ButtonReady"), "START");
    EXPECT_EQ(egoSlots(), (std::vector<const UserSlot*>{&getMatchSetup().mAwayTeam->mSlots[0], nullptr}));

    // Back on the away side goes to the home side's line-up again.
    rig.press("Button_Circle", 1);
    rig.frames(30);
    EXPECT_EQ(rig.menu.getSide(), 0);
    EXPECT_EQ(rig.rowText(1, "Name"), "A. Ames");

}

// While the line-up shows, both sides' mug shots are held, each side's team in its own slot; a
// switch of the side shown gives them back and takes them again.
TEST(PreGameLineupMenu, HoldsBothSidesMugShotsAndTakesThemAgainOnASideSwitch)
{
    MugShotRenderer& renderer = MugShotRenderer::getInstance();
    renderer.reset();
    LineupRig rig({}, true, true);
    ASSERT_EQ(openStartingLineup(nullptr), Plinth::PE_OK);
    rig.open();
    const auto heldOnce = [&] {
        for (uint32_t side = 0; side < 2; ++side) {
            SCOPED_TRACE(side);
            EXPECT_EQ(rig.menu.getMugShots(side).mKey, MugShotKey::forSide(*getMatchSetup().side(side), side));
            EXPECT_EQ(renderer.getSlot(side).mReferences, 1);
        }
    };
    heldOnce();
    rig.press("Button_Cross");
    rig.press("Button_Cross");
    rig.frames(30);
    ASSERT_EQ(rig.menu.getSide(), 1);
    heldOnce();
    rig.menu.releaseMugShots();
    EXPECT_EQ(renderer.getSlot(0).mReferences, 0);
    EXPECT_EQ(renderer.getSlot(1).mReferences, 0);
    EXPECT_TRUE(rig.menu.getMugShots(0).isEmpty());
}

// The loading transition brings the starting line-up in once the screen's own work is done.
TEST(PreGameLineupMenu, TheStartingLineupComesInWhenItsOutstandingWorkIsDone)
{
    LineupRig rig({}, true, false);
    rig.entity.simulation().beginPendingWork();
    ASSERT_EQ(openStartingLineup(nullptr), Plinth::PE_OK);
    rig.frames(5);
    EXPECT_TRUE(rig.transition.isWaiting());
    EXPECT_FALSE(rig.entity.activateable().isActive());
    rig.entity.simulation().endPendingWork();
    rig.frames(5);
    EXPECT_FALSE(rig.transition.isWaiting());
    EXPECT_TRUE(rig.entity.activateable().isActive());
}

TEST(PreGameLineupMenu, WithOnlyTheAwaySidePlayedByAUserItsLineupIsTheFirstAndTheLast)
{
    LineupRig rig({}, false, true);
    ASSERT_EQ(openStartingLineup(nullptr), Plinth::PE_OK);
    rig.open();
    EXPECT_EQ(rig.menu.getSide(), 1);
    EXPECT_EQ(rig.buttonLabel("ButtonReady"), "START");
    rig.press("Button_Cross", 1);
    EXPECT_EQ(rig.question(), PreGameLineupMenu::kLastLineupQuestion);
}

// The first card shows the selected batter with his portrait; the second the player the swap would
// trade places with; leaving the portraits puts the card background back on both.
TEST(PreGameLineupMenu, TheCardsShowTheSelectedPlayerAndTheSwapTarget)
{
    MugShotRenderer::getInstance().reset();
    LineupRig rig({}, true, false);
    ASSERT_EQ(openStartingLineup(nullptr), Plinth::PE_OK);
    rig.open();
    const std::string first = "PreGameLineUp/Content/SelectedPlayer1/Card";
    const std::string second = "PreGameLineUp/Content/SelectedPlayer2/FlipPivot/Card";
    const auto property = [&](const std::string& card, const char* name) {
        return Testing::propertyOf(rig.find(card), name);
    };
    // His portrait from the home side's mug shots, which the screen took again as it opened.
    const auto portrait = [&](int32_t slot) {
        return rig.menu.getMugShots(0).imagesetName() + "/" +
               std::to_string(findByBattingOrder(rig.home(), slot)->mPlayerID);
    };
    EXPECT_EQ(property(first, "PlayerName"), "Ames");
    EXPECT_EQ(property(first, "PlayerPositions"), "CF/LF");
    EXPECT_EQ(property(first, "PlayerImage"), portrait(1));
    rig.navigate(NavigationDirection::Down);
    EXPECT_EQ(property(first, "PlayerName"), "Bell");
    EXPECT_EQ(property(first, "PlayerImage"), portrait(2));
    rig.press("Button_Square");
    rig.frames(10);
    rig.menu.onContextSwapPressed(nullptr);
    rig.frames(10);
    ASSERT_STREQ(rig.stateName(), "SwapDefensivePositionState");
    const LineupEntry* target = findByBattingOrder(rig.home(), rig.menu.getSelection().getSwapSlot());
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->mLastName, "Bell");
    EXPECT_EQ(property(second, "PlayerName"), target->mLastName);
    rig.menu.releaseMugShots();
    for (const std::string& card : {first, second})
        EXPECT_EQ(property(card, "PlayerImage"), "TradingCardBackgrounds/BG_01") << card;
}

TEST(PreGameLineupMenu, EditingMovesTheBatterThroughTheOrderAndSwapsPositionsButNeverThePitchers)
{
    LineupRig rig({}, true, false);
    ASSERT_EQ(openStartingLineup(nullptr), Plinth::PE_OK);
    rig.open();
    rig.press("Button_Square");
    rig.frames(10);
    ASSERT_STREQ(rig.stateName(), "EditLineupState");
    EXPECT_EQ(rig.buttonLabel("ButtonReady"), "ACCEPT");
    EXPECT_FALSE(getMatchSetup().mHomeTeam->mLineupChanged);

    // Up from slot 1 takes the lead-off batter to slot 9, the selection with him.
    rig.navigate(NavigationDirection::Up);
    EXPECT_EQ(findByBattingOrder(rig.home(), 9)->mLastName, "Ames");
    EXPECT_EQ(findByBattingOrder(rig.home(), 1)->mLastName, "Irby");
    EXPECT_EQ(rig.menu.getSelection().getSelectedSlot(), 9);
    EXPECT_EQ(rig.rowText(9, "Name"), "A. Ames");
    EXPECT_TRUE(getMatchSetup().mHomeTeam->mLineupChanged);
    rig.navigate(NavigationDirection::Down);
    EXPECT_EQ(findByBattingOrder(rig.home(), 1)->mLastName, "Ames");

    // The pitcher (slot 3) cannot swap his position.
    rig.press("Button_Circle");
    rig.frames(10);
    rig.navigate(NavigationDirection::Down);
    rig.navigate(NavigationDirection::Down);
    ASSERT_EQ(rig.menu.getSelection().getSelectedSlot(), 3);
    rig.press("Button_Square");
    rig.frames(10);
    const std::string before = orderOf(rig.home());
    rig.world.host.takeSounds();
    rig.menu.onContextSwapPressed(nullptr);
    rig.frames(10);
    EXPECT_STREQ(rig.stateName(), "EditLineupState");
    EXPECT_EQ(rig.world.host.takeSounds(), std::vector<int32_t>{PreGameLineupMenu::kRefusedSound});
    EXPECT_EQ(orderOf(rig.home()), before);

    // Slot 2's shortstop swaps: the target starts past the pitcher, on slot 4, and moves on.
    rig.press("Button_Circle");
    rig.frames(10);
    rig.navigate(NavigationDirection::Up);
    rig.press("Button_Square");
    rig.frames(10);
    rig.menu.onContextSwapPressed(nullptr);
    rig.frames(10);
    ASSERT_STREQ(rig.stateName(), "SwapDefensivePositionState");
    EXPECT_EQ(rig.menu.getSelection().getSwapSlot(), 4);
    EXPECT_EQ(rig.buttonLabel("ButtonReady"), "SWAP");
    EXPECT_EQ(rig.buttonLabel("ButtonBack"), "CANCEL");
    rig.navigate(NavigationDirection::Up);
    rig.navigate(NavigationDirection::Up);
    EXPECT_EQ(rig.menu.getSelection().getSwapSlot(), 9);
    rig.press("Button_Cross");
    rig.frames(10);
    EXPECT_STREQ(rig.stateName(), "BrowsePlayersState");
    EXPECT_EQ(findByBattingOrder(rig.home(), 2)->mPosition, 9);
    EXPECT_EQ(findByBattingOrder(rig.home(), 9)->mPosition, 6);
    EXPECT_EQ(rig.rowText(2, "Position"), "RF");
}

TEST(PreGameLineupMenu, TheToggleShowsOnlyWhileTheSideBatsWithThePitcherSelected)
{
    const struct {
        LineupMode mode;
        bool atPitcher, atBatter;
    } modes[] = {{LineupMode::PreGame, false, false},
                 {LineupMode::Batting, true, false},
                 {LineupMode::Fielding, false, false},
                 {LineupMode::PitchingChange, false, false}};
    for (const auto& c : modes) {
        SCOPED_TRACE(int32_t(c.mode));
        LineupRig rig({benchPlayer(1, 2, "Kerr"), benchPlayer(6, 4, "Lamb")}, true, false);
        ASSERT_EQ(rig.menu.setUp(0, 3, c.mode, false), Plinth::PE_OK);
        rig.menu.moveLineupCursor(0);
        EXPECT_EQ(rig.buttonVisible("ButtonToggleSubFilter"), c.atPitcher);
        rig.menu.moveLineupCursor(1);
        EXPECT_EQ(rig.buttonVisible("ButtonToggleSubFilter"), c.atBatter);
    }
    // While the side bats the pitcher's slot toggles between the bench and the bullpen.
    LineupRig rig({benchPlayer(1, 2, "Kerr"), benchPlayer(6, 4, "Lamb")}, true, false);
    ASSERT_EQ(rig.menu.setUp(0, 3, LineupMode::Batting, false), Plinth::PE_OK);
    EXPECT_EQ(rig.buttonLabel("ButtonToggleSubFilter"), "Show Bullpen");
    rig.menu.onToggleBenchList();
    EXPECT_EQ(rig.text("PreGameLineUp/Content/BenchedPlayersBox/Title"), "BULLPEN");
    EXPECT_EQ(rig.benchText(0, "Name"), "A. Kerr");
    EXPECT_EQ(rig.benchText(0, "Role"), "RP");
    EXPECT_EQ(rig.buttonLabel("ButtonToggleSubFilter"), "Show Bench");
}

// In game, while the side bats, the icons stand at the current batter's row and at each runner's;
// in the field none shows.
TEST(PreGameLineupMenu, AtBatTheIconsMarkTheCurrentBatterAndTheRunnersRows)
{
    LineupRig rig({}, true, false);
    Testing::MenuEntity rootEntity{"GameStateRoot"};
    GameStateRoot root;
    rootEntity.start(root);
    root.getSituation().mTopHalf = false;
    const auto runner = [&rig](int32_t slot, BaseId base) {
        RunnerRecord record;
        record.key = findByBattingOrder(rig.home(), slot)->getKey();
        record.base = base;
        return record;
    };
    root.getRunnerTable().insertAt(0, runner(4, BaseId::Second));
    root.getRunnerTable().insertAt(0, runner(6, BaseId::First));
    const auto icon = [&rig](const char* name) {
        return rig.find(std::string("PreGameLineUp/Content/CurrentPlayersBox/SubstitutionIcons/") + name);
    };
    // The row an icon stands at, 0 when hidden.
    const auto rowOf = [&rig](Gui::Window* shown) {
        if (!shown->getWindow()->isVisible())
            return 0;
        CEGUI::UVector2 at;
        shown->getScreenPosition(at);
        for (int32_t slot = 1; slot <= 9; ++slot) {
            CEGUI::UVector2 row;
            rig.find("PreGameLineUp/Content/CurrentPlayersBox/PlayerContainer/Layout/Player" + std::to_string(slot - 1))
                ->getScreenPosition(row);
            if (row.d_y == at.d_y)
                return slot;
        }
        return -1;
    };
    // The rows stand one under the other, as the drawing lays them out.
    static_cast<CEGUI::LayoutContainer*>(
        rig.find("PreGameLineUp/Content/CurrentPlayersBox/PlayerContainer/Layout")->getWindow())
        ->layout();
    rig.home().advanceBattingSlot();
    ASSERT_EQ(rig.menu.setUp(0, 3, LineupMode::Batting, false), Plinth::PE_OK);
    EXPECT_EQ(rowOf(icon("CurrentBatter")), 2);
    EXPECT_EQ(rowOf(icon("CurrentOnBase1")), 6);
    EXPECT_EQ(rowOf(icon("CurrentOnBase2")), 4);
    EXPECT_EQ(rowOf(icon("CurrentOnBase3")), 0);
    ASSERT_EQ(rig.menu.setUp(0, 3, LineupMode::Fielding, true), Plinth::PE_OK);
    for (const char* name : {"CurrentBatter", "CurrentOnBase1", "CurrentOnBase2", "CurrentOnBase3"})
        EXPECT_EQ(rowOf(icon(name)), 0) << name;
}

TEST(PreGameLineupMenu, PinchHittingForTheLastPitcherShowsTheNoticeAndLeavesTheRosterAsItWas)
{
    LineupRig rig({benchPlayer(6, 4, "Lamb")}, true, false);
    ASSERT_EQ(rig.menu.setUpStartingLineup(0), Plinth::PE_OK);
    ASSERT_EQ(rig.menu.setUp(0, 3, LineupMode::Batting, false), Plinth::PE_OK);
    rig.open();
    EXPECT_TRUE(rig.buttonVisible("ButtonEdit"));
    EXPECT_EQ(rig.buttonLabel("ButtonEdit"), "substitute");
    rig.press("Button_Square");
    rig.frames(10);
    ASSERT_STREQ(rig.stateName(), "SubstitutePlayerState");
    const std::string before = orderOf(rig.home());
    rig.press("Button_Cross");
    EXPECT_TRUE(rig.dialogShown());
    EXPECT_EQ(rig.question(), PreGameLineupMenu::kLastPitcherNotice);
    EXPECT_EQ(orderOf(rig.home()), before);
    EXPECT_EQ(rig.home().getEntries()[9].mGameState, GameState::Bench);

    // Another batter goes out for the bench player, for the rest of the match.
    rig.press("Button_Cross");
    rig.frames(10);
    rig.press("Button_Circle");
    rig.frames(10);
    ASSERT_STREQ(rig.stateName(), "BrowsePlayersState");
    rig.navigate(NavigationDirection::Up);
    rig.press("Button_Square");
    rig.frames(10);
    rig.press("Button_Cross");
    rig.frames(10);
    EXPECT_STREQ(rig.stateName(), "BrowsePlayersState");
    EXPECT_EQ(findByBattingOrder(rig.home(), 2)->mLastName, "Lamb");
    EXPECT_EQ(findByBattingOrder(rig.home(), 2)->mGameState, GameState::Substitute);
    EXPECT_EQ(rig.home().getEntries()[1].mGameState, GameState::Removed);
    EXPECT_EQ(rig.world.host.takeSounds().back(), PreGameLineupMenu::kSubstitutedSound);
    // In game the edit is not the line-up the save keeps.
    EXPECT_FALSE(getMatchSetup().mHomeTeam->mLineupChanged);
    // Nobody left on the bench: the Edit button goes, except for the pitcher while the side bats.
    EXPECT_FALSE(rig.buttonVisible("ButtonEdit"));
    rig.navigate(NavigationDirection::Down);
    EXPECT_TRUE(rig.buttonVisible("ButtonEdit"));
}

TEST(PreGameLineupMenu, TheForcedPitchingChangeHasNoWayBackAndClosesItselfAfterThePick)
{
    LineupRig rig({benchPlayer(6, 4, "Lamb"), benchPlayer(1, 2, "Kerr"), benchPlayer(1, 3, "Moss")}, true, false);
    ASSERT_EQ(openPitchingSubstitution(rig.world.user(0)), Plinth::PE_OK);
    EXPECT_EQ(rig.world.host.mLayers.calls, std::vector<std::string>{"open 4"});
    rig.open();
    ASSERT_STREQ(rig.stateName(), "SubstitutePlayerState");
    EXPECT_EQ(rig.text("PreGameLineUp/Background/TOP_BAR/Title"), "Pitching Substitution");
    EXPECT_EQ(rig.text("PreGameLineUp/Background/TOP_BAR/Description1"),
              "Pick a pitcher to put into the game. Current inning: Top of 1st.");
    EXPECT_EQ(rig.menu.getSelection().getSelectedSlot(), 3);
    EXPECT_FALSE(rig.buttonVisible("ButtonBack"));
    EXPECT_FALSE(rig.buttonVisible("ButtonEdit"));
    EXPECT_FALSE(rig.buttonVisible("ButtonToggleSubFilter"));
    EXPECT_EQ(rig.text("PreGameLineUp/Content/BenchedPlayersBox/Title"), "BULLPEN");
    EXPECT_EQ(rig.benchText(1, "Name"), "A. Moss");

    rig.press("Button_Circle");
    rig.frames(10);
    EXPECT_STREQ(rig.stateName(), "SubstitutePlayerState");
    EXPECT_TRUE(rig.entity.activateable().isActive());

    // The closer comes in for the starter; the screen closes back to the match and lets go of its
    // input layer.
    rig.navigate(NavigationDirection::Up);
    ASSERT_EQ(rig.menu.getSelection().getBenchCursor(), 1u);
    rig.press("Button_Cross");
    rig.frames(60);
    const LineupEntry& pitcher = *findByBattingOrder(rig.home(), 3);
    EXPECT_EQ(pitcher.mLastName, "Moss");
    EXPECT_EQ(pitcher.mPosition, kPitcherPosition);
    EXPECT_EQ(pitcher.mGameState, GameState::Substitute);
    EXPECT_FALSE(rig.entity.activateable().isActive());
    EXPECT_EQ(rig.world.host.mLayers.calls, (std::vector<std::string>{"open 4", "close 41"}));
}

TEST(PreGameLineupMenu, NamesFromTheSaveAreShownAsTheirLetters)
{
    LineupRig rig({benchPlayer(6, 4, "[colour='FFFF0000']Red")}, true, false);
    rig.home().getEntries()[0].mLastName = "[font='Big']Ames";
    ASSERT_EQ(rig.menu.setUpStartingLineup(0), Plinth::PE_OK);
    EXPECT_EQ(rig.rowText(1, "Name"), "A. \\[font='Big']Ames");
    EXPECT_EQ(rig.benchText(0, "Name"), "A. \\[colour='FFFF0000']Red");
}

// The match's menus as the match makes them, without their media: the pause menu opens the
// line-up for the pausing player's side, and the line-up's resume ends the pause.
TEST(PreGameLineupMenu, OpenedFromThePauseMenuItsResumeLetsTheMatchGoOn)
{
    Testing::MenuTestHost host;
    Testing::TestMenuApplication application;
    Gui::Testing::ErrorSink reports;
    resetMatchSetup();
    getMatchSetup().mHomeTeam = MatchTeamRef(new MatchTeam);
    Testing::fillLineup(getMatchSetup().mHomeTeam->mLineup, {benchPlayer(1, 2, "Kerr")});
    Input::InputOwner& user = host.addUser(0);
    getMatchSetup().mHomeTeam->claimUserSlot(userWordOf(&user), Egos{});
    PauseMenu* pause = createEntity<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    auto* lineup = Application::findLogicByEntityName<PreGameLineupMenu>(PreGameLineupMenu::kEntityName);
    ASSERT_NE(lineup, nullptr);
    const Input::DeviceEvent event{1.0f, &user};
    pause->onPausePressed(&event);
    pause->onPauseReleased(&event);
    ASSERT_TRUE(isMenuPaused());

    // As the pause menu's line-up button opens it (the pause menu, without its layout, cannot close).
    ASSERT_EQ(lineup->setUpSubstitution(pause, &user), Plinth::PE_OK);
    ASSERT_EQ(componentOf<Game::ActivateableComponent>(*lineup)->activate(), Plinth::PE_OK);
    EXPECT_EQ(lineup->getCaller(), pause);
    // Outside a half-inning the side fields: the pitcher is selected, the bullpen shown.
    EXPECT_EQ(lineup->getSelection().getMode(), LineupMode::Fielding);
    EXPECT_EQ(lineup->getSelection().getSelectedSlot(), 3);
    EXPECT_TRUE(lineup->getSelection().isBullpenShown());
    EXPECT_TRUE(isMenuPaused());

    const ButtonEvent ready{&user, 0};
    lineup->onReadyPressed(&ready);
    EXPECT_FALSE(componentOf<Game::ActivateableComponent>(*lineup)->isActive());
    EXPECT_TRUE(pause->isClosed());
    EXPECT_FALSE(isMenuPaused());
    // The pause menu's layer came and went; the line-up, opened by it, held none of its own.
    EXPECT_EQ(host.mLayers.calls, (std::vector<std::string>{"open 5", "close 41"}));
    resetMatchSetup();
}

} // namespace
} // namespace Vornak::dov
