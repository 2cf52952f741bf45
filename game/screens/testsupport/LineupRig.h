/*
 * Windows are described as nested layout strings, which menu entities take as their files; the rig
 * then fills the global match setup, routes input and starts three menus on their entities. A test
 * calls open() first, then press() or navigate(), which both run frames so that the menus can
 * answer before windows are read by path. The match setup is shared state, reset when a rig is
 * built and when it is destroyed, so two rigs alive at once would wipe each other's teams.
 */
#pragma once
// The line-up screen's test rig: the screen on its entity over a small layout of its windows, with
// the dialog and the loading transition beside it, driven by the pads of a dialog world; it reads
// rows, texts and the lower bar's buttons through the layout's windows.
#include <initializer_list>
#include <string>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/screens/lineup/PreGameLineupMenu.h"
#include "game/screens/testsupport/LineupFixture.h"

namespace Vornak::dov::Testing {

// The button is 150 pixels wide and as tall as its parent: left 160 spans 160 to 310. The 40 by 40
// child takes the glyph's place.
inline std::string glyphButton(const std::string& name, int left)
{
    return window(std::string("MenuTests/Button"), name,
                  "{{0," + std::to_string(left) + "},{0,0},{0," + std::to_string(left + 150) + "},{1,0}}",
                  plain("__auto_buttonimage", "{{0,0},{0,0},{0,40},{0,40}}"));
}

// The children all share one rectangle, since tests read their texts and not their places; the row
// itself is 400 by 40.
inline std::string rowTemplate(std::initializer_list<const char*> children)
{
    std::string inside;
    for (const char* child : children)
        inside += panel(child, "{{0,0},{0,0},{0,100},{1,0}}");
    return panel("PlayerTemplate", "{{0,0},{0,0},{0,400},{0,40}}", inside);
}

inline std::string lineupLayout()
{
    // The scheme is loaded before any layout text is returned, as the windows named below use its
    // types.
    loadLineupTestsScheme();
    // The template sits beside Layout, not in it: the rows that rowText() and benchText() read are
    // Layout/Player0 and on.
    const std::string rows =
        plain("PlayerContainer", "{{0,100},{0,100},{0,500},{0,500}}",
              rowTemplate({"BattingOrder", "Name", "Position"}) +
                  window(std::string("VerticalLayoutContainer"), "Layout", kWhole, ""));
    const std::string bench =
        plain("PlayerContainer", "{{0,100},{0,520},{0,500},{0,700}}",
              rowTemplate({"Name", "Role"}) + window(std::string("VerticalLayoutContainer"), "Layout", kWhole, ""));
    std::string lower;
    int left = 0;
    // left grows before each call, so the buttons start at 160, 320, 480 and 640, with 10 pixels
    // between neighbours.
    for (const char* name : {"ButtonReady", "ButtonBack", "ButtonEdit", "ButtonToggleSubFilter"})
        lower += glyphButton(name, left += 160);
    std::string context;
    // Each button sits in a container named after it, such as XButtonContainer/XButton.
    for (const char* name : {"XButton", "SquareButton", "TriangleButton"})
        context += plain(std::string(name) + "Container", kWhole, glyphButton(name, 0));
    // The primary and secondary selection boxes both start over the first starter's row (100 to
    // 140), the sub box over the first bench row (520 to 560). The second player's Stats and Card
    // lie one level deeper, under FlipPivot, so their paths differ from the first player's.
    const std::string content = plain(
        "Content", kWhole,
        plain("CurrentPlayersBox", kWhole, rows + plain("SubstitutionIcons", kWhole,
                                                      panel("CurrentBatter", kWhole) + panel("CurrentOnBase1", kWhole) +
                                                          panel("CurrentOnBase2", kWhole) +
                                                          panel("CurrentOnBase3", kWhole))) +
            plain("BenchedPlayersBox", kWhole, bench + panel("Title", kWhole) + panel("EmptyLabel", kWhole)) +
            panel("SelectionBoxPrimary", "{{0,100},{0,100},{0,500},{0,140}}") +
            panel("SelectionBoxSecondary", "{{0,100},{0,100},{0,500},{0,140}}") +
            panel("SelectionBoxSub", "{{0,100},{0,520},{0,500},{0,560}}") +
            plain("SelectedPlayer1", kWhole, statsPanel("Stats") + panel("Card", kWhole)) +
            plain("SelectedPlayer2", kWhole,
                  plain("FlipPivot", kWhole, statsPanel("Stats") + panel("Card", kWhole))) +
            plain("LowerBox_Container", "{{0,0},{0,660},{1,0},{0,700}}", lower) +
            plain("ContextMenuContainer", "{{0,0},{0,0},{0,200},{0,200}}", plain("ContextMenu", kWhole, context)));
    const std::string topBar = plain(
        "TOP_BAR", kWhole,
        panel("Description1", kWhole) + panel("TeamLogo", kWhole) + panel("Title", kWhole) +
            panel("Player1", kWhole) + panel("Player2", kWhole));
    return layoutFile(plain("PreGameLineUp", "{{0,0},{0,0},{0,1280},{0,720}}",
                            plain("Background", kWhole, topBar) + panel("SubstitutionBG", kWhole) + content));
}

inline const std::string kLineupDialogLayout = layoutFile(win(
    "DefaultWindow", "ConfirmationDialog_Container", kWhole.c_str(),
    win("DefaultWindow", "Content", kWhole.c_str(),
        win("MenuTests/Panel", "DialogBox", kWhole.c_str(), win("DefaultWindow", "MessageLabel", kWhole.c_str())) +
            prompts("ButtonOkay", "ButtonCancel"))));

// Sides 0 (home) and 1 (away), each with the starters and its bench; pad 0's user plays home
// and pad 1's away when asked.
struct LineupRig {
    static inline const std::string kLowerBar = "PreGameLineUp/Content/LowerBox_Container/";

    LineupRig(std::initializer_list<RosterRow> bench, bool homeUser, bool awayUser)
    {
        // Teams left by an earlier test go first; home() and away() can be used only once both
        // teams below are set.
        resetMatchSetup();
        MatchSetup& setup = getMatchSetup();
        setup.mHomeTeam = MatchTeamRef(new MatchTeam);
        setup.mAwayTeam = MatchTeamRef(new MatchTeam);
        fillLineup(home(), bench);
        fillLineup(away(), bench);
        // Both sides are filled from the same bench, so this last name is what tells the away
        // line-up from the home one.
        away().getEntries()[0].mLastName = "Zorn";
        if (homeUser)
            setup.mHomeTeam->claimUserSlot(userWordOf(world.user(0)), Egos{});
        if (awayUser)
            setup.mAwayTeam->claimUserSlot(userWordOf(world.user(1)), Egos{});
        // All three entities share the world's router, set before any of their screens starts.
        for (MenuEntity* entity : {&entity, &dialogEntity, &transitionEntity})
            entity->input().setRouter(&world.input.router());
        dialogEntity.start(dialog);
        transitionEntity.start(transition);
        // The line-up screen starts last, when the dialog and the transition are already running.
        entity.start(menu);
    }
    ~LineupRig() { resetMatchSetup(); }

    Lineup& home() { return getMatchSetup().mHomeTeam->mLineup; }
    Lineup& away() { return getMatchSetup().mAwayTeam->mLineup; }
    // The three entities step together, so a dialog or transition that a press brings up moves on
    // in the same frames.
    void frames(int count) { playFrames(count, {&entity, &dialogEntity, &transitionEntity}); }
    // The screen comes in as the loading transition brings it.
    void open()
    {
        // A screen that is already active is not activated again, so open() also works after
        // something else brought it in.
        if (!entity.activateable().isActive()) {
            EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        }
        frames(3);
        // Sounds of the entrance are dropped, so that a test takes only those of its own presses.
        world.host.takeSounds();
    }
    void press(const char* button, uint32_t pad = 0)
    {
        world.press(button, pad);
        frames(3);
    }
    void navigate(NavigationDirection direction, uint32_t pad = 0)
    {
        // The direction goes straight to the menu as the pad's user, without passing through the
        // router.
        menu.onInputAction(direction, world.user(int32_t(pad)));
        frames(2);
    }
    Gui::Window* find(const std::string& name) { return entity.layout(PreGameLineupMenu::kLayoutName)->findWindow(name.c_str()); }
    // The name must be a full path that exists in the layout, as the window found is used
    // directly.
    std::string text(const std::string& name) { return find(name)->getText(); }
    // Slots count from 1 and windows from 0: slot 1 reads Player0, slot 9 reads Player8.
    std::string rowText(int32_t slot, const char* child)
    {
        return text("PreGameLineUp/Content/CurrentPlayersBox/PlayerContainer/Layout/Player" + std::to_string(slot - 1) +
                    "/" + child);
    }
    // Unlike slots, bench rows count from 0: row 0 reads Player0.
    std::string benchText(uint32_t row, const char* child)
    {
        return text("PreGameLineUp/Content/BenchedPlayersBox/PlayerContainer/Layout/Player" + std::to_string(row) +
                    "/" + child);
    }
    // A button of the lower bar by its window's name.
    bool buttonVisible(const char* name) { return find(kLowerBar + name)->getWindow()->isVisible(); }
    std::string buttonLabel(const char* name) { return propertyOf(find(kLowerBar + name), "ButtonLabel"); }
    std::string question()
    {
        return dialogEntity.layout("ConfirmationDialog")->getWindow(ConfirmationDialog::kMessageWindow)->getText();
    }
    bool dialogShown() { return dialogEntity.isShown("ConfirmationDialog"); }
    const char* stateName() { return menu.getCurrentState()->getName(); }

    // Declared first, so it is built before the entities, whose layouts load a scheme, and
    // outlives them all.
    DialogWorld world;
    MenuEntity entity{PreGameLineupMenu::kEntityName, {{"PreGameLineup.layout", lineupLayout()}}};
    // Each screen is declared after the entity it starts on, and so is destroyed before it.
    PreGameLineupMenu menu;
    MenuEntity dialogEntity{"ConfirmationDialog", {{"ConfirmationDialog.layout", kLineupDialogLayout}}};
    ConfirmationDialog dialog;
    MenuEntity transitionEntity{
        "LoadingTransition", {{"LoadingTransition.layout", layoutFile(window("LoadingTransition"))}}};
    LoadingTransition transition;
};

} // namespace Vornak::dov::Testing
