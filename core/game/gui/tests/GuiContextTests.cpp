// The GUI context started over the engine renderer: CEGUI with its parser module, the root window,
// the display size and the time pulse.
#include <gtest/gtest.h>

#include <CEGUI/GUIContext.h>
#include <CEGUI/ImageCodec.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/XMLParser.h>

#include "game/gui/GuiResources.h"
#include "game/gui/testsupport/GuiTestEnvironment.h"

namespace Vornak::Gui::Testing {
namespace {

// These tests use the CEGUI instance that the test environment has already started, so they must
// leave it running and at the usual display size.
TEST(GuiContextTest, CeguiRunsOverTheLayersRendererProviderAndCodec)
{
    CEGUI::System& system = CEGUI::System::getSingleton();
    EXPECT_EQ(system.getRenderer(), &GuiTestEnvironment::renderer());
    EXPECT_EQ(system.getImageCodec().getIdentifierString(), "Ostrel UI Image codec");
    EXPECT_EQ(system.getImageCodec().getSupportedFormat(), "png");
    // Debian's parser module loaded inside the Windows process.
    ASSERT_NE(system.getXMLParser(), nullptr);
    // Only part of the identifier is looked for, so the rest of the parser's description may vary.
    EXPECT_NE(system.getXMLParser()->getIdentifierString().find("TinyXML"), CEGUI::String::npos);

    CEGUI::Window* root = GuiTestEnvironment::sContext.getRootWindow();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "Root");
    EXPECT_EQ(system.getDefaultGUIContext().getRootWindow(), root);
    // A second start is refused with its own error code and leaves the running system as it is.
    EXPECT_EQ(GuiTestEnvironment::sContext.startGuiSystem(GuiTestEnvironment::sEngineRenderer), Plinth::PE_ALREADY_SET);
}

TEST(GuiContextTest, LayoutsJoinTheRootAndResizesReachTheRenderer)
{
    GuiContext& context = GuiTestEnvironment::sContext;
    CEGUI::Window* layout = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Layout");
    context.attachLayout(*layout);
    EXPECT_EQ(layout->getParent(), context.getRootWindow());

    // A resize has to reach both the renderer and the root window, because relative areas are
    // computed from the latter.
    context.resize(640, 360);
    EXPECT_EQ(GuiTestEnvironment::renderer().getDisplaySize(), CEGUI::Sizef(640.0f, 360.0f));
    EXPECT_EQ(context.getRootWindow()->getPixelSize(), CEGUI::Sizef(640.0f, 360.0f));
    // Also restores the 1280 by 720 display that later tests compute with.
    context.resize(1280, 720);
    EXPECT_EQ(context.getRootWindow()->getPixelSize(), CEGUI::Sizef(1280.0f, 720.0f));
    // Destroying the window also takes it off the shared root, which other tests expect to find
    // without children.
    CEGUI::WindowManager::getSingleton().destroyWindow(layout);
}

TEST(GuiContextTest, AContextThatDidNotStartCeguiLeavesItRunning)
{
    {
        // The inner scope destroys this context before the checks below. Neither its destructor
        // nor its update and resize may touch the shared system, so the display must not become 10
        // by 10.
        GuiContext other;
        EXPECT_FALSE(other.isRunning());
        other.update(0.1f);
        other.resize(10, 10);
    }
    EXPECT_NE(CEGUI::System::getSingletonPtr(), nullptr);
    EXPECT_EQ(GuiTestEnvironment::renderer().getDisplaySize(), CEGUI::Sizef(1280.0f, 720.0f));
}

TEST(GuiContextTest, AStoppedAndRestartedGuiIsANewStartForTheAssets)
{
    GuiContext& context = GuiTestEnvironment::sContext;
    // A font as a load under the running start leaves it.
    Font font{Plinth::PString()};
    // A font counts as loaded only if this flag is set and its recorded start equals the current
    // one. The restart changes the current start, so isLoaded() turns false although the flag
    // itself stays true.
    font.mLoaded = true;
    font.mCeguiStart = getCeguiStart();
    ASSERT_TRUE(font.isLoaded());
    EXPECT_EQ(context.shutdownGuiSystem(), Plinth::PE_OK);
    // Must succeed for the sake of the tests that follow, which need the shared context running
    // again.
    ASSERT_EQ(context.startGuiSystem(GuiTestEnvironment::sEngineRenderer), Plinth::PE_OK);
    EXPECT_FALSE(font.isLoaded());
    EXPECT_EQ(CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow(), context.getRootWindow());
}

} // namespace
} // namespace Vornak::Gui::Testing
