// The shared animated background on its entity: the images shuffled in passes every 5 s, the
// fence's slide, fade-out and hiding, and what missing windows change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <CEGUI/Window.h>

#include "base/GlobalRandomState.h"
#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/menus/framework/BackgroundCycle.h"
#include "game/menus/testsupport/MenuTestSupport.h"

namespace Vornak::dov {
namespace {

using Testing::layoutFile;
using Testing::MenuEntity;
using Testing::runFrames;
using Testing::window;

// The nesting gives the paths the tests look up, such as Root/Background/ChainLinkBG1 for the
// first strip.
const std::string kFence =
    layoutFile(window("Root", window("Background", window("ChainLinkBG1") + window("ChainLinkBG2"))));

// One child of Backgrounds for each name, so a test chooses the number of images and any gap in
// their numbering. An empty list still gives the Backgrounds window, only without children.
std::string images(std::initializer_list<const char*> names)
{
    std::string children;
    for (const char* name : names)
        children += window(name);
    return layoutFile(window("Backgrounds", children));
}

// A started cycle on an entity that holds both layouts. The entity is declared first, so it is
// constructed before the cycle and destroyed after it.
struct CycleRig {
    explicit CycleRig(const std::string& backgrounds, const std::string& fence = kFence)
        : entity("BackgroundCycle",
                 {{"BackgroundCycle.layout", backgrounds}, {"FenceBackground.layout", fence}})
    {
        // Done before the start, so that numbers drawn by an earlier test do not carry over into
        // this rig's shuffle.
        resetGlobalRandomState();
        entity.start(cycle);
    }
    Gui::Window* find(const char* layout, const char* name) { return entity.layout(layout)->findWindow(name); }
    Gui::Window& image(int index)
    {
        return *entity.layout(BackgroundCycle::kBackgroundLayout)->getWindowFormatted("Backgrounds/BG%d", index);
    }
    bool fenceShown() { return entity.isShown(BackgroundCycle::kFenceLayout); }
    // A missing animation counts as not running, but the window must exist, since the result of
    // find is used unchecked.
    bool running(const char* layout, const char* name, const char* animation)
    {
        Gui::Animation* found = find(layout, name)->getAnimation(animation);
        return found && found->isRunning();
    }

    MenuEntity entity;
    BackgroundCycle cycle;
};

TEST(BackgroundCycle, FourImagesAreShownOnceEachPassEveryFiveSecondsEachFadingInOverTheLast)
{
    CycleRig rig(images({"BG0", "BG1", "BG2", "BG3"}));
    EXPECT_TRUE(rig.image(0).getWindow()->isVisible());
    for (int index = 1; index < 4; ++index)
        EXPECT_FALSE(rig.image(index).getWindow()->isVisible());
    EXPECT_FALSE(rig.fenceShown());
    // The first image is visible before any step, yet the pass is still whole: showing it at the
    // start takes nothing out of the four.
    EXPECT_EQ(rig.cycle.getRemainingImages().getCount(), 4u);

    ASSERT_EQ(rig.entity.activateable().activate(), Plinth::PE_OK);
    // Five seconds are 300 frames at 60 a second. The timer fires on the frame after them, so the
    // count stays at 4 and drops to 3 on frame 301.
    runFrames(300, {&rig.entity});
    EXPECT_EQ(rig.cycle.getRemainingImages().getCount(), 4u);
    runFrames(1, {&rig.entity});
    EXPECT_EQ(rig.cycle.getRemainingImages().getCount(), 3u);

    std::vector<int32_t> shown{rig.cycle.getCurrentImage()};
    // The timer has made the first step; eleven direct ones bring the total to twelve, three
    // passes of four images.
    for (int step = 1; step < 12; ++step) {
        const int32_t previous = rig.cycle.getCurrentImage();
        rig.cycle.cycle();
        const int32_t current = rig.cycle.getCurrentImage();
        shown.push_back(current);
        EXPECT_TRUE(rig.image(current).getWindow()->isVisible());
        EXPECT_TRUE(rig.running(BackgroundCycle::kBackgroundLayout, rig.image(current).getName(), "BackgroundCycle"));
        // A new pass may open with the image that closed the last one, and a window cannot be in
        // front of itself.
        if (current != previous) {
            EXPECT_TRUE(rig.image(current).getWindow()->isInFront(*rig.image(previous).getWindow()));
        }
    }
    for (size_t pass = 0; pass < 3; ++pass) {
        // Pass 1, for example, takes the entries 4 to 7 of shown. They are sorted because the
        // order within a pass is random and only its content is fixed.
        std::vector<int32_t> onePass(shown.begin() + 4 * pass, shown.begin() + 4 * pass + 4);
        std::sort(onePass.begin(), onePass.end());
        EXPECT_EQ(onePass, (std::vector<int32_t>{0, 1, 2, 3})) << "pass " << pass;
    }
}

TEST(BackgroundCycle, OneImageFadesInAgainAndAMissingImageWindowSkipsOnlyItsFade)
{
    {
        SCOPED_TRACE("one image");
        CycleRig rig(images({"BG0"}));
        // With a single image the current and the previous one are the same, and the fade must
        // start all the same.
        rig.cycle.cycle();
        EXPECT_EQ(rig.cycle.getCurrentImage(), 0);
        EXPECT_TRUE(rig.running(BackgroundCycle::kBackgroundLayout, "Backgrounds/BG0", "BackgroundCycle"));
    }
    {
        SCOPED_TRACE("a gap in the names");
        Gui::Testing::ErrorSink errors;
        // Three children make a pass of the images 0, 1 and 2, whatever the children are called.
        // As each image comes once in a pass, at most three steps reach image 2.
        CycleRig rig(images({"BG0", "BG1", "Other"}));
        // A pass holds image 2, whose window the layout lacks: reported, nothing faded for it.
        for (int step = 0; step < 3 && rig.cycle.getCurrentImage() != 2; ++step)
            rig.cycle.cycle();
        ASSERT_EQ(rig.cycle.getCurrentImage(), 2);
        EXPECT_EQ(errors.count("Backgrounds/BG2"), 1u);
        EXPECT_FALSE(rig.find(BackgroundCycle::kBackgroundLayout, "Backgrounds/Other")->getWindow()->isVisible());
        rig.cycle.cycle();
        // The missing window does not stall the cycle: the next step draws again, so the pass is
        // not at its full 3.
        EXPECT_NE(rig.cycle.getRemainingImages().getCount(), 3u);
    }
}

TEST(BackgroundCycle, WithoutImagesThereIsNoCycleAndWithoutTheirWindowTheFenceIsLeftAlone)
{
    {
        SCOPED_TRACE("no children");
        CycleRig rig(images({}));
        // No connection means that no timer was set up to drive the cycle.
        EXPECT_FALSE(rig.cycle.getCycleTimerConnection());
        EXPECT_EQ(rig.cycle.getRemainingImages().getCount(), 0u);
        EXPECT_FALSE(rig.fenceShown());
    }
    {
        SCOPED_TRACE("no window named Backgrounds");
        CycleRig rig(layoutFile(window("Images", window("BG0"))));
        EXPECT_FALSE(rig.cycle.getCycleTimerConnection());
        // Compared with the case above, this shows that hiding the fence at the start depends on
        // finding the Backgrounds window, not on its having children.
        EXPECT_TRUE(rig.fenceShown());
    }
}

TEST(BackgroundCycle, TheFenceSlidesFadesOutAndIsHiddenHalfASecondLater)
{
    CycleRig rig(images({"BG0"}));
    rig.cycle.startFenceSlide();
    EXPECT_TRUE(rig.cycle.isFenceSliding());
    EXPECT_TRUE(rig.fenceShown());
    EXPECT_TRUE(rig.running("FenceBackground", "Root", "AlphaFade01"));
    EXPECT_TRUE(rig.running("FenceBackground", "Root/Background/ChainLinkBG1", "BackgroundFenceSlide"));
    EXPECT_TRUE(rig.running("FenceBackground", "Root/Background/ChainLinkBG2", "BackgroundFenceSlide"));

    // Sliding already: the strips are not put back.
    Gui::Window& strip = *rig.find("FenceBackground", "Root/Background/ChainLinkBG1");
    // Stopping the animation and shifting the strip by 40 leaves a state that a restarted slide
    // would undo, so the second start must return without touching either.
    strip.getAnimation("BackgroundFenceSlide")->stop();
    strip.move(40.0f, 0.0f);
    const CEGUI::URect moved = strip.getWindow()->getArea();
    rig.cycle.startFenceSlide();
    EXPECT_EQ(strip.getWindow()->getArea(), moved);
    EXPECT_FALSE(strip.getAnimation("BackgroundFenceSlide")->isRunning());

    rig.cycle.stopFenceSlide();
    EXPECT_FALSE(rig.cycle.isFenceSliding());
    EXPECT_TRUE(rig.running("FenceBackground", "Root", "AlphaFade10"));
    // Half a second is 30 frames, in which the fence stays shown for its fade-out; the frame after
    // them hides it.
    runFrames(30, {&rig.entity});
    EXPECT_TRUE(rig.fenceShown());
    runFrames(1, {&rig.entity});
    EXPECT_FALSE(rig.fenceShown());

    // A second stop schedules nothing; the next slide puts the strips back first.
    rig.cycle.stopFenceSlide();
    // Shown by hand, so that a hide left over from the second stop would be noticed: 60 frames are
    // twice the delay.
    rig.entity.layout(BackgroundCycle::kFenceLayout)->show();
    runFrames(60, {&rig.entity});
    EXPECT_TRUE(rig.fenceShown());
    rig.cycle.startFenceSlide();
    // The strip still stood 40 off its place. No frame has run since the start, so its area is
    // exactly the base area.
    EXPECT_EQ(strip.getWindow()->getArea(), strip.getBaseArea());
}

TEST(BackgroundCycle, ASlideStartedDuringTheFadeOutKeepsTheFence)
{
    CycleRig rig(images({"BG0"}));
    rig.cycle.startFenceSlide();
    rig.cycle.stopFenceSlide();
    // Ten of the 30 frames pass, so the hide is still pending when the slide starts again. The 60
    // frames after that run well past its time, and the fence must survive them.
    runFrames(10, {&rig.entity});
    rig.cycle.startFenceSlide();
    runFrames(60, {&rig.entity});
    EXPECT_TRUE(rig.cycle.isFenceSliding());
    EXPECT_TRUE(rig.fenceShown());
}

TEST(BackgroundCycle, MissingFenceWindowsAreReportedAndTheFenceKeepsItsState)
{
    Gui::Testing::ErrorSink errors;
    // Only one of the two strips exists, which is enough to refuse the slide.
    CycleRig rig(images({"BG0"}), layoutFile(window("Root", window("Background", window("ChainLinkBG1")))));
    rig.cycle.startFenceSlide();
    EXPECT_FALSE(rig.cycle.isFenceSliding());
    EXPECT_EQ(errors.count("Can not activate sliding fence backgroud, fences not found! \n"), 1u);
    // The refused start left the sliding state off, so this stop has nothing to do and reports
    // nothing. The start after it tries afresh and reports a second time.
    rig.cycle.stopFenceSlide();
    EXPECT_EQ(errors.count("Can not disable sliding fence backgroud"), 0u);
    rig.cycle.startFenceSlide();
    EXPECT_EQ(errors.count("Can not activate sliding fence backgroud, fences not found! \n"), 2u);
}

} // namespace
} // namespace Vornak::dov
