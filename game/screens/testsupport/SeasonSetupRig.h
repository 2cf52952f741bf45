/*
 * Builds the season set-up screen with everything it needs around it and drives it the way a
 * player would. WindowTree turns lists of full window names into layout markup, and those strings
 * become the screen's layout files while the rig's members are built. The constructor then
 * prepares the pads, the dialogs and the save, and starts the screen last. A test calls open
 * first, then toSetup, toTeams and toOptions, which click through the pages and check the state
 * they arrive in. Time passes through frames, which steps the input, the entities and the GUI
 * together, while the save's queries are answered by a separate call.
 */
#pragma once
// The season set-up's test rig: the screen on its entity with the confirmation dialog, the co-op
// join dialog and the transition beside it, pads 0 and 1 joined, over a copy of the built template
// in which teams 4, 8 and 11 have further configurations; layouts made from the windows the screen
// looks for, the pages reached through their buttons, rows selected by navigation.
#include <gtest/gtest.h>

#include <CEGUI/AnimationManager.h>
#include <CEGUI/Window.h>

#include <string>
#include <vector>

#include "game/gui/CeguiGuard.h"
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
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/screens/testsupport/EgoDialogLayout.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov::Testing {

// Full paths from the layout's root window. They must match what the layout functions below add,
// or the click finds no window and fails its assertion. The teams page has no Content level, and
// ButtonAccept exists under two roots: on SeasonSetupMenu it leads to the teams, on
// SeasonSetupMenu2 it creates the season.
inline constexpr const char* kOkayButton = "SeasonPicker/Content/LowerBox_Container/ButtonOkay";
inline constexpr const char* kConfigurationsButton = "SeasonPicker/Content/LowerBox_Container/ButtonConfigurations";
inline constexpr const char* kAcceptButton = "SeasonSetupMenu/Content/LowerBox_Container/ButtonAccept";
inline constexpr const char* kSetupBackButton = "SeasonSetupMenu/Content/LowerBox_Container/ButtonBack";
inline constexpr const char* kNextButton = "SeasonSetupTeamsMenu/LowerBox_Container/ButtonNext";
inline constexpr const char* kTeamsBackButton = "SeasonSetupTeamsMenu/LowerBox_Container/ButtonBack";
inline constexpr const char* kCreateButton = "SeasonSetupMenu2/Content/LowerBox_Container/ButtonAccept";

inline constexpr const char* kSetupWhole = "{{0,0},{0,0},{1,0},{1,0}}";
inline constexpr const char* kDivisions[2] = {"FirstDivision", "SecondDivision"};

// A window tree made from the full names of the windows the screen looks for: buttons are buttons,
// spinners carry their arrows, player tags are ego controls, everything else a plain window.
class WindowTree {
public:
    // The first path added decides the root of the tree. Parents need no entry of their own, as
    // node derives them from the longer paths.
    void add(const std::string& path) { mPaths.push_back(path); }
    // Needs at least one path, since rootName reads the front of mPaths. A path under another root
    // is not reached from this one and would be left out without a word.
    std::string markup() const { return Testing::layoutFile(node("", rootName())); }

private:
    std::string rootName() const { return mPaths.front().substr(0, mPaths.front().find('/')); }
    std::string node(const std::string& parent, const std::string& name) const
    {
        // Builds one window and everything below it, depth first: the children's names are
        // gathered from the paths, their markup is made by recursion, and the window's own name
        // then picks its type. A path with nothing below it gathers no children, which ends the
        // recursion.
        const std::string path = parent.empty() ? name : parent + "/" + name;
        std::vector<std::string> children;
        for (const std::string& candidate : mPaths) {
            // The slash is part of the comparison, so a Team1 would not take in the paths of a
            // sibling Team10. The length test skips the window's own path.
            if (candidate.size() <= path.size() || candidate.compare(0, path.size() + 1, path + "/") != 0)
                continue;
            // Keeps just the next level down: below SeasonPicker, the path
            // SeasonPicker/Content/Arrow leaves Content/Arrow and so the child Content. Several
            // paths run through Content, and the search below keeps it from being written more
            // than once. Children stay in the order they were first added.
            const std::string rest = candidate.substr(path.size() + 1);
            const std::string child = rest.substr(0, rest.find('/'));
            if (std::find(children.begin(), children.end(), child) == children.end())
                children.push_back(child);
        }
        std::string inside;
        for (const std::string& child : children)
            inside += node(path, child);
        // From here the first matching name wins, so the order of the tests matters. The carousel
        // and the ego controls are made without the gathered children, so a path added below one
        // of them would not appear in the markup.
        if (name == "TeamSelectionControl")
            return Testing::carouselWindow(name, "{{0,0},{0,400},{0,1280},{0,500}}");
        if (name == "Logo" || name == "TeamLogo")
            return Testing::window("MenuTests/Panel", name, kSetupWhole, inside);
        // PlayerXPControl begins like the player tags but has to fall through to the plain window
        // at the end. Player1 in the top bar and Player1 in Home_Slots both become ego controls
        // here.
        if (name.rfind("Player", 0) == 0 && name != "PlayerXPControl")
            return Testing::egoControlWindow(name, "{{0,0},{0,0},{0,300},{0,60}}");
        // The word may stand anywhere in the name: ButtonOkay and ResumeExistingButton both become
        // buttons.
        if (name.rfind("Button", 0) == 0 || name.find("Button") != std::string::npos)
            return Testing::window("MenuTests/Button", name, "{{0,0},{0,0},{0,100},{0,40}}", inside);
        // The arrows are strips ten pixels wide at the two edges; {1,-10} counts back from the
        // full width. The XofY window that teamsLayout adds below its spinners comes in through
        // the gathered children.
        if (name == "Spinner" || name == "SeasonLengthOption")
            return Testing::window("MenuTests/Spinner", name, kSetupWhole,
                                   Testing::window("MenuTests/Panel", "__auto_LeftArrow", "{{0,0},{0,0},{0,10},{1,0}}") +
                                       Testing::window("MenuTests/Panel", "__auto_RightArrow",
                                                       "{{1,-10},{0,0},{1,0},{1,0}}") +
                                       inside);
        return Testing::window("DefaultWindow", name, kSetupWhole, inside);
    }

    std::vector<std::string> mPaths;
};

inline std::string topBar(WindowTree& tree, const std::string& root)
{
    // The layout functions call this before adding their own paths, so the root given here becomes
    // the tree's root.
    for (const char* part : {"Player1", "Player2", "PlayerXPControl", "TeamLogo", "SeasonEgoLabel"})
        tree.add(root + "/Background/BGTOPBAR/" + part);
    return root;
}

inline std::string pickerLayout()
{
    WindowTree tree;
    topBar(tree, "SeasonPicker");
    for (const char* part : {"FencedBox/ResumeExistingButton", "FencedBox/StartNewButton", "Arrow",
                             "LowerBox_Container/ButtonOkay", "LowerBox_Container/ButtonBack",
                             "LowerBox_Container/ButtonAdjustEgo", "LowerBox_Container/ButtonConfigurations"})
        tree.add(std::string("SeasonPicker/Content/") + part);
    // A second TeamLogo, directly below the root; the one in the top bar has the same name and
    // differs by its path.
    tree.add("SeasonPicker/TeamLogo");
    return tree.markup();
}

inline std::string setupLayout()
{
    WindowTree tree;
    topBar(tree, "SeasonSetupMenu");
    for (const char* part : {"LowerBox_Container/ButtonAccept", "LowerBox_Container/ButtonBack",
                             "LowerBox_Container/ButtonEgoMode", "LowerBox_Container/ButtonTeamConfig",
                             "Home_Slots/Player1", "Home_Slots/Player2", "TeamSelectionControl"})
        tree.add(std::string("SeasonSetupMenu/Content/") + part);
    return tree.markup();
}

inline std::string teamsLayout()
{
    WindowTree tree;
    topBar(tree, "SeasonSetupTeamsMenu");
    for (const char* part : {"ButtonTeamConfig", "ButtonBack", "ButtonNext"})
        tree.add(std::string("SeasonSetupTeamsMenu/LowerBox_Container/") + part);
    for (uint32_t row = 1; row <= 12; ++row) {
        // The numbers run on across the divisions: row 6 is FirstDivision/Team6 and row 7 is
        // SecondDivision/Team7.
        const std::string team =
            std::string("SeasonSetupTeamsMenu/") + kDivisions[row > 6 ? 1 : 0] + "/Team" + std::to_string(row);
        tree.add(team + "/LogoContainer/Logo");
        tree.add(team + "/Spinner/XofY");
    }
    return tree.markup();
}

inline std::string optionsLayout()
{
    WindowTree tree;
    topBar(tree, "SeasonSetupMenu2");
    for (const char* part : {"LowerBox_Container/ButtonAccept", "LowerBox_Container/ButtonBack",
                             "OptionsContainer/RegularSeasonGames", "OptionsContainer/PlayoffSeriesLength",
                             "OptionsContainer/SeasonLengthLabel", "OptionsContainer/SeasonLengthOption"})
        tree.add(std::string("SeasonSetupMenu2/Content/") + part);
    return tree.markup();
}

inline const std::string kSetupDialogLayout = Testing::layoutFile(Testing::win(
    "DefaultWindow", "ConfirmationDialog_Container", Testing::kWhole.c_str(),
    Testing::win("DefaultWindow", "Content", Testing::kWhole.c_str(),
                 Testing::win("MenuTests/Panel", "DialogBox", Testing::kWhole.c_str(),
                              Testing::win("DefaultWindow", "MessageLabel", Testing::kWhole.c_str())) +
                     Testing::prompts("ButtonOkay", "ButtonCancel"))));

// The carousel's god rays turn for as long as it shows.
inline bool defineGodRays()
{
    return Gui::guardCegui([] {
               // The animation manager is a CEGUI singleton, so the definition may already be
               // there from an earlier rig. CEGUI refuses a second definition of the same name,
               // hence the test before loading.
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
class SeasonSetupRig {
public:
    SeasonSetupRig()
    {
        // The match set-up lives outside the rig. Resetting it here and again in the destructor
        // keeps one test's choices from reaching the next.
        resetMatchSetup();
        host.attach(&input);
        input.joinPads({0, 1});
        // The dialogs and the screen share the input world's one router, which is set on their
        // entities before they start.
        for (Testing::MenuEntity* dialogs : {&dialogEntity, &joinEntity})
            dialogs->input().setRouter(&input.router());
        dialogEntity.start(dialog);
        joinEntity.start(joinDialog);
        blackEntity.start(transition);
        entity.input().setRouter(&input.router());
        save.copyFrom(HARVO_TEMPLATE_DATABASE);
        EXPECT_EQ(connection.open(save.path().c_str()), Plinth::PE_OK);
        // Written before the screen starts, so that its reads find the added configurations: two
        // for team 4, one each for teams 8 and 11. A constructor cannot use ASSERT, so a failure
        // here is recorded and the set-up goes on.
        EXPECT_EQ(connection.exec("INSERT INTO team_configurations (teamID, name) VALUES (4, 'Night'), (4, 'Day'), (8, 'Night'), "
                                  "(11, 'Night');"),
                  Plinth::PE_OK);
        entity.start(menu);
    }
    ~SeasonSetupRig() { resetMatchSetup(); }
    SeasonSetupRig(const SeasonSetupRig&) = delete;
    SeasonSetupRig& operator=(const SeasonSetupRig&) = delete;

    // A new season written through the pages, the team pages' changes made by `changes`; the
    // screen then closed.
    template <class Changes>
    void createSeason(Changes&& changes)
    {
        // Needs a save with no season yet, as toSetup expects the picker's okay to lead to the
        // set-up page. The changes run while the teams page is showing. The queries are answered
        // after the create click and before the closing frames. A failed ASSERT inside a step
        // leaves that step alone, so the later ones still run and may report failures of their
        // own.
        open();
        toTeams();
        changes();
        toOptions();
        click(SeasonSetupMenu::kOptionsLayout, kCreateButton);
        answerQueries();
        frames(4);
        close();
    }
    void createSeason()
    {
        // Leaves the team pages as they come up, with no row changed.
        createSeason([] {});
    }
    void open()
    {
        // The condition is handed out by openForOwner and should be met once the save has
        // answered, so the answers have to come before the check and the activation. The thirty
        // frames then play the screen in.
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
        // One frame at a time, so that input, entities and GUI advance in step. Playing all the
        // entity frames first would leave the GUI behind.
        for (int frame = 0; frame < count; ++frame) {
            input.frame();
            Testing::playFrames(1, {&entity, &dialogEntity, &joinEntity, &blackEntity});
            Testing::stepGui(kFrame_s);
        }
    }
    // The layout's button raises its click as CEGUI does for a press and release over it.
    void click(MenuEntity& on, const char* layout, const char* button)
    {
        // The event is fired straight at the window, with no pointer position involved, so a click
        // also reaches a button that is hidden or covered.
        Gui::Window* found = on.layout(layout)->findWindow(button);
        ASSERT_NE(found, nullptr) << button;
        CEGUI::Window* window = found->getWindow();
        CEGUI::WindowEventArgs args(window);
        window->fireEvent("Clicked", args);
    }
    void click(const char* layout, const char* button) { click(entity, layout, button); }
    // The button clicked and the state switch played out onto the page.
    void go(const char* layout, const char* button, const SeasonSetupMenu::State* page)
    {
        // The state is compared after thirty frames because the switch between pages is played out
        // over time.
        click(layout, button);
        frames(30);
        ASSERT_EQ(menu.getCurrentState(), page);
    }
    // From the picker with no season saved, its start-new chosen: the set-up page, the teams page
    // through its accept, the length page through the teams page's next.
    void toSetup() { go(SeasonSetupMenu::kPickerLayout, kOkayButton, menu.view().mSetup); }
    void toTeams()
    {
        toSetup();
        go(SeasonSetupMenu::kSetupLayout, kAcceptButton, menu.view().mTeams);
    }
    // Has to start on the teams page, so toTeams comes first.
    void toOptions() { go(SeasonSetupMenu::kTeamsLayout, kNextButton, menu.view().mOptions); }
    // The teams page's (0 the new season's, 1 the running season's) row selected by navigation,
    // the moves' sounds taken.
    void selectRow(uint32_t page, uint32_t row)
    {
        // Right crosses to the other division, then Down walks to the row. With six rows to a
        // division, going from row 0 to row 8 starts with Right, as 0 / 6 and 8 / 6 differ, and
        // continues with Down. A row above the selected one in the same division is reached by
        // Down wrapping round. The limit of twelve moves ends the loop if the selection gets
        // stuck, and the assertion then reports it.
        for (int move = 0; move < 12 && menu.view().mSelectedRows[page] != row; ++move) {
            const bool sameDivision = menu.view().mSelectedRows[page] / SeasonSetupMenu::kDivisionSize ==
                                      row / SeasonSetupMenu::kDivisionSize;
            navigate(sameDivision ? NavigationDirection::Down : NavigationDirection::Right);
        }
        ASSERT_EQ(menu.view().mSelectedRows[page], row);
        host.takeSounds();
    }
    const SeasonSetupMenu::TeamSpinner& row(uint32_t page, uint32_t index) const
    {
        // Refers to the menu's own row instead of a copy; the index counts from 0 and is not
        // checked here.
        return (*menu.view().mRows[page])[index];
    }
    // The pad's user asks to join the second slot, as the co-op prompt tells the screen.
    void askToJoin(uint32_t pad) { menu.onJoinRequested(user(int32_t(pad))); }
    void navigate(NavigationDirection direction, int32_t pad = 0)
    {
        // Two frames follow each move, so the screen has taken it in before the caller looks at
        // the selection.
        menu.onInputAction(direction, user(pad));
        frames(2);
    }
    Input::InputOwner* user(int32_t pad) const { return input.userOfPad(pad); }
    std::string text(const char* layout, const std::string& window)
    {
        // A window that is not found gives a text of its own, so a test's comparison fails
        // readably instead of reading through a null pointer.
        Gui::Window* found = entity.layout(layout)->findWindow(window.c_str());
        return found ? found->getText() : "(missing)";
    }
    std::vector<int32_t> rowChoices(uint32_t page) const
    {
        std::vector<int32_t> chosen;
        for (const SeasonSetupMenu::TeamSpinner& row : *menu.view().mRows[page])
            chosen.push_back(row.chosenID());
        return chosen;
    }
    std::string teamsButtonLabel(const char* button)
    {
        // Takes the bare name, such as ButtonNext, and adds the path itself. The label's c_str
        // points into a temporary string, which lasts just long enough for the returned
        // std::string to copy it.
        Gui::Window* found =
            entity.layout(SeasonSetupMenu::kTeamsLayout)
                ->findWindow((std::string("SeasonSetupTeamsMenu/LowerBox_Container/") + button).c_str());
        return found ? found->getWindow()->getProperty("ButtonLabel").c_str() : "(missing)";
    }
    bool dialogShown() { return dialogEntity.activateable().isActive(); }
    // Reads the message whether or not the dialog is showing, so a test that cares should check
    // dialogShown as well.
    std::string question() { return dialogEntity.layout("ConfirmationDialog")->getWindow(ConfirmationDialog::kMessageWindow)->getText(); }

    // Members are built in this order and destroyed in reverse. The save is given the entity and
    // the host, so it has to stay below both.
    Gui::Testing::GuiFiles files;
    Testing::MenuTestHost host;
    Input::Testing::InputTestWorld input;
    Testing::TestWidgets widgets;
    Testing::EgoControlLooks looks;
    // A member so that it runs at this point in the order, before the entities that receive the
    // layouts are built.
    bool mGodRays = defineGodRays();
    Testing::MenuEntity dialogEntity{"ConfirmationDialog", {{"ConfirmationDialog.layout", kSetupDialogLayout}}};
    ConfirmationDialog dialog;
    Testing::MenuEntity joinEntity{JoinCoopGameDialog::kEntityName,
                                   {{"JoinCoopGameOverlay.layout", Testing::egoDialogLayout("JoinCoopGame")}}};
    JoinCoopGameDialog joinDialog;
    Testing::MenuEntity blackEntity{"BlackScreenTransition",
                                    {{"BlackTransition.layout", Testing::layoutFile(Testing::window("BlackTransition"))}}};
    BlackScreenTransition transition;
    // The keys are the layout file names, which can differ from the root windows inside:
    // SeasonPickerMenu.layout has the root SeasonPicker, and the clicked paths begin with the
    // root.
    Testing::MenuEntity entity{SeasonSetupMenu::kEntityName,
                               {{"SeasonPickerMenu.layout", pickerLayout()},
                                {"SeasonSetupMenu.layout", setupLayout()},
                                {"SeasonSetupTeamsMenu.layout", teamsLayout()},
                                {"SeasonSetupMenu2.layout", optionsLayout()}}};
    Testing::QueriedSave save{entity, host};
    // Stays open for the rig's lifetime, so tests can query the save through it. Standing after
    // the save, it is destroyed before it.
    Game::DbConnection connection;
    SeasonSetupMenu menu;
};

} // namespace Vornak::dov::Testing
