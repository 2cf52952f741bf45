#pragma once
// The help overlay's test rig: the overlay on an entity of small layouts (the tabbed lists, the
// story viewer, the first-time view and one team page) with the windows it looks for, opened
// for a user from a menu's entity.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/help/HelpStories.h"
#include "game/screens/help/HelpTopics.h"
#include "game/screens/help/InGameHelpOverlay.h"
#include "game/screens/testsupport/WindowTree.h"

namespace Vornak::dov::Testing {

inline std::string button(WindowTree& tree, const std::string& path)
{
    tree.add(path, "MenuTests/Button");
    tree.add(path + "/__auto_buttonimage");
    return path;
}

// The game's looks of the labels the overlay colours and the picture it shows.
inline void loadHelpLooks()
{
    loadGameLooks({"Harvo/Label", "Harvo/CentredLabel", "Harvo/WrappedLabel", "Harvo/StaticImage"});
}

inline std::string listLayout()
{
    loadHelpLooks();
    WindowTree tree;
    for (uint32_t tab = 0; tab < help::kTabCount; ++tab) {
        tree.add("HelpOverlay/TabBar/" + std::to_string(tab), "Harvo/CentredLabel");
        for (const help::TopicEntry& entry : help::topicEntries(tab))
            tree.add("HelpOverlay/" + std::to_string(tab) + "/" + entry.mWindow, "Harvo/Label");
    }
    tree.add("HelpOverlay/TabBar/Selection", "MenuTests/Panel");
    tree.add("HelpOverlay/0/GradientRectangle/ControllerImage", "MenuTests/Panel");
    tree.add("HelpOverlay/3/GlossaryGrid");
    tree.add("HelpOverlay/LabelPageNumber");
    for (const char* name : {"ButtonShow", "ButtonBack", "ButtonNext", "ButtonPrev"})
        button(tree, std::string("BottomBar/") + name);
    button(tree, "HelpOverlay/0/GradientRectangle/ShowKBMouseButton");
    return layoutFile(tree.markup("HelpTopics"));
}

inline std::string viewerLayout()
{
    loadHelpLooks();
    WindowTree tree;
    for (const char* name : {"HelpOverlay/Title", "HelpOverlay/PageNumber"})
        tree.add(name);
    tree.add("HelpOverlay/HelpGraphicBorder/HelpGraphic", "Harvo/StaticImage");
    for (uint32_t line = 1; line <= 6; ++line)
        tree.add("HelpOverlay/HelpLines/" + std::to_string(line), "Harvo/WrappedLabel");
    for (const help::PadLabel& label : help::kPadLabels)
        tree.add(std::string("HelpOverlay/Labels/") + label.mWindow + "/Label");
    for (const char* name : {"ButtonNext", "ButtonBack", "ButtonExit"})
        button(tree, std::string("BottomBar/") + name);
    return layoutFile(tree.markup("InGameHelp"));
}

inline std::string pageLayout(const char* root, const char* buttonName)
{
    WindowTree tree;
    button(tree, std::string("BottomBar/") + buttonName);
    return layoutFile(tree.markup(root));
}

// The overlay on its entity over the small layouts, the calling menu's entity beside it, pad 0's
// user; no lesson seen.
struct HelpRig {
    HelpRig()
    {
        overlay.getSeen().mSeen = {};
        entity.start(overlay);
        user = &host.addUser(0);
    }
    void frames(int count = 30) { runFrames(count, {&entity}); }
    void open(uint32_t tab)
    {
        overlay.openFor(&caller.entity(), user, tab, false);
        ASSERT_EQ(entity.activateable().activate(), Plinth::PE_OK);
        frames();
    }
    std::string text(const char* layout, const char* name)
    {
        Gui::Window* found = entity.layout(layout)->getWindow(name);
        return found && found->getText() ? found->getText() : "";
    }

    MenuTestHost host;
    TestWidgets widgets;
    Gui::Testing::ErrorSink reports;
    MenuEntity caller{"PauseMenu"};
    MenuEntity entity{"InGameHelpOverlay",
                               {{"TabbedHelpTopics.layout", listLayout()},
                                {"InGameHelp.layout", viewerLayout()},
                                {"FirstTimeHelpView.layout", pageLayout("FirstTimeHelp", "ButtonNext")},
                                {"StaffHelpHiring.layout", pageLayout("Help", "ButtonBack")}}};
    InGameHelpOverlay overlay;
    Input::InputOwner* user = nullptr;
};

} // namespace Vornak::dov::Testing
