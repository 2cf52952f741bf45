// The game's button over CEGUI's null renderer: its hover events by pointer and by call, and its
// selected state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "base/ConnectionManager.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/GameButton.h"
#include "game/gui/Window.h"
#include "game/gui/tests/GuiLayerFixture.h"

namespace Vornak::Gui {
namespace {

// Writes "start" and "end" as the button's hover events come.
struct HoverLog {
    void started(const CEGUI::EventArgs*) { mLines.push_back("start"); }
    void ended(const CEGUI::EventArgs*) { mLines.push_back("end"); }
    // Hands over the lines and leaves the log empty, so a check sees only the events since the
    // previous take.
    std::vector<std::string> take() { return std::exchange(mLines, {}); }

    std::vector<std::string> mLines;
    Event::ConnectionManager mConnections;
};

class GameButtonTest : public ::testing::Test {
protected:
    using Lines = std::vector<std::string>;

    GameButtonTest()
        : mButton(static_cast<GameButton*>(
              CEGUI::WindowManager::getSingleton().createWindow(GameButton::WidgetTypeName, "HoverButton"))),
          mWrapper(mButton, "HoverButton")
    {
        // The button covers x from 100 to 300 and y from 100 to 200, so (150, 150) lies on it
        // while (0, 0) and (400, 150) lie outside.
        mButton->setArea(CEGUI::URect({0.0f, 100.0f}, {0.0f, 100.0f}, {0.0f, 300.0f}, {0.0f, 200.0f}));
        Testing::guiRoot().addChild(mButton);
        // Events are matched by their exact string, and these two names do not follow one pattern,
        // so neither can be derived from the other.
        mLog.mConnections.add(subscribeEvent(mWrapper, "HoveringStarted", &HoverLog::started, &mLog));
        mLog.mConnections.add(subscribeEvent(mWrapper, "EventHoveringEnded", &HoverLog::ended, &mLog));
        // An earlier test may have left the shared context's pointer anywhere. Parking it outside
        // makes the first move onto the button a real entry.
        pointerAt(0.0f, 0.0f);
    }
    ~GameButtonTest() override
    {
        // The members are destroyed after this body, so the log's connections are released when
        // their window has already gone.
        CEGUI::WindowManager::getSingleton().destroyWindow(mButton);
        CEGUIEventWrapper::releaseRetired();
    }

    static CEGUI::GUIContext& context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }
    static void pointerAt(float x, float y) { context().injectMousePosition(x, y); }

    GameButton* mButton;
    Window mWrapper;
    HoverLog mLog;
};

TEST_F(GameButtonTest, ThePointerStartsAndEndsTheHoverOnceEach)
{
    pointerAt(150.0f, 150.0f);
    EXPECT_TRUE(mButton->isHovering());
    // A move within the button must not announce the hover again, so the log holds a single
    // "start".
    pointerAt(160.0f, 150.0f);
    EXPECT_EQ(mLog.take(), Lines({"start"}));
    pointerAt(400.0f, 150.0f);
    EXPECT_FALSE(mButton->isHovering());
    EXPECT_EQ(mLog.take(), Lines({"end"}));

    // Pressed and dragged out, the captured button loses its hover look and takes it back.
    pointerAt(150.0f, 150.0f);
    // The press captures the mouse, so the button goes on receiving moves made outside its area.
    context().injectMouseButtonDown(CEGUI::LeftButton);
    pointerAt(400.0f, 150.0f);
    pointerAt(150.0f, 150.0f);
    context().injectMouseButtonUp(CEGUI::LeftButton);
    // Out and back in gives "end" and a second "start"; the press and the release add no lines.
    EXPECT_EQ(mLog.take(), Lines({"start", "end", "start"}));
}

TEST_F(GameButtonTest, SetHoveringAnnouncesOnlyChanges)
{
    mButton->setHovering(true);
    mButton->setHovering(true);
    EXPECT_TRUE(mButton->isHovering());
    mButton->setHovering(false);
    mButton->setHovering(false);
    EXPECT_EQ(mLog.take(), Lines({"start", "end"}));

    // The pointer over a button that navigation already hovers changes nothing.
    mButton->setHovering(true);
    // Pointer and call share one hover state, so whichever comes second finds it set and fires
    // nothing.
    pointerAt(150.0f, 150.0f);
    EXPECT_EQ(mLog.take(), Lines({"start"}));
}

TEST_F(GameButtonTest, SelectedIsAPropertyWrittenWithoutEvents)
{
    EXPECT_FALSE(mButton->isSelected());
    // The property and the accessors work on the same state: one is written and the other read, in
    // both directions.
    mButton->setProperty("Selected", "true");
    EXPECT_TRUE(mButton->isSelected());
    mButton->setSelected(false);
    EXPECT_EQ(mButton->getProperty("Selected"), CEGUI::String("false"));
    EXPECT_TRUE(mLog.take().empty());
    EXPECT_FALSE(mButton->isHovering());
}

TEST(GameButtonType, EveryCeguiStartRegistersIt)
{
    EXPECT_TRUE(CEGUI::WindowFactoryManager::getSingleton().isFactoryPresent(GameButton::WidgetTypeName));
    // CEGUI is shut down and started again, which loses its factories, so registration has to be
    // part of every start. No fixture is used, so this test holds no button or connection across
    // the restart.
    Testing::g_nullGuiEnvironment->restart();
    EXPECT_TRUE(CEGUI::WindowFactoryManager::getSingleton().isFactoryPresent(GameButton::WidgetTypeName));
}

} // namespace
} // namespace Vornak::Gui
