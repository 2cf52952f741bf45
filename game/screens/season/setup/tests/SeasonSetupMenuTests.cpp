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
#include "game/screens/session/JoinCoopGameDialog.h"
#include "game/screens/session/SlotUsers.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/screens/testsupport/EgoDialogLayout.h"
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
using Testing::kFrame_s;

constexpr const char* kWhole = "{{0,0},{0,0},{1,0},{1,0}}";
constexpr const char* kDivisions[2] = {"FirstDivision", "SecondDivision"};

// A window tree made from the full names of the windows the screen looks for: buttons are buttons,
// spinners carry their arrows, player tags are ego controls, everything else a plain window.
class WindowTree {
public:
    void add(const std::string& path) { mPaths.push_back(path); }
    std::string markup() const { return Testing::layoutFile(node("", rootName())); }

private:
    std::string rootName() const { return mPaths.front().substr(0, mPaths.front().find('/')); }
    std::string node(const std::string& parent, const std::string& name) const
    {
        const std::string path = parent.empty() ? name : parent + "/" + name;
        std::vector<std::string> children;
        for (const std::string& candidate : mPaths) {
            if (candidate.size() <= path.size() || candidate.compare(0, path.size() + 1, path + "/") != 0)
                continue;
            const std::string rest = candidate.substr(path.size() + 1);
            const std::string child = rest.substr(0, rest.find('/'));
            if (std::find(children.begin(), children.end(), child) == children.end())
                children.push_back(child);
        }
        std::string inside;
        for (const std::string& child : children)
            inside += node(path, child);
        if (name == "TeamSelectionControl")
            return Testing::carouselWindow(name, "{{0,0},{0,400},{0,1280},{0,500}}");
        if (name == "Logo" || name == "TeamLogo")
            return Testing::window("MenuTests/Panel", name, kWhole, inside);
        if (name.rfind("Player", 0) == 0 && name != "PlayerXPControl")
            return Testing::egoControlWindow(name, "{{0,0},{0,0},{0,300},{0,60}}");
        if (name.rfind("Button", 0) == 0 || name.find("Button") != std::string::npos)
            return Testing::window("MenuTests/Button", name, "{{0,0},{0,0},{0,100},{0,40}}", inside);
        if (name == "Spinner" || name == "SeasonLengthOption")
            return Testing::window("MenuTests/Spinner", name, kWhole,
                                   Testing::window("MenuTests/Panel", "__auto_LeftArrow", "{{0,0},{0,0},{0,10},{1,0}}") +
                                       Testing::window("MenuTests/Panel", "__auto_RightArrow",
                                                       "{{1,-10},{0,0},{1,0},{1,0}}") +
                                       inside);
        return Testing::window("DefaultWindow", name, kWhole, inside);
    }

    std::vector<std::string> mPaths;
};

std::string topBar(WindowTree& tree, const std::string& root)
{
    for (const char* part : {"Player1", "Player2", "PlayerXPControl", "TeamLogo", "SeasonEgoLabel"})
        tree.add(root + "/Background/BGTOPBAR/" + part);
    return root;
}

std::string pickerLayout()
{
    WindowTree tree;
    topBar(tree, "SeasonPicker");
    for (const char* part : {"FencedBox/ResumeExistingButton", "FencedBox/StartNewButton", "Arrow",
                             "LowerBox_Container/ButtonOkay", "LowerBox_Container/ButtonBack",
                             "LowerBox_Container/ButtonAdjustEgo", "LowerBox_Container/ButtonConfigurations"})
        tree.add(std::string("SeasonPicker/Content/") + part);
    tree.add("SeasonPicker/TeamLogo");
    return tree.markup();
}

std::string setupLayout()
{
    WindowTree tree;
    topBar(tree, "SeasonSetupMenu");
    for (const char* part : {"LowerBox_Container/ButtonAccept", "LowerBox_Container/ButtonBack",
                             "LowerBox_Container/ButtonEgoMode", "LowerBox_Container/ButtonTeamConfig",
                             "Home_Slots/Player1", "Home_Slots/Player2", "TeamSelectionControl"})
        tree.add(std::string("SeasonSetupMenu/Content/") + part);
    return tree.markup();
}

std::string teamsLayout()
{
    WindowTree tree;
    topBar(tree, "SeasonSetupTeamsMenu");
    for (const char* part : {"ButtonTeamConfig", "ButtonBack", "ButtonNext"})
        tree.add(std::string("SeasonSetupTeamsMenu/LowerBox_Container/") + part);
    for (uint32_t row = 1; row <= 12; ++row) {
        const std::string team =
            std::string("SeasonSetupTeamsMenu/") + kDivisions[row > 6 ? 1 : 0] + "/Team" + std::to_string(row);
        tree.add(team + "/LogoContainer/Logo");
        tree.add(team + "/Spinner/XofY");
    }
    return tree.markup();
}

std::string optionsLayout()
{
    WindowTree tree;
    topBar(tree, "SeasonSetupMenu2");
    for (const char* part : {"LowerBox_Container/ButtonAccept", "LowerBox_Container/ButtonBack",
                             "OptionsContainer/RegularSeasonGames", "OptionsContainer/PlayoffSeriesLength",
                             "OptionsContainer/SeasonLengthLabel", "OptionsContainer/SeasonLengthOption"})
        tree.add(std::string("SeasonSetupMenu2/Content/") + part);
    return tree.markup();
}

const std::string kDialogLayout = Testing::layoutFile(Testing::win(
    "DefaultWindow", "ConfirmationDialog_Container", Testing::kWhole.c_str(),
    Testing::win("DefaultWindow", "Content", Testing::kWhole.c_str(),
                 Testing::win("MenuTests/Panel", "DialogBox", Testing::kWhole.c_str(),
                              Testing::win("DefaultWindow", "MessageLabel", Testing::kWhole.c_str())) +
                     Testing::prompts("ButtonOkay", "ButtonCancel"))));

// The carousel's god rays turn for as long as it shows.
bool defineGodRays()
{
    return Gui::guardCegui([] {
               CEGUI::AnimationManager& animations = CEGUI::AnimationManager::getSingleton();
               if (!animations.isAnimationPresent("GodRays"))
                   animations.loadAnimationsFromString(
                       "<?xml version=\"1.0\" ?><Animations><AnimationDefinition name=\"GodRays\" duration=\"1\" "
                       "replayMode=\"loop\"><Affector property=\"Alpha\" interpolator=\"float\"><KeyFrame "
                       "position=\"0\" value=\"0\"/><KeyFrame position=\"1\" value=\"1\"/></Affector>"
                       "</AnimationDefinition></Animations>");
           }) == Plinth::PE_OK;
}

// The screen on its entity with the confirmation dialog and the transition beside it, pads 0 and
// 1 joined, reading a copy of the template in which teams 4, 8 and 11 have further configurations.
class SetupRig {
public:
    SetupRig()
    {
        resetMatchSetup();
        host.attach(&input);
        input.joinPads({0, 1});
        for (Testing::MenuEntity* dialogs : {&dialogEntity, &joinEntity})
            dialogs->input().setRouter(&input.router());
        dialogEntity.start(dialog);
        joinEntity.start(joinDialog);
        blackEntity.start(transition);
        entity.input().setRouter(&input.router());
        save.copyFrom(HARVO_TEMPLATE_DATABASE);
        EXPECT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        EXPECT_EQ(connection.exec("INSERT INTO team_configurations (teamID, name) VALUES (4, 'Night'), (4, 'Day'), (8, 'Night'), "
                                  "(11, 'Night');"),
                  Plinth::PE_OK);
        entity.start(menu);
    }
    ~SetupRig() { resetMatchSetup(); }
    SetupRig(const SetupRig&) = delete;
    SetupRig& operator=(const SetupRig&) = delete;

    // A new season written through the pages, the team pages' changes made by `changes`; the
    // screen then closed.
    template <class Changes>
    void createSeason(Changes&& changes)
    {
        open();
        go(menu.mTeamsState);
        changes();
        go(menu.mOptionsState);
        menu.onCreatePressed(nullptr);
        answerQueries();
        frames(4);
        close();
    }
    void createSeason()
    {
        createSeason([] {});
    }
    void open()
    {
        ActivationCondition* condition = nullptr;
        EXPECT_EQ(menu.openForOwner(user(0), condition), Plinth::PE_OK);
        answerQueries();
        EXPECT_TRUE(condition && condition->isMet());
        EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        frames(30);
    }
    void close()
    {
        EXPECT_EQ(entity.activateable().deactivate(), Plinth::PE_OK);
        frames(30);
    }
    void answerQueries() { save.answerQueries(); }
    void frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            input.frame();
            Testing::playFrames(1, {&entity, &dialogEntity, &joinEntity, &blackEntity});
            Testing::stepGui(kFrame_s);
        }
    }
    // The state switch played out.
    void go(SeasonSetupMenu::State& state)
    {
        ASSERT_EQ(menu.setState(&state), Plinth::PE_OK);
        frames(30);
        ASSERT_EQ(menu.getCurrentState(), &state);
    }
    void navigate(NavigationDirection direction, int32_t pad = 0)
    {
        menu.onInputAction(direction, user(pad));
        frames(2);
    }
    Game::Actor* user(int32_t pad) const { return input.userOfPad(pad); }
    std::string text(const char* layout, const std::string& window)
    {
        Gui::Window* found = entity.layout(layout)->findWindow(window.c_str());
        return found ? found->getText() : "(missing)";
    }
    std::vector<int32_t> rowChoices(const SeasonSetupMenu::SeasonSetupTeamsStateBase& state) const
    {
        std::vector<int32_t> chosen;
        for (const SeasonSetupMenu::TeamSpinner& row : state.mRows)
            chosen.push_back(row.chosenID());
        return chosen;
    }
    std::string teamsButtonLabel(const char* button)
    {
        Gui::Window* found =
            entity.layout(SeasonSetupMenu::kTeamsLayout)
                ->findWindow((std::string("SeasonSetupTeamsMenu/LowerBox_Container/") + button).c_str());
        return found ? found->getWindow()->getProperty("ButtonLabel").c_str() : "(missing)";
    }
    bool dialogShown() { return dialogEntity.activateable().isActive(); }
    std::string question() { return dialogEntity.layout("ConfirmationDialog")->getWindow(ConfirmationDialog::kMessageWindow)->getText(); }

    Gui::Testing::GuiFiles files;
    Testing::MenuTestHost host;
    Input::Testing::InputTestWorld input;
    Testing::TestWidgets widgets;
    Testing::EgoControlLooks looks;
    bool mGodRays = defineGodRays();
    Testing::MenuEntity dialogEntity{"ConfirmationDialog", {{"ConfirmationDialog.layout", kDialogLayout}}};
    ConfirmationDialog dialog;
    Testing::MenuEntity joinEntity{JoinCoopGameDialog::kEntityName,
                                   {{"JoinCoopGameOverlay.layout", Testing::egoDialogLayout("JoinCoopGame")}}};
    JoinCoopGameDialog joinDialog;
    Testing::MenuEntity blackEntity{"BlackScreenTransition",
                                    {{"BlackTransition.layout", Testing::layoutFile(Testing::window("BlackTransition"))}}};
    BlackScreenTransition transition;
    Testing::MenuEntity entity{SeasonSetupMenu::kEntityName,
                               {{"SeasonPickerMenu.layout", pickerLayout()},
                                {"SeasonSetupMenu.layout", setupLayout()},
                                {"SeasonSetupTeamsMenu.layout", teamsLayout()},
                                {"SeasonSetupMenu2.layout", optionsLayout()}}};
    Testing::QueriedSave save{entity, host};
    Game::DbConnection connection;
    SeasonSetupMenu menu;
};

TEST(SeasonSetupRows, DownAndUpGoRoundTheDivisionLeftAndRightToTheOtherDivisionsSameRow)
{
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
    std::vector<int32_t> chosen;
    for (int32_t k = 1; k <= 12; ++k)
        chosen.push_back(100 + k);
    const std::string script = seasonConfigurationsScript(3, chosen);
    ASSERT_EQ(script.rfind(" BEGIN TRANSACTION;", 0), 0u);
    ASSERT_EQ(script.substr(script.size() - 20), " COMMIT TRANSACTION;");
    size_t at = 0;
    for (int32_t k = 1; k <= 12; ++k) {
        const std::string update = "UPDATE season_team_configuration_joins SET teamConfigurationID = " +
                                   std::to_string(100 + k) + " WHERE seasonID = 3 AND teamConfigurationID IN (";
        const size_t found = script.find(update, at);
        ASSERT_NE(found, std::string::npos) << k;
        at = found + update.size();
        EXPECT_NE(script.find("WHERE c1.[ID] = " + std::to_string(100 + k) + ");", at), std::string::npos);
    }
    EXPECT_EQ(script.find("UPDATE", at), std::string::npos);
}

TEST(SeasonSetupMenu, WithoutASavedSeasonResumeIsDisabledAndStartNewAsksNothing)
{
    SetupRig rig;
    rig.open();
    EXPECT_FALSE(rig.menu.mSavedSeason.mPresent);
    CEGUI::Window* resume = rig.entity.layout("SeasonPickerMenu")
                                ->findWindow("SeasonPicker/Content/FencedBox/ResumeExistingButton")
                                ->getWindow();
    EXPECT_TRUE(resume->isDisabled());
    // Up and down cannot choose the disabled option.
    rig.navigate(NavigationDirection::Up);
    EXPECT_EQ(rig.menu.mPickerState.mChosen, SeasonSetupMenu::StartOrContinueState::kStartNew);
    rig.menu.onOkayPressed(nullptr);
    rig.frames(30);
    EXPECT_FALSE(rig.dialogShown());
    EXPECT_EQ(rig.menu.getCurrentState(), &rig.menu.mSetupState);
}

TEST(SeasonSetupMenu, WithASavedSeasonOnlyItsUserTogglesTheChoiceAndStartNewAsksFirst)
{
    seasonLengthIndex() = 0;
    SetupRig rig;
    takeSeasonStatisticsChanged();
    rig.createSeason();
    // The statistics screen reads the new season's (its ID may be the old one's).
    EXPECT_TRUE(takeSeasonStatisticsChanged());
    rig.open();
    ASSERT_TRUE(rig.menu.mSavedSeason.mPresent);
    EXPECT_EQ(rig.menu.mSavedSeason.mTeamID, rig.menu.carouselChoice().mTeamID);
    EXPECT_EQ(rig.menu.mSavedSeason.mPlayoffSeriesLength, 3u);
    EXPECT_EQ(rig.menu.mPickerState.mChosen, SeasonSetupMenu::StartOrContinueState::kResume);
    // Pad 1's user is no owner of the season.
    rig.navigate(NavigationDirection::Down, 1);
    EXPECT_EQ(rig.menu.mPickerState.mChosen, SeasonSetupMenu::StartOrContinueState::kResume);
    rig.navigate(NavigationDirection::Down);
    EXPECT_EQ(rig.menu.mPickerState.mChosen, SeasonSetupMenu::StartOrContinueState::kStartNew);
    rig.navigate(NavigationDirection::Up);
    EXPECT_EQ(rig.menu.mPickerState.mChosen, SeasonSetupMenu::StartOrContinueState::kResume);
    rig.navigate(NavigationDirection::Down);
    rig.menu.onOkayPressed(nullptr);
    rig.frames(30);
    ASSERT_TRUE(rig.dialogShown());
    EXPECT_EQ(rig.question(), kDeleteSeasonQuestion);
    EXPECT_EQ(rig.menu.getCurrentState(), &rig.menu.mPickerState);
}

TEST(SeasonSetupMenu, APartnerJoinsTheSecondSlotOnceAndLeavesBeforeBackAsksToStopPlaying)
{
    SetupRig rig;
    rig.open();
    rig.go(rig.menu.mSetupState);
    EgoControlPair& seats = rig.menu.mSlots.mSeats;
    EXPECT_FALSE(rig.menu.isSlotUser(rig.user(1)));
    seats.mJoinRequested.raise(rig.user(1));
    seats.mJoinRequested.raise(rig.user(1));
    const MatchTeam& holder = *rig.menu.mSlots.getSharedTeam();
    EXPECT_EQ(holder.findSlot(slotUserWord(rig.user(0))), 0);
    EXPECT_EQ(holder.findSlot(slotUserWord(rig.user(1))), 1);

    rig.menu.onSetupBackPressed(nullptr);
    rig.frames(30);
    EXPECT_TRUE(holder.mSlots[1].isEmpty());
    ASSERT_TRUE(rig.dialogShown());
    EXPECT_EQ(rig.question(), SeasonSetupMenu::kStopPlayingQuestion);
    EXPECT_EQ(rig.menu.getCurrentState(), &rig.menu.mSetupState);
}

// The partner joins through the co-op join dialog with the season player's egos; the new season
// stands at the season player's smallest ego, so the warning names it once the partner goes below.
// A cancel takes the partner out of the slot again.
TEST(SeasonSetupMenu, APartnerJoinsThroughTheCoopDialogWhichWarnsBelowTheSeasonPlayersEgo)
{
    SetupRig rig;
    rig.open();
    rig.go(rig.menu.mSetupState);
    MatchTeam& holder = *rig.menu.mSlots.getSharedTeam();
    holder.mSlots[0].mEgos = {90, 85, 95, 99};
    rig.menu.mSlots.mSeats.mJoinRequested.raise(rig.user(1));
    rig.frames(30);
    ASSERT_TRUE(rig.joinEntity.activateable().isActive());
    ASSERT_EQ(holder.findSlot(slotUserWord(rig.user(1))), 1);
    EXPECT_EQ(holder.mSlots[1].mEgos, (Egos{90, 85, 95, 99}));
    CEGUI::Window* warning = rig.joinEntity.layout("JoinCoopGameOverlay")->getWindow("JoinCoopGame/Content/WarningBox")->getWindow();
    rig.joinDialog.refreshWarning(nullptr);
    EXPECT_FALSE(warning->isVisible());
    holder.mSlots[1].mEgos = {84, 99, 99, 99};
    rig.joinDialog.refreshWarning(nullptr);
    ASSERT_TRUE(warning->isVisible());
    std::string expected;
    ASSERT_TRUE(coopJoinWarning(85, 84, expected));
    EXPECT_EQ(warning->getChild("WarningLabel")->getText(), expected);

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
    SeasonSetupMenu::SeasonSetupTeamsState& teams = rig.menu.mTeamsState;
    rig.go(teams);
    teams.selectRow(0);
    rig.host.takeSounds();
    rig.navigate(NavigationDirection::Up);
    EXPECT_EQ(teams.mSelectedRow, 5u);
    rig.navigate(NavigationDirection::Down);
    EXPECT_EQ(teams.mSelectedRow, 0u);
    rig.navigate(NavigationDirection::Right);
    EXPECT_EQ(teams.mSelectedRow, 6u);
    rig.navigate(NavigationDirection::Left);
    EXPECT_EQ(teams.mSelectedRow, 0u);
    EXPECT_EQ(rig.host.takeSounds(), (Sounds{6, 5, 80, 79}));

    // Team 1 has one configuration: the spinner stays and nothing sounds.
    const int32_t only = teams.mRows[0].chosenID();
    rig.navigate(NavigationDirection::AlternateRight);
    EXPECT_EQ(teams.mRows[0].chosenID(), only);
    EXPECT_TRUE(rig.host.takeSounds().empty());

    // Team 4 has a choice: left from the first wraps to the last, right from there back to the first.
    teams.selectRow(3);
    const std::string spinner = "SeasonSetupTeamsMenu/FirstDivision/Team4/Spinner";
    const size_t count = teams.mRows[3].configurationCount();
    ASSERT_GE(count, 2u);
    const std::string last = std::to_string(count) + " of " + std::to_string(count);
    EXPECT_EQ(rig.text("SeasonSetupTeamsMenu", spinner + "/XofY"), "1 of " + std::to_string(count));
    rig.navigate(NavigationDirection::AlternateLeft);
    EXPECT_EQ(rig.text("SeasonSetupTeamsMenu", spinner + "/XofY"), last);
    EXPECT_EQ(rig.text("SeasonSetupTeamsMenu", spinner), teams.mRows[3].mNames.back());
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
    const auto joins = [&rig] {
        return answerOf(rig.connection, "SELECT c.teamID, j.teamConfigurationID FROM season_team_configuration_joins j "
                                        "JOIN team_configurations c ON c.ID = j.teamConfigurationID ORDER BY c.teamID");
    };
    const Answer before = joins();
    ASSERT_EQ(before.size(), 12u);
    rig.open();
    SeasonSetupMenu::EditConfigurationTeamsState& edit = rig.menu.mEditState;
    rig.menu.onConfigurationsPressed(nullptr);
    rig.frames(30);
    ASSERT_EQ(rig.menu.getCurrentState(), &edit);
    EXPECT_EQ(std::string(edit.getName()), "SeasonSetupState2");
    EXPECT_EQ(rig.teamsButtonLabel("ButtonNext"), "OK");
    EXPECT_EQ(rig.teamsButtonLabel("ButtonBack"), "Cancel");
    const std::vector<int32_t> shown = rig.rowChoices(edit);
    for (uint32_t row = 0; row < 12; ++row)
        EXPECT_EQ(std::to_string(shown[row]), before[row][1]) << row;

    // Three changes, then Cancel: all twelve as shown on entering.
    for (uint32_t row : {3u, 7u, 10u}) {
        edit.selectRow(row);
        rig.navigate(NavigationDirection::AlternateRight);
    }
    ASSERT_NE(rig.rowChoices(edit), shown);
    edit.onBack(rig.menu);
    rig.frames(30);
    EXPECT_EQ(rig.menu.getCurrentState(), &rig.menu.mPickerState);
    EXPECT_EQ(rig.rowChoices(edit), shown);

    // Team 4 on its second configuration, then OK: the save holds it and the others as they were.
    rig.menu.onConfigurationsPressed(nullptr);
    rig.frames(30);
    edit.selectRow(3);
    rig.navigate(NavigationDirection::AlternateRight);
    const int32_t second = edit.mRows[3].chosenID();
    edit.onNext(rig.menu);
    rig.answerQueries();
    rig.frames(30);
    EXPECT_EQ(rig.menu.getCurrentState(), &rig.menu.mPickerState);
    Answer expected = before;
    expected[3][1] = std::to_string(second);
    EXPECT_EQ(joins(), expected);
    // The new season's page shares the buttons under its own labels.
    rig.go(rig.menu.mTeamsState);
    EXPECT_EQ(rig.teamsButtonLabel("ButtonNext"), "Next");
    EXPECT_EQ(rig.teamsButtonLabel("ButtonBack"), "Back");
}

TEST(SeasonSetupMenu, TheLengthPageShowsGamesAndSeriesOfTheLengthAndKeepsItForTheNextVisit)
{
    seasonLengthIndex() = 0;
    {
        SetupRig rig;
        rig.open();
        rig.go(rig.menu.mOptionsState);
        const char* layout = SeasonSetupMenu::kOptionsLayout;
        const char* games = "SeasonSetupMenu2/Content/OptionsContainer/RegularSeasonGames";
        const char* series = "SeasonSetupMenu2/Content/OptionsContainer/PlayoffSeriesLength";
        const char* option = "SeasonSetupMenu2/Content/OptionsContainer/SeasonLengthOption";
        EXPECT_EQ(rig.text(layout, games), "16");
        EXPECT_EQ(rig.text(layout, series), "3");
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
    later.go(later.menu.mOptionsState);
    EXPECT_EQ(later.text(SeasonSetupMenu::kOptionsLayout, "SeasonSetupMenu2/Content/OptionsContainer/SeasonLengthOption"),
              "Long");
    seasonLengthIndex() = 0;
}

TEST(SeasonSetupMenu, AcceptingTheLengthWritesTheSeasonAndItsScheduleWithTheRowsConfigurations)
{
    seasonLengthIndex() = 1;
    SetupRig rig;
    rig.open();
    SeasonSetupMenu::SeasonSetupTeamsState& teams = rig.menu.mTeamsState;
    rig.go(teams);
    teams.selectRow(3);
    rig.navigate(NavigationDirection::AlternateRight);
    const int32_t chosen = teams.mRows[3].chosenID();
    rig.go(rig.menu.mOptionsState);
    rig.menu.onCreatePressed(nullptr);
    rig.menu.onCreatePressed(nullptr);
    rig.answerQueries();
    rig.frames(4);
    EXPECT_EQ(answerOf(rig.connection, "SELECT playoffSeriesLength FROM seasons"), (Answer{{"5"}}));
    EXPECT_EQ(answerOf(rig.connection, "SELECT count(*) FROM season_scheduled_games"),
              (Answer{{std::to_string(12 * 32 / 2)}}));
    EXPECT_EQ(answerOf(rig.connection, ("SELECT count(*) FROM season_team_configuration_joins WHERE "
                                        "teamConfigurationID = " + std::to_string(chosen)).c_str()),
              (Answer{{"1"}}));
    EXPECT_TRUE(rig.menu.mSavedSeason.mPresent);
    EXPECT_EQ(answerOf(rig.connection, "SELECT ID FROM seasons"),
              (Answer{{std::to_string(rig.menu.mSavedSeason.mSeasonID)}}));
    seasonLengthIndex() = 0;
}

} // namespace
} // namespace Vornak::dov
