// The count-up display over a bare simulation component's timers, and the screen input binder's
// dismissal by a window event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <CEGUI/EventArgs.h>
#include <CEGUI/Window.h>

#include "base/PendingDispatchQueue.h"
#include "engine/core/world/PCluster.h"
#include "game/SimulationComponent.h"
#include "game/audio/testsupport/AudioTestSupport.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/ScreenInputBinder.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/menus/testsupport/MenuWindows.h"
#include "game/menus/widgets/CountUpDisplay.h"

namespace Vornak::dov {
namespace {

// Twenty ticks make a second, so a delay in seconds turns into ticks by dividing by this: 0.6 is
// twelve.
constexpr float kTick_s = 0.05f;

struct CountRig {
    CountRig()
    {
        // The timers get their cluster and queue before they are activated. Both are declared
        // above the timers and so outlive them.
        timers.attachLogic(cluster, &queue);
        timers.activateSimulation();
    }

    void onFinished(int32_t value) { finished.push_back(value); }

    Plinth::PCluster cluster;
    Event::PendingDispatchQueue queue;
    Game::SimulationComponent timers;
    Testing::ImageWindow window{"CountUp"};
    std::vector<int32_t> finished;
};

std::string textOf(Testing::ImageWindow& window) { return window.window().getText().c_str(); }

// The expected values move by a tenth of the distance, cut to a whole number and never less than
// one unit. From 1000 to 1250 that is ten steps of 25. From 0 to 25 it is 2, which reaches 24
// after twelve steps, and the last step is shortened to land on 25. Counting down mirrors this.
TEST(CountUpDisplay, EveryCountEndsAtItsValueAndFinishesOnce)
{
    const struct {
        int32_t from;
        int32_t to;
        std::vector<int32_t> shown;
    } cases[] = {
        {1000, 1250, {1025, 1050, 1075, 1100, 1125, 1150, 1175, 1200, 1225, 1250}},
        {0, 25, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 25}},
        {0, -25, {-2, -4, -6, -8, -10, -12, -14, -16, -18, -20, -22, -24, -25}},
        // Fewer units than steps: one unit a tick.
        {40, 43, {41, 42, 43}},
        {5, 2, {4, 3, 2}},
        // Nothing to count: it finishes at the first tick.
        {7, 7, {}},
    };
    for (const auto& c : cases) {
        CountRig rig;
        CountUpDisplay display(&rig.window.wrapper(), rig.timers, {});
        const Event::ConnectionHandle finished = display.connectFinished(&CountRig::onFinished, &rig);
        display.setValue(c.from);
        display.countTo(c.to, 0.0f);
        // With no delay the count is running as soon as countTo returns, before the first tick.
        EXPECT_TRUE(display.isCounting());
        std::vector<int32_t> shown;
        // The longest case needs 13 ticks. The rest check that a finished display neither moves on
        // nor reports again.
        for (int tick = 0; tick < 30; ++tick) {
            const int32_t before = display.getDisplayed();
            rig.timers.tickTimers(kTick_s);
            // Only changes are recorded, so a tick that alters nothing leaves no entry. That is
            // why counting from 7 to 7 shows an empty list and yet finishes.
            if (display.getDisplayed() != before)
                shown.push_back(display.getDisplayed());
        }
        EXPECT_EQ(shown, c.shown) << c.from << " to " << c.to;
        EXPECT_EQ(rig.finished, std::vector<int32_t>{c.to}) << c.from << " to " << c.to;
        EXPECT_FALSE(display.isCounting());
        EXPECT_EQ(textOf(rig.window), std::to_string(c.to));
    }
}

TEST(CountUpDisplay, AGroupedCountStartsAfterItsDelayAndAWakeFinishesNothing)
{
    CountRig rig;
    CountUpDisplay display(&rig.window.wrapper(), rig.timers, {.mGrouped = true});
    const Event::ConnectionHandle finished = display.connectFinished(&CountRig::onFinished, &rig);
    display.setValue(1000);
    EXPECT_EQ(textOf(rig.window), "1,000");

    // The owner's activation wakes its timers; an idle display stays as it is.
    rig.timers.deactivateSimulation();
    rig.timers.activateSimulation();
    for (int tick = 0; tick < 4; ++tick)
        rig.timers.tickTimers(kTick_s);
    // Neither setValue nor the wake-up counts as finishing; only a count begun with countTo
    // reports its end.
    EXPECT_TRUE(rig.finished.empty());
    EXPECT_EQ(display.getDisplayed(), 1000);

    display.countTo(1250, 0.6f);
    // Eleven ticks are 0.55 seconds, one short of the delay. Until it is over the old value stays
    // and the display does not call itself counting.
    for (int tick = 0; tick < 11; ++tick)
        rig.timers.tickTimers(kTick_s);
    EXPECT_EQ(display.getDisplayed(), 1000);
    EXPECT_FALSE(display.isCounting());
    // These bring the total to 24 ticks. The delay takes twelve and the ten steps of 25 at most
    // ten more, so the count has ended by then.
    for (int tick = 0; tick < 13; ++tick)
        rig.timers.tickTimers(kTick_s);
    EXPECT_EQ(textOf(rig.window), "1,250");
    EXPECT_EQ(rig.finished, std::vector<int32_t>{1250});
}

TEST(CountUpDisplay, ItsCueSoundsWhileACountRuns)
{
    Audio::Testing::AudioWorld audio;
    // The project has a single event, so cue 0 is "Tally".
    ASSERT_EQ(audio.start(Audio::Testing::projectOf({Audio::Testing::soundEvent("Tally", false)})), Plinth::PE_OK);
    using Lines = std::vector<std::string>;
    for (const int32_t cue : {0, CountUpDisplay::kNoCue}) {
        CountRig rig;
        CountUpDisplay display(&rig.window.wrapper(), rig.timers, {.mCueIndex = cue}, &audio.mSystem);
        // Taking the log also empties it, so the next read holds only what countTo caused.
        Audio::Testing::takeLogText();
        display.countTo(3, 0.0f);
        // The sound starts inside countTo, before any tick. The display without a cue is given the
        // same audio system and must leave the log empty.
        EXPECT_EQ(Audio::Testing::takeLogText(), cue < 0 ? Lines{} : Lines{"start Tally"}) << cue;
        // A distance of three goes one unit a tick, so five ticks cover the whole count and the
        // cue's stop.
        for (int tick = 0; tick < 5; ++tick)
            rig.timers.tickTimers(kTick_s);
        EXPECT_EQ(display.getDisplayed(), 3);
        EXPECT_EQ(Audio::Testing::takeLogText(), (cue < 0 ? Lines{} : Lines{"stop Tally", "end Tally"})) << cue;
    }
}

struct BinderRig {
    BinderRig()
    {
        input.keepBinding(targetInput.connect(&BinderRig::onTargetInput, this));
        // Switched off before open, so the target input heard later in the test proves that open
        // switches it on.
        input.deactivateInput();
        // The binder holds this connection itself. That lets a dismissal silence the screen's
        // handler together with the target's input.
        binder.getConnections().add(screenInput.connect(&BinderRig::onScreenInput, this));
        binder.open(&input, &window.wrapper(), CEGUI::Window::EventMouseClick);
    }

    void onScreenInput(int32_t value) { heard.push_back(value); }
    // Shifted by ten, so one list tells both sources apart: 1 is the screen's input, 11 the
    // target's.
    void onTargetInput(int32_t value) { heard.push_back(10 + value); }

    Testing::MenuTestHost host;
    Testing::ImageWindow window{"Dismiss"};
    Game::InputComponent input;
    ScreenInputBinder binder;
    Event::ImmediateSource<int32_t> screenInput;
    Event::ImmediateSource<int32_t> targetInput;
    std::vector<int32_t> heard;
};

TEST(ScreenInputBinder, TheFirstUnhandledDismissClicksAndLetsTheInputGo)
{
    BinderRig rig;
    EXPECT_TRUE(rig.binder.isOpen());
    rig.screenInput.raise(1);
    rig.targetInput.raise(1);

    // Another handler has taken it: nothing changes and nothing sounds.
    CEGUI::WindowEventArgs taken(&rig.window.window());
    // CEGUI marks an event as taken by a non-zero handled count; fresh event arguments start at
    // zero, like those of the click below.
    taken.handled = 1;
    rig.binder.onDismissEvent(&taken);
    EXPECT_TRUE(rig.binder.isOpen());
    EXPECT_TRUE(rig.host.takeSounds().empty());

    CEGUI::WindowEventArgs click(&rig.window.window());
    // Goes through the window rather than straight to the handler, which also checks that open
    // subscribed to the event it was given.
    rig.window.window().fireEvent(CEGUI::Window::EventMouseClick, click);
    EXPECT_FALSE(rig.binder.isOpen());
    EXPECT_EQ(rig.host.takeSounds(), std::vector<int32_t>{ScreenInputBinder::kDismissSound});

    // The window's event no longer reaches it, and a dismissed binder stays silent.
    CEGUI::WindowEventArgs again(&rig.window.window());
    rig.window.window().fireEvent(CEGUI::Window::EventMouseClick, again);
    // Calling the handler directly checks the binder's own state as well: even if an event still
    // got through, a second dismissal would make no sound.
    rig.binder.onDismissEvent(&again);
    EXPECT_TRUE(rig.host.takeSounds().empty());
    // The screen's own handlers and the target's input are silenced with it.
    rig.screenInput.raise(2);
    rig.targetInput.raise(2);
    // The values 2 and 12 would follow here if either connection had survived the dismissal.
    EXPECT_EQ(rig.heard, (std::vector<int32_t>{1, 11}));
}

} // namespace
} // namespace Vornak::dov
