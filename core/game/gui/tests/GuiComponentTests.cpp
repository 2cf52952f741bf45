// Actors' GUI components over the program's running GUI context: their layouts loaded, attached
// under "Root", hidden on pause and unloaded, their story instances bound, paused and released.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>

#include "base/RawDataBlock.h"
#include "engine/core/world/PEntity.h"
#include "game/ActivateableComponent.h"
#include "game/gui/AnimationStory.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/Layout.h"
#include "game/gui/testsupport/GuiTestEnvironment.h"
#include "game/world/WorldServices.h"

namespace Vornak::Gui::Testing {
namespace {

using Game::GuiComponent;
using Plinth::PE_NOT_INITIALISED;
using Plinth::PE_OK;

// A one-window layout file under `name`.
std::string panelLayout(const std::string& root)
{
    // Each coordinate is a {scale, offset} pair in the order left, top, right, bottom, so this
    // window is 100 by 100 pixels in the top left corner whatever the parent's size. The name is
    // inserted unescaped and must be valid inside an XML attribute.
    return "<?xml version=\"1.0\" ?><GUILayout version=\"4\"><Window type=\"DefaultWindow\" name=\"" + root +
           "\"><Property name=\"Area\" value=\"{{0,0},{0,0},{0,100},{0,100}}\"/></Window></GUILayout>";
}

// Wires one component to a story set with the single instance "Intro". Tests choose the layouts
// themselves through useLayouts(), and until then the component has no collection, a state that
// some of them check.
class GuiComponentTest : public ::testing::Test {
protected:
    GuiComponentTest()
    {
        // Only these two files exist for the layouts to load. Any other name, such as
        // "gui/Missing.layout", makes a load fail.
        publish("gui/Menu.layout", panelLayout("Menu"));
        publish("gui/Overlay.layout", panelLayout("Overlay"));
        mInstance.setLayout(nullptr);
        mStories.addAnimationStoryInstance(&mInstance, "Intro");
        mComponent.mAnimationStoryInstances = &mStories;
    }
    ~GuiComponentTest() override
    {
        // Removes the windows a test left loaded, since they live in the CEGUI instance shared by
        // the tests and would otherwise show up as children or names in the next one.
        for (Layout& layout : mLayouts)
            layout.unload();
    }

    void publish(const char* name, const std::string& text)
    {
        // A deque does not move its elements when it grows at the end, so the address handed over
        // below stays valid when more files are published.
        RawDataBlock& block = mBlocks.emplace_back();
        // The block holds exactly the text's bytes, with no terminating zero.
        block.allocate(uint32_t(text.size()));
        std::copy(text.begin(), text.end(), block.getBytes());
        GuiTestEnvironment::publish(mCluster, name, &block);
    }
    // The component's collection of layouts of these file names.
    void useLayouts(std::vector<const char*> names)
    {
        // Rebuilds the list from nothing, so pointers to layouts from an earlier call are invalid
        // afterwards. The assertion below returns only from this helper, not from the calling
        // test.
        mLayouts.clear();
        ASSERT_EQ(mCollection.mLayouts.resize(uint32_t(names.size())), PE_OK);
        for (uint32_t index = 0; index < names.size(); ++index) {
            // The collection stores the address of each layout, which works because appending to a
            // deque leaves the earlier elements where they are.
            mLayouts.emplace_back().mLayoutName.set(names[index]);
            mCollection.mLayouts[index] = &mLayouts[index];
        }
        mComponent.setLayouts(&mCollection);
    }
    CEGUI::Window* root(uint32_t index) { return mLayouts[index].getRootWindow(); }

    // Counts deliveries, so a completion that is sent twice is noticed as well as one that is
    // missing.
    struct CompletionCount {
        void onCompleted(AnimationStoryInstance*) { ++mCount; }
        int mCount = 0;
    };

    // Declaration order matters, as members are destroyed in reverse: the component goes first,
    // then the stories, collection and layouts it points to, and the file blocks last. mInstance
    // also needs mStory to be constructed before it.
    std::deque<RawDataBlock> mBlocks;
    Plinth::PCluster mCluster;
    std::deque<Layout> mLayouts;
    LayoutCollection mCollection;
    AnimationStory mStory;
    AnimationStoryInstance mInstance{&mStory};
    AnimationStoryInstanceSet mStories;
    Game::WorldAudio mAudio;
    GuiComponent mComponent;
};

TEST_F(GuiComponentTest, InitialiseLoadsTheLayoutsAndActivationAttachesTheirRootsUnderRoot)
{
    GuiContext& context = GuiTestEnvironment::sContext;
    useLayouts({"gui/Menu.layout", "gui/Overlay.layout"});
    ASSERT_EQ(mComponent.initialiseGui(context, &mAudio), PE_OK);
    EXPECT_TRUE(mLayouts[0].isLoaded());
    EXPECT_TRUE(mLayouts[1].isLoaded());
    // Initialising also binds the story instances, which is visible in the sound target they
    // received.
    EXPECT_EQ(mInstance.getSoundTarget(), &mAudio);

    ASSERT_EQ(mComponent.activate(), PE_OK);
    EXPECT_TRUE(mComponent.isShown());
    for (uint32_t index = 0; index < 2; ++index) {
        ASSERT_NE(root(index), nullptr);
        EXPECT_EQ(root(index)->getParent(), context.getRootWindow());
    }
    EXPECT_EQ(context.getRootWindow()->getName(), "Root");

    // Deactivation stops the running stories (their completion comes with the next dispatch), then
    // detaches the roots.
    CompletionCount completions;
    // Connected before the deactivation, so the completion that it causes has a receiver by the
    // time it is dispatched.
    Event::ConnectionHandle completion =
        mInstance.getCompletedSource().connect(&CompletionCount::onCompleted, &completions);
    // Marks the instance as running directly, which gives the deactivation a story to stop without
    // one having to be played.
    mInstance.mIsActive = true;
    ASSERT_EQ(mComponent.deactivate(), PE_OK);
    EXPECT_FALSE(mInstance.isActive());
    context.flushPendingDispatch();
    EXPECT_EQ(completions.mCount, 1);
    EXPECT_EQ(root(0)->getParent(), nullptr);
    EXPECT_EQ(root(1)->getParent(), nullptr);
    EXPECT_FALSE(mComponent.isShown());
}

TEST_F(GuiComponentTest, InitialiseReturnsTheFirstFailedLoadAndLoadsNothingAfterIt)
{
    useLayouts({"gui/Menu.layout", "gui/Missing.layout", "gui/Overlay.layout"});
    // The second of three names has no file. The first layout stays loaded, since a failure does
    // not roll back what came before, and the third is never tried. The fixture's destructor
    // unloads the first.
    EXPECT_EQ(mComponent.initialiseGui(GuiTestEnvironment::sContext, &mAudio), Plinth::PE_NOT_FOUND);
    EXPECT_TRUE(mLayouts[0].isLoaded());
    EXPECT_FALSE(mLayouts[1].isLoaded());
    EXPECT_FALSE(mLayouts[2].isLoaded());
}

TEST_F(GuiComponentTest, PausingHidesOnlyVisibleRootsAndResumeShowsOnlyThose)
{
    useLayouts({"gui/Menu.layout", "gui/Overlay.layout"});
    ASSERT_EQ(mComponent.initialiseGui(GuiTestEnvironment::sContext, &mAudio), PE_OK);
    ASSERT_EQ(mComponent.activate(), PE_OK);
    // Hidden by the test and not by a pause. The component has to remember which roots it hid
    // itself, or the resume further down would wrongly show this one.
    root(1)->hide();

    // Without hide-on-pause only the stories stop.
    mComponent.pauseNow();
    EXPECT_TRUE(root(0)->isVisible());
    EXPECT_TRUE(mInstance.isPaused());
    mComponent.resumeNow();
    EXPECT_FALSE(mInstance.isPaused());

    // From here a pause hides the roots in addition to pausing the stories. Root 0 goes from
    // visible to hidden and back, while root 1 stays hidden throughout.
    mComponent.setHideOnPause(true);
    mComponent.pauseNow();
    EXPECT_TRUE(mComponent.isPaused());
    EXPECT_FALSE(root(0)->isVisible());
    EXPECT_TRUE(mInstance.isPaused());
    mComponent.resumeNow();
    EXPECT_TRUE(root(0)->isVisible());
    EXPECT_FALSE(root(1)->isVisible());
    EXPECT_FALSE(mInstance.isPaused());
    EXPECT_FALSE(mComponent.isPaused());
    EXPECT_EQ(mComponent.deactivate(), PE_OK);
}

TEST_F(GuiComponentTest, UnloadOfNeverLoadedLayoutsOnlyReleasesTheStories)
{
    // With no collection set there is nothing to unload and an error is returned. With a
    // collection whose layouts were never loaded, the same call succeeds.
    EXPECT_EQ(mComponent.unload(), PE_NOT_INITIALISED);
    useLayouts({"gui/Menu.layout"});
    // Bound directly instead of through initialiseGui(), so the stories hold a sound target while
    // the layout stays unloaded. The null target after the unload then proves the release.
    mStories.bindInstances(GuiTestEnvironment::sContext.getStoryQueue(), &mAudio);
    EXPECT_EQ(mComponent.unload(), PE_OK);
    EXPECT_FALSE(mLayouts[0].isLoaded());
    EXPECT_EQ(mInstance.getSoundTarget(), nullptr);
    // Unloading frees the windows but leaves the component its collection, so the same layouts can
    // still be looked up.
    EXPECT_EQ(mComponent.getLayouts().mLayouts.getCount(), 1u);
}

TEST_F(GuiComponentTest, UnloadDetachesAndDestroysTheLayoutsAHiddenRootIsNotShownAfter)
{
    useLayouts({"gui/Menu.layout"});
    ASSERT_EQ(mComponent.initialiseGui(GuiTestEnvironment::sContext, &mAudio), PE_OK);
    ASSERT_EQ(mComponent.activate(), PE_OK);
    mComponent.setHideOnPause(true);
    mComponent.pause();
    EXPECT_EQ(mComponent.unload(), PE_OK);
    EXPECT_FALSE(mComponent.isShown());
    EXPECT_FALSE(mLayouts[0].isLoaded());
    // Counts all children of the shared root, so it also relies on earlier tests having removed
    // their windows.
    EXPECT_EQ(GuiTestEnvironment::sContext.getRootWindow()->getChildCount(), 0u);
    // The window the pause hid went with its layout: resuming must not reach it.
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
    // CEGUI parks destroyed windows in a dead pool until it is emptied. After that a remembered
    // pointer to the hidden root would dangle, so this call passes by not touching it; no
    // expectation is needed.
    mComponent.resume();
}

TEST_F(GuiComponentTest, GetLayoutComparesTheFileNameUpToItsExtensionCaseSensitively)
{
    struct Case {
        std::vector<const char*> mLayouts;
        const char* mName;
        int mExpected; // index, -1 for none
    };
    // The folder is skipped, then the name must match up to the extension. In the first row
    // "PauseMenuX" continues with another letter and "pausemenu" differs in case, so index 2 wins.
    // Of two matches the first is taken. A name may include the extension but not the folder, and
    // a mere prefix such as "Pause" finds nothing.
    const Case cases[] = {
        {{"PauseMenuX.layout", "pausemenu.layout", "layouts/PauseMenu.layout"}, "PauseMenu", 2},
        {{"PauseMenu"}, "PauseMenu", 0},
        {{"PauseMenuX.layout", "pausemenu.layout"}, "PauseMenu", -1},
        {{"a/PauseMenu.layout", "b/PauseMenu.xml"}, "PauseMenu", 0},
        {{"layouts/PauseMenu.layout"}, "layouts/PauseMenu", -1},
        {{"layouts/PauseMenu.layout"}, "PauseMenu.layout", 0},
        {{"PauseMenu.layout"}, "Pause", -1},
    };
    for (const Case& c : cases) {
        useLayouts(c.mLayouts);
        // Taken after useLayouts(), which replaces the layouts for each row.
        Layout* expected = c.mExpected < 0 ? nullptr : &mLayouts[c.mExpected];
        EXPECT_EQ(mComponent.getLayout(c.mName), expected) << c.mName << " in " << c.mLayouts[0];
    }
    // A component with neither layouts nor stories answers lookups with null. Its getLayouts()
    // still returns a reference, to one empty collection shared by such components, which is why
    // two different objects give the same address.
    GuiComponent bare;
    EXPECT_EQ(bare.getLayout("PauseMenu"), nullptr);
    EXPECT_EQ(&bare.getLayouts(), &GuiComponent().getLayouts());
    EXPECT_EQ(bare.getLayouts().mLayouts.getCount(), 0u);
    EXPECT_EQ(mComponent.getAnimationStoryInstance("Intro"), &mInstance);
    EXPECT_EQ(bare.getAnimationStoryInstance("Intro"), nullptr);
}

TEST_F(GuiComponentTest, ActivationOfTheEntityShowsItsGuiAndAGuiWithoutLayoutsStopsDeactivation)
{
    // The framework finds the entity's GUI component by its registered class.
    ASSERT_TRUE(registerGuiFrameworkClasses());
    useLayouts({"gui/Menu.layout"});
    ASSERT_EQ(mComponent.initialiseGui(GuiTestEnvironment::sContext, &mAudio), PE_OK);
    Plinth::PEntity entity;
    Game::ActivateableComponent activateable;
    // Both components belong to the same entity, which is how activating one reaches the other.
    ASSERT_EQ(entity.addComponent(mComponent), PE_OK);
    ASSERT_EQ(entity.addComponent(activateable), PE_OK);

    ASSERT_EQ(activateable.activate(), PE_OK);
    EXPECT_TRUE(mComponent.isShown());
    EXPECT_EQ(root(0)->getParent(), GuiTestEnvironment::sContext.getRootWindow());
    ASSERT_EQ(activateable.deactivate(), PE_OK);
    EXPECT_FALSE(mComponent.isShown());

    ASSERT_EQ(activateable.activate(), PE_OK);
    // Taking the collection away while the GUI is shown makes its deactivation fail. The entity
    // passes that error on and stays active, so the deactivation can be repeated once the
    // collection is back.
    mComponent.setLayouts(nullptr);
    EXPECT_EQ(activateable.deactivate(), PE_NOT_INITIALISED);
    EXPECT_TRUE(activateable.isActive());
    mComponent.setLayouts(&mCollection);
    EXPECT_EQ(activateable.deactivate(), PE_OK);
}

} // namespace
} // namespace Vornak::Gui::Testing
