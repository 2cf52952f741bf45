// The development screens over CEGUI's null renderer: the input test's read-outs of the pad through
// a map of its seven actions, the debug menu's stories on its test layout, the particle test's
// reports, and the animation-events overlay's list over its preview in the test application's world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <CEGUI/Window.h>
#include <CEGUI/widgets/ListboxItem.h>
#include <CEGUI/widgets/MultiColumnList.h>

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/input/PInputAction.h"
#include "engine/input/PInputMap.h"
#include "engine/input/PInputSource.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/gui/GuiText.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/gui/testsupport/GuiLayerFixture.h"
#include "game/animation/BTAnimationNode.h"
#include "game/match/ball/BallImpacts.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "engine/scene/PCamera.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/screens/debug/DebugAnimationEventsOverlay.h"
#include "game/screens/debug/DebugMenu.h"
#include "game/screens/debug/DebugPanelOverlay.h"
#include "game/screens/debug/InputTestMenu.h"
#include "game/screens/debug/ParticleTest.h"
#include "game/screens/testsupport/ScreenClassesTest.h"
#include "game/testsupport/EffectLog.h"
#include "game/testsupport/InputTestWorld.h"

namespace Vornak::dov {
namespace {

using Plinth::PInputs::PInputAxisSemantic;
using Plinth::PInputs::PInputJoypadButtonSemantic;
using Plinth::PInputs::PInputSourceJoypadAxis;
using Plinth::PInputs::PInputSourceJoypadButton;
using Testing::glyphButton;
using Testing::layoutFile;
using Testing::MenuEntity;
using Testing::window;

// The input test's seven actions on pad 0, the only ones of the map.
Plinth::PInputs::PInputMapReference inputTestMap()
{
    // The reference returned at the end owns the map; callers hand out the bare pointer and must
    // keep the reference for as long as the map is in use.
    Plinth::PInputs::PInputMapReference map(new Plinth::PInputs::PInputMap());
    // One axis serves both triggers, so the sign of its value has to tell them apart.
    const struct {
        const char* action;
        const char* axis;
    } axes[] = {{"LEFTSTICK_VERTICAL", "YAxis_0"}, {"LEFTSTICK_HORIZONTAL", "XAxis_0"}, {"TRIGGERS", "ZAxis_0"}};
    for (const auto& row : axes)
        EXPECT_EQ(map->addInputSource(row.action, PInputSourceJoypadAxis(PInputAxisSemantic::findByName(row.axis), 0)),
                  Plinth::PE_OK);
    const struct {
        const char* action;
        const char* button;
    } buttons[] = {{"BUTTON_CROSS", "Button_Cross"},
                   {"BUTTON_CIRCLE", "Button_Circle"},
                   {"BUTTON_TRIANGLE", "Button_Triangle"},
                   {"BUTTON_SQUARE", "Button_Square"}};
    for (const auto& row : buttons)
        EXPECT_EQ(map->addInputSource(row.action, PInputSourceJoypadButton(
                                                      PInputJoypadButtonSemantic::findByName(row.button), nullptr, 0)),
                  Plinth::PE_OK);
    return map;
}

// The ten read-outs lie two levels down, inside CONTROLLER inside BG, so the menu has to find them
// below the layout's root.
std::string inputTestLayout()
{
    std::string readOuts;
    for (const char* name : {"LS_DOWN", "LS_UP", "LS_LEFT", "LS_RIGHT", "LT", "RT", "SQUARE", "CIRCLE", "X", "TRIANGLE"})
        readOuts += window(name);
    return layoutFile(window("BG", window("CONTROLLER", readOuts)));
}

class InputTest : public ::testing::Test {
protected:
    // The map is set and the pad joined before the entity gets its router, and the router is there
    // before the menu starts. The step after the activation lets the menu take up its state before
    // a test reads it.
    InputTest()
    {
        mWorld.mService.setInputMap(mMap.get());
        mWorld.joinPads({0});
        mEntity.input().setRouter(&mWorld.router());
        mEntity.start(mMenu);
        EXPECT_EQ(mEntity.activateable().activate(), Plinth::PE_OK);
        mEntity.step();
    }

    // The read-outs' texts, in the order of the windows.
    std::vector<std::string> readOuts()
    {
        // A window that cannot be found yields the word missing, so the comparison fails at that
        // place in the list instead of the helper following a null pointer.
        std::vector<std::string> texts;
        for (const char* name : InputTestMenu::kReadOutWindows) {
            Gui::Window* shown = mEntity.layout(InputTestMenu::kLayout)->getWindow(name);
            texts.push_back(shown ? shown->getText() : "missing");
        }
        return texts;
    }
    void frame() { mWorld.frame(); }

    // The world's service is given a bare pointer to this map. Declared first, the map is
    // destroyed last and outlasts the world.
    Plinth::PInputs::PInputMapReference mMap = inputTestMap();
    Input::Testing::InputTestWorld mWorld;
    MenuEntity mEntity{"InputTestMenu", {{"InputTest.layout", inputTestLayout()}}};
    InputTestMenu mMenu;
};

TEST_F(InputTest, ItCollectsItsTenReadOutsAndShowsEachStickValueInItsDirectionsWindow)
{
    // Fatal, because the tests below compare lists of this length and would say little if the menu
    // had collected another number of windows.
    ASSERT_EQ(mMenu.getState().mWindows.size(), size_t(InputTestMenu::kReadOutCount));
    for (Gui::Window* readOut : mMenu.getState().mWindows)
        EXPECT_NE(readOut, nullptr);
    using R = std::vector<std::string>;
    // The order is down, up, left, right, left trigger, right trigger, then the four face buttons.
    // A value keeps its sign in the window it goes to: x at -0.5 shows as negative under left. For
    // y the reading is negated first, so -0.75 becomes 0.75 and lands in the second window, up.
    const struct {
        const char* name;
        const char* axis;
        float reading;
        R shown;
    } cases[] = {
        {"fully right", "XAxis_0", 1.0f, R{"", "", "", "1.000000.2", "", "", "", "", "", ""}},
        {"left", "XAxis_0", -0.5f, R{"", "", "-0.500000.2", "", "", "", "", "", "", ""}},
        // The pad's y axis reads down as positive; the action's value is up.
        {"up", "YAxis_0", -0.75f, R{"", "0.750000.2", "", "", "", "", "", "", "", ""}},
        {"down", "YAxis_0", 0.5f, R{"-0.500000.2", "", "", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mWorld.mDevices.moveAxis(0, c.axis, c.reading);
        frame();
        EXPECT_EQ(readOuts(), c.shown);
        // Centring the stick must blank all ten windows, which also gives the next case a clean
        // start.
        mWorld.mDevices.moveAxis(0, c.axis, 0.0f);
        frame();
        EXPECT_EQ(readOuts(), R(InputTestMenu::kReadOutCount, ""));
    }
}

TEST_F(InputTest, TheTriggersShowOnTheirSideKeepingTheOtherUntilReleasedAndFaceButtonsShowAnXWhileDown)
{
    using R = std::vector<std::string>;
    // The axis goes straight from -0.5 to 0.25 with no frame at zero between them. The left
    // trigger's text therefore stays beside the right one's, and the frame at 0.0 is what clears
    // both.
    mWorld.mDevices.moveAxis(0, "ZAxis_0", -0.5f);
    frame();
    mWorld.mDevices.moveAxis(0, "ZAxis_0", 0.25f);
    frame();
    EXPECT_EQ(readOuts(), (R{"", "", "", "", "-0.500000.2", "0.250000.2", "", "", "", ""}));
    mWorld.mDevices.moveAxis(0, "ZAxis_0", 0.0f);
    frame();
    EXPECT_EQ(readOuts(), R(InputTestMenu::kReadOutCount, ""));

    for (const char* button : {"Button_Square", "Button_Circle", "Button_Cross", "Button_Triangle"})
        mWorld.mDevices.pressPadButton(0, button);
    frame();
    EXPECT_EQ(readOuts(), (R{"", "", "", "", "", "", "X", "X", "X", "X"}));
    // A press with the value 0.0f is the release. Just the circle's window, the eighth, goes blank
    // while the other three buttons stay down.
    mWorld.mDevices.pressPadButton(0, "Button_Circle", 0.0f);
    frame();
    EXPECT_EQ(readOuts(), (R{"", "", "", "", "", "", "X", "", "X", "X"}));
}

// Through a camera whose view-projection is the identity a point's x and y are its clip position.
TEST(DebugPanelOverlay, EachLabelFollowsItsTargetsScreenPlaceAndTheReleaseTakesThePanelsDown)
{
    // Both panels have a child called Label, so the windows are told apart by their full path from
    // the root.
    MenuEntity entity("DebugPanelOverlay",
                      {{"Panels.layout", layoutFile(window("Panels", window("First", window("Label")) +
                                                                         window("Second", window("Label"))))}});
    DebugPanelOverlay overlay;
    entity.start(overlay);
    Gui::Layout& layout = *entity.layout("Panels");
    const Vectormath::Scalar::Aos::Vector3 target(0.5f, -0.5f, 0.0f);
    for (const char* name : {"Panels/First", "Panels/Second"}) {
        auto panel = std::make_unique<DebugPanelOverlay::Panel>();
        // The panel keeps the target's address, not its value, so the vector must outlive the last
        // call that places the panels.
        panel->mTarget = &target;
        // The offset is added to the target before projection. The first panel stays at (0.5,
        // -0.5); the second moves to (-0.5, 0.5).
        panel->mOffset = std::string(name) == "Panels/First" ? Vectormath::Scalar::Aos::Vector3(0.0f, 0.0f, 0.0f)
                                                             : Vectormath::Scalar::Aos::Vector3(-1.0f, 1.0f, 0.0f);
        panel->mLabel = layout.getWindow((std::string(name) + "/Label").c_str());
        panel->mLayout = &layout;
        panel->mWindowName = name;
        // The overlay owns the panel from here on; the local pointer is empty afterwards.
        overlay.addPanel(std::move(panel));
    }
    Plinth::PCameraPerspective camera;
    // The matrix is written directly, so the placing is tested without any camera position or
    // lens.
    camera.m_viewProjectionMatrix = Vectormath::Scalar::Aos::Matrix4::identity();
    overlay.placePanels(camera);
    const CEGUI::UVector2 first = layout.getWindow("Panels/First/Label")->getWindow()->getPosition();
    const CEGUI::UVector2 second = layout.getWindow("Panels/Second/Label")->getWindow()->getPosition();
    // Clip space runs from -1 to 1 with y up, the screen from 0 to 1 with y down. For the first
    // panel x is (0.5 + 1) / 2 = 0.75 and y is (1 + 0.5) / 2 = 0.75; the second's -0.5 and 0.5
    // both give 0.25.
    EXPECT_FLOAT_EQ(first.d_x.d_scale, 0.75f);
    EXPECT_FLOAT_EQ(first.d_y.d_scale, 0.75f);
    EXPECT_FLOAT_EQ(second.d_x.d_scale, 0.25f);
    EXPECT_FLOAT_EQ(second.d_y.d_scale, 0.25f);

    // The release does more than empty the overlay's list: the windows named by mWindowName leave
    // the layout too, so looking them up afterwards gives null.
    overlay.release();
    EXPECT_EQ(overlay.getPanelCount(), 0u);
    Gui::Testing::ErrorSink errors;
    EXPECT_EQ(layout.getWindow("Panels/First"), nullptr);
    EXPECT_EQ(layout.getWindow("Panels/Second"), nullptr);
}

// The debug menu's two stories fade its test layout in; a story of another name is missing.
TEST(DebugMenu, NavBackAndNavProcPlayTheirStoriesOnTheTestLayoutAndAMissingStoryIsReported)
{
    Input::Testing::InputTestWorld world;
    world.joinPads({0});
    MenuEntity entity("DebugMenu", {{"Test.layout", layoutFile(window("Test", window("Panel")))}});
    // Both stories are put in place before the menu starts, and the references are kept so the
    // test can see which one a button sets off.
    Gui::AnimationStoryInstance& back = entity.addTimedStory(DebugMenu::kBackStory, "Test/Panel", 1.0f);
    Gui::AnimationStoryInstance& proceed = entity.addTimedStory(DebugMenu::kProceedStory, "Test/Panel", 1.0f);
    entity.input().setRouter(&world.router());
    DebugMenu menu;
    entity.start(menu);
    ASSERT_EQ(entity.activateable().activate(), Plinth::PE_OK);
    entity.step();
    EXPECT_EQ(menu.getCurrentState()->getLayoutName(), std::string("Test"));

    const struct {
        const char* button;
        Gui::AnimationStoryInstance* story;
    } cases[] = {{"Button_Circle", &back}, {"Button_Cross", &proceed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Press and release each get a frame of their own, so the next case begins with the button
        // up and its press is a new one.
        world.mDevices.pressPadButton(0, c.button);
        world.frame();
        world.mDevices.pressPadButton(0, c.button, 0.0f);
        world.frame();
        EXPECT_TRUE(c.story->isActive());
        EXPECT_EQ(c.story->getLayout(), entity.layout("Test"));
        // Stopped here so that a story still running from this loop cannot be mistaken, further
        // down, for one set off by the missing name.
        c.story->stop();
    }

    // The sink is made after the presses, so the single line expected is the one from the unknown
    // story.
    Gui::Testing::ErrorSink errors;
    menu.playStory("DebugAnimation_Sideways");
    EXPECT_EQ(errors.errorLines(), std::vector<std::string>{"Could not find GUI animation DebugAnimation_Sideways \n"});
    EXPECT_FALSE(back.isActive());
    EXPECT_FALSE(proceed.isActive());
}

TEST(ParticleTest, ItReportsJoiningTheWorldAndEachCirclePressAndFillsTheImpactTableUntilReleased)
{
    const Plinth::PInputs::PInputMapReference map = inputTestMap();
    Input::Testing::InputTestWorld world;
    world.mService.setInputMap(map.get());
    world.joinPads({0});
    MenuEntity entity("ParticleTest");
    entity.input().setRouter(&world.router());
    ParticleTest test;
    Testing::EffectLog effects;
    // The effect is published before the test logic starts, because starting is what fills the
    // impact table that is read right after.
    effects.publish({}, {"BallGrassLg"});
    // Made before the start as well, or the line about joining the world would be missed.
    Plinth::Testing::CapturingSink reports;
    // As its level has it: on from the start.
    entity.activateable().mActiveOnAdd = true;
    entity.start(test);
    EXPECT_EQ(effects.nameOf(findImpactEffect(11, 3.0f)), "BallGrassLg");
    // Two full presses must give two lines. One line for every frame held, or one for the release,
    // would change the count.
    for (int press = 0; press < 2; ++press) {
        world.mDevices.pressPadButton(0, "Button_Circle");
        world.frame();
        world.mDevices.pressPadButton(0, "Button_Circle", 0.0f);
        world.frame();
    }
    std::vector<std::string> information;
    // Lines on other channels are left out, so the comparison covers the information lines and
    // their order.
    for (const Plinth::Testing::ReportedLine& line : reports.m_lines)
        if (line.channel == 0)
            information.push_back(line.text);
    EXPECT_EQ(information,
              (std::vector<std::string>{"Added ParticleTest to world!\n", "SpawnParticle!\n", "SpawnParticle!\n"}));
    test.release();
    EXPECT_EQ(findImpactEffect(11, 3.0f), nullptr);
}

class DebugAnimationEventsOverlayTest : public Testing::ScreenClassesTest {
protected:
    // The level is unloaded while the application still exists, and the shared match set-up is
    // cleared so that the next test does not inherit it. An override replaces the base's TearDown,
    // so that has to be called here, at the end.
    void TearDown() override
    {
        EXPECT_EQ(mApplication.getGameWorld().unloadLevel(), Plinth::PE_OK);
        resetMatchSetup();
        ReflectionTest::TearDown();
    }

    static std::string overlayLayout()
    {
        // The grid is written out by hand because it needs the list type: the test below casts it
        // to a multi-column list, which must not give null.
        const std::string grid = "<Window type=\"MenuTests/List\" name=\"AnimationsGrid\">" + window("ArrowUp") +
                                 window("ArrowDown") + window("AnimationProgressLabel") + "</Window>";
        const std::string buttons =
            glyphButton("ButtonPlayAnimation") + glyphButton("ButtonStopAnimation") + glyphButton("ButtonCycleLayout");
        return layoutFile(window("DebugAnimationEvents", grid + window("BottomBar", buttons)));
    }

    Testing::TestMenuApplication mApplication;
};

// The overlay's preview stands below its actor; his set's animations are listed with their numbers
// and a node each, the sticks move the highlight round the list, and the triangle equips and puts
// away his bat.
TEST_F(DebugAnimationEventsOverlayTest, ItListsThePreviewsAnimationsMovesTheHighlightRoundAndTogglesHisBat)
{
    const Plinth::PInputs::PInputMapReference map = inputTestMap();
    Input::Testing::InputTestWorld world;
    world.mService.setInputMap(map.get());
    world.joinPads({0});
    MenuEntity entity("DebugAnimationEventsOverlay", {{"DebugAnimationEvents.layout", overlayLayout()}});
    entity.input().setRouter(&world.router());
    DebugAnimationEventsOverlay overlay;
    Gui::Testing::ErrorSink errors;
    entity.start(overlay);
    // Starting the overlay makes the character. The cast checks that he is a preview, and his
    // parent that he hangs below this entity and not elsewhere in the world.
    auto* preview = dynamic_cast<BaseballPlayerPreview*>(overlay.getCharacter());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getOwner()->getParent(), &entity.simulation());

    // The set is given the clips' addresses, so set and clips both have to stand until the overlay
    // is released at the end.
    Plinth::PAnimation::PAnimationSet set;
    Plinth::PAnimation::PAnimationClip clips[3];
    const char* names[] = {"Idle_Relaxed", "Swing", "Catch[Low]"};
    for (uint32_t i = 0; i < 3; ++i) {
        clips[i].setName(names[i]);
        ASSERT_EQ(set.appendAnimation(&clips[i]), Plinth::PE_OK);
    }
    overlay.showAnimationsOf(preview, set);
    // The first getWindow(name) finds the game's wrapper; the second, without a name, gives the
    // CEGUI window inside it, which is what can be cast to the list.
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(
        entity.layout(DebugAnimationEventsOverlay::kLayout)->getWindow(DebugAnimationEventsOverlay::kGrid)->getWindow());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getColumnCount(), 2u);
    ASSERT_EQ(list->getRowCount(), 3u);
    ASSERT_EQ(overlay.getAnimationNodes().size(), 3u);
    // Column 0 holds the number and column 1 the name. The node keeps the name unescaped, so
    // Catch[Low] differs between the cell and the node.
    for (uint32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0))->getText(), std::to_string(row));
        // A name shows as it is: its bracket is no markup.
        EXPECT_EQ(list->getItemAtGridReference(CEGUI::MCLGridRef(row, 1))->getText(),
                  Gui::escapeMarkup(Gui::fromUtf8(names[row])));
        EXPECT_STREQ(overlay.getAnimationNodes()[row]->mAnimationName.getText(), names[row]);
    }
    // A row counts when its name cell is both selected and drawn in the highlight colour. All such
    // rows are returned, so an old highlight left behind would show up as a second entry.
    const auto highlighted = [&] {
        std::vector<uint32_t> rows;
        for (uint32_t row = 0; row < list->getRowCount(); ++row) {
            const CEGUI::ListboxItem& cell = *list->getItemAtGridReference(CEGUI::MCLGridRef(row, 1));
            if (cell.isSelected() &&
                cell.getSelectionColours().d_top_left == DebugAnimationEventsOverlay::kHighlight)
                rows.push_back(row);
        }
        return rows;
    };
    EXPECT_EQ(highlighted(), std::vector<uint32_t>{0});
    // The steps build on each other from row 0 of three: up wraps to 2, then 1, down to 2, and
    // down again wraps to 0. Left does not move the highlight.
    const struct {
        NavigationDirection direction;
        uint32_t row;
    } steps[] = {{NavigationDirection::Up, 2},
                 {NavigationDirection::Up, 1},
                 {NavigationDirection::Down, 2},
                 {NavigationDirection::Down, 0},
                 {NavigationDirection::Left, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(int(step.direction));
        // The direction is passed straight to the overlay, so the stick's own handling plays no
        // part here.
        overlay.onInputAction(step.direction, nullptr);
        EXPECT_EQ(overlay.getSelectedRow(), step.row);
        EXPECT_EQ(highlighted(), std::vector<uint32_t>{step.row});
    }

    // The same button equips on the first pass and puts away on the second. The overlay's flag and
    // the preview's own answer are both checked, since they could drift apart.
    for (bool equipped : {true, false}) {
        world.mDevices.pressPadButton(0, "Button_Triangle");
        world.frame();
        world.mDevices.pressPadButton(0, "Button_Triangle", 0.0f);
        world.frame();
        EXPECT_EQ(overlay.isBatEquipped(), equipped);
        EXPECT_EQ(preview->holdsBat(), equipped);
    }
    // Released while the preview's world, the set and the clips still exist; the locals go next,
    // and TearDown unloads the level after them.
    overlay.release();
}

} // namespace
} // namespace Vornak::dov
