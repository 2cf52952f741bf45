/*
 * Feeds simulated pads and keys to an input router and compares what the bound handlers hear with
 * exact lines of text. A test binds handlers through an InputComponent, changes device state in
 * the InputTestWorld and runs a frame, which delivers the change as events; the listener's log is
 * then read and emptied with take(). Because the log keeps arrival order, the expectations fix the
 * order of events as well as their values and users. Later tests swap the input map, connect
 * handlers from inside a dispatch, merge two axes into one pair, and pause or release the
 * component.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/input/PInputSource.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/input/InputBinding.h"
#include "game/testsupport/InputTestWorld.h"

using namespace Vornak;
using namespace Vornak::Input;
using Vornak::Game::InputComponent;
using Vornak::Input::Testing::EventLog;
using Vornak::Input::Testing::InputTestWorld;
using Lines = std::vector<std::string>;

namespace {

// The handlers write to one shared log, so the expected lines also check the order between
// different event kinds.
class Listener {
public:
    void onPressed(const DeviceEvent* event) { mLog.add("pressed", event->mValue, event->mUser); }
    void onReleased(const DeviceEvent* event) { mLog.add("released", event->mValue, event->mUser); }
    void onHeld(const DeviceEvent* event) { mLog.add("held", event->mValue, event->mUser); }
    void onValue(const DeviceEvent* event) { mLog.add("value", event->mValue, event->mUser); }
    void on2d(const DeviceEvent2d* event) { mLog.add2d(*event); }
    void onFrameDone(void*) { ++mFrames; }

    EventLog mLog;
    int mFrames = 0;
};

using Handler = void (Listener::*)(const DeviceEvent*);
// Indexed by the event kind itself, so the entries must stay in the numeric order of the kind
// constants. A larger kInputEventKindCount would leave a null entry at the end until a handler is
// added here.
constexpr Handler kHandlers[kInputEventKindCount] = {&Listener::onPressed, &Listener::onReleased, &Listener::onHeld,
                                                     &Listener::onValue};

class InputRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
        mWorld.joinPads({0, 1});
        // The tests dereference these users or pass them as filters, and a null user means any
        // user to a binding, so a missing one must stop the test here.
        ASSERT_NE(mWorld.userOfPad(0), nullptr);
        ASSERT_NE(mWorld.userOfPad(1), nullptr);
        // The connect calls name the component and no router, so the component has to know its
        // router before the first bind.
        mComponent.setRouter(&mWorld.router());
    }

    // Binds the kinds to `listener` and expects success.
    void bind(Listener& listener, const char* action, std::initializer_list<uint32_t> kinds, Input::InputOwner* user = nullptr)
    {
        for (uint32_t kind : kinds) {
            // One slot for each kind, stored in the fixture so that the handles outlive this
            // helper. The vector may move its elements as it grows, so a reference to a slot is
            // good for the one connect call.
            mSlots.emplace_back();
            // A failed ASSERT returns from bind and not from the calling test, which then goes on
            // with fewer bindings.
            ASSERT_EQ(Game::InputBinding::connect(mComponent, mSlots.back(), action, kind, user, kHandlers[kind],
                                                  &listener),
                      Plinth::PE_OK)
                << action << " " << kind;
            EXPECT_TRUE(mSlots.back());
        }
    }

    // Members are destroyed in reverse order: first the connection handles, then the component,
    // and last the world with the router they refer to.
    InputTestWorld mWorld;
    InputComponent mComponent;
    std::vector<Event::ConnectionHandle> mSlots;
};

TEST_F(InputRouting, APadPressAndAKeyReachTheBoundHandlersOfTheirUsers)
{
    Listener anyUser;
    Listener secondPad;
    bind(anyUser, "NAVPROC", {kInputPressed, kInputReleased, kInputHeld});
    bind(secondPad, "NAVPROC", {kInputPressed, kInputReleased, kInputHeld}, mWorld.userOfPad(1));

    mWorld.mDevices.pressPadButton(1, "Button_Cross");
    mWorld.frame();
    // The frame of the press delivers pressed and then held. The binding without a user hears pad
    // 1 as well, and its event names the user who pressed.
    EXPECT_EQ(anyUser.mLog.take(), (Lines{"pressed 1 pad1", "held 1 pad1"}));
    EXPECT_EQ(secondPad.mLog.take(), (Lines{"pressed 1 pad1", "held 1 pad1"}));
    mWorld.frame();
    EXPECT_EQ(secondPad.mLog.take(), (Lines{"held 1 pad1"}));
    mWorld.mDevices.pressPadButton(1, "Button_Cross", 0.0f);
    mWorld.frame();
    // The frame of the release still delivers held, now with value 0, ahead of released. The frame
    // after it is silent.
    EXPECT_EQ(secondPad.mLog.take(), (Lines{"held 0 pad1", "released 0 pad1"}));
    mWorld.frame();
    EXPECT_EQ(secondPad.mLog.take(), Lines{});

    // The keyboard belongs to the user who carries the platform account: pad 0's.
    anyUser.mLog.take();
    mWorld.mDevices.pressKey("Key_Enter");
    mWorld.frame();
    EXPECT_EQ(anyUser.mLog.take(), (Lines{"pressed 1 pad0", "held 1 pad0"}));
    EXPECT_EQ(secondPad.mLog.take(), Lines{});

    // A pad that has no joined user counts for nobody.
    mWorld.mDevices.pressKey("Key_Enter", false);
    mWorld.mDevices.pressPadButton(2, "Button_Cross");
    mWorld.mDevices.m_states.m_pads[2].m_connected = true;
    // The router dispatches alone here, since a whole frame also lets users join for newly plugged
    // pads.
    mWorld.mService.getRouter().dispatch();
    EXPECT_EQ(anyUser.mLog.take(), (Lines{"held 0 pad0", "released 0 pad0"}));
}

TEST_F(InputRouting, EventsComePerSourceOnTheirEdgesWithValueEveryFrame)
{
    Listener both;
    bind(both, "NAVPROC", {kInputPressed});
    // Pad 0's cross and the Enter key are two sources of the same action and the same user.
    mWorld.mDevices.pressPadButton(0, "Button_Cross");
    mWorld.mDevices.pressKey("Key_Enter");
    mWorld.frame();
    // Sources are not merged into one press of the action: two sources going down in one frame
    // give two equal lines.
    EXPECT_EQ(both.mLog.take(), (Lines{"pressed 1 pad0", "pressed 1 pad0"}));

    Listener stick;
    bind(stick, "MOVE_FIELDER_ANALOG_X", {kInputPressed, kInputHeld, kInputValue}, mWorld.userOfPad(0));
    mWorld.mDevices.moveAxis(0, "XAxis_0", 0.3f);
    mWorld.frame();
    mWorld.mDevices.moveAxis(0, "XAxis_0", 0.6f);
    mWorld.frame();
    mWorld.mDevices.moveAxis(0, "XAxis_0", 0.0f);
    mWorld.frame();
    mWorld.frame();
    // Four frames at 0.3, 0.6, 0 and 0. Pressed comes once, at 0.3, because the axis does not
    // return to rest before 0.6. Held ends with a single 0 in the third frame, while value is
    // delivered in the fourth as well, with the stick at rest.
    EXPECT_EQ(stick.mLog.take(), (Lines{"pressed 0.3 pad0", "held 0.3 pad0", "value 0.3 pad0", "held 0.6 pad0",
                                        "value 0.6 pad0", "held 0 pad0", "value 0 pad0", "value 0 pad0"}));
}

TEST_F(InputRouting, ASourceAlreadyDownWhenBoundRaisesNoPressed)
{
    mWorld.mDevices.pressKey("Key_Escape");
    // This frame passes with the key down and nothing bound, so the later binding finds a source
    // whose edge is already over. Held still follows, since it depends on the state and not on the
    // edge.
    mWorld.frame();
    Listener listener;
    bind(listener, "PAUSE_EXIT", {kInputPressed, kInputHeld});
    mWorld.frame();
    EXPECT_EQ(listener.mLog.take(), (Lines{"held 1 pad0"}));
}

TEST_F(InputRouting, AnActionsValueNowCountsOnlyTheUsersOwnDevices)
{
    Input::InputOwner& first = *mWorld.userOfPad(0);
    Input::InputOwner& second = *mWorld.userOfPad(1);
    // Read at once, without a frame or a binding.
    mWorld.mDevices.pressPadButton(1, "Button_Cross");
    EXPECT_EQ(mWorld.router().getActionValue(second, "NAVPROC"), 1.0f);
    EXPECT_EQ(mWorld.router().getActionValue(first, "NAVPROC"), 0.0f);
    // The keys are the account holder's, pad 0's user.
    mWorld.mDevices.pressKey("Key_Enter");
    EXPECT_EQ(mWorld.router().getActionValue(first, "NAVPROC"), 1.0f);
    // A single axis keeps its sign when it is read as an action value.
    mWorld.mDevices.moveAxis(1, "XAxis_0", -0.6f);
    EXPECT_FLOAT_EQ(mWorld.router().getActionValue(second, "MOVE_FIELDER_ANALOG_X"), -0.6f);
    // An unknown action reads as 0, the same as one at rest, so a caller can't tell the two apart
    // from the value.
    EXPECT_EQ(mWorld.router().getActionValue(second, "NO_SUCH_ACTION"), 0.0f);
}

TEST_F(InputRouting, RecordsAreSharedPerUserAndActionAndFailuresKeepNothing)
{
    Listener listener;
    Input::InputOwner* first = mWorld.userOfPad(0);
    bind(listener, "NAVPROC", {kInputPressed, kInputReleased}, first);
    // Pressed and released of one user and one action share a record. The same action for pad 1's
    // user needs a second record, while the component counts each connected kind: 2 + 1 = 3
    // bindings.
    EXPECT_EQ(mWorld.router().getRecordCount(), 1u);
    bind(listener, "NAVPROC", {kInputPressed}, mWorld.userOfPad(1));
    EXPECT_EQ(mWorld.router().getRecordCount(), 2u);
    EXPECT_EQ(mComponent.getBindings().getCount(), 3u);

    Plinth::Testing::CapturingSink sink;
    // A copy of a connected handle, so the check below shows that a failed connect empties the
    // slot it was given and does not just leave an empty one alone.
    Event::ConnectionHandle slot = mSlots.front();
    // Names that the default map does not define, although screens bind them.
    EXPECT_EQ(Game::InputBinding::connect(mComponent, slot, "LEFTSTICK_VERTICAL", kInputHeld, first,
                                          &Listener::onHeld, &listener),
              Plinth::PE_NOT_FOUND);
    EXPECT_FALSE(slot);
    // The failure is reported once, and the text must name the action so that a screen's bad
    // binding can be found.
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Warning);
    EXPECT_NE(sink.m_lines[0].text.find("'LEFTSTICK_VERTICAL'"), std::string::npos) << sink.m_lines[0].text;

    // A kind outside 0..3 fails after the record was made.
    EXPECT_EQ(Game::InputBinding::connect(mComponent, slot, "NAVBACK", 4, first, &Listener::onHeld, &listener),
              Plinth::PE_UNKNOWN_ERROR);
    EXPECT_FALSE(slot);
    // The count goes from 2 to 3 because the NAVBACK record stays although its connection failed.
    // The component's count stays at 3, as no binding came of it.
    EXPECT_EQ(mWorld.router().getRecordCount(), 3u);
    EXPECT_EQ(mComponent.getBindings().getCount(), 3u);
}

TEST_F(InputRouting, InstallingAMapRebindsByNameAndDropsBindingsOfMissingActions)
{
    Listener listener;
    bind(listener, "NAVPROC", {kInputPressed});
    bind(listener, "NAVBACK", {kInputPressed});
    bind(listener, "NAVPROC", {kInputPressed}, mWorld.userOfPad(1));
    ASSERT_EQ(mWorld.router().getRecordCount(), 3u);

    Plinth::PInputs::PInputMap* rebound = new (16) Plinth::PInputs::PInputMap();
    // Holds the map for the rest of the test, which looks up its action after the service has
    // taken it.
    const Plinth::PInputs::PInputMapReference holder(rebound);
    ASSERT_EQ(rebound->addInputSource("NAVPROC", Plinth::PInputs::PInputSourceKey(Plinth::Testing::key("Key_B"))),
              Plinth::PE_OK);
    // Held before the map arrives: the rebind reads it, so it raises no pressed.
    mWorld.mDevices.pressKey("Key_B");
    mWorld.mService.setInputMap(rebound);
    // NAVBACK is not in the new map, so its record goes and 3 become 2. The two NAVPROC records
    // keep their order: the one for any user first, then pad 1's.
    ASSERT_EQ(mWorld.router().getRecordCount(), 2u);
    EXPECT_STREQ(mWorld.router().getRecord(0).getActionName(), "NAVPROC");
    EXPECT_EQ(mWorld.router().getRecord(1).getUser(), mWorld.userOfPad(1));
    // The record must point at the new map's action of the same name, not at the one from the
    // replaced map.
    EXPECT_EQ(mWorld.router().getRecord(0).getAction(), rebound->findInputAction("NAVPROC"));
    mWorld.frame();
    EXPECT_EQ(listener.mLog.take(), Lines{});

    // A frame with Key_B up gives the later press a fresh edge. Enter and Escape, sources in the
    // default map, must now do nothing.
    mWorld.mDevices.pressKey("Key_B", false);
    mWorld.frame();
    mWorld.mDevices.pressKey("Key_Enter");
    mWorld.mDevices.pressKey("Key_Escape");
    mWorld.frame();
    EXPECT_EQ(listener.mLog.take(), Lines{});
    mWorld.mDevices.pressKey("Key_B");
    mWorld.frame();
    // One line although two NAVPROC bindings remain: the keyboard is pad 0's, so the binding for
    // pad 1's user stays silent.
    EXPECT_EQ(listener.mLog.take(), (Lines{"pressed 1 pad0"}));
}

// Installs its map when pressed, from inside the dispatch.
struct MapSwitcher {
    void onPressed(const DeviceEvent*) { mService->setInputMap(mNext); }

    InputService* mService;
    Plinth::PInputs::PInputMap* mNext;
};

TEST_F(InputRouting, AHandlerMayInstallAMapWhileTheRouterDispatches)
{
    Plinth::PInputs::PInputMap* next = new (16) Plinth::PInputs::PInputMap();
    const Plinth::PInputs::PInputMapReference holder(next);
    ASSERT_EQ(next->addInputSource("NAVBACK", Plinth::PInputs::PInputSourceKey(Plinth::Testing::key("Key_B"))),
              Plinth::PE_OK);
    // The handler installs the map through these plain pointers, so the switcher, the service and
    // the map must all be alive when the frame dispatches.
    MapSwitcher switcher{&mWorld.mService, next};
    Event::ConnectionHandle switching;
    ASSERT_EQ(Game::InputBinding::connect(mComponent, switching, "NAVPROC", kInputPressed, nullptr,
                                          &MapSwitcher::onPressed, &switcher),
              Plinth::PE_OK);
    Listener listener;
    bind(listener, "NAVBACK", {kInputPressed});

    // The default map goes while its NAVPROC record delivers; that record is dropped after the
    // dispatch, and NAVBACK now reads Key_B only.
    mWorld.mDevices.pressKey("Key_Enter");
    // Escape drives NAVBACK in the default map. Going down in the very frame of the switch, it
    // must not raise a pressed.
    mWorld.mDevices.pressKey("Key_Escape");
    mWorld.frame();
    mWorld.frame();
    EXPECT_EQ(mWorld.router().getRecordCount(), 1u);
    EXPECT_EQ(listener.mLog.take(), Lines{});
    mWorld.mDevices.pressKey("Key_B");
    mWorld.frame();
    EXPECT_EQ(listener.mLog.take(), (Lines{"pressed 1 pad0"}));
}

// Binds more handlers when pressed, from inside the dispatch.
struct LateBinder {
    void onPressed(const DeviceEvent*)
    {
        // NAVPROC is the action being delivered at this moment, so this adds a handler to a record
        // that is in use.
        Game::InputBinding::connect(*mComponent, mProceedHeld, "NAVPROC", kInputHeld, nullptr, &Listener::onHeld,
                                    mListener);
        // NAVBACK has no record yet, so this adds a record while the router is going through its
        // records.
        Game::InputBinding::connect(*mComponent, mBackHeld, "NAVBACK", kInputHeld, nullptr, &Listener::onHeld,
                                    mListener);
    }

    InputComponent* mComponent;
    Listener* mListener;
    Event::ConnectionHandle mProceedHeld;
    Event::ConnectionHandle mBackHeld;
};

TEST_F(InputRouting, BindingsMadeDuringADispatchTakeEffectAtTheNext)
{
    Listener listener;
    LateBinder binder{&mComponent, &listener, {}, {}};
    Event::ConnectionHandle binding;
    ASSERT_EQ(Game::InputBinding::connect(mComponent, binding, "NAVPROC", kInputPressed, nullptr,
                                          &LateBinder::onPressed, &binder),
              Plinth::PE_OK);
    mWorld.mDevices.pressKey("Key_Enter");
    mWorld.mDevices.pressKey("Key_Escape");
    mWorld.frame();
    // The handles are connected as soon as the handler returns, yet nothing reaches the listener
    // in the same frame, although both keys are down.
    EXPECT_TRUE(binder.mProceedHeld);
    EXPECT_TRUE(binder.mBackHeld);
    EXPECT_EQ(listener.mLog.take(), Lines{});
    mWorld.frame();
    // Both keys are still down, so each new binding delivers its first held: one line for NAVPROC,
    // one for NAVBACK.
    EXPECT_EQ(listener.mLog.take(), (Lines{"held 1 pad0", "held 1 pad0"}));
}

TEST_F(InputRouting, TwoAxisPairsMergeAStickWithItsDeadZonesAndReleaseOnlyAtRest)
{
    Listener stick;
    Listener keys;
    Event::ConnectionHandle stickSlot;
    Event::ConnectionHandle keySlot;
    ASSERT_EQ(Game::InputBinding::connect2d(mComponent, stickSlot, "MOVE_FIELDER_ANALOG_X", "MOVE_FIELDER_ANALOG_Y",
                                            kInputHeld, mWorld.userOfPad(0), &Listener::on2d, &stick),
              Plinth::PE_OK);
    ASSERT_EQ(Game::InputBinding::connect2d(mComponent, keySlot, "NAVLR", "NAVUD", kInputReleased, nullptr,
                                            &Listener::on2d, &keys),
              Plinth::PE_OK);
    EXPECT_TRUE(stickSlot);
    // The component counts its pairs at once, while the router's count of active ones follows
    // after a dispatch.
    EXPECT_EQ(mComponent.getAggregateCount(), 2u);
    // Aggregates join at the end of the next dispatch.
    mWorld.frame();
    EXPECT_EQ(mWorld.router().getActiveAggregateCount(), 2u);

    // Inside the 0.26 dead zone the stick rests; out of it on one axis, the other's dead zone
    // no longer applies. Stick y grows downwards on the device and upwards in the game.
    mWorld.mDevices.moveAxis(0, "XAxis_0", 0.2f);
    mWorld.frame();
    mWorld.mDevices.moveAxis(0, "YAxis_0", -0.5f);
    mWorld.frame();
    // Pad 1's stick belongs to another user and must not change the pair. Pad 0's stick is still
    // out, so this frame repeats the line before: x stays 0.2, below the dead zone but passed on,
    // and the device's -0.5 arrives as 0.5.
    mWorld.mDevices.moveAxis(1, "XAxis_0", 0.9f);
    mWorld.frame();
    EXPECT_EQ(stick.mLog.take(), (Lines{"2d 0.2 0.5 pad0", "2d 0.2 0.5 pad0"}));
    // The stick also drives NAVLR and NAVUD.
    mWorld.mDevices.moveAxis(0, "XAxis_0", 0.0f);
    mWorld.mDevices.moveAxis(0, "YAxis_0", 0.0f);
    mWorld.frame();
    // The stick's return to rest releases the pair bound to NAVLR and NAVUD, so that line is
    // thrown away before the keys are tried.
    keys.mLog.take();

    mWorld.mDevices.pressKey("Key_Right");
    mWorld.mDevices.pressKey("Key_Up");
    mWorld.frame();
    mWorld.mDevices.pressKey("Key_Right", false);
    mWorld.frame();
    // Letting go of Right leaves Up down, so the pair is not at rest and raises no released. It
    // comes when the second axis reaches 0 too.
    EXPECT_EQ(keys.mLog.take(), Lines{});
    mWorld.mDevices.pressKey("Key_Up", false);
    mWorld.frame();
    EXPECT_EQ(keys.mLog.take(), (Lines{"2d 0 0 pad0"}));

    // A pair that cannot bind keeps nothing.
    Event::ConnectionHandle failed;
    // NAVLR exists and TRIGGERS does not, so the call fails halfway. The counts are checked before
    // and after another frame, because a leftover pair would join the router in the dispatch.
    EXPECT_EQ(Game::InputBinding::connect2d(mComponent, failed, "NAVLR", "TRIGGERS", kInputHeld, nullptr,
                                            &Listener::on2d, &keys),
              Plinth::PE_NOT_FOUND);
    EXPECT_FALSE(failed);
    EXPECT_EQ(mComponent.getAggregateCount(), 2u);
    mWorld.frame();
    EXPECT_EQ(mWorld.router().getActiveAggregateCount(), 2u);
}

TEST_F(InputRouting, TheComponentSilencesItsBindingsWhileDeactivatedOrPaused)
{
    Listener listener;
    bind(listener, "NAVPROC", {kInputPressed});
    ASSERT_EQ(Game::InputBinding::connectRouterNotification(mComponent, &Listener::onFrameDone, &listener),
              Plinth::PE_OK);
    // One press and one release, each with its own frame. The key ends up, so every call can raise
    // a new pressed, and a call adds two to the frame count.
    const auto pressEnter = [&] {
        mWorld.mDevices.pressKey("Key_Enter");
        mWorld.frame();
        mWorld.mDevices.pressKey("Key_Enter", false);
        mWorld.frame();
        return listener.mLog.take();
    };
    ASSERT_EQ(pressEnter(), (Lines{"pressed 1 pad0"}));
    EXPECT_EQ(listener.mFrames, 2);

    EXPECT_EQ(mComponent.deactivateInput(), Plinth::PE_OK);
    EXPECT_EQ(pressEnter(), Lines{});
    // Activation while paused waits for the resume, which then wakes every binding, also those
    // silenced before the pause.
    mComponent.setPaused(true);
    mComponent.pause();
    mComponent.activateInput();
    EXPECT_EQ(pressEnter(), Lines{});
    mComponent.setPaused(false);
    mComponent.resume();
    EXPECT_EQ(pressEnter(), (Lines{"pressed 1 pad0"}));

    // Deactivation while paused wins over an earlier activation.
    mComponent.setPaused(true);
    mComponent.pause();
    // The activation is pending until the resume; deactivateInput cancels it, so the resume wakes
    // nothing.
    mComponent.activateInput();
    EXPECT_EQ(mComponent.deactivateInput(), Plinth::PE_OK);
    mComponent.setPaused(false);
    mComponent.resume();
    EXPECT_EQ(pressEnter(), Lines{});
}

TEST_F(InputRouting, ReleasingTheComponentCutsItsBindingsAndTakesItsPairsOutOfTheRouter)
{
    Listener listener;
    bind(listener, "NAVPROC", {kInputPressed});
    Event::ConnectionHandle pair;
    ASSERT_EQ(Game::InputBinding::connect2d(mComponent, pair, "NAVLR", "NAVUD", kInputHeld, nullptr, &Listener::on2d,
                                            &listener),
              Plinth::PE_OK);
    // The pair joins the router at the end of this dispatch. Without the frame, the release below
    // would have no active pair to take out.
    mWorld.frame();
    ASSERT_EQ(mWorld.router().getActiveAggregateCount(), 1u);

    mComponent.releaseInput();
    // The component forgets its pairs at once; the router's count is read after the next frame.
    EXPECT_EQ(mComponent.getAggregateCount(), 0u);
    mWorld.mDevices.pressKey("Key_Enter");
    mWorld.mDevices.pressKey("Key_Right");
    mWorld.frame();
    EXPECT_EQ(listener.mLog.take(), Lines{});
    EXPECT_EQ(mWorld.router().getActiveAggregateCount(), 0u);
}

} // namespace
