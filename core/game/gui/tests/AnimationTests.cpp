// UI animations on window wrappers, animation libraries and story instance sets, over CEGUI's null
// renderer.
#include <gtest/gtest.h>

#include <new>

#include <CEGUI/AnimationInstance.h>
#include <CEGUI/Window.h>

#include "base/ClusterLoadingThread.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "game/gui/AnimationStory.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/AnimationStoryInstanceSet.h"
#include "game/gui/GuiClassRegistration.h"
#include "game/gui/tests/AnimationFixture.h"

namespace Vornak::Gui {
namespace {

using Testing::AnimationFixture;

// Adds nothing to AnimationFixture, which supplies the "Fade" and "Spin" animations, the panel,
// the loaded layout, published files and captured reports. The derived class only gives the suite
// its name.
class AnimationTest : public AnimationFixture {};

TEST_F(AnimationTest, PositionIsClampedIntoTheDefinitionsLength)
{
    Animation& fade = animation("Fade");
    const struct {
        // "Fade" is 2 long, so 7 ends at 2 and -1 at 0, while 0.5 and the end value 2 itself pass
        // unchanged.
        float set, expected;
    } cases[] = {{-1.0f, 0.0f}, {0.5f, 0.5f}, {2.0f, 2.0f}, {7.0f, 2.0f}};
    for (const auto& c : cases) {
        fade.setPosition(c.set);
        EXPECT_EQ(fade.getPosition(), c.expected) << c.set;
    }
}

TEST_F(AnimationTest, DurationSetsTheSpeedAndSpeedsNotAboveZeroAreRefused)
{
    Animation& fade = animation("Fade");
    // The setter returns the animation itself, so calls can be chained.
    EXPECT_EQ(&fade.setDuration(1.0f), &fade);
    // Speed is the definition's length over the wanted duration: 2 / 1 gives 2 here, and 2 / 8
    // gives 0.25 below.
    EXPECT_EQ(fade.getSpeed(), 2.0f);
    fade.setDuration(8.0f);
    EXPECT_EQ(fade.getSpeed(), 0.25f);

    // CEGUI would throw for each of these; they are reported and change nothing.
    fade.setDuration(0.0f);
    fade.setDuration(-1.0f);
    fade.setSpeed(0.0f);
    fade.setSpeed(-2.0f);
    // Still the 0.25 of the last accepted call, so a refused value neither resets the speed nor is
    // clamped to some minimum.
    EXPECT_EQ(fade.getSpeed(), 0.25f);
    // One report per refused call: two durations and two speeds make 4.
    EXPECT_EQ(errorCount("Animation Fade"), 4u);
}

TEST_F(AnimationTest, OneObjectPerNameAndWindowAndNoneForAnUnknownName)
{
    Animation* fade = panel().getAnimation("Fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(panel().getAnimation("Fade"), fade);
    EXPECT_STREQ(fade->name(), "Fade");
    EXPECT_EQ(fade->getOwnerWindow(), &panel());
    // The CEGUI instance must target the same CEGUI window that the wrapper holds, or the
    // animation would change some other window.
    EXPECT_EQ(fade->getInstance()->getTarget(), panel().getWindow());
    EXPECT_NE(panel().getAnimation("Spin"), fade);
    // Another window gets its own.
    Animation* hiddenFade = mLayout.findWindow("Screen/Hidden")->getAnimation("Fade");
    ASSERT_NE(hiddenFade, nullptr);
    EXPECT_NE(hiddenFade, fade);

    // A name CEGUI does not define is no error.
    mSink.m_lines.clear();
    EXPECT_EQ(panel().getAnimation("Missing"), nullptr);
    // A null name is answered like an unknown one, with null and no report.
    EXPECT_EQ(panel().getAnimation(nullptr), nullptr);
    EXPECT_EQ(errors(), "");
}

TEST_F(AnimationTest, RunningStateFollowsStartStopPauseAndUnpause)
{
    Animation& fade = animation("Fade");
    fade.start();
    EXPECT_TRUE(fade.isRunning());
    pulse(0.5f);
    EXPECT_FLOAT_EQ(fade.getPosition(), 0.5f);
    // 0.5 of a length of 2 is a quarter of the way, and the alpha read from the window is 0.25
    // too. This shows that a pulse reaches the window and not only the position.
    EXPECT_FLOAT_EQ(panel().alpha(), 0.25f);
    fade.pause();
    EXPECT_FALSE(fade.isRunning());
    pulse(0.5f);
    // A pulse during a pause must not move the position, so resuming goes on from 0.5.
    EXPECT_FLOAT_EQ(fade.getPosition(), 0.5f);
    fade.togglePause();
    EXPECT_TRUE(fade.isRunning());
    // Unpausing skips the next step.
    pulse(0.5f);
    pulse(0.5f);
    // Two pulses but only one counted: 0.5 + 0 + 0.5 gives 1.0.
    EXPECT_FLOAT_EQ(fade.getPosition(), 1.0f);
    // A start restarts from 0.
    fade.start();
    EXPECT_EQ(fade.getPosition(), 0.0f);
    fade.setRunning(false);
    EXPECT_FALSE(fade.isRunning());
    EXPECT_EQ(fade.getPosition(), 0.0f);
}

TEST_F(AnimationTest, StartFromBasePutsTheWindowBackFirst)
{
    Window& window = panel();
    // A copy taken before the move, to compare with the area after each start.
    const CEGUI::URect base = window.getBaseArea();
    window.move(40.0f, 0.0f);
    Animation& fade = animation("Fade");
    fade.startFromBase(false);
    // Without the flag the animation starts where the window stands, so the offset of 40 stays.
    // With it, the base area is restored.
    EXPECT_NE(window.getWindow()->getArea(), base);
    fade.startFromBase(true);
    EXPECT_EQ(window.getWindow()->getArea(), base);
    EXPECT_TRUE(fade.isRunning());
}

// Definitions of their own, so that the fixture's library is not involved.
const std::string kMoreAnimations = R"(<Animations>
    <AnimationDefinition name="Pulse" duration="1"><Affector property="Alpha" interpolator="float">
        <KeyFrame position="0" value="0"/></Affector></AnimationDefinition>
    <AnimationDefinition name="Blink" duration="1"><Affector property="Alpha" interpolator="float">
        <KeyFrame position="0" value="0"/></Affector></AnimationDefinition>
</Animations>)";
// Defines "Pulse" a second time. CEGUI refuses a name it already has, which makes this file fail
// in the second library.
const std::string kClashingAnimations = R"(<Animations>
    <AnimationDefinition name="Pulse" duration="1"/>
</Animations>)";
const std::string kOtherAnimations = R"(<Animations>
    <AnimationDefinition name="Throb" duration="1"/>
</Animations>)";

// Asks CEGUI's own manager, so the answer does not depend on the window wrappers or on the
// libraries under test.
bool defined(const char* name)
{
    return CEGUI::AnimationManager::getSingleton().isAnimationPresent(name);
}

TEST_F(AnimationTest, LibrariesDestroyOnlyTheDefinitionsTheirFilesAdded)
{
    mFiles.publish("More.anims", kMoreAnimations);
    mFiles.publish("Clashing.anims", kClashingAnimations);
    mFiles.publish("Other.anims", kOtherAnimations);
    // Held by pointer so that the test chooses when each library is destroyed and can look at the
    // definitions in between.
    auto first = std::make_unique<AnimationLibrary>();
    first->addAnimationDefinition("More.anims");
    first->loadDefinitions();
    // A name another library loaded is reported, and the library's next file still loads.
    auto second = std::make_unique<AnimationLibrary>();
    second->addAnimationDefinition("Clashing.anims");
    // Never published, so this file fails for another reason than the clash before it.
    second->addAnimationDefinition("Missing.anims");
    second->addAnimationDefinition("Other.anims");
    second->loadDefinitions();
    EXPECT_EQ(errorCount("Animation definitions of Clashing.anims not all loaded"), 1u);
    EXPECT_EQ(errorCount("Animation definitions of Missing.anims not all loaded"), 1u);
    // "Throb" comes from the last file listed, after two failures, so a failing file does not end
    // the loop.
    EXPECT_TRUE(defined("Throb"));

    // "Pulse" stays the first library's.
    second.reset();
    // The second library listed a file naming "Pulse" but did not add that definition, so its
    // destruction may remove "Throb" only.
    EXPECT_FALSE(defined("Throb"));
    EXPECT_TRUE(defined("Pulse"));
    EXPECT_TRUE(defined("Fade"));

    // A definition a window still plays outlives its library, so the window's animation stays whole.
    Animation* pulse = panel().getAnimation("Pulse");
    ASSERT_NE(pulse, nullptr);
    pulse->start();
    first.reset();
    // No window asked for "Blink", so it goes with its library, while "Pulse" has an animation on
    // the panel and stays.
    EXPECT_FALSE(defined("Blink"));
    EXPECT_TRUE(defined("Pulse"));
    // Stopping after the library has gone still works on the definition, which is why it has to
    // outlive the library.
    pulse->stop();
    EXPECT_EQ(panel().getAnimation("Blink"), nullptr);
}

TEST_F(AnimationTest, LibrariesLoadedOffTheMainThreadDefineNothingUntilTheDeferredFixUp)
{
    mFiles.publish("Other.anims", kOtherAnimations);
    ASSERT_TRUE(registerGuiClasses());
    ClusterLoadingThread& loader = ClusterLoadingThread::instance();
    // The test must run on the thread that owns the loader, since that is where the deferred
    // fix-up is delivered.
    ASSERT_EQ(ClusterLoadingThread::getCurrentThreadId(), loader.getOwnerThreadId());
    {
        // The cluster holds the library, so the end of this scope destroys it and lets the last
        // checks see its definition go.
        Plinth::PCluster cluster;
        const Plinth::PClassDescriptor& libraryClass = Plinth::getClassDescriptorFor<AnimationLibrary>();
        Plinth::PInstanceList* list = cluster.allocateInstanceList(1, libraryClass, 0);
        ASSERT_NE(list, nullptr);
        auto* library = static_cast<AnimationLibrary*>(libraryClass.constructFromDefault(list->m_firstObject));
        library->addAnimationDefinition("Other.anims");

        // The cluster-loading thread's fix-up, on a thread of the engine's own.
        Plinth::PThread thread;
        // The lambda captures nothing, so it can serve as a plain thread function. The list
        // reaches it through the argument pointer.
        Plinth::PThread::StartInfo start([](void* argument) -> uint32_t {
            return uint32_t(AnimationLibrary::reflectFixupInstance(*static_cast<Plinth::PInstanceList*>(argument)));
        });
        start.m_argument = list;
        ASSERT_EQ(thread.start(start), Plinth::PE_OK);
        uint32_t fixupResult = 1;
        ASSERT_EQ(thread.join(&fixupResult), Plinth::PE_OK);
        EXPECT_EQ(fixupResult, uint32_t(Plinth::PE_OK));
        // The fix-up reported success, yet nothing is defined: off the main thread it only queues
        // the work.
        EXPECT_FALSE(defined("Throb"));
        EXPECT_EQ(panel().getAnimation("Throb"), nullptr);
        // The main thread runs the queued fix-ups when it takes the next loading result.
        ASSERT_EQ(loader.start(), Plinth::PE_OK);
        const Plinth::PArray<Plinth::PCluster*> noClusters;
        const Plinth::PSharray<Plinth::PString> noPaths;
        // An empty request is enough, as it yields a result for the main thread to take, and
        // taking one runs the queue.
        loader.requestStaticClusterLoad(noClusters, noPaths);
        // Polls until deliverResults answers false, sleeping in between so the loader's thread can
        // get on.
        while (loader.deliverResults())
            Plinth::PThread::sleep(1);
        EXPECT_EQ(loader.shutdown(), Plinth::PE_OK);
        EXPECT_TRUE(defined("Throb"));
        EXPECT_NE(panel().getAnimation("Throb"), nullptr);
        // The panel now has an animation of "Throb", and a definition still in use outlives its
        // library. Unloading the layout first lets the definition go with the cluster.
        mLayout.unload();
    }
    EXPECT_FALSE(defined("Throb"));
    EXPECT_TRUE(defined("Fade"));
}

TEST(AnimationStoryInstanceSetTest, NamesAreUniqueAndLookupsTakeTheFirstMatch)
{
    AnimationStory story;
    // Declared before the set, so they are destroyed after it and its pointers stay valid
    // throughout.
    AnimationStoryInstance open(&story), close(&story);
    AnimationStoryInstanceSet set;
    EXPECT_EQ(set.addAnimationStoryInstance(&open, "Open"), Plinth::PE_OK);
    // The name test comes first.
    EXPECT_EQ(set.addAnimationStoryInstance(&close, "Open"), Plinth::PE_DUPLICATE_NAME);
    // Both the name and the pointer are wrong here, and the duplicate name is the error returned.
    EXPECT_EQ(set.addAnimationStoryInstance(nullptr, "Open"), Plinth::PE_DUPLICATE_NAME);
    EXPECT_EQ(set.addAnimationStoryInstance(nullptr, "Close"), Plinth::PE_NULL_POINTER);
    // Names and instances are parallel arrays matched by index. A refused call must leave both
    // alone, or later names would pair with the wrong instance.
    EXPECT_EQ(set.mNames.getCount(), 1u);
    EXPECT_EQ(set.mInstances.getCount(), 1u);
    EXPECT_EQ(set.addAnimationStoryInstance(&close, "Close"), Plinth::PE_OK);
    EXPECT_EQ(set.findInstance("Open"), &open);
    EXPECT_EQ(set.findInstance("Close"), &close);
    // Names are compared with regard to case.
    EXPECT_EQ(set.findInstance("close"), nullptr);
    EXPECT_EQ(set.findInstance(nullptr), nullptr);

    // Loaded data may repeat a name: the first wins.
    Plinth::PString repeated;
    repeated.set("Open");
    // Appends to both arrays directly, since addAnimationStoryInstance would refuse the repeated
    // name.
    ASSERT_EQ(set.mNames.append(repeated), Plinth::PE_OK);
    ASSERT_EQ(set.mInstances.append(&close), Plinth::PE_OK);
    EXPECT_EQ(set.findInstance("Open"), &open);

    // The close instance is now listed twice, which does no harm because the pause is set to a
    // value and not toggled.
    set.setPaused(true);
    EXPECT_TRUE(open.isPaused());
    EXPECT_TRUE(close.isPaused());
}

TEST(AnimationStoryInstanceSetTest, ASetIsFoundByItsAssetName)
{
    Plinth::Testing::CapturingSink sink;
    Plinth::PCluster cluster;
    AnimationStoryInstanceSet set;
    Plinth::PAssetReference::create("Dialog.ags#stories", &set, Plinth::getClassDescriptorFor<AnimationStoryInstanceSet>(),
                                    cluster);
    EXPECT_EQ(findAnimationStoryInstanceSet("Dialog.ags#stories"), &set);
    EXPECT_EQ(findAnimationStoryInstanceSet("Menu.ags#stories"), nullptr);
    // Only the failed lookup writes a line; the one that found the set is silent.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "AnimationStoryInstanceSet Menu.ags#stories not found.\n");
}

} // namespace
} // namespace Vornak::Gui
