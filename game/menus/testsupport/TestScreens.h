#pragma once
// Screens of the state machine for the menus' tests: a state on a layout of the entity whose
// hooks can answer a negative time or stand in with the extended forms, and a screen of three
// states on an entity with the layouts "Main" and "Other" (the third state's layout missing),
// with probes that tell whether its input, its current state's connections and its own
// connections are live.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

#include "base/ImmediateSource.h"
#include "game/menus/framework/StateMachineMenu.h"
#include "game/menus/testsupport/MenuTestSupport.h"

namespace Vornak::dov::Testing {

enum class Hook { Open, Close, Enter, Exit };

class TestState final : public StateMachineMenu::State {
public:
    TestState(const char* name, const char* layout, int32_t flags = 0) : State(flags), mName(name), mLayout(layout) {}

    const char* getName() const override { return mName; }
    const char* getLayoutName() const override { return mLayout; }
    Plinth::PResult open(StateMachineMenu& menu, float& time_s) override
    {
        return mBadHook == Hook::Open ? badTime(time_s) : State::open(menu, time_s);
    }
    Plinth::PResult close(StateMachineMenu& menu, float& time_s) override
    {
        return mBadHook == Hook::Close ? badTime(time_s) : State::close(menu, time_s);
    }
    Plinth::PResult enter(StateMachineMenu& menu, float& time_s) override
    {
        return mBadHook == Hook::Enter ? badTime(time_s) : State::enter(menu, time_s);
    }
    Plinth::PResult exit(StateMachineMenu& menu, float& time_s) override
    {
        return mBadHook == Hook::Exit ? badTime(time_s) : State::exit(menu, time_s);
    }
    Plinth::PResult enterWithArgs(StateMachineMenu& menu, StateMachineMenu::EnterArgs& args) override
    {
        if (!mExtended)
            return State::enterWithArgs(menu, args);
        args.mMinimumTime_s = mExtendedMinimum_s;
        args.mAnimate = false;
        return Plinth::PE_OK;
    }
    Plinth::PResult exitWithArgs(StateMachineMenu& menu, StateMachineMenu::ExitArgs& args) override
    {
        if (!mExtended)
            return State::exitWithArgs(menu, args);
        args.mAnimate = false;
        return Plinth::PE_OK;
    }

    std::optional<Hook> mBadHook;
    // The extended hooks answer for the simple ones: no stories, and at least this long entering.
    bool mExtended = false;
    float mExtendedMinimum_s = 0.0f;

private:
    static Plinth::PResult badTime(float& time_s)
    {
        time_s = -2.0f;
        return Plinth::PE_OK;
    }

    const char* mName;
    const char* mLayout;
};

class TestScreen final : public StateMachineMenu {
public:
    void onInputAction(NavigationDirection, Input::InputOwner*) override {}
};

// Counts what reaches it while its connection is live.
struct Probe {
    void onEvent(int) { ++mCount; }
    bool isLive()
    {
        const int before = mCount;
        mSource.raise(0);
        return mCount != before;
    }

    Event::ImmediateSource<int> mSource;
    int mCount = 0;
};

struct Story {
    const char* mName;
    const char* mWindow;
    float mSeconds;
};

// A screen of three states: "MainState" on layout "Main", "OtherState" on "Other", and
// "MissingState" whose layout the entity lacks; probes on the input, on Main's connections and on
// the menu's.
struct ScreenRig {
    explicit ScreenRig(std::initializer_list<Story> stories, const char* name = "Screen", int32_t mainFlags = 0)
        : entity(name, {{"Main.layout", layoutFile(window("Main"))}, {"Other.layout", layoutFile(window("Other"))}}),
          main("MainState", "Main", mainFlags)
    {
        for (const Story& story : stories)
            entity.addTimedStory(story.mName, story.mWindow, story.mSeconds);
        entity.input().keepBinding(input.mSource.connect(&Probe::onEvent, &input));
        main.mStateConnections.add(stateProbe.mSource.connect(&Probe::onEvent, &stateProbe));
        screen.getStateConnections().add(menuProbe.mSource.connect(&Probe::onEvent, &menuProbe));
        screen.mCurrentState = &main;
    }
    void start() { entity.start(screen); }
    void activate()
    {
        start();
        ASSERT_EQ(entity.activateable().activate(), Plinth::PE_OK);
    }
    bool live() { return input.isLive() && stateProbe.isLive() && menuProbe.isLive(); }
    void frames(int count) { runFrames(count, {&entity}); }

    MenuEntity entity;
    TestState main;
    TestState other{"OtherState", "Other"};
    TestState missing{"MissingState", "Missing"};
    TestScreen screen;
    Probe input;
    Probe stateProbe;
    Probe menuProbe;
};

} // namespace Vornak::dov::Testing
