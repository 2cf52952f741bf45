// The loading transition between screen entities, the fade through black, the moves between
// screens (transitionTo, goBack with the screens' own steps, the common opener) and their
// refusals, on entities stepped at 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/menus/framework/BlackScreenTransition.h"
#include "game/menus/framework/LoadingTransition.h"
#include "game/menus/framework/ScreenMoves.h"
#include "game/menus/testsupport/MenuTestSupport.h"
#include "game/menus/testsupport/TestScreens.h"

namespace Vornak::dov {
namespace {

using Plinth::PE_NOT_FOUND;
using Plinth::PE_OK;
using Plinth::PE_UNSUPPORTED;
using Testing::layoutFile;
using Testing::MenuEntity;
using Testing::runFrames;
using Testing::ScreenRig;
using Testing::TestScreen;
using Testing::window;

// The transition on its entity, and two plain screen entities, both off.
struct TransitionRig {
    // Starting the transition on its entity does not switch the entity on; that happens in the
    // transition's own start() with the two screens.
    TransitionRig() { entity.start(transition); }
    bool waitingLayoutShown() { return entity.isShown(LoadingTransition::kLayoutName); }

    MenuEntity entity{LoadingTransition::kEntityName,
                      {{"LoadingTransition.layout", layoutFile(window("LoadingTransition"))}}};
    LoadingTransition transition;
    MenuEntity from{"From"};
    MenuEntity to{"To"};
    // What the incoming screen waits for: work of a simulation component of its own.
    Game::SimulationComponent dependency;
    // Has no dependency until a test points mDependency at the component above.
    Game::SimDependencyActivationCondition condition;
};

TEST(LoadingTransition, TheTransitionStartsHiddenAndSwitchesAfterItsDelayOrWhenTheIncomingScreenIsReady)
{
    // None passes no condition at all, Met passes one whose component has no pending work, and
    // Unmet passes one whose component is still busy.
    enum class Wait { None, Met, Unmet };
    const struct {
        const char* name;
        float delay_s;
        Wait wait;
        // The number of frames after which the old screen is still on; the switch comes on the
        // following one. A delay of 0.6 s at 60 frames a second gives 36, so frame 37 switches.
        // With -1 the old screen goes off inside start() and no frame is stepped.
        int switchFrame;
    } cases[] = {
        {"at once", 0.0f, Wait::None, -1},
        {"at once, ready", 0.0f, Wait::Met, -1},
        {"after 0.6 s", 0.6f, Wait::None, 36},
        {"at once, not ready", 0.0f, Wait::Unmet, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case, so that no pending work or active screen carries over.
        TransitionRig rig;
        EXPECT_FALSE(rig.entity.activateable().isActive());
        ASSERT_EQ(rig.from.activateable().activate(), PE_OK);
        rig.condition.mDependency = &rig.dependency;
        if (c.wait == Wait::Unmet)
            rig.dependency.beginPendingWork();
        Game::SimDependencyActivationCondition* condition = c.wait == Wait::None ? nullptr : &rig.condition;
        EXPECT_EQ(rig.transition.start(&rig.from.entity(), &rig.to.entity(), c.delay_s, condition), PE_OK);
        if (c.switchFrame > 0) {
            EXPECT_TRUE(rig.entity.activateable().isActive());
            // Up to the end of the delay both the transition and the old screen stay on.
            runFrames(c.switchFrame, {&rig.entity});
            EXPECT_TRUE(rig.from.activateable().isActive());
            runFrames(1, {&rig.entity});
        }
        EXPECT_FALSE(rig.from.activateable().isActive());
        // An unmet condition does not hold the old screen back, only the new one. In between, the
        // waiting layout is what the player sees.
        if (c.wait == Wait::Unmet) {
            EXPECT_TRUE(rig.waitingLayoutShown());
            EXPECT_TRUE(rig.transition.isWaiting());
            EXPECT_FALSE(rig.to.activateable().isActive());
            // No frame is stepped after this, so the end of the work must itself bring the new
            // screen on and switch the transition off.
            rig.dependency.endPendingWork();
        } else {
            EXPECT_FALSE(rig.waitingLayoutShown());
        }
        EXPECT_TRUE(rig.to.activateable().isActive());
        EXPECT_FALSE(rig.entity.activateable().isActive());
        EXPECT_FALSE(rig.transition.isWaiting());
        // The transition lets go of the incoming screen once it is on, which leaves it ready for
        // another start.
        EXPECT_EQ(rig.transition.getToScreen(), nullptr);
    }
}

TEST(LoadingTransition, WithNeitherScreenOnlyTheTransitionComesOnWithItsLayoutHidden)
{
    TransitionRig rig;
    // Shown beforehand, so that the hidden layout checked below is the work of start() and not
    // just the initial state.
    rig.entity.layout(LoadingTransition::kLayoutName)->show();
    EXPECT_EQ(rig.transition.start(nullptr, nullptr, 0.5f, nullptr), PE_OK);
    EXPECT_TRUE(rig.entity.activateable().isActive());
    EXPECT_FALSE(rig.waitingLayoutShown());
    // 60 frames are a full second, twice the delay. With no screen to switch to, the transition
    // does not switch itself off when the time is up.
    runFrames(60, {&rig.entity});
    EXPECT_TRUE(rig.entity.activateable().isActive());
    EXPECT_EQ(findLoadingTransition(), &rig.transition);
}

struct BlackRig {
    BlackRig() { entity.start(transition); }
    // Both the layout and the window are dereferenced unchecked, so the entity's layout has to
    // contain a window of this name.
    Gui::Window& black() { return *entity.layout(BlackScreenTransition::kLayoutName)->findWindow("BlackTransition"); }

    MenuEntity entity{BlackScreenTransition::kEntityName,
                      {{"BlackTransition.layout", layoutFile(window("BlackTransition", "", false))}}};
    BlackScreenTransition transition;
    MenuEntity from{"From"};
    MenuEntity to{"To"};
};

TEST(BlackScreenTransition, AFadeOfOneSecondSwapsTheScreensAtHalfAndForgetsTheContextAtItsEnd)
{
    BlackRig rig;
    EXPECT_EQ(findBlackScreenTransition(), &rig.transition);
    EXPECT_FALSE(rig.entity.activateable().isActive());
    ASSERT_EQ(rig.from.activateable().activate(), PE_OK);
    rig.transition.fadeBetween(&rig.from.activateable(), &rig.to.activateable(), 1.0f);
    EXPECT_TRUE(rig.entity.activateable().isActive());
    EXPECT_TRUE(rig.black().getWindow()->isVisible());
    // Keeps the black window above the ordinary layouts of both screens, whichever of them is on
    // at the time.
    EXPECT_TRUE(rig.entity.layout(BlackScreenTransition::kLayoutName)->getRootWindow()->isAlwaysOnTop());
    Gui::Animation& fade = *rig.black().getAnimation(BlackScreenTransition::kFadeAnimation);
    EXPECT_TRUE(fade.isRunning());
    // The 2 s definition plays in the fade's 1 s.
    EXPECT_FLOAT_EQ(fade.getSpeed(), 2.0f);

    // 30 frames are 0.5 s, half the fade. The old screen is still on after them, and frame 31
    // makes the swap.
    runFrames(30, {&rig.entity});
    EXPECT_TRUE(rig.from.activateable().isActive());
    runFrames(1, {&rig.entity});
    EXPECT_FALSE(rig.from.activateable().isActive());
    EXPECT_TRUE(rig.to.activateable().isActive());
    EXPECT_EQ(rig.transition.mCurrentContext, &rig.transition.mEntityContext);
    // The context drops each screen once it is done with it: the old one at the swap, the new one
    // when the fade ends. Until then mCurrentContext points at the transition's own entity
    // context.
    EXPECT_EQ(rig.transition.mEntityContext.mFrom, nullptr);
    // 61 frames in all, one past the full second.
    runFrames(30, {&rig.entity});
    EXPECT_EQ(rig.transition.mCurrentContext, nullptr);
    EXPECT_EQ(rig.transition.mEntityContext.mTo, nullptr);
}

TEST(BlackScreenTransition, ALevelFadeAsksTheWorldForTheLevelWhileTheScreenIsBlack)
{
    // Supplies the game world that the fade asks for the level, so it is created before the fade
    // begins.
    Testing::TestMenuApplication application;
    BlackRig rig;
    rig.transition.fadeToLevel("harvo/media/Stadium01.plv.qz", "harvo/media/GameEntryLoadingScreen.plv.qz", 0.5f);
    // Half of 0.5 s is 0.25 s, or 15 frames. Nothing is requested up to then, and frame 16 hands
    // the world both the level and its loading screen.
    runFrames(15, {&rig.entity});
    EXPECT_STREQ(application.getGameWorld().getPendingLevel(), nullptr);
    runFrames(1, {&rig.entity});
    EXPECT_STREQ(application.getGameWorld().getPendingLevel(), "harvo/media/Stadium01.plv.qz");
    EXPECT_STREQ(application.getGameWorld().getPendingLoadingScreen(), "harvo/media/GameEntryLoadingScreen.plv.qz");
    // 31 frames altogether, just past the 30 that make up 0.5 s, so the fade has ended and its
    // context is released.
    runFrames(15, {&rig.entity});
    EXPECT_EQ(rig.transition.mCurrentContext, nullptr);
}

// A calling screen, a target screen and the loading transition between them.
struct MoveRig {
    // The caller is switched on, while the target is only started and stays off until a move
    // activates it. Without stories the caller has no closing animation to wait for.
    MoveRig(std::initializer_list<Testing::Story> callerStories = {}) : caller(callerStories, "Caller")
    {
        caller.activate();
        target.start();
        EXPECT_TRUE(caller.live());
    }
    // Steps the caller and the loading transition only. The target needs no frames, since its
    // activation comes from the transition.
    void frames(int count) { runFrames(count, {&caller.entity, &loading.entity}); }

    TransitionRig loading;
    ScreenRig caller;
    ScreenRig target{{}, "Target"};
};

TEST(ScreenMoves, GoingBackClosesTheScreenAndSwitchesToItsReturnEntityAfterTheCloseTime)
{
    // The closing animation's 0.6 s becomes the delay of the loading transition, which is 36
    // frames.
    MoveRig rig({{"Main_Close", "Main", 0.6f}});
    rig.caller.screen.mReturnEntity = &rig.target.entity.entity();
    EXPECT_EQ(goBack(rig.caller.screen), PE_OK);
    // The screen stops being live as soon as it starts to close, but its entity stays on through
    // frame 36 so that the closing can play. Switching the entity off here would cut it short.
    EXPECT_FALSE(rig.caller.live());
    rig.frames(36);
    EXPECT_TRUE(rig.caller.entity.activateable().isActive());
    rig.frames(1);
    EXPECT_FALSE(rig.caller.entity.activateable().isActive());
    EXPECT_TRUE(rig.target.entity.activateable().isActive());
    EXPECT_TRUE(rig.target.live());
}

TEST(ScreenMoves, OwnBackStepsRunFirstAndMayKeepTheScreenUntilItReturnsItself)
{
    // Its own steps keep it until it finishes going back itself.
    struct KeepingScreen final : StateMachineMenu {
        void onInputAction(NavigationDirection, Input::InputOwner*) override {}
        // goBack() runs this before closing anything. A failing result is handed back to its
        // caller as it is, and closeNow = false with PE_OK leaves the screen open for it to return
        // later.
        Plinth::PResult runOwnBackSteps(bool& closeNow) override
        {
            ++mSteps;
            closeNow = false;
            return mResult;
        }
        int mSteps = 0;
        Plinth::PResult mResult = PE_OK;
    };
    TransitionRig loading;
    MenuEntity entity("Keeping", {{"Main.layout", layoutFile(window("Main"))}});
    Testing::TestState main("MainState", "Main");
    KeepingScreen screen;
    screen.mCurrentState = &main;
    entity.start(screen);
    ASSERT_EQ(entity.activateable().activate(), PE_OK);
    ScreenRig target({}, "Target");
    target.start();
    screen.mReturnEntity = &target.entity.entity();

    // The failing call comes first, so the second also shows that a refusal leaves the screen able
    // to try again.
    screen.mResult = PE_UNSUPPORTED;
    EXPECT_EQ(goBack(screen), PE_UNSUPPORTED);
    screen.mResult = PE_OK;
    EXPECT_EQ(goBack(screen), PE_OK);
    // One run for each goBack() call, the failing one included.
    EXPECT_EQ(screen.mSteps, 2);
    EXPECT_TRUE(entity.isShown("Main"));
    EXPECT_FALSE(target.entity.activateable().isActive());
    // This is how a screen that kept itself open finishes the move. It has no closing animation,
    // so the delay is zero and the switch is complete when the call returns, without a frame being
    // stepped.
    EXPECT_EQ(returnToCaller(screen), PE_OK);
    EXPECT_FALSE(entity.activateable().isActive());
    EXPECT_TRUE(target.entity.activateable().isActive());
}

TEST(ScreenMoves, AMissingTargetOrAFailingCloseLeavesTheCallerAsItWasAndStartsNothing)
{
    {
        SCOPED_TRACE("no return entity");
        Gui::Testing::ErrorSink errors;
        MoveRig rig;
        EXPECT_EQ(goBack(rig.caller.screen), PE_NOT_FOUND);
        // The whole list is compared, so a second report would fail the test as well. A missing
        // entity is named "null", and an entity without a screen on it "unknown".
        EXPECT_EQ(errors.errorLines(), std::vector<std::string>{"Unable to find screen null\n"});
        EXPECT_TRUE(rig.caller.live());
        EXPECT_FALSE(rig.loading.entity.activateable().isActive());
    }
    {
        SCOPED_TRACE("a return entity that is no screen");
        Gui::Testing::ErrorSink errors;
        MoveRig rig;
        Plinth::PEntity plain;
        rig.caller.screen.mReturnEntity = &plain;
        EXPECT_EQ(goBack(rig.caller.screen), PE_NOT_FOUND);
        EXPECT_EQ(errors.errorLines(), std::vector<std::string>{"Unable to find screen unknown\n"});
        EXPECT_TRUE(rig.caller.live());
    }
    {
        SCOPED_TRACE("the caller cannot close");
        MoveRig rig;
        // Swaps in a state whose close fails with PE_NOT_FOUND. transitionTo() has to close the
        // caller before it starts the transition, so the error ends the move with both the
        // transition and the target off.
        rig.caller.screen.mCurrentState = &rig.caller.missing;
        EXPECT_EQ(transitionTo(&rig.caller.screen, &rig.target.entity.entity(), nullptr), PE_NOT_FOUND);
        EXPECT_FALSE(rig.loading.entity.activateable().isActive());
        EXPECT_FALSE(rig.target.entity.activateable().isActive());
    }
}

TEST(ScreenMoves, AnOpenerSetsTheTargetUpBeforeTheCallerClosesAndPassesItsWaitCondition)
{
    MoveRig rig({{"Main_Close", "Main", 0.5f}});
    Game::SimulationComponent dependency;
    Game::SimDependencyActivationCondition condition;
    condition.mDependency = &dependency;
    // Started before the screen is opened, so the condition is unmet when the delay runs out.
    dependency.beginPendingWork();
    std::vector<TestScreen*> setUp;
    // The opener passes the found screen and a reference to its wait pointer. Setting the pointer
    // is how a set-up step makes the transition wait; leaving it alone means no waiting.
    auto prepare = [&](TestScreen& screen, ActivationCondition*& wait) {
        setUp.push_back(&screen);
        wait = &condition;
        return PE_OK;
    };
    EXPECT_EQ(openScreen<TestScreen>(&rig.caller.screen, "Target", prepare), PE_OK);
    EXPECT_EQ(setUp, std::vector<TestScreen*>{&rig.target.screen});
    EXPECT_FALSE(rig.caller.live());
    // The 0.5 s close takes 30 frames and the switch comes on the next. The caller is then off,
    // but the pending work holds the target back behind the waiting layout.
    rig.frames(31);
    EXPECT_FALSE(rig.caller.entity.activateable().isActive());
    EXPECT_TRUE(rig.loading.waitingLayoutShown());
    EXPECT_FALSE(rig.target.entity.activateable().isActive());
    dependency.endPendingWork();
    EXPECT_TRUE(rig.target.entity.activateable().isActive());
    EXPECT_FALSE(rig.loading.entity.activateable().isActive());
}

TEST(ScreenMoves, AnOpenerThatCannotFindOrSetUpItsTargetLeavesTheCallerOpen)
{
    Gui::Testing::ErrorSink errors;
    MoveRig rig;
    int setUps = 0;
    // Counts its runs so that the test can tell a refused set-up from a target that was never
    // found.
    auto refuse = [&](TestScreen&, ActivationCondition*&) {
        ++setUps;
        return PE_UNSUPPORTED;
    };
    EXPECT_EQ(openScreen<TestScreen>(&rig.caller.screen, "Target", refuse), PE_UNSUPPORTED);
    EXPECT_EQ(openScreen<TestScreen>(&rig.caller.screen, "Nowhere", refuse), PE_NOT_FOUND);
    // An entity of that name whose logic is of another class is missing too.
    EXPECT_EQ(openScreen<LoadingTransition>(&rig.caller.screen, "Target",
                                            [](LoadingTransition&, ActivationCondition*&) { return PE_OK; }),
              PE_NOT_FOUND);
    // Only the first call got as far as the set-up; the other two failed while looking for the
    // target.
    EXPECT_EQ(setUps, 1);
    // The refused set-up adds no line here: its result is returned without a report, unlike the
    // two failed searches.
    EXPECT_EQ(errors.errorLines(),
              (std::vector<std::string>{"Unable to find screen Nowhere\n", "Unable to find screen Target\n"}));
    EXPECT_TRUE(rig.caller.live());
    EXPECT_FALSE(rig.loading.entity.activateable().isActive());
}

TEST(ScreenMoves, WithoutTheLoadingTransitionAnOpenerStillClosesTheCaller)
{
    ScreenRig caller({}, "Caller");
    caller.activate();
    ScreenRig target({}, "Target");
    target.start();
    auto prepare = [](TestScreen&, ActivationCondition*&) { return PE_OK; };
    // No loading transition exists in this test, yet the result is PE_OK and the caller closes.
    // The target stays off, because the transition is what would have activated it.
    EXPECT_EQ(openScreen<TestScreen>(&caller.screen, "Target", prepare), PE_OK);
    EXPECT_FALSE(caller.entity.isShown("Main"));
    EXPECT_FALSE(caller.live());
    EXPECT_FALSE(target.entity.activateable().isActive());
    // Without a calling menu nothing closes and the transition would start at once.
    EXPECT_EQ(transitionTo(nullptr, &target.entity.entity(), nullptr), PE_OK);
}

} // namespace
} // namespace Vornak::dov
