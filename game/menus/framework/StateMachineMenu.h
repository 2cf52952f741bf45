#pragma once
// A screen made of states, one shown at a time: each state owns a layout of the entity's GUI
// component, the stories that open, close, enter and exit it ("<layout>_Open", "_Close",
// "_Enter", "_Exit", else the state's name with the same suffix; a missing story is no error) and
// its own connections. While a switch runs the input is suspended; it resumes once the new
// state's enter story has had its time. A switch waits while the entity has pending work, and a
// state may ask for the shared background behind its layout.
//
// Every delay is a one-shot timer of the menu's own simulation component, on real time.
#include <cstdint>

#include "base/ConnectionManager.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/framework/NavigateableMenu.h"

namespace Plinth {
class PEntity;
}
namespace Vornak::Gui {
class Layout;
}

namespace Vornak::dov {

class BackgroundCycle;

class StateMachineMenu : public NavigateableMenu {
public:
    PLINTH_REFLECTED_CLASS(StateMachineMenu);

    class State;

    // What the extended enter hook may change: a longer time than its story's, no animation.
    struct EnterArgs {
        // Null when the menu activates.
        State* mPrevious = nullptr;
        float mMinimumTime_s = 0.0f;
        bool mAnimate = true;
    };
    struct ExitArgs {
        // Null when the whole menu closes.
        State* mNext = nullptr;
        float mMinimumTime_s = 0.0f;
        bool mAnimate = true;
    };

    class State {
    public:
        // Bit 0: the shared background goes behind the layout; bit 1: with the sliding fence.
        static constexpr int32_t kUseBackground = 1;
        static constexpr int32_t kSlidingFence = 2;

        explicit State(int32_t stateFlags = 0);
        virtual ~State() = default;
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        // Named in messages, and the stories' second prefix.
        virtual const char* getName() const = 0;
        virtual const char* getLayoutName() const = 0;
        // Shows the layout and plays "<layout>_Open"; the time is the story's, 0 without one.
        virtual Plinth::PResult open(StateMachineMenu& menu, float& time_s);
        // Plays "<layout>_Close", else "<name>_Close"; the layout stays shown.
        virtual Plinth::PResult close(StateMachineMenu& menu, float& time_s);
        // "<layout>_Close" set to its end, then the layout hidden.
        virtual Plinth::PResult finishClose(StateMachineMenu& menu);
        // The layout shown with its enter story, behind it the background the flags ask for.
        virtual Plinth::PResult enter(StateMachineMenu& menu, float& time_s);
        // PE_UNSUPPORTED: the simple enter runs. PE_OK: the menu shows the layout as the arguments
        // say.
        virtual Plinth::PResult enterWithArgs(StateMachineMenu& menu, EnterArgs& args);
        // The layout's exit story; without one the layout is hidden at once.
        virtual Plinth::PResult exit(StateMachineMenu& menu, float& time_s);
        virtual Plinth::PResult exitWithArgs(StateMachineMenu& menu, ExitArgs& args);
        // The state's connections, live only while the state is fully entered.
        virtual Plinth::PResult resumeConnections(StateMachineMenu& menu);
        virtual Plinth::PResult suspendConnections(StateMachineMenu& menu);

        bool usesBackground() const { return (mStateFlags & kUseBackground) != 0; }
        bool hasSlidingFence() const { return (mStateFlags & kSlidingFence) != 0; }

        int32_t mStateFlags;
        // Made suspended: what joins before the state enters waits for it.
        Event::ConnectionManager mStateConnections;
    };

    static constexpr const char* kBackgroundEntityName = "BackgroundCycle";

    StateMachineMenu();

    // connectInputHandlers; every layout of the entity hidden; the background cycle found.
    void initialise() override;
    // The current state opens and enters; input resumes after the longer of the two times.
    void activate() override;
    // The current state is closed at once.
    void deactivate() override;
    // A switch that waited for the pending work goes on.
    void postUpdate() override;

    // The current state exits and, after its exit time (and once no work is pending), the next
    // enters. An exit's error is returned and nothing recorded: the menu stays suspended.
    Plinth::PResult setState(State* next);
    // The current state closes and exits; its layout is hidden after the longer time, written
    // on success.
    Plinth::PResult closeMenu(float& time_s);
    // The layout shown (with "<layout>_Enter", else "<prefix>_Enter") or hidden (with "_Exit";
    // the layout stays visible for the story, finishClose hides it). Without a story or without
    // animation the visibility changes at once and the time is 0. A shown layout gets the
    // background behind it when asked. PE_NOT_FOUND, the time not written, without the layout.
    Plinth::PResult showStateLayout(const char* storyPrefix, const char* layoutName, bool show, float& time_s,
                                    bool useBackground, bool slidingFence, bool animate);
    // The background entity activated, its fence sliding or stopped, its layout behind the fence
    // behind the state's layout, and its image cycle resumed after the delay. PE_NOT_FOUND
    // without the background, its layouts or its activateable component.
    Plinth::PResult attachBackground(Gui::Layout& stateLayout, bool slidingFence, float delay_s);

    // The screen's own steps when it goes back (goBack), before it closes; none here. Clearing
    // `closeNow` keeps the screen where it is: it finishes going back itself (returnToCaller) once
    // its steps are done, or goes elsewhere. An error stops goBack.
    virtual Plinth::PResult runOwnBackSteps(bool& closeNow);

    // The state hooks, a negative time reported ("GUI: <menu>::<state>::open() returned an
    // invalid openTime_s value: <time>") and taken as 0.
    Plinth::PResult openState(State& state, float& time_s);
    Plinth::PResult closeState(State& state, float& time_s);
    Plinth::PResult enterState(State& state, State* previous, float& time_s);
    Plinth::PResult leaveState(State& state, State* next, float& time_s);

    // Input, the state's and the menu's connections and the navigation stop.
    void suspendCurrentState();
    // They resume after the time, at once when it is not above 0.
    void resumeAfter(float time_s);
    void finishEnter(float elapsed_s = 0.0f);

    // The menu entity's name: "null" without an entity, "unknown" without a name component.
    const char* getMenuName() const;

    State* getCurrentState() const { return mCurrentState; }
    Plinth::PEntity* getReturnEntity() const { return mReturnEntity; }
    State* getNextState() const { return mNextState; }
    BackgroundCycle* getBackgroundCycle() const { return mBackgroundCycle; }
    bool isStateChangePending() const { return mStateChangePending; }
    Event::ConnectionManager& getStateConnections() { return mStateConnections; }

    // Set by the screen before it first activates.
    State* mCurrentState = nullptr;
    // The entity of the screen that opened this one; goBack returns there.
    Plinth::PEntity* mReturnEntity = nullptr;

private:
    void completeStateChange(float elapsed_s = 0.0f);
    // The recorded next state becomes current: the old one closes, the new one enters.
    void switchToNextState();
    void finishCloseOfCurrent(float elapsed_s = 0.0f);
    void resumeBackgroundCycle(float elapsed_s);

    State* mNextState = nullptr;
    BackgroundCycle* mBackgroundCycle = nullptr;
    bool mStateChangePending = false;
    // Connections the screen wants live only while a state is fully entered.
    Event::ConnectionManager mStateConnections;
};

} // namespace Vornak::dov
