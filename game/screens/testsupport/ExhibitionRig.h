/*
 * Builds two CEGUI layouts as markup strings and runs the exhibition menu over them, with a
 * black-screen transition that can be inspected. The free functions nest small window strings into
 * the teams page and the set-up page, which the rig's entity publishes under the layout names the
 * menu uses. A test constructs the rig, may pick a save with useSave, then calls open, which
 * starts the menu once and activates it; close deactivates it and leaves it ready for another
 * open. Match set-up and remembered egos live outside the rig, so they are reset on construction
 * and again on destruction.
 */
#pragma once
// The exhibition set-up on its entity over CEGUI's null renderer, on the screens' test rig:
// both pages written from small window trees with every window the screen looks for, and the
// black-screen transition beside the confirmation dialog.
#include <gtest/gtest.h>

#include <CEGUI/Window.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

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
#include "game/screens/exhibition/ExhibitionChoices.h"
#include "game/screens/exhibition/ExhibitionMenu.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/screens/testsupport/ScreenTestRig.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov::Testing {

// The window markup with one more child before its end.
inline std::string withChild(const std::string& markup, const std::string& child)
{
    // The last closing tag belongs to the outermost window, so the child lands after that window's
    // existing children and not inside one of them. The markup has to be a single complete window:
    // without a closing tag the result would be unbalanced.
    return markup.substr(0, markup.rfind("</Window>")) + child + "</Window>";
}

// Two seats, each an ego control with its ready label.
inline std::string seatWindows(const char* slots)
{
    // Both sides use the same child names, Player1 and Player2, so only the parent's name in
    // `slots` tells a home seat from an away one.
    return window("DefaultWindow", slots, kFull,
                  withChild(egoControlWindow("Player1", "{{0,0},{0,0},{0,300},{0,60}}"), label("ReadyLabel")) +
                      withChild(egoControlWindow("Player2", "{{0,0},{0,60},{0,300},{0,120}}"), label("ReadyLabel")));
}

// The empty contents are passed explicitly, because a call with three strings could select the
// menu support's other `window` form. All these buttons share one area, so they overlap where they
// have the same parent.
inline std::string button(const char* name) { return window("MenuTests/Button", name, "{{0,0},{0,0},{0,100},{0,40}}", ""); }

inline std::string teamsLayout()
{
    std::string box;
    for (const char* slot : {"Player1", "Player2", "Player3", "Player4"})
        box += label(slot);
    // These arrows belong to the box of players without a team, beside its four labels.
    box += window("MenuTests/Button", "ArrowLeft", "{{0,0},{0,0},{0,20},{0,20}}", "") +
           window("MenuTests/Button", "ArrowRight", "{{0,20},{0,0},{0,40},{0,20}}", "");
    const std::string lower = window("DefaultWindow", "LowerBox_Container", kFull,
                                     button("ButtonReady") + button("ButtonBack") + button("ButtonCPUGame") +
                                         button("ButtonTeamConfig") + button("ButtonEgoMode"));
    // The two team carousels split the 1280 pixel width at 640, home on the left and away on the
    // right.
    const std::string content =
        window("DefaultWindow", "NoTeamBox", kFull, box) + seatWindows("Home_Slots") + seatWindows("Away_Slots") +
        carouselWindow("TeamSelectionGroupBoxHome", "{{0,0},{0,400},{0,640},{0,500}}") +
        carouselWindow("TeamSelectionGroupBoxAway", "{{0,640},{0,400},{0,1280},{0,500}}") + lower;
    return layoutFile(window("DefaultWindow", "Exhibition_Screen", kFull, window("DefaultWindow", "Content", kFull, content)));
}

inline std::string spinner(const char* name, const std::string& area)
{
    // The arrows are ten pixels wide at either end: in an area from 0 to 300 the right one covers
    // 290 to 300, since its left edge is the full width less 10.
    return window("MenuTests/Panel", name, area,
                  window("MenuTests/Button", "__auto_LeftArrow", "{{0,0},{0,0},{0,10},{1,0}}", "") +
                      window("MenuTests/Button", "__auto_RightArrow", "{{1,-10},{0,0},{1,0},{1,0}}", ""));
}

inline std::string setupLayout()
{
    const std::string options =
        label("VenueLabel") + spinner("Venue", "{{0,0},{0,100},{0,300},{0,140}}") + label("InningsLabel") +
        spinner("Innings", "{{0,0},{0,150},{0,300},{0,190}}") + label("PowerUpsLabel") +
        spinner("PowerUps", "{{0,0},{0,200},{0,300},{0,240}}") +
        window("DefaultWindow", "FencedBox_Small", kFull, label("ContextHelp"));
    const std::string content =
        window("DefaultWindow", "OptionsContainer", kFull, options) +
        window("DefaultWindow", "GradientRectangle", kFull,
               carouselWindow("StadiumSelectionControl", "{{0,0},{0,400},{0,1280},{0,600}}"));
    // The root has the same name as the teams page's root, so lookups have to say which layout
    // they mean.
    return layoutFile(window("DefaultWindow", "Exhibition_Screen", kFull,
                             window("DefaultWindow", "Arrow", "{{0,0},{0,0},{0,20},{0,20}}", "") +
                                 window("DefaultWindow", "Content", kFull, content) +
                                 window("DefaultWindow", "LowerBox_Container", kFull,
                                        button("ButtonReady") + button("ButtonBack"))));
}

// Pads 0 and 1 joined unless told otherwise; the screen opened (set up, activated, its enter
// played) by `open`.
class ExhibitionRig : public ScreenTestRig {
public:
    explicit ExhibitionRig(std::initializer_list<uint32_t> pads = {0, 1}) : ScreenTestRig(pads)
    {
        // The base has already joined the pads by now, which resetEgos relies on to find their
        // users. The menu's own entity is not started here but in the first open, so a test can
        // still choose the save beforehand.
        resetMatchSetup();
        resetEgos();
        blackEntity.start(transition);
        play({&entity, &dialogEntity, &blackEntity});
    }
    ~ExhibitionRig()
    {
        // The save is released while the menu and its entity still exist, and the egos are reset
        // while the base's input can still name the users.
        save.reset();
        resetEgos();
        resetMatchSetup();
    }
    ExhibitionRig(const ExhibitionRig&) = delete;
    ExhibitionRig& operator=(const ExhibitionRig&) = delete;

    // The save the screen reads: the template's copy, or a file that is no database.
    void useSave(bool broken = false) { ScreenTestRig::useSave(entity, broken); }
    // Every query answered, however many follow from the answers.
    void answerQueries() { save->answerQueries(); }
    void open()
    {
        // Starting happens once per rig; a second open after close only sets up and activates the
        // same menu again.
        if (!mStarted) {
            entity.start(menu);
            mStarted = true;
        }
        ActivationCondition* condition = nullptr;
        EXPECT_EQ(menu.setUp(nullptr, condition), Plinth::PE_OK);
        EXPECT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        frames(30);
    }
    void close()
    {
        EXPECT_EQ(entity.activateable().deactivate(), Plinth::PE_OK);
        frames(30);
    }
    Input::InputOwner* user(int32_t pad) const { return input.userOfPad(pad); }
    // The egos the game remembers for the pads' users (they outlive the screen) back at the default.
    void resetEgos()
    {
        // Pads without a user are skipped: with the default pads 0 and 1, pads 2 and 3 change
        // nothing. The four values are one ego per discipline.
        for (int32_t pad = 0; pad < 4; ++pad)
            if (const Input::InputOwner* player = user(pad))
                egoSettingsFor(slotUserWord(player)) = {kDefaultEgo, kDefaultEgo, kDefaultEgo, kDefaultEgo};
    }
    std::string text(const char* layout, const char* window)
    {
        // A window that isn't found gives "(missing)", so a comparison fails with readable text.
        // The layout name is not checked and must be one the entity has.
        Gui::Window* found = entity.layout(layout)->findWindow(window);
        return found ? found->getText() : "(missing)";
    }
    std::string property(const char* layout, const char* window, const char* name)
    {
        Gui::Window* found = entity.layout(layout)->findWindow(window);
        // The characters are copied into the returned string before the temporary property value
        // is destroyed.
        return found && found->getWindow() ? found->getWindow()->getProperty(name).c_str() : "(missing)";
    }
    std::string readyLabel() { return property(ExhibitionMenu::kTeamsLayout, ExhibitionMenu::kReadyButton, "ButtonLabel"); }
    std::string question() { return message(); }
    bool fadingTo(const std::string& level)
    {
        // True only while the transition is active in its level context with both the given level
        // and the exhibition's loading screen; a fade to another context does not count.
        return blackEntity.activateable().isActive() && transition.mCurrentContext == &transition.mLevelContext &&
               transition.mLevelContext.mLevelPath.getText() == level &&
               std::string(transition.mLevelContext.mLoadingScreenPath.getText()) ==
                   "harvo/media/GameEntryLoadingScreen.plv.qz";
    }
    // The pad's user must already hold a slot, as the result of the search is dereferenced
    // directly.
    const ExhibitionMenu::PlayerSlot& slotOf(int32_t pad) { return *menu.findSlot(user(pad)); }
    std::string stateName() const { return menu.getCurrentState()->getName(); }
    // Whether the side's seats answer the prompt's action with the handler. A binding is known by
    // its owner's address, which the screen's read-only view gives; nothing is changed through it.
    bool seatsBind(int32_t side, void (EgoControlPair::*handler)(const Input::DeviceEvent*))
    {
        auto* seats = const_cast<EgoControlPair*>(&menu.getSide(side).mCoop.mSeats);
        return entity.input().getBindings().isConnected(handler, seats);
    }

    // Each entity is declared before the object it runs, so destruction in reverse order removes
    // the transition and the menu ahead of their entities.
    MenuEntity blackEntity{"BlackScreenTransition", {{"BlackTransition.layout", layoutFile(Testing::window("BlackTransition"))}}};
    BlackScreenTransition transition;
    MenuEntity entity{ExhibitionMenu::kEntityName,
                      {{"ExhibitionTeamsMenu.layout", teamsLayout()}, {"ExhibitionSetupMenu.layout", setupLayout()}}};
    ExhibitionMenu menu;

private:
    bool mStarted = false;
};

} // namespace Vornak::dov::Testing
