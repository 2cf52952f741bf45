// The menu state machine on a screen entity over CEGUI's null renderer, its timers stepped at
// 1/60 s: when input resumes after opening, entering and switching, a switch that waits for the
// entity's pending work, closing, the reports of negative hook times, the extended hooks, the
// shared background's order behind a state, and states whose layout is missing. An event in
// "frame 0" comes before that frame's timers, so a timer of t seconds fires in frame 60 t.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/Window.h>

#include "game/menus/framework/BackgroundCycle.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/TestScreens.h"

namespace Vornak::dov {
namespace {

using Plinth::PE_NOT_FOUND;
using Plinth::PE_OK;
using Plinth::PE_UNSUPPORTED;
using Plinth::PResult;
using Testing::Hook;
using Testing::layoutFile;
using Testing::MenuEntity;
using Testing::runFrames;
using Testing::ScreenRig;
using Testing::Story;
using Testing::window;

TEST(StateMachine, ActivationResumesInputAfterTheLongerOfTheOpenAndEnterStories)
{
    // The wait is the longer story and not the sum: 0.3 s and 0.5 s give 0.5 * 60 = frame 30. The
    // second case names its enter story after the state instead of the layout. With no stories, -1
    // means that input is live as soon as activation returns.
    const struct {
        const char* name;
        std::vector<Story> stories;
        int liveFrame;
    } cases[] = {
        {"open 0.3 s, enter 0.5 s", {{"Main_Open", "Main", 0.3f}, {"Main_Enter", "Main", 0.5f}}, 30},
        {"open 0.6 s, enter by the state's name 0.2 s", {{"Main_Open", "Main", 0.6f}, {"MainState_Enter", "Main", 0.2f}}, 36},
        {"no stories", {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::Testing::ErrorSink errors;
        ScreenRig rig({});
        for (const Story& story : c.stories)
            rig.entity.addTimedStory(story.mName, story.mWindow, story.mSeconds);
        rig.activate();
        EXPECT_TRUE(rig.entity.isShown("Main"));
        if (c.liveFrame >= 0) {
            EXPECT_FALSE(rig.live());
            // This runs frames 0 to liveFrame - 1, so input must still be suspended; the one frame
            // after it is liveFrame itself, in which the timer fires.
            rig.frames(c.liveFrame);
            EXPECT_FALSE(rig.live());
            rig.frames(1);
        }
        EXPECT_TRUE(rig.live());
        EXPECT_EQ(errors.all(), "");
    }
}

TEST(StateMachine, ASwitchShowsTheNextStateAfterTheExitStoryAndWaitsForPendingWork)
{
    for (const bool pendingWork : {false, true}) {
        SCOPED_TRACE(pendingWork ? "with pending work" : "without pending work");
        ScreenRig rig({{"Main_Exit", "Main", 0.4f}, {"Other_Enter", "Other", 0.5f}});
        rig.activate();
        ASSERT_TRUE(rig.live());
        // The work has to be pending before the exit timer ends, because that is when the switch
        // would otherwise happen.
        if (pendingWork)
            rig.entity.simulation().beginPendingWork();
        // The call only records the next state and suspends input; Main stays current until its
        // exit story is over.
        EXPECT_EQ(rig.screen.setState(&rig.other), PE_OK);
        EXPECT_FALSE(rig.input.isLive());
        EXPECT_EQ(rig.screen.getNextState(), &rig.other);
        // The exit story takes 0.4 * 60 = 24 frames, so frames 0 to 23 pass here and the timer
        // fires in the next one.
        rig.frames(24);
        // The exit story plays on the layout, which stays.
        EXPECT_TRUE(rig.entity.isShown("Main"));
        EXPECT_FALSE(rig.entity.isShown("Other"));
        rig.frames(1);
        if (pendingWork) {
            EXPECT_TRUE(rig.screen.isStateChangePending());
            // A further second changes nothing: the exit story is long over and only the pending
            // work holds the switch back.
            rig.frames(60);
            EXPECT_TRUE(rig.entity.isShown("Main"));
            EXPECT_EQ(rig.screen.getCurrentState(), &rig.main);
            // Ending the last pending work makes the switch inside this call, without waiting for
            // a frame.
            rig.entity.simulation().endPendingWork();
            EXPECT_FALSE(rig.screen.isStateChangePending());
            // The enter timer starts outside the timers' step: frame 0 is the next one.
            rig.frames(1);
        }
        EXPECT_FALSE(rig.entity.isShown("Main"));
        EXPECT_TRUE(rig.entity.isShown("Other"));
        EXPECT_EQ(rig.screen.getCurrentState(), &rig.other);
        // The enter timer's frame 0 has passed on both paths. Without pending work it was the
        // frame in which the exit timer fired. These are frames 1 to 29, and 0.5 s falls in frame
        // 30.
        rig.frames(29);
        EXPECT_FALSE(rig.input.isLive());
        rig.frames(1);
        EXPECT_TRUE(rig.input.isLive());
        // Main's connections stay suspended: Main is no longer current.
        EXPECT_FALSE(rig.stateProbe.isLive());
        EXPECT_TRUE(rig.menuProbe.isLive());
    }
}

TEST(StateMachine, ASwitchBetweenStatesOfOneLayoutKeepsItShownWithoutItsCloseStory)
{
    ScreenRig rig({});
    rig.entity.addStory("Main_Close", {{"Main", "FadeOut", 0.0f, 0.8f}});
    // A second state on Main's layout, so the switch changes the state but has no other layout to
    // show.
    Testing::TestState tab("TabState", "Main");
    rig.activate();
    CEGUI::Window& root = *rig.entity.layout("Main")->getRootWindow();
    // 0.7 is neither fully opaque nor the 0 at which the close story ends, so a story that touched
    // the layout would show in the alpha.
    root.setAlpha(0.7f);
    ASSERT_EQ(rig.screen.setState(&tab), PE_OK);
    rig.frames(1);
    EXPECT_EQ(rig.screen.getCurrentState(), &tab);
    EXPECT_TRUE(root.isVisible());
    EXPECT_FLOAT_EQ(root.getAlpha(), 0.7f);
}

TEST(StateMachine, CloseMenuWritesTheLongerTimeAndHidesTheLayoutThen)
{
    ScreenRig rig({{"Main_Close", "Main", 1.0f}, {"Main_Exit", "Main", 0.6f}});
    rig.activate();
    // Starting from -1 shows that closeMenu() really wrote the time.
    float time_s = -1.0f;
    EXPECT_EQ(rig.screen.closeMenu(time_s), PE_OK);
    EXPECT_FLOAT_EQ(time_s, 1.0f);
    EXPECT_FALSE(rig.live());
    // The longer story, 1.0 s, sets the time: the layout is still shown through frame 59 and goes
    // in frame 60. The exit story alone would have ended in frame 36.
    rig.frames(60);
    EXPECT_TRUE(rig.entity.isShown("Main"));
    rig.frames(1);
    EXPECT_FALSE(rig.entity.isShown("Main"));
    EXPECT_FALSE(rig.live());
}

TEST(StateMachine, DeactivationHidesTheLayoutAtOnceWithItsCloseStoryAtItsEnd)
{
    ScreenRig rig({});
    rig.entity.addStory("Main_Close", {{"Main", "FadeOut", 0.0f, 0.8f}});
    rig.activate();
    CEGUI::Window& root = *rig.entity.layout("Main")->getRootWindow();
    root.setAlpha(0.7f);
    ASSERT_EQ(rig.entity.activateable().deactivate(), PE_OK);
    // No frame has run since the call, so the layout was hidden within it. The alpha went straight
    // from 0.7 to the 0 at which the fade ends, without its 0.8 s being played.
    EXPECT_FALSE(root.isVisible());
    EXPECT_FLOAT_EQ(root.getAlpha(), 0.0f);
}

TEST(StateMachine, NegativeHookTimesAreReportedWithTheMenuAndStateNamesAndTakenAsZero)
{
    // Each row makes one hook return -2 and gives the whole line expected for it. The null entity
    // name must appear as "unknown".
    const struct {
        Hook hook;
        const char* entity;
        const char* message;
    } cases[] = {
        {Hook::Open, "Screen", "GUI: Screen::MainState::open() returned an invalid openTime_s value: -2.000000\n"},
        {Hook::Enter, "Screen", "GUI: Screen::MainState::enter() returned an invalid enterTime_s value: -2.000000\n"},
        {Hook::Close, "Screen", "GUI: Screen::MainState::close() returned an invalid closeTime_s value: -2.000000\n"},
        {Hook::Exit, "Screen", "GUI:: Screen::MainState::exit() returned an invalid exitTime_s value: -2.000000\n"},
        {Hook::Open, nullptr, "GUI: unknown::MainState::open() returned an invalid openTime_s value: -2.000000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Gui::Testing::ErrorSink errors;
        // Stories that the bad hooks leave unplayed and that would otherwise give a time.
        ScreenRig rig({{"Main_Open", "Main", 0.5f}, {"Main_Close", "Main", 0.5f}}, c.entity);
        // Set before activation, because the open and enter hooks already run there.
        rig.main.mBadHook = c.hook;
        rig.activate();
        if (c.hook == Hook::Close || c.hook == Hook::Exit) {
            rig.frames(30);
            float time_s = -1.0f;
            EXPECT_EQ(rig.screen.closeMenu(time_s), PE_OK);
            // A bad close time counts as 0, and with no exit story the result is 0. A bad exit
            // time leaves the close story's 0.5 s as the longer one.
            EXPECT_EQ(time_s, c.hook == Hook::Close ? 0.0f : 0.5f);
        } else {
            // With a bad open time nothing is left to wait for, since there is no enter story, and
            // input is live at once. With a bad enter time the 0.5 s open story still holds it
            // back.
            EXPECT_EQ(rig.live(), c.hook != Hook::Enter);
        }
        // Comparing the whole list also proves that the bad value is reported once and that no
        // other error came with it.
        EXPECT_EQ(errors.errorLines(), std::vector<std::string>{c.message});
    }
}

TEST(StateMachine, TheExtendedHooksShowTheLayoutWithoutStoriesForTheirMinimumTime)
{
    // Both stories exist, so a story played by mistake would show: the enter story as active, the
    // exit story as a delay before Other appears.
    ScreenRig rig({{"Main_Enter", "Main", 0.5f}, {"Main_Exit", "Main", 0.5f}});
    rig.main.mExtended = true;
    rig.main.mExtendedMinimum_s = 2.0f;
    rig.activate();
    EXPECT_TRUE(rig.entity.isShown("Main"));
    EXPECT_FALSE(rig.entity.gui().getAnimationStoryInstance("Main_Enter")->isActive());
    // The minimum time of 2.0 s ends in frame 120, so frames 0 to 119 must leave input suspended.
    rig.frames(120);
    EXPECT_FALSE(rig.live());
    rig.frames(1);
    EXPECT_TRUE(rig.live());
    // Leaving without animation hides the layout at once; the next state enters in the same call.
    EXPECT_EQ(rig.screen.setState(&rig.other), PE_OK);
    EXPECT_FALSE(rig.entity.isShown("Main"));
    EXPECT_TRUE(rig.entity.isShown("Other"));
}

TEST(StateMachine, AStateWithoutItsLayoutFailsWithNotFoundAndLeavesTheInputSuspended)
{
    {
        SCOPED_TRACE("activate");
        ScreenRig rig({});
        // The current state is set directly, so the missing layout is first met during activation
        // and not in a switch.
        rig.screen.mCurrentState = &rig.missing;
        rig.activate();
        rig.frames(60);
        EXPECT_FALSE(rig.input.isLive());
        float time_s = -1.0f;
        EXPECT_EQ(rig.screen.closeMenu(time_s), PE_NOT_FOUND);
        // On failure the time is left as the caller set it.
        EXPECT_EQ(time_s, -1.0f);
    }
    {
        SCOPED_TRACE("switch");
        ScreenRig rig({});
        rig.activate();
        // The request itself succeeds; the missing layout only shows in what follows. Main is
        // hidden, the missing state becomes current and input never resumes.
        EXPECT_EQ(rig.screen.setState(&rig.missing), PE_OK);
        rig.frames(60);
        EXPECT_FALSE(rig.entity.isShown("Main"));
        EXPECT_EQ(rig.screen.getCurrentState(), &rig.missing);
        EXPECT_FALSE(rig.input.isLive());
        // Leaving the missing state fails as well, so this request is not taken up and the next
        // state stays the missing one.
        EXPECT_EQ(rig.screen.setState(&rig.main), PE_NOT_FOUND);
        EXPECT_EQ(rig.screen.getNextState(), &rig.missing);
    }
}

// The shared background: its entity "BackgroundCycle" made after the screen's, so its layouts lie
// in front of the screen's until a state asks for them behind it.
struct BackgroundRig {
    BackgroundRig()
    {
        // The cycle is started before the screen, so that it is there for the screen to find.
        background.start(cycle);
        screenRig.start();
    }
    CEGUI::Window& root(MenuEntity& entity, const char* layout) { return *entity.layout(layout)->getRootWindow(); }

    ScreenRig screenRig{{{"Main_Enter", "Main", 0.5f}}, "Screen", StateMachineMenu::State::kUseBackground |
                                                                       StateMachineMenu::State::kSlidingFence};
    MenuEntity background{
        "BackgroundCycle",
        {{"FenceBackground.layout",
          layoutFile(window("Root", window("Background", window("ChainLinkBG1") + window("ChainLinkBG2"))))},
         {"BackgroundCycle.layout", layoutFile(window("Backgrounds", window("BG0") + window("BG1")))}}};
    // Declared last, so the cycle is destroyed before the entity on which it was started.
    BackgroundCycle cycle;
};

TEST(StateMachine, AStateWithTheFenceLiesInFrontOfTheFenceInFrontOfTheBackground)
{
    BackgroundRig rig;
    ASSERT_EQ(rig.screenRig.screen.getBackgroundCycle(), &rig.cycle);
    CEGUI::Window& main = rig.root(rig.screenRig.entity, "Main");
    CEGUI::Window& fence = rig.root(rig.background, "FenceBackground");
    CEGUI::Window& images = rig.root(rig.background, "BackgroundCycle");
    // Before activation the background lies in front of Main, so the order checked below can only
    // come from activating the state.
    ASSERT_TRUE(images.isInFront(main));
    ASSERT_EQ(rig.screenRig.entity.activateable().activate(), PE_OK);
    // Only the screen was activated; the state brought the background entity up with it.
    EXPECT_TRUE(rig.background.activateable().isActive());
    EXPECT_TRUE(fence.isInFront(images));
    EXPECT_TRUE(main.isInFront(fence));
    EXPECT_TRUE(rig.cycle.isFenceSliding());
    EXPECT_TRUE(fence.isVisible());

    // A state with the background but no fence: the fence fades out and goes 0.5 s later.
    rig.screenRig.other.mStateFlags = StateMachineMenu::State::kUseBackground;
    // Main has no exit story, so the switch happens in this call, and Other can be checked against
    // the fence without running a frame.
    EXPECT_EQ(rig.screenRig.screen.setState(&rig.screenRig.other), PE_OK);
    EXPECT_FALSE(rig.cycle.isFenceSliding());
    CEGUI::Window& other = rig.root(rig.screenRig.entity, "Other");
    EXPECT_TRUE(other.isInFront(fence));
    // Only the background's timers are stepped. The fence stops sliding at once but stays visible
    // through frame 29 and goes in frame 30, at 0.5 s.
    runFrames(30, {&rig.background});
    EXPECT_TRUE(fence.isVisible());
    runFrames(1, {&rig.background});
    EXPECT_FALSE(fence.isVisible());
}

TEST(StateMachine, WithoutTheBackgroundEntityAStateThatAsksForItStillEnters)
{
    ScreenRig rig({}, "Screen", StateMachineMenu::State::kUseBackground);
    rig.activate();
    EXPECT_EQ(rig.screen.getBackgroundCycle(), nullptr);
    EXPECT_TRUE(rig.entity.isShown("Main"));
    EXPECT_TRUE(rig.live());
    Gui::Layout& main = *rig.entity.layout("Main");
    // Entering the state went on without the background and kept input live; asking for it
    // directly returns the error.
    EXPECT_EQ(rig.screen.attachBackground(main, true, 0.0f), PE_NOT_FOUND);
}

} // namespace
} // namespace Vornak::dov
