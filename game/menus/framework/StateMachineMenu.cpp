/*
 * Runs a menu as a machine with one current state, each state showing a GUI layout with animation
 * stories. A change puts input and connections to sleep, runs the old state's exit hook, waits out
 * its time, finishes the old state, enters the new one and wakes everything after the enter time.
 * Activation runs open and enter together; closing runs close and exit together. Waits are
 * one-shot ticks on the owning simulation component; with no time to wait or no owner the next
 * step runs at once.
 */
#include "game/menus/framework/StateMachineMenu.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/GuiComponent.h"
#include "game/gui/Layout.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/BackgroundCycle.h"
#include "game/menus/framework/MenuEntity.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sStateMachineMenuClass,
                        Plinth::PCompiledClassDescriptor<StateMachineMenu, NavigateableMenu,
                                                         Plinth::PClassDescriptorAbstract>("StateMachineMenu"));

namespace {

using Plinth::PE_NOT_FOUND;
using Plinth::PE_OK;
using Plinth::PE_UNSUPPORTED;
using Plinth::PResult;
using State = StateMachineMenu::State;

constexpr const char* kOpenSuffix = "_Open";
constexpr const char* kCloseSuffix = "_Close";
constexpr const char* kEnterSuffix = "_Enter";
constexpr const char* kExitSuffix = "_Exit";

// The GUI component's story "<first><suffix>", else "<fallback><suffix>" (no fallback: null).
Gui::AnimationStoryInstance* findStory(const Game::GuiComponent* gui, const char* first, const char* fallback,
                                       const char* suffix)
{
    if (!gui)
        return nullptr;
    for (const char* prefix : {first, fallback}) {
        if (!prefix)
            continue;
        // The joined name, say "Main" and "_Open" giving "Main_Open", is cut at 255 characters, so
        // longer story names cannot be matched.
        char name[256];
        std::snprintf(name, sizeof name, "%s%s", prefix, suffix);
        if (Gui::AnimationStoryInstance* story = gui->getAnimationStoryInstance(name))
            return story;
    }
    return nullptr;
}

// Restarted on the layout from its windows' base placement and first keyframes; its length.
float playStory(Gui::AnimationStoryInstance& story, Gui::Layout& layout)
{
    story.stop();
    story.setLayout(&layout);
    const float length = story.getEffectiveTotalTime(true);
    story.play(true, true);
    return length;
}

// A hook's negative time is reported and taken as 0.
void validateTime(const StateMachineMenu& menu, const State& state, const char* format, float& time_s)
{
    // Testing for >= 0 also catches NaN, for which the comparison is false, so the timers never
    // receive it.
    if (time_s >= 0.0f)
        return;
    Plinth::PError::report(Plinth::PChannel::Error, format, menu.getMenuName(), state.getName(), double(time_s));
    time_s = 0.0f;
}

using SimpleHook = PResult (State::*)(StateMachineMenu&, float&);

// The hook from a time of -1; a negative time it leaves is reported and taken as 0.
PResult runSimpleHook(StateMachineMenu& menu, State& state, SimpleHook hook, const char* format, float& time_s)
{
    // Starting at -1 exposes a hook that succeeds without setting its time: the -1 is still there
    // afterwards, gets reported and becomes 0.
    time_s = -1.0f;
    if (const PResult result = (state.*hook)(menu, time_s))
        return result;
    validateTime(menu, state, format, time_s);
    return PE_OK;
}

// The extended hook; PE_OK from it has the menu show (enter) or hide (exit) the layout as the
// arguments say, for at least their minimum time; PE_UNSUPPORTED runs the simple hook instead.
template <class Args>
PResult runExtendedHook(StateMachineMenu& menu, State& state, Args& args, bool show,
                        PResult (State::*extended)(StateMachineMenu&, Args&), SimpleHook simple, const char* format,
                        float& time_s)
{
    const PResult result = (state.*extended)(menu, args);
    // PE_UNSUPPORTED here means "not overridden" and is no failure; any other error ends the
    // change.
    if (result == PE_UNSUPPORTED)
        return runSimpleHook(menu, state, simple, format, time_s);
    if (result != PE_OK)
        return result;
    float shown_s = 0.0f;
    // Background and fence are asked for only when showing, so an exit leaves them as they are.
    if (const PResult shown = menu.showStateLayout(state.getName(), state.getLayoutName(), show, shown_s,
                                                   show && state.usesBackground(), show && state.hasSlidingFence(),
                                                   args.mAnimate))
        return shown;
    // The minimum only lengthens the wait: a story of 0.4 s with a minimum of 1 s gives 1 s, while
    // one of 1.5 s stays at 1.5 s.
    time_s = std::max(shown_s, args.mMinimumTime_s);
    validateTime(menu, state, format, time_s);
    return PE_OK;
}

} // namespace

// Begins in the condition suspendConnections leaves behind; the state's handlers wake when
// finishEnter calls resumeConnections.
State::State(int32_t stateFlags) : mStateFlags(stateFlags) { mStateConnections.setSuspended(true); }

PResult State::open(StateMachineMenu& menu, float& time_s)
{
    // Zero has to be written even when there is no layout, because the caller starts the time at
    // -1 and would report it.
    time_s = 0.0f;
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (!layout)
        return PE_OK;
    layout->show();
    if (Gui::AnimationStoryInstance* story =
            findStory(componentOf<Game::GuiComponent>(menu), getLayoutName(), nullptr, kOpenSuffix))
        time_s = playStory(*story, *layout);
    return PE_OK;
}

// Only starts the close story. The layout stays visible while it plays, and finishClose hides it
// once the menu has waited out the returned time.
PResult State::close(StateMachineMenu& menu, float& time_s)
{
    time_s = 0.0f;
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    Gui::AnimationStoryInstance* story =
        findStory(componentOf<Game::GuiComponent>(menu), getLayoutName(), getName(), kCloseSuffix);
    if (layout && story)
        time_s = playStory(*story, *layout);
    return PE_OK;
}

PResult State::finishClose(StateMachineMenu& menu)
{
    Gui::Layout* layout = layoutOf(menu, getLayoutName());
    if (!layout)
        return PE_OK;
    if (Gui::AnimationStoryInstance* story =
            findStory(componentOf<Game::GuiComponent>(menu), getLayoutName(), nullptr, kCloseSuffix)) {
        story->stop();
        // The windows are put at the story's end even if it was cut short or never played, for
        // instance when the menu is deactivated directly. An error here returns before the layout
        // is hidden.
        if (const PResult result = story->applyAt(*layout, 1.0f))
            return result;
    }
    layout->hide();
    return PE_OK;
}

// Unlike open, this fails with PE_NOT_FOUND when the layout does not exist, so a state without a
// layout has to override one of the enter hooks, and likewise one of the exit hooks.
PResult State::enter(StateMachineMenu& menu, float& time_s)
{
    return menu.showStateLayout(getName(), getLayoutName(), true, time_s, usesBackground(), hasSlidingFence(), true);
}

// This default sends the menu to the simple enter hook. An override that returns PE_OK leaves
// showing the layout to the menu.
PResult State::enterWithArgs(StateMachineMenu&, EnterArgs&) { return PE_UNSUPPORTED; }

PResult State::exit(StateMachineMenu& menu, float& time_s)
{
    return menu.showStateLayout(getName(), getLayoutName(), false, time_s, false, false, true);
}

PResult State::exitWithArgs(StateMachineMenu&, ExitArgs&) { return PE_UNSUPPORTED; }

PResult State::resumeConnections(StateMachineMenu&)
{
    mStateConnections.resumeAll(false);
    mStateConnections.setSuspended(false);
    return PE_OK;
}

PResult State::suspendConnections(StateMachineMenu&)
{
    mStateConnections.suspendAll();
    mStateConnections.setSuspended(true);
    return PE_OK;
}

StateMachineMenu::StateMachineMenu() { mStateConnections.setSuspended(true); }

void StateMachineMenu::initialise()
{
    connectInputHandlers();
    // Hiding every layout up front means that only what a state shows later becomes visible.
    if (const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*this))
        Gui::Layout::hideAll(gui->getLayouts().mLayouts);
    // Looked up once and may be null; states then appear without a background.
    mBackgroundCycle = Application::findLogicByEntityName<BackgroundCycle>(kBackgroundEntityName);
}

void StateMachineMenu::activate()
{
    NavigateableMenu::activate();
    // Input stays asleep until the opening is over, so nobody can act on a half-shown screen.
    suspendCurrentState();
    if (!mCurrentState)
        return;
    float openTime_s = 0.0f;
    float enterTime_s = 0.0f;
    if (openState(*mCurrentState, openTime_s) != PE_OK ||
        enterState(*mCurrentState, nullptr, enterTime_s) != PE_OK)
        return;
    // Both stories run side by side, so the longer one counts: an open of 0.5 s and an enter of
    // 0.8 s wake the input after 0.8 s.
    resumeAfter(std::max(openTime_s, enterTime_s));
}

void StateMachineMenu::deactivate()
{
    NavigateableMenu::deactivate();
    // No story is waited for here. The state remains current, so the next activate opens and
    // enters it again.
    if (mCurrentState)
        mCurrentState->finishClose(*this);
}

void StateMachineMenu::postUpdate()
{
    if (!mStateChangePending)
        return;
    // Cleared before the switch, so that a change requested from within the new state's enter hook
    // can set it again without being lost.
    mStateChangePending = false;
    switchToNextState();
}

// Needs a current state to leave, so it cannot set the menu's first one. A null next state is
// allowed and leaves the menu without a current state once the exit is done.
PResult StateMachineMenu::setState(State* next)
{
    if (!mCurrentState)
        return PE_NOT_FOUND;
    suspendCurrentState();
    // A switch still waiting for its exit time is replaced by this one.
    if (Game::SimulationComponent* owner = getOwner())
        owner->disconnectTick(&StateMachineMenu::completeStateChange, this);
    float exitTime_s = 0.0f;
    if (const PResult result = leaveState(*mCurrentState, next, exitTime_s))
        return result;
    // Stored only after the exit hook succeeded, so a failed exit does not alter the target.
    mNextState = next;
    if (exitTime_s > 0.0f && getOwner())
        getOwner()->connectOnce(exitTime_s, &StateMachineMenu::completeStateChange, this, false);
    else
        completeStateChange();
    return PE_OK;
}

void StateMachineMenu::completeStateChange(float)
{
    // While the owner still has work pending the switch is put off to postUpdate, which carries it
    // out without asking again.
    if (getOwner() && getOwner()->getPendingWork() > 0) {
        mStateChangePending = true;
        return;
    }
    switchToNextState();
}

void StateMachineMenu::switchToNextState()
{
    State* old = mCurrentState;
    mCurrentState = mNextState;
    // States that share a layout (a screen's tabs) keep it shown: closing it would leave the
    // close story's end, the screen faded out, under the next state.
    const bool sameLayout =
        old && mCurrentState && std::string_view(old->getLayoutName()) == mCurrentState->getLayoutName();
    // If finishing the old state fails, the new one is already current but is not entered, and
    // input stays asleep.
    if (old && !sameLayout && old->finishClose(*this) != PE_OK)
        return;
    // With no next state nothing is resumed either: the menu's input and connections stay
    // suspended.
    if (!mCurrentState)
        return;
    float enterTime_s = 0.0f;
    if (enterState(*mCurrentState, old, enterTime_s) != PE_OK)
        return;
    resumeAfter(enterTime_s);
}

// Closes without changing the current state, so a later activate shows the same state again. The
// time is written only on success, and transitionTo uses it as the delay of the loading
// transition.
PResult StateMachineMenu::closeMenu(float& time_s)
{
    if (!mCurrentState)
        return PE_NOT_FOUND;
    suspendCurrentState();
    float closeTime_s = 0.0f;
    float exitTime_s = 0.0f;
    if (const PResult result = closeState(*mCurrentState, closeTime_s))
        return result;
    if (const PResult result = leaveState(*mCurrentState, nullptr, exitTime_s))
        return result;
    // Close and exit overlap: 0.3 s and 0.5 s finish after 0.5 s, not 0.8 s.
    const float closingTime_s = std::max(closeTime_s, exitTime_s);
    if (closingTime_s > 0.0f && getOwner())
        getOwner()->connectOnce(closingTime_s, &StateMachineMenu::finishCloseOfCurrent, this, false);
    else
        finishCloseOfCurrent();
    time_s = closingTime_s;
    return PE_OK;
}

void StateMachineMenu::finishCloseOfCurrent(float)
{
    if (mCurrentState)
        mCurrentState->finishClose(*this);
}

PResult StateMachineMenu::showStateLayout(const char* storyPrefix, const char* layoutName, bool show, float& time_s,
                                          bool useBackground, bool slidingFence, bool animate)
{
    const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*this);
    Gui::Layout* layout = gui ? gui->getLayout(layoutName) : nullptr;
    if (!layout)
        return PE_NOT_FOUND;
    // The layout's own story is preferred over the state's, so states sharing a layout share its
    // stories unless only a state-named one exists.
    Gui::AnimationStoryInstance* story =
        animate ? findStory(gui, layoutName, storyPrefix, show ? kEnterSuffix : kExitSuffix) : nullptr;
    if (story) {
        if (show)
            layout->show();
        // On an exit the layout stays visible while its story plays, and finishClose hides it
        // later. Without a story it is hidden at once and there is nothing to wait for.
        time_s = playStory(*story, *layout);
    } else {
        layout->setVisibility(show);
        time_s = 0.0f;
    }
    if (show && useBackground)
        attachBackground(*layout, slidingFence, time_s);
    return PE_OK;
}

PResult StateMachineMenu::attachBackground(Gui::Layout& stateLayout, bool slidingFence, float delay_s)
{
    Gui::Layout* background = mBackgroundCycle ? mBackgroundCycle->getBackgroundLayout() : nullptr;
    if (!background)
        return PE_NOT_FOUND;
    Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*mBackgroundCycle);
    if (!activateable)
        return PE_NOT_FOUND;
    if (const PResult result = activateable->activate())
        return result;
    Gui::Layout* fence = mBackgroundCycle->getFenceLayout();
    if (!fence)
        return PE_NOT_FOUND;
    if (slidingFence)
        mBackgroundCycle->startFenceSlide();
    else
        mBackgroundCycle->stopFenceSlide();
    // The order builds the stack from back to front: background, fence, state layout. Moving the
    // state's layout before the fence would leave the fence covering it.
    fence->moveInFront(*background);
    stateLayout.moveInFront(*fence);
    // The delay is the enter story's length, so the background cycle resumes only when the state
    // has finished appearing.
    if (getOwner())
        getOwner()->connectOnce(delay_s, &StateMachineMenu::resumeBackgroundCycle, this, false);
    return PE_OK;
}

void StateMachineMenu::resumeBackgroundCycle(float)
{
    if (mBackgroundCycle)
        mBackgroundCycle->resumeCycle();
}

PResult StateMachineMenu::openState(State& state, float& time_s)
{
    return runSimpleHook(*this, state, &State::open, "GUI: %s::%s::open() returned an invalid openTime_s value: %f\n",
                         time_s);
}

PResult StateMachineMenu::closeState(State& state, float& time_s)
{
    return runSimpleHook(*this, state, &State::close,
                         "GUI: %s::%s::close() returned an invalid closeTime_s value: %f\n", time_s);
}

PResult StateMachineMenu::enterState(State& state, State* previous, float& time_s)
{
    // The previous state is null when the menu is being activated rather than switched.
    EnterArgs args{previous};
    return runExtendedHook(*this, state, args, true, &State::enterWithArgs, &State::enter,
                           "GUI: %s::%s::enter() returned an invalid enterTime_s value: %f\n", time_s);
}

PResult StateMachineMenu::leaveState(State& state, State* next, float& time_s)
{
    // The next state is null when the menu is closing, which lets an exit hook tell the two cases
    // apart.
    ExitArgs args{next};
    return runExtendedHook(*this, state, args, false, &State::exitWithArgs, &State::exit,
                           "GUI:: %s::%s::exit() returned an invalid exitTime_s value: %f\n", time_s);
}

// The counterpart of finishEnter, run before every change, activation and close. It silences three
// things: the input component, the state's connections and the menu's own.
void StateMachineMenu::suspendCurrentState()
{
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->deactivateInput();
    // An enter still timing out would wake the input in the middle of this change.
    if (Game::SimulationComponent* owner = getOwner())
        owner->disconnectTick(&StateMachineMenu::finishEnter, this);
    if (mCurrentState)
        mCurrentState->suspendConnections(*this);
    // A direction still held on the stick would otherwise go on repeating into the change.
    cancelNavigationRepeat();
    mStateConnections.suspendAll();
    mStateConnections.setSuspended(true);
}

void StateMachineMenu::resumeAfter(float time_s)
{
    if (time_s > 0.0f && getOwner())
        getOwner()->connectOnce(time_s, &StateMachineMenu::finishEnter, this, false);
    else
        finishEnter();
}

// Reached after the enter time, or directly when that is 0. Only here does the menu start to react
// again, so a change that fails earlier leaves it asleep.
void StateMachineMenu::finishEnter(float)
{
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->activateInput();
    if (mCurrentState)
        mCurrentState->resumeConnections(*this);
    mStateConnections.resumeAll(false);
    mStateConnections.setSuspended(false);
}

// Leaves the caller's flag true, so by default goBack returns to the screen that opened this one;
// an override sets it to false to stay.
PResult StateMachineMenu::runOwnBackSteps(bool&) { return PE_OK; }

const char* StateMachineMenu::getMenuName() const { return entityName(entityOf(*this)); }

} // namespace Vornak::dov
