/*
 * Builds two window layouts as markup strings and runs the team screen on them next to a live
 * text-entry dialog, all over one save. A test constructs the rig, may change the save through
 * sql(), then calls open(), and from there drives the screen with pad presses and typed
 * characters. Queries on the save are answered where the rig calls answerQueries(), so open() and
 * create() each do so at a fixed point between input and frames. The remaining helpers read the
 * outcome back from the windows or from the carousel's centre team.
 */
#pragma once
// The customise-team screen as its tests drive it: its layout with the team carousel and the five
// lower buttons, the text-entry dialog and the confirmation dialog beside it, pads 0 (the owner,
// whose user the keyboard speaks for) and 1 joined, and the save a copy of the template, which a
// test may edit before the screen opens.
#include <gtest/gtest.h>

#include <CEGUI/System.h>

#include <string>
#include <vector>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/dialogs/SteamKeyboardEntryDialog.h"
#include "game/menus/testsupport/CarouselMarkup.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/customize/CustomizeTeamMenu.h"
#include "game/screens/testsupport/ScreenTestRig.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/DbTestSupport.h"

namespace Vornak::dov::Testing {

using Game::Testing::Answer;

inline std::string customizeButton(const char* name)
{
    // Left, top, right and bottom each pair a scale with a pixel offset, so this is 100 by 40 px
    // at the parent's corner. Buttons built here share that area and overlap.
    return win("MenuTests/Button", name, "{{0,0},{0,0},{0,100},{0,40}}",
               win("DefaultWindow", "__auto_buttonimage", "{{0,0},{0,0},{0,40},{0,40}}"));
}

inline const std::string kCustomizeTeamLayout = layoutFile(win(
    "DefaultWindow", "CustomizeTeam", kWhole.c_str(),
    win("DefaultWindow", "Background", kWhole.c_str(),
        win("DefaultWindow", "TOP_BAR", kWhole.c_str(),
            win("ScreenTests/Label", "PlayerBar", "{{0,0},{0,0},{0,300},{0,40}}") +
                win("DefaultWindow", "PlayerXPControl", "{{0,300},{0,0},{0,600},{0,40}}")) +
            carouselWindow("TeamSelection", "{{0,0},{0,200},{0,1280},{0,400}}") +
            win("DefaultWindow", "LowerBox_Container", kWhole.c_str(),
                customizeButton("ButtonCustomize") + customizeButton("ButtonBack") +
                    customizeButton("ButtionUnlockables") + customizeButton("ButtonDelete") +
                    customizeButton("ButtonTeamConfig")))));

// The box spans y 300 to 400: the prompt takes its upper 50 px and the edit box the lower 50, both
// at full width through the right edge's scale of 1.
inline const std::string kTextEntryDialogLayout = layoutFile(win(
    "DefaultWindow", "SteamKBInput", kWhole.c_str(),
    win("DefaultWindow", "Content", kWhole.c_str(),
        win("DefaultWindow", "InputBox", "{{0,0},{0,300},{0,1280},{0,400}}",
            win("DefaultWindow", "Prompt", "{{0,0},{0,0},{1,0},{0,50}}") +
                win("MenuTests/Editbox", "Editbox", "{{0,0},{0,50},{1,0},{0,100}}",
                    property("Font", "DadizIzero_SmallPlain"))) +
            prompts("ButtonOkay", "ButtonCancel"))));

class CustomizeRig : public ScreenTestRig {
public:
    CustomizeRig() : ScreenTestRig({0, 1})
    {
        // The dialog is started here but the team screen only in open(), which leaves room to edit
        // the save first.
        keyboardEntity.start(keyboard);
        play({&entity, &dialogEntity, &keyboardEntity});
        useSave(entity);
    }
    ~CustomizeRig()
    {
        // The destructor's body runs before the members go, so the save is released while the
        // screen and its entity still exist.
        save.reset();
        setSharedMenuData({});
    }
    // The entities are started with this rig's own menu and keyboard, which a copy would not
    // share.
    CustomizeRig(const CustomizeRig&) = delete;
    CustomizeRig& operator=(const CustomizeRig&) = delete;

    // Statements on the save from a connection of the test's own.
    Answer sql(const char* text)
    {
        Game::DbConnection connection;
        EXPECT_EQ(connection.open(save->path().c_str()), Plinth::PE_OK);
        return Game::Testing::answerOf(connection, text);
    }
    void open(Plinth::PEntity* returnEntity = nullptr)
    {
        entity.start(menu);
        ActivationCondition* condition = nullptr;
        EXPECT_EQ(menu.setUp(input.userOfPad(0), returnEntity, condition), Plinth::PE_OK);
        // Answered before activation, so the thirty frames run with these answers already given.
        save->answerQueries();
        EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        frames(30);
    }
    // Customise on the selection, the name typed into the text entry and accepted (or cancelled).
    void create(const std::u32string& name, const char* answer = "Button_Cross")
    {
        press(0, "Button_Cross");
        frames(10);
        // CEGUI hands injected characters to the window with input focus, so the dialog must be up
        // by now, hence the ten frames before.
        for (const char32_t character : name)
            CEGUI::System::getSingleton().getDefaultGUIContext().injectChar(character);
        press(0, answer);
        save->answerQueries();
        frames(10);
    }
    std::string text(const char* window) { return entity.layout(CustomizeTeamMenu::kLayoutName)->getWindow(window)->getText(); }
    std::string customizeLabel()
    {
        return entity.layout(CustomizeTeamMenu::kLayoutName)->getWindow(CustomizeTeamMenu::kCustomizeButton)->getWindow()->getProperty("ButtonLabel").c_str();
    }
    bool deleteEnabled()
    {
        // isDisabled() reads the button's own setting, not one inherited from a disabled parent.
        return !entity.layout(CustomizeTeamMenu::kLayoutName)->getWindow(CustomizeTeamMenu::kDeleteButton)->getWindow()->isDisabled();
    }
    bool keyboardShown() { return keyboardEntity.activateable().isActive(); }
    const TeamSelectionControl::Item& centre() { return *menu.getCentreTeam(); }
    std::vector<std::string> centreNames()
    {
        std::vector<std::string> names;
        for (const TeamSelectionControl::Configuration& configuration : centre().mConfigurations)
            names.push_back(configuration.mName);
        return names;
    }
    // The owner's right scrolls the carousel: heard only while the screen's input is on.
    bool hearsOwner()
    {
        // Kept by value because centre() follows the carousel. If the centre goes from team 4 to
        // team 5, the press was heard and a left press restores team 4; an unchanged ID counts as
        // unheard, so the carousel needs another team to move to.
        const int32_t before = centre().mTeamID;
        press(0, "Button_Right");
        frames(30);
        const bool heard = centre().mTeamID != before;
        if (heard) {
            press(0, "Button_Left");
            frames(30);
        }
        return heard;
    }

    MenuEntity keyboardEntity{"SteamKeyboardEntryDialog", {{"SteamKBInput.layout", kTextEntryDialogLayout}}};
    SteamKeyboardEntryDialog keyboard;
    MenuEntity entity{CustomizeTeamMenu::kEntityName, {{"CustomizeTeam.layout", kCustomizeTeamLayout}}};
    CustomizeTeamMenu menu;
};

} // namespace Vornak::dov::Testing
