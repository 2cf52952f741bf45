// The help overlay on an entity of small layouts: the first-time view before any lesson was seen,
// the tabs' moves and sounds, a team page whose layout is missing, and a lesson played from the
// gameplay list with its viewer's Next, Back and Exit.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/DialogTestSupport.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/screens/help/InGameHelpOverlay.h"

namespace Vornak::dov {
namespace {

using Testing::layoutFile;
using Testing::window;

// Nested windows for the paths under the root, each path's parts made once.
struct WindowTree {
    std::map<std::string, WindowTree> mChildren;
    std::string mType = "DefaultWindow";

    void add(const std::string& path, const std::string& type = "DefaultWindow")
    {
        const size_t slash = path.find('/');
        WindowTree& child = mChildren[path.substr(0, slash)];
        if (slash == std::string::npos)
            child.mType = type;
        else
            child.add(path.substr(slash + 1), type);
    }
    std::string markup(const std::string& name) const
    {
        std::string inside;
        for (const auto& [childName, child] : mChildren)
            inside += child.markup(childName);
        return "<Window type=\"" + mType + "\" name=\"" + name + "\">" + inside + "</Window>";
    }
};

std::string button(WindowTree& tree, const std::string& path)
{
    tree.add(path, "MenuTests/Button");
    tree.add(path + "/__auto_buttonimage");
    return path;
}

// The game's looks of the labels the overlay colours and the picture it shows.
void loadHelpLooks()
{
    Testing::loadGameLooks({"Harvo/Label", "Harvo/CentredLabel", "Harvo/WrappedLabel", "Harvo/StaticImage"});
}

std::string listLayout()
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

std::string viewerLayout()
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

std::string pageLayout(const char* root, const char* buttonName)
{
    WindowTree tree;
    button(tree, std::string("BottomBar/") + buttonName);
    return layoutFile(tree.markup(root));
}

struct HelpRig {
    HelpRig()
    {
        overlay.getSeen().mSeen = {};
        entity.start(overlay);
        user = &host.addUser(0);
    }
    void frames(int count = 30) { Testing::runFrames(count, {&entity}); }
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

    Testing::MenuTestHost host;
    Testing::TestWidgets widgets;
    Gui::Testing::ErrorSink reports;
    Testing::MenuEntity caller{"PauseMenu"};
    Testing::MenuEntity entity{"InGameHelpOverlay",
                               {{"TabbedHelpTopics.layout", listLayout()},
                                {"InGameHelp.layout", viewerLayout()},
                                {"FirstTimeHelpView.layout", pageLayout("FirstTimeHelp", "ButtonNext")},
                                {"StaffHelpHiring.layout", pageLayout("Help", "ButtonBack")}}};
    InGameHelpOverlay overlay;
    Game::Actor* user = nullptr;
};

TEST(HelpOverlayScreen, BeforeAnyLessonTheFirstTimeViewLeadsToTheRequestedTab)
{
    HelpRig rig;
    rig.open(help::QuickReference);
    EXPECT_EQ(rig.overlay.getCurrentState()->getName(), std::string("FirstTimeHowToPlayState"));
    EXPECT_TRUE(rig.entity.isShown("FirstTimeHelpView"));
    rig.overlay.onFirstTimeNext(nullptr);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &rig.overlay.list(help::QuickReference));
    EXPECT_TRUE(rig.entity.isShown("TabbedHelpTopics"));
    EXPECT_FALSE(rig.entity.isShown("FirstTimeHelpView"));
    EXPECT_EQ(rig.text("TabbedHelpTopics", "HelpTopics/HelpOverlay/LabelPageNumber"), "1/4");

    // Round to the glossary on the left, and back on the right.
    rig.overlay.onListPrevious(nullptr);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &rig.overlay.list(help::Glossary));
    EXPECT_TRUE(rig.entity.isShown("TabbedHelpTopics"));
    EXPECT_EQ(rig.text("TabbedHelpTopics", "HelpTopics/HelpOverlay/LabelPageNumber"), "4/4");
    rig.overlay.onInputAction(NavigationDirection::Right, rig.user);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &rig.overlay.list(help::QuickReference));
}

TEST(HelpOverlayScreen, TheGameplayTabStepsAndLeavesWithItsSounds)
{
    HelpRig rig;
    rig.overlay.getSeen().mSeen[0] = true;
    rig.open(help::Gameplay);
    EXPECT_EQ(rig.overlay.getCurrentState(), &rig.overlay.list(help::Gameplay));
    EXPECT_EQ(rig.host.takeSounds(), std::vector<int32_t>{help::kGameplayTabSound});
    EXPECT_EQ(rig.overlay.list(help::Gameplay).mSelected, help::kFirstGameplayEntry);

    rig.overlay.onInputAction(NavigationDirection::Right, rig.user);
    EXPECT_EQ(rig.overlay.list(help::Gameplay).mSelected, 8u);
    EXPECT_EQ(rig.host.takeSounds(), std::vector<int32_t>{help::kStepRightSound});
    rig.overlay.onInputAction(NavigationDirection::Right, rig.user);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &rig.overlay.list(help::TeamAndPlayer));
    EXPECT_EQ(rig.overlay.getSlide(), help::Slide::Next);
    EXPECT_EQ(rig.host.takeSounds(), std::vector<int32_t>{help::kTabChangeSound});
    EXPECT_EQ(rig.text("TabbedHelpTopics", "HelpTopics/HelpOverlay/LabelPageNumber"), "3/4");
}

TEST(HelpOverlayScreen, ATeamPageWhoseLayoutIsMissingLeavesTheListShown)
{
    HelpRig rig;
    rig.overlay.getSeen().mSeen[0] = true;
    rig.open(help::TeamAndPlayer);
    InGameHelpOverlay::HelpListState& pages = rig.overlay.list(help::TeamAndPlayer);
    pages.mSelected = 0;
    EXPECT_EQ(pages.openEntry(rig.user), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(rig.reports.count("Unable to find screen MechanicsHelpOffensiveSkills"), 1u);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &pages);

    pages.mSelected = 6;
    EXPECT_EQ(pages.openEntry(rig.user), Plinth::PE_OK);
    rig.frames();
    EXPECT_TRUE(rig.entity.isShown("StaffHelpHiring"));
    rig.overlay.onPageBack(nullptr);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &pages);
}

TEST(HelpOverlayScreen, ALessonFromTheGameplayListRevealsALineANextAndExitReturnsToTheList)
{
    HelpRig rig;
    rig.open(help::QuickReference);
    rig.overlay.onFirstTimeNext(nullptr);
    rig.frames();
    rig.overlay.onListNext(nullptr);
    rig.frames();
    InGameHelpOverlay::HelpListState& gameplay = rig.overlay.list(help::Gameplay);
    ASSERT_EQ(rig.overlay.getCurrentState(), &gameplay);
    EXPECT_EQ(gameplay.openEntry(rig.user), Plinth::PE_OK);
    rig.frames();
    ASSERT_TRUE(rig.entity.isShown("InGameHelp"));
    EXPECT_TRUE(rig.overlay.getSeen().mSeen[help::kFirstGameplayEntry]);
    EXPECT_EQ(rig.text("InGameHelp", "InGameHelp/HelpOverlay/Title"), "contact swing");
    EXPECT_EQ(rig.text("InGameHelp", "InGameHelp/HelpOverlay/PageNumber"), "");
    const std::string first = rig.text("InGameHelp", "InGameHelp/HelpOverlay/HelpLines/1");
    EXPECT_EQ(first.rfind("[colour='FFFFCA37']1. Position swing target", 0), 0u) << first;
    EXPECT_EQ(rig.text("InGameHelp", "InGameHelp/HelpOverlay/HelpLines/2"), "");

    rig.overlay.onViewerNext(nullptr);
    EXPECT_EQ(rig.text("InGameHelp", "InGameHelp/HelpOverlay/HelpLines/2").rfind("[colour='FFFFCA37']2. Swing", 0), 0u);
    EXPECT_EQ(rig.text("InGameHelp", "InGameHelp/HelpOverlay/HelpLines/1").find("FFFFCA37"), std::string::npos);

    // Back on the first page of a lesson opened from the list returns to it; so does Exit.
    rig.overlay.onViewerBack(nullptr);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &gameplay);
    EXPECT_EQ(gameplay.openEntry(rig.user), Plinth::PE_OK);
    rig.frames();
    rig.overlay.onViewerExit(nullptr);
    rig.frames();
    EXPECT_EQ(rig.overlay.getCurrentState(), &gameplay);
    EXPECT_FALSE(rig.overlay.getViewer().hasStory());
}

// Each of the viewer's prompts shows the glyph of the pad button its action is bound to.
TEST(HelpOverlayScreen, TheViewersPromptsShowTheButtonsThatPressThem)
{
    const struct {
        const char* window;
        const char* glyph;
    } cases[] = {
        {"InGameHelp/BottomBar/ButtonNext", "Xbox360ControllerWidgets/ButtonA"}, // "NAVPROC": Cross
        {"InGameHelp/BottomBar/ButtonBack", "Xbox360ControllerWidgets/ButtonB"}, // "NAVBACK": Circle
        {"InGameHelp/BottomBar/ButtonExit", "Xbox360ControllerWidgets/ButtonX"}, // "HELP_EXIT": Square
    };
    HelpRig rig;
    for (const auto& c : cases) {
        CEGUI::String glyph;
        rig.entity.layout("InGameHelp")->getWindow(c.window)->getProperty(glyph, "ButtonImage");
        EXPECT_EQ(std::string(glyph.c_str()), c.glyph) << c.window;
    }
}

} // namespace
} // namespace Vornak::dov
