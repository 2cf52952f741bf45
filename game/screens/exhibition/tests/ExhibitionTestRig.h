/*
 * Builds layout markup as strings, publishes it as in-memory files, and drives a menu frame by
 * frame so a test can press, step and then read back what the windows show. The free functions
 * nest small markup pieces into whole layouts, and the rig's members load them in declaration
 * order. A test constructs the rig, may call useSave, then calls open before it presses anything
 * or reads the pages. Input, the three entities and the GUI advance only inside frames, which
 * press, key, open and close all go through. Match setup and remembered egos outlive a rig, so
 * they are reset at both ends.
 */
#pragma once
// The exhibition set-up on its entity over CEGUI's null renderer: both pages written from small
// window trees with every window the screen looks for, the confirmation dialog and the black-screen
// transition beside it, the users of an input test world (the keyboard speaks for pad 0's user),
// and, when asked, a database thread over a copy of the built template database.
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
#include "game/menus/BlackScreenTransition.h"
#include "game/menus/ConfirmationDialog.h"
#include "game/menus/SlotUsers.h"
#include "game/menus/testsupport/CarouselMarkup.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/EgoControlLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/exhibition/ExhibitionChoices.h"
#include "game/screens/exhibition/ExhibitionMenu.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov::Testing {

// Each pair is a scale and a pixel offset, in the order left, top, right, bottom, so this area
// covers the whole parent.
inline const std::string kFull = "{{0,0},{0,0},{1,0},{1,0}}";

// A label whose text colours, centre text and background read back as written.
inline void loadExhibitionLabelLook(Gui::Testing::GuiFiles& files)
{
    // The look is published before the scheme is created, because the scheme names this file and
    // loading it resolves the name.
    files.publish("ExhibitionTests.looknfeel",
                  "<?xml version=\"1.0\" ?><Falagard version=\"7\">" +
                      widgetLook("ExhibitionTests/Label", {"TextColours", "CentreText", "BackgroundColours"}) +
                      "</Falagard>");
    files.publish("ExhibitionTests.scheme",
                  "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"ExhibitionTests\">"
                  "<LookNFeel filename=\"ExhibitionTests.looknfeel\"/>"
                  "<WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>" +
                      falagardMapping("ExhibitionTests/Label", "DefaultWindow", "Core/Default") + "</GUIScheme>");
    // Loading tolerates a repeat: XREA_RETURN hands back a scheme that already exists, and the
    // animation is parsed only while no definition of that name is registered, since CEGUI rejects
    // a duplicate.
    EXPECT_EQ(Gui::guardCegui([] {
                  CEGUI::SchemeManager::getSingleton().createFromFile("ExhibitionTests.scheme", "", CEGUI::XREA_RETURN);
                  CEGUI::AnimationManager& animations = CEGUI::AnimationManager::getSingleton();
                  if (!animations.isAnimationPresent("GodRays"))
                      animations.loadAnimationsFromString(
                          "<?xml version=\"1.0\" ?><Animations><AnimationDefinition name=\"GodRays\" duration=\"1\" "
                          "replayMode=\"loop\"><Affector property=\"Alpha\" interpolator=\"float\"><KeyFrame "
                          "position=\"0\" value=\"0\"/><KeyFrame position=\"1\" value=\"1\"/></Affector>"
                          "</AnimationDefinition></Animations>");
              }),
              Plinth::PE_OK);
}

inline std::string label(const std::string& name, const std::string& inside = "")
{
    return window("ExhibitionTests/Label", name, kFull, inside);
}

// The window markup with one more child before its end.
inline std::string withChild(const std::string& markup, const std::string& child)
{
    // The last closing tag belongs to the outermost window, so the child lands as its final child,
    // after the existing ones. Anything behind that tag is dropped, so the markup must be a single
    // window element, not a finished layout file.
    return markup.substr(0, markup.rfind("</Window>")) + child + "</Window>";
}

// Two seats, each an ego control with its ready label.
inline std::string seatWindows(const char* slots)
{
    // The seats stack without overlap, the first from 0 to 60 pixels down and the second from 60
    // to 120. Both teams use the same child names, so only the name passed in slots tells their
    // paths apart.
    return window("DefaultWindow", slots, kFull,
                  withChild(egoControlWindow("Player1", "{{0,0},{0,0},{0,300},{0,60}}"), label("ReadyLabel")) +
                      withChild(egoControlWindow("Player2", "{{0,0},{0,60},{0,300},{0,120}}"), label("ReadyLabel")));
}

// Every button gets the same 100 by 40 area, so siblings made here lie on top of each other and
// have to be reached by name or focus, not by position.
inline std::string button(const char* name) { return window("MenuTests/Button", name, "{{0,0},{0,0},{0,100},{0,40}}", ""); }

inline std::string teamsLayout()
{
    std::string box;
    for (const char* slot : {"Player1", "Player2", "Player3", "Player4"})
        box += label(slot);
    // The arrows sit side by side, 20 pixels each, so a pointer can hit either one.
    box += window("MenuTests/Button", "ArrowLeft", "{{0,0},{0,0},{0,20},{0,20}}", "") +
           window("MenuTests/Button", "ArrowRight", "{{0,20},{0,0},{0,40},{0,20}}", "");
    const std::string lower = window("DefaultWindow", "LowerBox_Container", kFull,
                                     button("ButtonReady") + button("ButtonBack") + button("ButtonCPUGame") +
                                         button("ButtonTeamConfig") + button("ButtonEgoMode"));
    const std::string content =
        window("DefaultWindow", "NoTeamBox", kFull, box) + seatWindows("Home_Slots") + seatWindows("Away_Slots") +
        carouselWindow("TeamSelectionGroupBoxHome", "{{0,0},{0,400},{0,640},{0,500}}") +
        carouselWindow("TeamSelectionGroupBoxAway", "{{0,640},{0,400},{0,1280},{0,500}}") + lower;
    // On this page the lower box is inside Content, whereas the setup page has it beside Content;
    // window paths differ accordingly.
    return layoutFile(window("DefaultWindow", "Exhibition_Screen", kFull, window("DefaultWindow", "Content", kFull, content)));
}

inline std::string spinner(const char* name, const std::string& area)
{
    // The right arrow is anchored to the right edge: in a spinner 300 pixels wide the arrows cover
    // 0 to 10 and 290 to 300.
    return window("MenuTests/Panel", name, area,
                  window("MenuTests/Button", "__auto_LeftArrow", "{{0,0},{0,0},{0,10},{1,0}}", "") +
                      window("MenuTests/Button", "__auto_RightArrow", "{{1,-10},{0,0},{1,0},{1,0}}", ""));
}

inline std::string setupLayout()
{
    // The spinner rows are 40 pixels high and start at 100, 150 and 200, leaving a 10 pixel gap
    // between them.
    const std::string options =
        label("VenueLabel") + spinner("Venue", "{{0,0},{0,100},{0,300},{0,140}}") + label("InningsLabel") +
        spinner("Innings", "{{0,0},{0,150},{0,300},{0,190}}") + label("PowerUpsLabel") +
        spinner("PowerUps", "{{0,0},{0,200},{0,300},{0,240}}") +
        window("DefaultWindow", "FencedBox_Small", kFull, label("ContextHelp"));
    const std::string content =
        window("DefaultWindow", "OptionsContainer", kFull, options) +
        window("DefaultWindow", "GradientRectangle", kFull,
               carouselWindow("StadiumSelectionControl", "{{0,0},{0,400},{0,1280},{0,600}}"));
    return layoutFile(window("DefaultWindow", "Exhibition_Screen", kFull,
                             window("DefaultWindow", "Arrow", "{{0,0},{0,0},{0,20},{0,20}}", "") +
                                 window("DefaultWindow", "Content", kFull, content) +
                                 window("DefaultWindow", "LowerBox_Container", kFull,
                                        button("ButtonReady") + button("ButtonBack"))));
}

inline const std::string kDialogLayout = layoutFile(win(
    "DefaultWindow", "ConfirmationDialog_Container", kWhole.c_str(),
    win("DefaultWindow", "Content", kWhole.c_str(),
        win("MenuTests/Panel", "DialogBox", kWhole.c_str(), win("DefaultWindow", "MessageLabel", kWhole.c_str())) +
            prompts("ButtonOkay", "ButtonCancel"))));

// Pads 0 and 1 joined unless told otherwise; the screen opened (set up, activated, its enter
// played) by `open`.
class ExhibitionRig {
public:
    explicit ExhibitionRig(std::initializer_list<uint32_t> pads = {0, 1})
    {
        // Order matters: pads join before resetEgos, which skips pads without a user, and each
        // router is set before its entity starts. The menu is not started here but in open, which
        // leaves room for useSave first.
        resetMatchSetup();
        host.attach(&input);
        if (pads.size())
            input.joinPads(pads);
        resetEgos();
        dialogEntity.input().setRouter(&input.router());
        dialogEntity.start(dialog);
        blackEntity.start(transition);
        entity.input().setRouter(&input.router());
    }
    ~ExhibitionRig()
    {
        // The save goes first, while the menu, entity and host still exist; left to member
        // destruction it would outlive the menu. The ego reset needs the input world's users, so
        // it also has to run before the members go.
        save.reset();
        resetEgos();
        resetMatchSetup();
    }
    // Members hold each other's addresses, such as the host's pointer to input, so a copy would
    // point into the original.
    ExhibitionRig(const ExhibitionRig&) = delete;
    ExhibitionRig& operator=(const ExhibitionRig&) = delete;

    // The save the screen reads: the template's copy, or a file that is no database.
    void useSave(bool broken = false)
    {
        // A repeated call destroys the earlier save and begins afresh. answerQueries dereferences
        // this optional without a check, so it needs a useSave call before it.
        save.emplace(entity, host);
        if (broken)
            save->makeUnreadable();
        else
            save->copyFrom(HARVO_TEMPLATE_DATABASE);
    }
    // Every query answered, however many follow from the answers.
    void answerQueries() { save->answerQueries(); }
    void open()
    {
        // The entity is started once per rig; opening again after close repeats only the set-up
        // and activation.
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
        // The frames let the exit play out. The entity stays started, so open may follow.
        EXPECT_EQ(entity.activateable().deactivate(), Plinth::PE_OK);
        frames(30);
    }
    void frames(int count)
    {
        // Input goes first so the entities see this frame's events, and the GUI steps last over
        // what they changed. Playing one frame per pass keeps the three in step: frames(30) gives
        // 30 input frames, not one followed by 30 menu frames.
        for (int frame = 0; frame < count; ++frame) {
            input.frame();
            playFrames(1, {&entity, &dialogEntity, &blackEntity});
            stepGui(kFrame_s);
        }
    }
    // A pad button down and up, a few frames each.
    void press(uint32_t pad, const char* button)
    {
        // The value 0.0f is the release. Two frames follow each change, so one press takes four
        // frames in total.
        input.mDevices.pressPadButton(pad, button);
        frames(2);
        input.mDevices.pressPadButton(pad, button, 0.0f);
        frames(2);
    }
    // For pad 0's user.
    void key(const char* name)
    {
        input.mDevices.pressKey(name);
        frames(2);
        input.mDevices.pressKey(name, false);
        frames(2);
    }
    Game::Actor* user(int32_t pad) const { return input.userOfPad(pad); }
    // The egos the game remembers for the pads' users (they outlive the screen) back at the default.
    void resetEgos()
    {
        // Only pads 0 to 3 are covered. Settings are stored under the user's word, not the pad
        // number, so a pad with nobody on it has nothing to reset.
        for (int32_t pad = 0; pad < 4; ++pad)
            if (const Game::Actor* player = user(pad))
                egoSettingsFor(slotUserWord(player)) = {kDefaultEgo, kDefaultEgo, kDefaultEgo, kDefaultEgo};
    }
    std::string text(const char* layout, const char* window)
    {
        // An absent window yields a marker text, so a comparison fails readably instead of
        // crashing. The layout itself must exist, as it is not checked.
        Gui::Window* found = entity.layout(layout)->findWindow(window);
        return found ? found->getText() : "(missing)";
    }
    std::string property(const char* layout, const char* window, const char* name)
    {
        // Also gives the marker when the wrapper has no CEGUI window behind it.
        Gui::Window* found = entity.layout(layout)->findWindow(window);
        return found && found->getWindow() ? found->getWindow()->getProperty(name).c_str() : "(missing)";
    }
    std::string readyLabel() { return property(ExhibitionMenu::kTeamsLayout, ExhibitionMenu::kReadyButton, "ButtonLabel"); }
    std::string question() { return dialogEntity.layout("ConfirmationDialog")->getWindow(ConfirmationDialog::kMessageWindow)->getText(); }
    bool dialogShown() { return dialogEntity.activateable().isActive(); }
    bool fadingTo(const std::string& level)
    {
        // True only while the transition is active and its current context is the level one, so
        // paths left over in an idle transition do not count. The loading screen must match as
        // well.
        return blackEntity.activateable().isActive() && transition.mCurrentContext == &transition.mLevelContext &&
               transition.mLevelContext.mLevelPath.getText() == level &&
               std::string(transition.mLevelContext.mLoadingScreenPath.getText()) ==
                   "harvo/media/GameEntryLoadingScreen.plv.qz";
    }
    // The pad's user must already hold a slot, since the result of the search is dereferenced
    // unchecked.
    const ExhibitionMenu::PlayerSlot& slotOf(int32_t pad) { return *menu.findSlot(user(pad)); }

    Gui::Testing::GuiFiles files;
    MenuTestHost host;
    Input::Testing::InputTestWorld input;
    TestWidgets widgets;
    EgoControlLooks looks;
    // A member only for its timing: the comma expression publishes and loads the label look after
    // files and widgets exist and before the entities below, whose layouts use it. The value is
    // always true.
    bool mLooks = (loadExhibitionLabelLook(files), true);
    // Each entity is declared before the object started on it, so that object is destroyed first.
    MenuEntity dialogEntity{"ConfirmationDialog", {{"ConfirmationDialog.layout", kDialogLayout}}};
    ConfirmationDialog dialog;
    MenuEntity blackEntity{"BlackScreenTransition", {{"BlackTransition.layout", layoutFile(Testing::window("BlackTransition"))}}};
    BlackScreenTransition transition;
    MenuEntity entity{ExhibitionMenu::kEntityName,
                      {{"ExhibitionTeamsMenu.layout", teamsLayout()}, {"ExhibitionSetupMenu.layout", setupLayout()}}};
    // Made by useSave.
    std::optional<QueriedSave> save;
    ExhibitionMenu menu;

private:
    // Set by the first open and never cleared, not even by close.
    bool mStarted = false;
};

} // namespace Vornak::dov::Testing
