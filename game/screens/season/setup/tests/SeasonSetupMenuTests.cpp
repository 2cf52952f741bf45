// The season set-up on its entity over CEGUI's null renderer, reading a copy of the built template
// database: the picker with and without a saved season, the teams pages' rows and spinners, the
// running season's configurations saved in one transaction or put back, the season's length kept
// for the run, and a new season written with its schedule.
#include <gtest/gtest.h>

#include <CEGUI/Window.h>

#include <map>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/testsupport/CarouselMarkup.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/season/setup/SeasonSetupMenu.h"
#include "game/screens/shared/session/JoinCoopGameDialog.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/screens/testsupport/SeasonSetupRig.h"
#include "game/season/records/ScheduleGenerator.h"
#include "game/season/statistics/SeasonStatisticsMark.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using Game::Testing::Answer;
using Game::Testing::answerOf;
using Sounds = std::vector<int32_t>;
using SetupRig = Testing::SeasonSetupRig;
using Testing::kAcceptButton;
using Testing::kConfigurationsButton;
using Testing::kNextButton;
using Testing::kOkayButton;
using Testing::kSetupBackButton;
using Testing::kTeamsBackButton;
using Testing::kCreateButton;
using Picker = SeasonSetupMenu::StartOrContinueState;

// Index of the teams page a test means: 0 for the page a new season goes through, 1 for the one
// that edits the running season. Each page has its own rows and its own selected row.
constexpr uint32_t kNewSeason = 0;
constexpr uint32_t kRunningSeason = 1;

TEST(SeasonSetupRows, DownAndUpGoRoundTheDivisionLeftAndRightToTheOtherDivisionsSameRow)
{
    // Rows 0 to 5 are one division and 6 to 11 the other. Up from 0 wraps to 5 and not to 11, Left
    // from 7 gives 7 - 6 = 1, and Right from 11 wraps to 5. None leaves the row where it is.
    const struct {
        uint32_t from;
        NavigationDirection direction;
        uint32_t to;
    } moves[] = {
        {0, NavigationDirection::Up, 5},    {5, NavigationDirection::Down, 0},   {6, NavigationDirection::Up, 11},
        {11, NavigationDirection::Down, 6}, {2, NavigationDirection::Down, 3},   {7, NavigationDirection::Left, 1},
        {1, NavigationDirection::Right, 7}, {11, NavigationDirection::Right, 5}, {4, NavigationDirection::None, 4},
    };
    for (const auto& move : moves)
        EXPECT_EQ(nextTeamRow(move.from, move.direction), move.to) << move.from << " " << int32_t(move.direction);
}

TEST(SeasonSetupRows, TheRunningSeasonsConfigurationsAreTwelveUpdatesInRowOrderInOneTransaction)
{
    // The IDs 101 to 112 are all different, so an update written for the wrong row or in the wrong
    // order cannot match.
    std::vector<int32_t> chosen;
    for (int32_t k = 1; k <= 12; ++k)
        chosen.push_back(100 + k);
    const std::string script = seasonConfigurationsScript(3, chosen);
    // Searching backwards from position 0 can match just at the start, so this is a test for the
    // prefix. The 20 below is the length of the commit text with its leading space.
    ASSERT_EQ(script.rfind(" BEGIN TRANSACTION;", 0), 0u);
    ASSERT_EQ(script.substr(script.size() - 20), " COMMIT TRANSACTION;");
    // The search position moves forward past each match, so the updates have to stand in row
    // order; one found earlier in the script does not count.
    size_t at = 0;
    for (int32_t k = 1; k <= 12; ++k) {
        const std::string update = "UPDATE season_team_configuration_joins SET teamConfigurationID = " +
                                   std::to_string(100 + k) + " WHERE seasonID = 3 AND teamConfigurationID IN (";
        const size_t found = script.find(update, at);
        ASSERT_NE(found, std::string::npos) << k;
        at = found + update.size();
        // The subquery has to select by the same ID that the SET writes. For k = 1 both name 101.
        EXPECT_NE(script.find("WHERE c1.[ID] = " + std::to_string(100 + k) + ");", at), std::string::npos);
    }
    // After the twelfth update no other may follow, so a statement for a thirteenth row fails
    // here.
    EXPECT_EQ(script.find("UPDATE", at), std::string::npos);
}

TEST(SeasonSetupMenu, WithoutASavedSeasonResumeIsDisabledAndStartNewAsksNothing)
{
    SetupRig rig;
    rig.open();
    EXPECT_FALSE(rig.menu.view().mSavedSeason->mPresent);
    // The button's own window is asked, since a disabled look alone would not show whether CEGUI
    // still takes the click.
    CEGUI::Window* resume = rig.entity.layout("SeasonPickerMenu")
                                ->findWindow("SeasonPicker/Content/FencedBox/ResumeExistingButton")
                                ->getWindow();
    EXPECT_TRUE(resume->isDisabled());
    // Up and down cannot choose the disabled option.
    rig.navigate(NavigationDirection::Up);
    EXPECT_EQ(rig.menu.view().mPickerChoice, Picker::kStartNew);
    // Start new is the choice here. With nothing to delete, OK goes straight on to the set-up
    // state, and a dialog at this point would be an error.
    rig.click(SeasonSetupMenu::kPickerLayout, kOkayButton);
    rig.frames(30);
    EXPECT_FALSE(rig.dialogShown());
    EXPECT_EQ(rig.menu.getCurrentState(), rig.menu.view().mSetup);
}

TEST(SeasonSetupMenu, WithASavedSeasonOnlyItsUserTogglesTheChoiceAndStartNewAsksFirst)
{
    // The length index outlives a single menu, so a test that depends on it sets it first. Index 0
    // stands for a playoff series of 3, which is checked below.
    seasonLengthIndex() = 0;
    SetupRig rig;
    // Takes any mark left by an earlier test, so that the check after createSeason sees the mark
    // set by that creation.
    takeSeasonStatisticsChanged();
    rig.createSeason();
    // The statistics screen reads the new season's (its ID may be the old one's).
    EXPECT_TRUE(takeSeasonStatisticsChanged());
    rig.open();
    const SavedSeason& saved = *rig.menu.view().mSavedSeason;
    ASSERT_TRUE(saved.mPresent);
    EXPECT_EQ(saved.mTeamID, rig.menu.carouselChoice().mTeamID);
    EXPECT_EQ(saved.mPlayoffSeriesLength, 3u);
    // A saved season makes Resume the first choice; without one the picker stands on Start new.
    EXPECT_EQ(rig.menu.view().mPickerChoice, Picker::kResume);
    // Pad 1's user is no owner of the season.
    rig.navigate(NavigationDirection::Down, 1);
    EXPECT_EQ(rig.menu.view().mPickerChoice, Picker::kResume);
    rig.navigate(NavigationDirection::Down);
    EXPECT_EQ(rig.menu.view().mPickerChoice, Picker::kStartNew);
    rig.navigate(NavigationDirection::Up);
    EXPECT_EQ(rig.menu.view().mPickerChoice, Picker::kResume);
    // Start new is chosen again before OK. The menu must stay on the picker until the question is
    // answered, because yes would cost the player the saved season.
    rig.navigate(NavigationDirection::Down);
    rig.click(SeasonSetupMenu::kPickerLayout, kOkayButton);
    rig.frames(30);
    ASSERT_TRUE(rig.dialogShown());
    EXPECT_EQ(rig.question(), kDeleteSeasonQuestion);
    EXPECT_EQ(rig.menu.getCurrentState(), rig.menu.view().mPicker);
}

TEST(SeasonSetupMenu, APartnerJoinsTheSecondSlotOnceAndLeavesBeforeBackAsksToStopPlaying)
{
    SetupRig rig;
    rig.open();
    rig.toSetup();
    EXPECT_FALSE(rig.menu.isSlotUser(rig.user(1)));
    // The same user asks twice on purpose: the second request must leave the user in slot 1 and
    // not take another slot.
    rig.askToJoin(1);
    rig.askToJoin(1);
    const MatchTeam& holder = *rig.menu.seasonSide();
    EXPECT_EQ(holder.findSlot(slotUserWord(rig.user(0))), 0);
    EXPECT_EQ(holder.findSlot(slotUserWord(rig.user(1))), 1);

    // Back does two things in order: the partner's slot is emptied, then the question is shown.
    // The state is still the set-up, since the question has no answer yet.
    rig.click(SeasonSetupMenu::kSetupLayout, kSetupBackButton);
    rig.frames(30);
    EXPECT_TRUE(holder.mSlots[1].isEmpty());
    ASSERT_TRUE(rig.dialogShown());
    EXPECT_EQ(rig.question(), SeasonSetupMenu::kStopPlayingQuestion);
    EXPECT_EQ(rig.menu.getCurrentState(), rig.menu.view().mSetup);
}

// The partner joins through the co-op join dialog with the season player's egos; the new season
// stands at the season player's smallest ego, so the warning names it once the partner goes below.
// A cancel takes the partner out of the slot again.
TEST(SeasonSetupMenu, APartnerJoinsThroughTheCoopDialogWhichWarnsBelowTheSeasonPlayersEgo)
{
    SetupRig rig;
    rig.open();
    rig.toSetup();
    MatchTeam& holder = *rig.menu.seasonSide();
    // The smallest of these egos is 85, and that is the limit the partner is measured against.
    holder.mSlots[0].mEgos = {90, 85, 95, 99};
    rig.askToJoin(1);
    rig.frames(30);
    ASSERT_TRUE(rig.joinEntity.activateable().isActive());
    ASSERT_EQ(holder.findSlot(slotUserWord(rig.user(1))), 1);
    // The partner starts with a copy of the season player's egos, so both minimums are 85 and no
    // warning is due yet.
    EXPECT_EQ(holder.mSlots[1].mEgos, (Egos{90, 85, 95, 99}));
    CEGUI::Window* warning = rig.joinEntity.layout("JoinCoopGameOverlay")->getWindow("JoinCoopGame/Content/WarningBox")->getWindow();
    rig.joinDialog.refreshWarning(nullptr);
    EXPECT_FALSE(warning->isVisible());
    // Only the first ego drops, to 84. One value below 85 is enough for the warning, however high
    // the other three are.
    holder.mSlots[1].mEgos = {84, 99, 99, 99};
    rig.joinDialog.refreshWarning(nullptr);
    ASSERT_TRUE(warning->isVisible());
    std::string expected;
    // The expected text comes from the same rule the dialog uses, with the limit 85 first and the
    // partner's smallest ego 84 second. Its true result says that a warning is due.
    ASSERT_TRUE(coopJoinWarning(85, 84, expected));
    EXPECT_EQ(warning->getChild("WarningLabel")->getText(), expected);

    // Cancel has to undo the join completely: the dialog closes, the slot is empty and the user no
    // longer counts as a slot user.
    rig.joinDialog.cancel(nullptr);
    rig.frames(30);
    EXPECT_FALSE(rig.joinEntity.activateable().isActive());
    EXPECT_TRUE(holder.mSlots[1].isEmpty());
    EXPECT_FALSE(rig.menu.isSlotUser(rig.user(1)));
}

TEST(SeasonSetupMenu, TeamRowsMoveRoundTheDivisionsAndOnlyATeamWithAChoiceSpins)
{
    SetupRig rig;
    rig.open();
    rig.toTeams();
    rig.selectRow(kNewSeason, 0);
    // Reads the selected row anew at each call, so every check sees the row after the latest move.
    const auto selected = [&rig] { return rig.menu.view().mSelectedRows[kNewSeason]; };
    rig.navigate(NavigationDirection::Up);
    EXPECT_EQ(selected(), 5u);
    rig.navigate(NavigationDirection::Down);
    EXPECT_EQ(selected(), 0u);
    rig.navigate(NavigationDirection::Right);
    EXPECT_EQ(selected(), 6u);
    rig.navigate(NavigationDirection::Left);
    EXPECT_EQ(selected(), 0u);
    // The sounds come in the order of the moves: 6 for up, 5 for down, 80 for right and 79 for
    // left. Taking them empties the list, so the next check hears just what follows.
    EXPECT_EQ(rig.host.takeSounds(), (Sounds{6, 5, 80, 79}));

    // Team 1 has one configuration: the spinner stays and nothing sounds.
    const int32_t only = rig.row(kNewSeason, 0).chosenID();
    rig.navigate(NavigationDirection::AlternateRight);
    EXPECT_EQ(rig.row(kNewSeason, 0).chosenID(), only);
    EXPECT_TRUE(rig.host.takeSounds().empty());

    // Team 4 has a choice: left from the first wraps to the last, right from there back to the first.
    rig.selectRow(kNewSeason, 3);
    // Rows count from 0 and the windows' team names from 1, so row 3 is Team4.
    const std::string spinner = "SeasonSetupTeamsMenu/FirstDivision/Team4/Spinner";
    const size_t count = rig.row(kNewSeason, 3).configurationCount();
    // With a single configuration the wrap to the last would look the same as no move, so the test
    // needs at least two.
    ASSERT_GE(count, 2u);
    // With three configurations the label goes from "1 of 3" left to "3 of 3", then right to "1 of
    // 3" again.
    const std::string last = std::to_string(count) + " of " + std::to_string(count);
    EXPECT_EQ(rig.text("SeasonSetupTeamsMenu", spinner + "/XofY"), "1 of " + std::to_string(count));
    rig.navigate(NavigationDirection::AlternateLeft);
    EXPECT_EQ(rig.text("SeasonSetupTeamsMenu", spinner + "/XofY"), last);
    EXPECT_EQ(rig.text("SeasonSetupTeamsMenu", spinner), rig.row(kNewSeason, 3).mNames.back());
    rig.navigate(NavigationDirection::AlternateRight);
    EXPECT_EQ(rig.text("SeasonSetupTeamsMenu", spinner + "/XofY"), "1 of " + std::to_string(count));
    EXPECT_EQ(rig.host.takeSounds(), (Sounds{7, 8}));
    // The row of the second division's first team is in the second group's windows.
    EXPECT_EQ(rig.text("SeasonSetupTeamsMenu", "SeasonSetupTeamsMenu/SecondDivision/Team7/Spinner/XofY"), "1 of 1");
}

TEST(SeasonSetupMenu, TheRunningSeasonsConfigurationsAreSavedWithOkAndPutBackWithCancel)
{
    SetupRig rig;
    rig.createSeason();
    // Reads the joins from the database itself. Sorting by team ID makes the answer's index the
    // same as the page's row, which the comparisons below rely on.
    const auto joins = [&rig] {
        return answerOf(rig.connection, "SELECT c.teamID, j.teamConfigurationID FROM season_team_configuration_joins j "
                                        "JOIN team_configurations c ON c.ID = j.teamConfigurationID ORDER BY c.teamID");
    };
    const Answer before = joins();
    ASSERT_EQ(before.size(), 12u);
    rig.open();
    rig.click(SeasonSetupMenu::kPickerLayout, kConfigurationsButton);
    rig.frames(30);
    ASSERT_EQ(rig.menu.getCurrentState(), rig.menu.view().mEdit);
    // Editing the running season is a state of its own, although it shares the teams layout with
    // the new season's page. The labels OK and Cancel tell the two apart on screen.
    EXPECT_EQ(std::string(rig.menu.view().mEdit->getName()), "SeasonSetupState2");
    EXPECT_EQ(rig.teamsButtonLabel("ButtonNext"), "OK");
    EXPECT_EQ(rig.teamsButtonLabel("ButtonBack"), "Cancel");
    const std::vector<int32_t> shown = rig.rowChoices(kRunningSeason);
    for (uint32_t row = 0; row < 12; ++row)
        EXPECT_EQ(std::to_string(shown[row]), before[row][1]) << row;

    // Three changes, then Cancel: all twelve as shown on entering.
    for (uint32_t row : {3u, 7u, 10u}) {
        rig.selectRow(kRunningSeason, row);
        rig.navigate(NavigationDirection::AlternateRight);
    }
    // Makes sure the spins changed something; otherwise the check after Cancel would pass without
    // testing anything.
    ASSERT_NE(rig.rowChoices(kRunningSeason), shown);
    rig.click(SeasonSetupMenu::kTeamsLayout, kTeamsBackButton);
    rig.frames(30);
    EXPECT_EQ(rig.menu.getCurrentState(), rig.menu.view().mPicker);
    EXPECT_EQ(rig.rowChoices(kRunningSeason), shown);

    // Team 4 on its second configuration, then OK: the save holds it and the others as they were.
    rig.click(SeasonSetupMenu::kPickerLayout, kConfigurationsButton);
    rig.frames(30);
    rig.selectRow(kRunningSeason, 3);
    rig.navigate(NavigationDirection::AlternateRight);
    // The chosen ID is read before OK, while the edit page still holds it.
    const int32_t second = rig.row(kRunningSeason, 3).chosenID();
    rig.click(SeasonSetupMenu::kTeamsLayout, kNextButton);
    // Saving goes through a database query, so the query is answered first and the frames then
    // bring the menu back to the picker.
    rig.answerQueries();
    rig.frames(30);
    EXPECT_EQ(rig.menu.getCurrentState(), rig.menu.view().mPicker);
    // Starts from the rows as they were and changes just the fourth, so a save that touched
    // another team would fail the comparison.
    Answer expected = before;
    expected[3][1] = std::to_string(second);
    EXPECT_EQ(joins(), expected);
    // The new season's page shares the buttons under its own labels: start new, yes to the
    // question, accept.
    rig.navigate(NavigationDirection::Down);
    rig.click(SeasonSetupMenu::kPickerLayout, kOkayButton);
    rig.frames(30);
    ASSERT_TRUE(rig.dialogShown());
    rig.click(rig.dialogEntity, "ConfirmationDialog", ConfirmationDialog::kAcceptWindow);
    rig.frames(30);
    // The labels were last set to OK and Cancel by the edit page. Entering the new season's page
    // must set its own again.
    rig.go(SeasonSetupMenu::kSetupLayout, kAcceptButton, rig.menu.view().mTeams);
    EXPECT_EQ(rig.teamsButtonLabel("ButtonNext"), "Next");
    EXPECT_EQ(rig.teamsButtonLabel("ButtonBack"), "Back");
}

TEST(SeasonSetupMenu, TheLengthPageShowsGamesAndSeriesOfTheLengthAndKeepsItForTheNextVisit)
{
    seasonLengthIndex() = 0;
    {
        // The first rig is destroyed at the end of this block, so the second can learn the length
        // just from what is kept for the run.
        SetupRig rig;
        rig.open();
        rig.toTeams();
        rig.toOptions();
        const char* layout = SeasonSetupMenu::kOptionsLayout;
        const char* games = "SeasonSetupMenu2/Content/OptionsContainer/RegularSeasonGames";
        const char* series = "SeasonSetupMenu2/Content/OptionsContainer/PlayoffSeriesLength";
        const char* option = "SeasonSetupMenu2/Content/OptionsContainer/SeasonLengthOption";
        EXPECT_EQ(rig.text(layout, games), "16");
        EXPECT_EQ(rig.text(layout, series), "3");
        // Left from index 0 wraps round to the last length, index 2: 48 games instead of 16 and a
        // series of 7 instead of 3.
        rig.navigate(NavigationDirection::Left);
        EXPECT_EQ(rig.text(layout, option), "Long");
        EXPECT_EQ(rig.text(layout, games), "48");
        EXPECT_EQ(rig.text(layout, series), "7");
        // Pad 1's user plays no slot: the length stays.
        rig.navigate(NavigationDirection::Right, 1);
        EXPECT_EQ(seasonLengthIndex(), 2u);
        rig.close();
    }
    SetupRig later;
    later.open();
    later.toTeams();
    later.toOptions();
    EXPECT_EQ(later.text(SeasonSetupMenu::kOptionsLayout, "SeasonSetupMenu2/Content/OptionsContainer/SeasonLengthOption"),
              "Long");
    // Puts the shared index back, so that tests running later start from the first length.
    seasonLengthIndex() = 0;
}

TEST(SeasonSetupMenu, AcceptingTheLengthWritesTheSeasonAndItsScheduleWithTheRowsConfigurations)
{
    // Index 1 is the middle length, with 32 games for each team and a playoff series of 5; the
    // numbers checked below follow from it.
    seasonLengthIndex() = 1;
    SetupRig rig;
    rig.open();
    rig.toTeams();
    // Team 4 is moved off its first configuration, so the test can tell the row's choice from a
    // default.
    rig.selectRow(kNewSeason, 3);
    rig.navigate(NavigationDirection::AlternateRight);
    const int32_t chosen = rig.row(kNewSeason, 3).chosenID();
    rig.toOptions();
    // Create is clicked twice before the queries are answered. The seasons query below must still
    // give a single row, so the second click may not write another season.
    rig.click(SeasonSetupMenu::kOptionsLayout, kCreateButton);
    rig.click(SeasonSetupMenu::kOptionsLayout, kCreateButton);
    rig.answerQueries();
    rig.frames(4);
    EXPECT_EQ(answerOf(rig.connection, "SELECT playoffSeriesLength FROM seasons"), (Answer{{"5"}}));
    // Twelve teams play 32 games each, and a game counts for two teams: 12 * 32 / 2 = 192 rows.
    EXPECT_EQ(answerOf(rig.connection, "SELECT count(*) FROM season_scheduled_games"),
              (Answer{{std::to_string(12 * 32 / 2)}}));
    // The joined text is a temporary that lives until the end of the whole expression, so the
    // pointer from c_str() holds for the call.
    EXPECT_EQ(answerOf(rig.connection, ("SELECT count(*) FROM season_team_configuration_joins WHERE "
                                        "teamConfigurationID = " + std::to_string(chosen)).c_str()),
              (Answer{{"1"}}));
    EXPECT_TRUE(rig.menu.view().mSavedSeason->mPresent);
    // The menu has to know the new season under the ID the database gave it, without being opened
    // again.
    EXPECT_EQ(answerOf(rig.connection, "SELECT ID FROM seasons"),
              (Answer{{std::to_string(rig.menu.view().mSavedSeason->mSeasonID)}}));
    seasonLengthIndex() = 0;
}

} // namespace
} // namespace Vornak::dov
