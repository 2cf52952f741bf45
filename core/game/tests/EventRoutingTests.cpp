/*
 * Checks how an event travels from a broadcast to its handlers. A component's router keeps one
 * source per event name, a broadcast queues a copy at the subscribed sources in the poster's
 * subtree, and handlers run when dispatchAll flushes the shared queue. Listeners write a line per
 * call to one log, so the tests compare delivery order as well as content. The fixture wires its
 * components to one cluster and one queue, and a component must go through attachLogic before its
 * posts can reach that queue.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "base/GameEventTranslation.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/testsupport/FrameworkTestSupport.h"

using namespace Vornak;
using namespace Vornak::Game;
using Vornak::Game::Testing::CallLog;
using Plinth::PE_OK;

namespace {

// Two event types of these tests, each with its one name text and its translation entry.
template <const char* Name>
struct CountEvent : GameEvent {
    int32_t mValue = 0;

    // The static and the virtual getter return the same pointer, which matters because routers
    // compare names by address and not by text.
    static const char* getStaticName() { return Name; }
    const char* getName() const override { return Name; }
};
// These are named arrays because a string literal cannot be a template argument; each array also
// gives its event type one fixed address.
constexpr char kPitchedName[] = "test::Pitched";
constexpr char kSwungName[] = "test::Swung";
using Pitched = CountEvent<kPitchedName>;
using Swung = CountEvent<kSwungName>;
// Objects at namespace scope last for the whole run, so both names stay registered for the tests.
// A name without such an entry is refused by the router.
const GameEventTranslation<Pitched> gPitchedTranslation;
const GameEventTranslation<Swung> gSwungTranslation;

Pitched pitched(int32_t value)
{
    Pitched event;
    event.mValue = value;
    return event;
}

Swung swung(int32_t value)
{
    Swung event;
    event.mValue = value;
    return event;
}

class Listener {
public:
    Listener(CallLog& log, std::string name) : mLog(&log), mName(std::move(name)) {}

    void onPitched(Pitched event)
    {
        mLog->push_back(mName + ":pitched:" + std::to_string(event.mValue));
        // Calling an empty std::function throws, and most listeners here have no action set.
        if (mAction)
            mAction();
    }
    void onSwung(Swung event) { mLog->push_back(mName + ":swung:" + std::to_string(event.mValue)); }

    // Runs inside onPitched, after the call is logged.
    std::function<void()> mAction;

private:
    CallLog* mLog;
    std::string mName;
};

// A logic that follows pitches at its own component from the moment it initialises.
CallLog gLogicCalls;

class PitchWatchingLogic : public SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(PitchWatchingLogic);

    // The subscription is made through the owner, so the logic must already be attached to its
    // component when it initialises.
    void initialise() override { getOwner()->subscribe(&PitchWatchingLogic::onPitched, this); }
    // The logic is built from its class descriptor and receives no log pointer as Listener does,
    // hence the global log.
    void onPitched(Pitched event) { gLogicCalls.push_back("logic:pitched:" + std::to_string(event.mValue)); }

    static void reflectRegister();
};

PLINTH_CLASS_DESCRIPTOR(gPitchWatchingLogicClass,
                        Plinth::PCompiledClassDescriptor<PitchWatchingLogic, SimulationLogic>("PitchWatchingLogic"));
void PitchWatchingLogic::reflectRegister() {}

class EventRoutingTest : public Vornak::Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<PitchWatchingLogic>()});
        // The global log outlives the fixture, so lines from an earlier test would otherwise show
        // up in this one.
        gLogicCalls.clear();
    }

    // A component without a logic, wired to the test's queue.
    SimulationComponent& makeComponent(SimulationComponent* parent = nullptr)
    {
        // A deque keeps references to existing elements valid when it grows at the end. Tests hold
        // references to earlier components while making more, which a vector could break by moving
        // them.
        SimulationComponent& component = mComponents.emplace_back();
        component.attachLogic(mCluster, &mQueue);
        if (parent) {
            EXPECT_EQ(parent->addChild(component), PE_OK);
        }
        return component;
    }
    Listener& makeListener(const std::string& name) { return mListeners.emplace_back(mLog, name); }

    CallLog mLog;
    Plinth::PCluster mCluster;
    // Declared before the components, so it is destroyed after them and they never outlive the
    // queue they were wired to.
    Event::PendingDispatchQueue mQueue;
    std::deque<SimulationComponent> mComponents;
    std::deque<Listener> mListeners;
};

TEST_F(EventRoutingTest, SubscriptionsThroughOneComponentShareOneSourcePerEventName)
{
    SimulationComponent& component = makeComponent();
    SimulationComponent& other = makeComponent();
    Listener& first = makeListener("first");
    Listener& second = makeListener("second");

    // The returned handle shares ownership of the connection. The later calls ignore their
    // handles, and those connections stay alive through the component's own reference.
    const Event::ConnectionHandle connection = component.subscribe(&Listener::onPitched, &first);
    ASSERT_TRUE(connection);
    // The component's event connections hold the other reference.
    EXPECT_EQ(connection->getReferenceCount(), 2);
    component.subscribe(&Listener::onPitched, &second);
    component.subscribe(&Listener::onSwung, &first);
    other.subscribe(&Listener::onPitched, &first);

    EventRouter& router = component.getRouter();
    // Three subscriptions make two sources, because both onPitched handlers share the first one.
    // Sources are indexed in the order their names were first subscribed.
    ASSERT_EQ(router.getCount(), 2u);
    EXPECT_EQ(router.getName(0), kPitchedName);
    EXPECT_EQ(router.getName(1), kSwungName);
    EXPECT_EQ(connection->getSource(), router.getSourceAt(0));
    EXPECT_EQ(router.getSource(kPitchedName), router.getSourceAt(0));
    EXPECT_EQ(router.getSourceAt(0)->getQueue(), &mQueue);
    // This counts subscriptions, not sources: first and second on Pitched, plus first on Swung.
    EXPECT_EQ(component.getEventConnections().getCount(), 3u);
    ASSERT_EQ(other.getRouter().getCount(), 1u);
    EXPECT_NE(other.getRouter().getSourceAt(0), router.getSourceAt(0));

    // Both listeners of the one source hear one post, the newest subscriber first.
    component.broadcastEvent(pitched(7));
    mQueue.dispatchAll();
    EXPECT_EQ(mLog, (CallLog{"second:pitched:7", "first:pitched:7"}));
}

TEST_F(EventRoutingTest, ABroadcastQueuesACopyAtEverySubscribedComponentBelowThePosterDeliveredAtTheFlush)
{
    // root -> {a -> {b -> {d}}, c}; b and root hold no source of their own.
    SimulationComponent& root = makeComponent();
    SimulationComponent& a = makeComponent(&root);
    SimulationComponent& b = makeComponent(&a);
    SimulationComponent& d = makeComponent(&b);
    SimulationComponent& c = makeComponent(&root);
    SimulationComponent& outside = makeComponent();
    // The first entry spells out std::pair to fix the element type for the braced entries after
    // it. outside has no parent, so a post at root must not reach it.
    for (auto [component, name] : {std::pair{&a, "a"}, {&d, "d"}, {&c, "c"}, {&outside, "outside"}})
        component->subscribe(&Listener::onPitched, &makeListener(name));

    root.broadcastEvent(pitched(1));
    EXPECT_TRUE(mLog.empty()) << "nothing is delivered while posting";
    // One copy each for a, d and c. The walk passes through b, which has no source, and still
    // reaches d beneath it.
    EXPECT_EQ(mQueue.getCount(), 3u);
    EXPECT_FALSE(root.getRouter().hasSource(kPitchedName)) << "posting creates no source";
    a.broadcastEvent(pitched(2));
    mQueue.dispatchAll();

    // The post at root gives three deliveries and the post at a adds two, for a itself and for d.
    // c is not below a, so it hears only the first.
    EXPECT_EQ(mLog, (CallLog{"a:pitched:1", "d:pitched:1", "c:pitched:1", "a:pitched:2", "d:pitched:2"}));
    EXPECT_TRUE(mQueue.isEmpty());

    // An event nobody below subscribed to queues nothing.
    root.broadcastEvent(swung(3));
    EXPECT_TRUE(mQueue.isEmpty());
}

TEST_F(EventRoutingTest, TheFlushDeliversInPostingOrderAcrossTypesAndThreeOfOneTypeFirstThirdSecond)
{
    SimulationComponent& component = makeComponent();
    Listener& listener = makeListener("l");
    component.subscribe(&Listener::onPitched, &listener);
    component.subscribe(&Listener::onSwung, &listener);

    component.broadcastEvent(pitched(1));
    component.broadcastEvent(swung(1));
    component.broadcastEvent(pitched(2));
    component.broadcastEvent(pitched(3));
    mQueue.dispatchAll();

    // Pitched 1, 2 and 3 arrive as 1, 3, 2, with the swung event between 1 and 3. Handlers must
    // not assume that three posts of one type arrive in posting order.
    EXPECT_EQ(mLog, (CallLog{"l:pitched:1", "l:swung:1", "l:pitched:3", "l:pitched:2"}));
}

TEST_F(EventRoutingTest, EventsPostedByAHandlerDuringTheFlushAreDeliveredInTheSameFlush)
{
    SimulationComponent& root = makeComponent();
    SimulationComponent& child = makeComponent(&root);
    Listener& poster = makeListener("poster");
    Listener& watcher = makeListener("watcher");
    root.subscribe(&Listener::onPitched, &poster);
    child.subscribe(&Listener::onSwung, &watcher);
    child.subscribe(&Listener::onPitched, &watcher);
    // The post happens while dispatchAll is running, so the flush has to pick up events added
    // behind the ones it started with.
    poster.mAction = [&] { root.broadcastEvent(swung(9)); };

    root.broadcastEvent(pitched(1));
    mQueue.dispatchAll();

    // The first broadcast queued a copy at root and one at child. The swung event joins behind
    // both, so watcher hears the pitch before it.
    EXPECT_EQ(mLog, (CallLog{"poster:pitched:1", "watcher:pitched:1", "watcher:swung:9"}));
    EXPECT_TRUE(mQueue.isEmpty());
}

TEST_F(EventRoutingTest, HandlersAreRemovedByOwnerAndASuspendedManagerDeliversNothing)
{
    SimulationComponent& component = makeComponent();
    Listener& first = makeListener("first");
    Listener& second = makeListener("second");
    component.subscribe(&Listener::onPitched, &first);
    component.subscribe(&Listener::onSwung, &first);
    component.subscribe(&Listener::onPitched, &second);
    Event::ConnectionManager& connections = component.getEventConnections();
    EXPECT_TRUE(connections.isConnected(&Listener::onPitched, &first));

    // Removal matches handler and owner together: first keeps its onSwung connection and second
    // keeps its onPitched one.
    connections.disconnect(&Listener::onPitched, &first);
    EXPECT_FALSE(connections.isConnected(&Listener::onPitched, &first));
    EXPECT_TRUE(connections.isConnected(&Listener::onSwung, &first));
    component.broadcastEvent(pitched(1));
    mQueue.dispatchAll();
    EXPECT_EQ(mLog, CallLog{"second:pitched:1"});

    mLog.clear();
    connections.suspendAll();
    component.broadcastEvent(pitched(2));
    component.broadcastEvent(swung(2));
    // This flush runs while the manager is suspended. The events with value 2 are missing from the
    // log after the resume too, so they are lost rather than held back.
    mQueue.dispatchAll();
    EXPECT_TRUE(mLog.empty());
    connections.resumeAll(true);
    component.broadcastEvent(pitched(3));
    component.broadcastEvent(swung(3));
    mQueue.dispatchAll();
    EXPECT_EQ(mLog, (CallLog{"second:pitched:3", "first:swung:3"}));
}

TEST_F(EventRoutingTest, RoutersTellNamesApartByAddressAndRefuseUnregisteredNames)
{
    SimulationComponent& component = makeComponent();
    Listener& listener = makeListener("l");
    component.subscribe(&Listener::onPitched, &listener);
    EventRouter& router = component.getRouter();

    // A record that names the event by its own copy of the text reaches another source.
    Plinth::PString named;
    // PString stores its own copy of the characters, so the text is equal but the address differs
    // from kPitchedName.
    ASSERT_EQ(named.set(kPitchedName), PE_OK);
    // Posting by this name adds a second source with no listener, so the default event never
    // appears in the log.
    EXPECT_EQ(router.postDefaultByName(named), PE_OK);
    EXPECT_EQ(router.getCount(), 2u);
    EXPECT_EQ(router.getName(1), named.getText());
    // Posting through the event's own name reaches the subscriber.
    EXPECT_EQ(router.postEvent(pitched(4)), PE_OK);
    mQueue.dispatchAll();
    EXPECT_EQ(mLog, CallLog{"l:pitched:4"});

    Plinth::Testing::CapturingSink sink;
    // A refused name gives a null source, leaves the count at 2 and logs one line, which the sink
    // captures because it was created first.
    EXPECT_EQ(router.getSource("test::Unknown"), nullptr);
    EXPECT_EQ(router.getCount(), 2u);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text, "No game event translation registered for \"test::Unknown\"\n");
}

TEST_F(EventRoutingTest, ClearingTheRouterDropsQueuedEvents)
{
    SimulationComponent& component = makeComponent();
    component.subscribe(&Listener::onPitched, &makeListener("l"));
    component.broadcastEvent(pitched(1));
    // The event is already queued here; clearing the sources takes it out of delivery, so the
    // flush finds nothing to call.
    component.getRouter().clear();
    mQueue.dispatchAll();
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(component.getRouter().getCount(), 0u);
}

TEST_F(EventRoutingTest, ALogicSubscribesAtItsOwnComponentAndHearsPostsFromAbove)
{
    SimulationComponent& root = makeComponent();
    // Not made with makeComponent, which attaches at once: the class name has to be set before
    // attachLogic for a logic to be created.
    SimulationComponent& hosting = mComponents.emplace_back();
    hosting.mLogicClassDescName.set("PitchWatchingLogic");
    ASSERT_EQ(root.addChild(hosting), PE_OK);
    hosting.attachLogic(mCluster, &mQueue);
    hosting.tryInitialise();
    ASSERT_NE(hosting.getLogic(), nullptr);

    root.broadcastEvent(pitched(5));
    mQueue.dispatchAll();
    EXPECT_EQ(gLogicCalls, CallLog{"logic:pitched:5"});
    EXPECT_TRUE(hosting.getEventConnections().isConnected(&PitchWatchingLogic::onPitched,
                                                          static_cast<PitchWatchingLogic*>(hosting.getLogic())));
}

TEST_F(EventRoutingTest, ADestroyedComponentLeavesHeldConnectionsDetached)
{
    Listener& listener = makeListener("l");
    // Declared outside the block so that the handle outlives the component.
    Event::ConnectionHandle held;
    {
        // A local component, unlike those in the fixture's deque, is destroyed in the middle of
        // the test.
        SimulationComponent component;
        component.attachLogic(mCluster, &mQueue);
        held = component.subscribe(&Listener::onPitched, &listener);
        component.broadcastEvent(pitched(1));
        EXPECT_EQ(held->getReferenceCount(), 2);
    }
    EXPECT_EQ(held->getSource(), nullptr);
    // The component's reference is gone and the held one remains, so a holder must expect a live
    // connection whose source is null.
    EXPECT_EQ(held->getReferenceCount(), 1);
    // The queued event went with its source.
    mQueue.dispatchAll();
    EXPECT_TRUE(mLog.empty());
}

} // namespace
