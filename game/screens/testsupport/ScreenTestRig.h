#pragma once
// What the screens' tests share: the host over an input test world whose pads
// join (the keyboard speaks for pad 0's user), the menus' test widgets and fonts with a label whose
// text colours, centre text and background read back as written ("ScreenTests/Label"), the
// confirmation dialog beside the screen, frames played over the screen's entities, pad and key
// presses, and, when asked, the screen's save: a copy of the built template database (or a file
// that is no database) answered by a database thread of the test's own.
#include <gtest/gtest.h>

#include <CEGUI/AnimationManager.h>
#include <CEGUI/SchemeManager.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/menus/dialogs/ConfirmationDialog.h"
#include "game/menus/testsupport/CarouselMarkup.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/QueriedSave.h"
#include "game/screens/testsupport/EgoControlLooks.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov::Testing {

inline const std::string kFull = "{{0,0},{0,0},{1,0},{1,0}}";

inline void loadScreenLabelLook(Gui::Testing::GuiFiles& files)
{
    files.publish("ScreenTests.looknfeel",
                  "<?xml version=\"1.0\" ?><Falagard version=\"7\">" +
                      widgetLook("ScreenTests/Label", {"TextColours", "CentreText", "BackgroundColours"}) +
                      "</Falagard>");
    files.publish("ScreenTests.scheme",
                  "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"ScreenTests\">"
                  "<LookNFeel filename=\"ScreenTests.looknfeel\"/>"
                  "<WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>" +
                      falagardMapping("ScreenTests/Label", "DefaultWindow", "Core/Default") + "</GUIScheme>");
    EXPECT_EQ(Gui::guardCegui([] {
                  CEGUI::SchemeManager::getSingleton().createFromFile("ScreenTests.scheme", "", CEGUI::XREA_RETURN);
                  // The carousel's rays over its centre.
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
    return window("ScreenTests/Label", name, kFull, inside);
}

inline const std::string kDialogLayout = layoutFile(win(
    "DefaultWindow", "ConfirmationDialog_Container", kWhole.c_str(),
    win("DefaultWindow", "Content", kWhole.c_str(),
        win("MenuTests/Panel", "DialogBox", kWhole.c_str(), win("DefaultWindow", "MessageLabel", kWhole.c_str())) +
            prompts("ButtonOkay", "ButtonCancel"))));

class ScreenTestRig {
public:
    explicit ScreenTestRig(std::initializer_list<uint32_t> pads)
    {
        host.attach(&input);
        if (pads.size())
            input.joinPads(pads);
        dialogEntity.input().setRouter(&input.router());
        dialogEntity.start(dialog);
    }

    ScreenTestRig(const ScreenTestRig&) = delete;
    ScreenTestRig& operator=(const ScreenTestRig&) = delete;

    // The entities each frame plays, in order (the dialog among them where the screen wants it);
    // their input through the world.
    void play(std::initializer_list<MenuEntity*> entities)
    {
        for (MenuEntity* entity : entities) {
            entity->input().setRouter(&input.router());
            mPlayed.push_back(entity);
        }
    }
    // The save of the screen's entity: the template's copy, or a file that is no database.
    void useSave(MenuEntity& entity, bool broken = false)
    {
        save.emplace(entity, host);
        if (broken)
            save->makeUnreadable();
        else
            save->copyFrom(HARVO_TEMPLATE_DATABASE);
    }
    void frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            input.frame();
            Gui::AnimationStoryInstance::updateActiveInstances(kFrame_s);
            for (MenuEntity* entity : mPlayed) {
                entity->dispatchStories();
                entity->step();
            }
            stepGui(kFrame_s);
        }
    }
    // A pad button down and up, a few frames each.
    void press(uint32_t pad, const char* button)
    {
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
    bool dialogShown() { return dialogEntity.activateable().isActive(); }
    std::string message()
    {
        return dialogEntity.layout("ConfirmationDialog")->getWindow(ConfirmationDialog::kMessageWindow)->getText();
    }

    Gui::Testing::GuiFiles files;
    MenuTestHost host;
    Input::Testing::InputTestWorld input;
    TestWidgets widgets;
    EgoControlLooks looks;
    bool mLooks = (loadScreenLabelLook(files), true);
    MenuEntity dialogEntity{"ConfirmationDialog", {{"ConfirmationDialog.layout", kDialogLayout}}};
    ConfirmationDialog dialog;
    // Made by useSave; a rig lets it go before its screen's entity.
    std::optional<QueriedSave> save;

private:
    std::vector<MenuEntity*> mPlayed;
};

} // namespace Vornak::dov::Testing
