// The team screens' small parts: the detail panel, the hold on the team's pictures, the
// experience button's hop and the level widget every screen's top bar shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <CEGUI/CEGUI.h>

#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/widgets/ButtonControl.h"
#include "game/portraits/MugShotRenderer.h"
#include "game/screens/advancement/ModifierDetailPanel.h"
#include "game/screens/advancement/PlayerImageRenderer.h"
#include "game/screens/shared/CustomizeTeamInfo.h"
#include "game/screens/shared/ExperienceButtonHop.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/season/advancement/ModifierSystem.h"

namespace Vornak::dov {
namespace {

using Testing::window;

// The order matters: the panel test pairs entry i with entry i of its expected texts.
constexpr const char* kPanelProperties[] = {"Title", "Description", "Effects", "ModifierIcon1", "ModifierStars1"};

// A panel look whose five properties are plain strings.
class PanelLook {
public:
    // Publishes a look and a scheme that names it, then loads the scheme, which makes the
    // PanelTests/Panel window type available. The steps must keep this order, since loading the
    // scheme reads the look file.
    PanelLook()
    {
        Testing::loadMenuTestsScheme();
        std::string look = "<?xml version=\"1.0\" ?><Falagard version=\"7\"><WidgetLook name=\"PanelTests/Panel\">";
        // Each property starts as an empty string, so a test reads back just the text the panel
        // wrote.
        for (const char* property : kPanelProperties)
            look += std::string("<PropertyDefinition name=\"") + property + "\" initialValue=\"\" type=\"String\"/>";
        mFiles.publish("PanelTests.looknfeel",
                       look + "<StateImagery name=\"Enabled\"/><StateImagery name=\"Disabled\"/></WidgetLook></Falagard>");
        mFiles.publish("PanelTests.scheme",
                       "<?xml version=\"1.0\" ?><GUIScheme version=\"5\" name=\"PanelTests\">"
                       "<LookNFeel filename=\"PanelTests.looknfeel\"/>"
                       "<WindowRendererSet filename=\"CEGUICoreWindowRendererSet\"/>" +
                           Testing::falagardMapping("PanelTests/Panel", "DefaultWindow", "Core/Default") +
                           "</GUIScheme>");
        CEGUI::SchemeManager::getSingleton().createFromFile("PanelTests.scheme", "", CEGUI::XREA_RETURN);
    }

private:
    Gui::Testing::GuiFiles mFiles;
};

// Holds a GUI with one panel and two buttons. Members are built in declaration order: the host
// first, the look next and the layout last, since it creates a window of the type the look
// registers.
class AdvancementSupportTest : public ::testing::Test {
protected:
    Gui::Window& window(const char* name) { return *mMenu.layout().getWindow(name); }
    std::string property(const char* windowName, const char* property)
    {
        return window(windowName).getWindow()->getProperty(property).c_str();
    }
    bool running(const char* animation) { return window("Menu/Panel").getAnimation(animation)->isRunning(); }

    Testing::MenuTestHost mHost;
    PanelLook mLook;
    Testing::MenuLayout mMenu{Testing::window("PanelTests/Panel", "Panel", "{{0,0},{0,0},{0,300},{0,300}}") +
                              Testing::window("MenuTests/Button", "Xp", "{{0,400},{0,0},{0,500},{0,40}}") +
                              Testing::window("MenuTests/Button", "Team", "{{0,400},{0,50},{0,500},{0,90}}")};
};

// Takes one panel through show, a second show, hide and a second hide, and checks that only the
// first of each pair starts its fade.
TEST_F(AdvancementSupportTest, APanelShowsOnceWhenWrittenAndHidesOnce)
{
    ModifierDetailPanel panel;
    panel.initialise(mMenu.layout(), "Menu/Panel", "AlphaFadeIn", "AlphaFadeOut");
    ModifierRank rank;
    rank.mName = "Featherweight Spikes";
    rank.mDescription = "Lighter shoes.";
    rank.mIconName = "Spikes";
    rank.mRank = 2;
    // The effect 0.05 is expected to read as spd+5, a percentage, and rank 2 as the Star2 image.
    rank.mEffects[2] = 0.05f;
    panel.show(rankDetails(rank, true));
    const char* expected[] = {"Featherweight Spikes", "Lighter shoes.", " [colour='FF00FF00'] spd+5",
                              "Modifiers/Spikes", "ModifiersCommon/Star2"};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(property("Menu/Panel", kPanelProperties[i]), expected[i]) << kPanelProperties[i];
    EXPECT_TRUE(panel.mShown);
    EXPECT_TRUE(running("AlphaFadeIn"));

    // Two seconds let the fade-in end, so an animation running after the second show could only be
    // a restart. The texts are replaced all the same.
    Testing::stepGui(2.0f);
    panel.show({"Locked slot", "", "", "", ""});
    EXPECT_FALSE(running("AlphaFadeIn"));
    EXPECT_EQ(property("Menu/Panel", "Title"), "Locked slot");
    EXPECT_EQ(property("Menu/Panel", "ModifierStars1"), "");

    panel.hide();
    EXPECT_FALSE(panel.mShown);
    EXPECT_TRUE(running("AlphaFadeOut"));
    // The fade-out has to end here too, or the second hide could not be told from the first.
    Testing::stepGui(2.0f);
    panel.hide();
    EXPECT_FALSE(running("AlphaFadeOut"));

    // A panel without its window writes nothing.
    ModifierDetailPanel bare;
    bare.show({"x", "", "", "", ""});
    EXPECT_FALSE(bare.mShown);
}

// Two holds on the same team share one renderer slot: the count goes from 2 to 1 to 0, and
// releasing the already emptied handle again leaves it at 0.
TEST_F(AdvancementSupportTest, TheTeamsPicturesAreHeldByUseCountThatNeverGoesBelowZero)
{
    MugShotRenderer& renderer = MugShotRenderer::getInstance();
    // The renderer is a singleton, so slots left by another test would upset the counts; it is
    // reset before and after.
    renderer.reset();
    const CustomizeTeamInfoRef team(new CustomizeTeamInfo(MatchTeamRef(new MatchTeam()), 0, 13, 1));
    MugShotHandle first = PlayerImageRenderer::acquire(*team);
    MugShotHandle second = PlayerImageRenderer::acquire(*team);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.imagesetName(), "MugShots_0_13_0");
    EXPECT_EQ(first.mKey, MugShotKey(0, 13, 1, 0, false));
    const MugShotRenderer::Slot* slot = renderer.findBindingEntry(first.mKey);
    // Ends the test on a missing slot, as the next line dereferences it.
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->mReferences, 2);

    // Copied first because release resets the handle's own key, and the slot is looked up again
    // once its count is 0.
    const MugShotKey key = first.mKey;
    PlayerImageRenderer::release(first);
    EXPECT_TRUE(first.isEmpty());
    EXPECT_TRUE(first.mKey.mComputerSide);
    PlayerImageRenderer::release(second);
    PlayerImageRenderer::release(first);
    EXPECT_EQ(renderer.findBindingEntry(key)->mReferences, 0);
    renderer.reset();
}

// One ButtonHop serves the whole table, so the rows also test starting and stopping: the first
// starts a hop and the second must end it. The experience button is enabled exactly when it hops,
// while the team button stays enabled throughout.
TEST_F(AdvancementSupportTest, TheExperienceButtonHopsWhileTheLevelsSlotsAreNotAllUsed)
{
    Event::ConnectionManager connections;
    ButtonControl experience;
    experience.initialise(mMenu.layout(), "Menu/Xp", ControllerButton::X, false, connections);
    ButtonControl team;
    team.initialise(mMenu.layout(), "Menu/Team", ControllerButton::Y, false, connections);
    ButtonHop hop;
    // Level 10 unlocks 9.
    const struct {
        // With 3 of level 10's 9 slots used, the button hops although nothing is pending. With 0
        // used it hops only when pending, and with all 9 used pending makes no difference.
        uint32_t used;
        uint32_t level;
        bool pending;
        bool hops;
    } cases[] = {
        {3, 10, false, true}, {9, 10, true, false}, {0, 10, true, true}, {0, 10, false, false},
        {1, 2, false, true},  {2, 2, false, false}, {1, 1, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(updateExperienceButtonHop(experience, team, hop, c.used, c.level, c.pending), c.hops)
            << c.used << " " << c.level << " " << c.pending;
        EXPECT_EQ(hop.isHopping(), c.hops) << c.used << " " << c.level;
        EXPECT_EQ(experience.mWindow->getWindow()->isEffectiveDisabled(), !c.hops) << c.used << " " << c.level;
        EXPECT_FALSE(team.mWindow->getWindow()->isEffectiveDisabled());
    }
}

// The game's level look carries the bar and the level, and every layout's level widget is of it:
// a widget of another look shows nothing.
TEST(LevelWidget, TheGamesLevelLookShowsTheLevelAndEveryTopBarUsesIt)
{
    Testing::MenuTestHost host;
    Testing::loadGameLooks({"Harvo/PlayerXPControl"});
    CEGUI::Window* widget = CEGUI::WindowManager::getSingleton().createWindow("Harvo/PlayerXPControl", "Level");
    Gui::Window level(widget, "Level");
    const PlayerXPControl control(&level);
    ASSERT_TRUE(control.isLevelWidget());
    control.showLevel(0.4f, 7);
    EXPECT_FLOAT_EQ(std::stof(widget->getProperty("XP").c_str()), 0.4f);
    EXPECT_EQ(std::string(widget->getProperty("LevelName").c_str()), "Level 7");
    CEGUI::WindowManager::getSingleton().destroyWindow(widget);

    // The group captures the window's type. The pattern matches only where name directly follows
    // type in the tag, so a layout must keep the two attributes in that order to be counted.
    const std::regex levelWindow("<Window type=\"([^\"]+)\" name=\"PlayerXPControl\"");
    uint32_t widgets = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(HARVO_MEDIA_SOURCE "/harvo/gui")) {
        if (file.path().extension() != ".layout")
            continue;
        std::ifstream stream(file.path());
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator at(text.begin(), text.end(), levelWindow), end; at != end; ++at, ++widgets)
            EXPECT_EQ((*at)[1].str(), "Harvo/PlayerXPControl") << file.path().filename().string();
    }
    // Guards against an empty pass: with no match in any layout, the check in the loop would never
    // run.
    EXPECT_GT(widgets, 0u);
}

} // namespace
} // namespace Vornak::dov
