/*
 * Takes simulation components through wiring, initialisation, pausing, timers and release, and
 * compares the calls they make with exact expected sequences. Hooks of the test logic go to one
 * global log, each prefixed with the name its component was given; notifications and ticks go to
 * logs local to a test, through Observer objects. The fixture clears the globals before each test,
 * makeComponent creates and names a component, and wire attaches its logic, loads resources and
 * tries to initialise, in that order.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "game/GameClassVocabulary.h"
#include "game/testsupport/FrameworkTestSupport.h"

using namespace Vornak;
using namespace Vornak::Game;
using Vornak::Game::Testing::CallLog;
using Plinth::getClassDescriptorFor;
using Plinth::PE_OK;

namespace {

// Logics are built from their class's default image, so the log they write to is reached through
// globals: the calls, and the name each component goes by in them.
CallLog gHookCalls;
// The keys are addresses, so entries left over from one test could name a component of a later one
// that lands at the same address.
std::map<const SimulationComponent*, std::string> gComponentNames;

// Finds the name through the logic's owner and appends an entry such as "leaf:initialise". A logic
// whose owner is not in the map is logged under "?" instead of being dropped, so an unexpected
// call still breaks the comparison.
void recordHook(const SimulationLogic& logic, const char* hook)
{
    const auto named = gComponentNames.find(logic.getOwner());
    gHookCalls.push_back((named == gComponentNames.end() ? std::string("?") : named->second) + ":" + hook);
}

// The concrete logic that components create by name. Its overrides only log and do not call the
// base versions.
class RecordingLogic : public SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(RecordingLogic);

    void loadResources() override { recordHook(*this, "loadResources"); }
    void initialise() override { recordHook(*this, "initialise"); }
    void pause() override { recordHook(*this, "pause"); }
    void resume() override { recordHook(*this, "resume"); }
    void postUpdate() override { recordHook(*this, "postUpdate"); }
    void deactivate() override { recordHook(*this, "deactivate"); }

    static void reflectRegister();
};

// A reflected class that is no logic.
class NotALogic : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(NotALogic);
    static void reflectRegister();
    int32_t mValue = 0;
};

// The string is the name a component asks for in mLogicClassDescName, so it must match
// makeComponent's default. The second template argument gives the parent, which is what lets this
// class pass as a logic.
PLINTH_CLASS_DESCRIPTOR(gRecordingLogicClass,
                        Plinth::PCompiledClassDescriptor<RecordingLogic, SimulationLogic>("RecordingLogic"));
PLINTH_CLASS_DESCRIPTOR(gNotALogicClass, Plinth::PCompiledClassDescriptor<NotALogic>("NotALogic"));

// Own hooks: an inherited one would register the parent instead.
void RecordingLogic::reflectRegister() {}
void NotALogic::reflectRegister() {}

// Records each notification it is given.
struct Observer {
    CallLog* mLog;
    std::string mName;

    void onBool(bool value) { mLog->push_back(mName + ":" + (value ? "true" : "false")); }
    // std::to_string writes six decimals, so a step of 1/120 s is logged as 0.008333; expected
    // texts have to be built the same way.
    void onTick(float seconds) { mLog->push_back(mName + ":" + std::to_string(seconds)); }
    // Ignores the time and logs the bound value, so the entry shows which connection fired.
    void onTickFor(float, std::string who) { mLog->push_back(mName + ":" + who); }
};

class SimulationComponentTest : public Vornak::Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // NotALogic has to be registered too: unregistered, it would be reported as not found and
        // the check on its parent class would never be reached.
        registerFramework({&getClassDescriptorFor<RecordingLogic>(), &getClassDescriptorFor<NotALogic>()});
        gHookCalls.clear();
        gComponentNames.clear();
    }
    void TearDown() override
    {
        gComponentNames.clear();
        FrameworkTest::TearDown();
    }

    // A component that hosts `logicClass` ("" for none), named in the hook log.
    SimulationComponent& makeComponent(const std::string& name, const char* logicClass = "RecordingLogic")
    {
        // The deque constructs the component in place, and the reference stays valid when later
        // calls add more.
        SimulationComponent& component = mComponents.emplace_back();
        component.mLogicClassDescName.set(logicClass);
        // The name must be known before wire runs, because loadResources is already logged.
        gComponentNames[&component] = name;
        return component;
    }
    // What the world does when it adopts the component's entity.
    void wire(SimulationComponent& component)
    {
        // Attaching comes first because it creates the logic, but it does not load resources; that
        // call is made separately below.
        component.attachLogic(mCluster, &mQueue);
        // Null when the component names no logic class or the named one was refused.
        if (component.getLogic())
            component.getLogic()->loadResources();
        // This is only an attempt: with uninitialised children or pending work the component stays
        // as it is, and the last child or the last piece of work completes it later.
        component.tryInitialise();
    }

    Plinth::PEntity mEntity;
    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    // Declared last, so the components are destroyed first, while the queue, cluster and entity
    // they were given still exist.
    std::deque<SimulationComponent> mComponents;
};

TEST_F(SimulationComponentTest, ALogicIsCreatedByClassNameInTheClusterAndOwnedByItsComponent)
{
    SimulationComponent& component = makeComponent("leaf");
    wire(component);

    SimulationLogic* logic = component.getLogic();
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->getOwner(), &component);
    EXPECT_NE(dynamic_cast<RecordingLogic*>(logic), nullptr);
    // The search goes by the address of the PBase part; a match shows that the logic was created
    // in the cluster's memory.
    EXPECT_NE(Plinth::Testing::listStartingAt(mCluster, static_cast<Plinth::PBase*>(logic)), nullptr);
    EXPECT_NE(component.getTimers(), nullptr);
    EXPECT_EQ(component.getRouter().getQueue(), &mQueue);
    // A leaf without pending work initialises in the call that wired it.
    EXPECT_TRUE(component.isInitialised());
    EXPECT_EQ(gHookCalls, (CallLog{"leaf:loadResources", "leaf:initialise"}));

    // Attaching again keeps the logic it has.
    component.attachLogic(mCluster, &mQueue);
    EXPECT_EQ(component.getLogic(), logic);
}

TEST_F(SimulationComponentTest, AMissingOrWrongLogicClassIsReportedAndTheComponentStillInitialises)
{
    struct Case {
        const char* logicClass;
        // Null where nothing may be reported: asking for no logic at all is not an error.
        const char* report;
    };
    const Case cases[] = {
        {"", nullptr},
        {"NoSuchLogic", "Requested class descriptor: NoSuchLogic for native logic component not found!\n"},
        {"NotALogic", "User defined native game logic class NotALogic does not derive from Game::SimulationLogic\n"},
        // The framework's own component class exists but is no logic either.
        {"SimulationComponent",
         "User defined native game logic class SimulationComponent does not derive from Game::SimulationLogic\n"},
        // The abstract base cannot be created.
        {"SimulationLogic", "Failed to allocate native game logic component SimulationLogic, insufficient memory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logicClass);
        // Created anew in each pass, so the single line expected below belongs to this case alone.
        Plinth::Testing::CapturingSink sink;
        SimulationComponent& component = makeComponent("odd", c.logicClass);
        CallLog notifications;
        Observer observer{&notifications, "initialised"};
        // Connected before wiring, because the notification is raised during it.
        const Event::ConnectionHandle connection = component.onInitialised(&Observer::onBool, &observer);
        wire(component);

        // A refused logic class does not hold the component back: it has no logic, yet it
        // initialises and notifies with true like any other.
        EXPECT_EQ(component.getLogic(), nullptr);
        EXPECT_TRUE(component.isInitialised());
        EXPECT_EQ(notifications, CallLog{"initialised:true"});
        if (c.report) {
            ASSERT_EQ(sink.m_lines.size(), 1u);
            EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
            EXPECT_EQ(sink.m_lines[0].text, c.report);
        } else {
            EXPECT_TRUE(sink.m_lines.empty());
        }
        // Without a logic, pausing reaches nobody.
        component.pause();
    }
    // Covers all the cases together, including their pause calls.
    EXPECT_TRUE(gHookCalls.empty());
}

TEST_F(SimulationComponentTest, AParentInitialisesRightAfterItsLastChildAndTellsItsOwnParent)
{
    SimulationComponent& root = makeComponent("root");
    SimulationComponent& parent = makeComponent("parent");
    SimulationComponent& first = makeComponent("first");
    SimulationComponent& second = makeComponent("second");
    // The tree is root, then parent, then first and second. It is linked before anything is wired,
    // so that root and parent have children to wait for.
    ASSERT_EQ(root.addChild(parent), PE_OK);
    ASSERT_EQ(parent.addChild(first), PE_OK);
    ASSERT_EQ(parent.addChild(second), PE_OK);
    CallLog notifications;
    Observer rootObserver{&notifications, "root"};
    Observer parentObserver{&notifications, "parent"};
    const Event::ConnectionHandle rootConnection = root.onInitialised(&Observer::onBool, &rootObserver);
    const Event::ConnectionHandle parentConnection = parent.onInitialised(&Observer::onBool, &parentObserver);

    wire(root);
    wire(parent);
    wire(first);
    EXPECT_FALSE(parent.isInitialised());
    // One of two children is done, so the parent still waits, and root waits for the parent.
    EXPECT_EQ(parent.getInitialisedChildren(), 1);
    // This brings the count to two of two, and the one call initialises second, then parent, then
    // root.
    wire(second);

    EXPECT_TRUE(root.isInitialised());
    EXPECT_EQ(first.getParent(), &parent);
    EXPECT_EQ(parent.getParent(), &root);
    EXPECT_EQ(gHookCalls, (CallLog{"root:loadResources", "parent:loadResources", "first:loadResources",
                                   "first:initialise", "second:loadResources", "second:initialise",
                                   "parent:initialise", "root:initialise"}));
    // The parent tells its own parent before it fires its notification.
    EXPECT_EQ(notifications, (CallLog{"root:true", "parent:true"}));
}

TEST_F(SimulationComponentTest, AChildThatHasInitialisedCountsWhenItIsAdded)
{
    SimulationComponent& parent = makeComponent("parent");
    SimulationComponent& early = makeComponent("early");
    wire(early);
    // The child initialised before it had a parent and will not announce it again, so adding it
    // must count it: one of one, and wiring the parent initialises it at once.
    ASSERT_EQ(parent.addChild(early), PE_OK);
    EXPECT_EQ(parent.getInitialisedChildren(), 1);
    wire(parent);
    EXPECT_TRUE(parent.isInitialised());

    // A child added to an initialised parent does not initialise the parent again.
    SimulationComponent& late = makeComponent("late");
    // The parent stays initialised although this child is not ready yet; the count goes from 1 to
    // 2 when the child is wired.
    ASSERT_EQ(parent.addChild(late), PE_OK);
    gHookCalls.clear();
    wire(late);
    EXPECT_EQ(gHookCalls, (CallLog{"late:loadResources", "late:initialise"}));
    EXPECT_EQ(parent.getInitialisedChildren(), 2);
}

TEST_F(SimulationComponentTest, PendingWorkOnTheEntityPostponesInitialisationUntilItsLastPieceEnds)
{
    SimulationComponent& component = makeComponent("busy");
    // The static pending-work calls find the counter through the component's entity, so the
    // component has to be added before they are used.
    ASSERT_EQ(mEntity.addComponent(component), PE_OK);
    SimulationComponent::beginPendingWork(component);
    SimulationComponent::beginPendingWork(component);
    CallLog notifications;
    Observer observer{&notifications, "workComplete"};
    Event::ImmediateSource<bool>* workComplete = component.getWorkCompleteSource();
    ASSERT_NE(workComplete, nullptr);
    // Asking again gives the same source, so a handler connected through one call hears what is
    // raised later.
    EXPECT_EQ(component.getWorkCompleteSource(), workComplete);
    const Event::ConnectionHandle connection = workComplete->connect(&Observer::onBool, &observer);

    wire(component);
    // The count goes from 2 to 1, which still holds initialisation back; the next call takes it to
    // 0 and initialises the component.
    SimulationComponent::endPendingWork(component);
    EXPECT_FALSE(component.isInitialised());
    EXPECT_EQ(component.getPendingWork(), 1);
    SimulationComponent::endPendingWork(component);

    EXPECT_TRUE(component.isInitialised());
    // postUpdate appears when the last piece of work ends, ahead of initialise. A component that
    // never had pending work logs no postUpdate.
    EXPECT_EQ(gHookCalls, (CallLog{"busy:loadResources", "busy:postUpdate", "busy:initialise"}));
    EXPECT_EQ(notifications, CallLog{"workComplete:true"});

    // A component without an entity counts nothing anywhere.
    Plinth::PEntity other;
    Plinth::PComponent plain;
    SimulationComponent::beginPendingWork(plain);
    EXPECT_EQ(component.getPendingWork(), 0);

    SimulationComponent* found = nullptr;
    EXPECT_EQ(SimulationComponent::findSimulationComponent(found, mEntity), PE_OK);
    EXPECT_EQ(found, &component);
    // The pointer still holds the component found above, so the null check that follows shows that
    // a failed search overwrites it.
    EXPECT_EQ(SimulationComponent::findSimulationComponent(found, other), Plinth::PE_UNSUPPORTED);
    EXPECT_EQ(found, nullptr);
    // The component is destroyed before mEntity, so it is taken off the entity while both exist.
    component.detachFromEntity();
}

TEST_F(SimulationComponentTest, PauseReachesTheLogicOnlyOnceTheComponentHasInitialised)
{
    SimulationComponent& component = makeComponent("paused");
    component.beginPendingWork();
    wire(component);
    component.setPaused(true);
    component.pause();
    // The early pause leaves no entry, since the logic has so far only loaded its resources.
    EXPECT_EQ(gHookCalls, CallLog{"paused:loadResources"});

    // Still paused when it initialises: the logic hears of it right after initialise.
    component.endPendingWork();
    EXPECT_EQ(gHookCalls, (CallLog{"paused:loadResources", "paused:postUpdate", "paused:initialise",
                                   "paused:pause"}));
    component.setPaused(false);
    component.resume();
    EXPECT_EQ(gHookCalls.back(), "paused:resume");
}

TEST_F(SimulationComponentTest, TickHandlersRunOnGameOrRealTimeEveryTickRepeatedlyOrOnce)
{
    SimulationClock& clock = SimulationClock::instance();
    clock.setTimeScale(0, 0.5f, 0.0f);
    // The scale is read back after a clock update, and the test stops if it is not 0.5, because
    // the game-time rows of the table hold for half speed only.
    clock.update();
    ASSERT_EQ(clock.getTimeScale(), 0.5f);

    SimulationComponent& component = makeComponent("ticking", "");
    wire(component);
    struct Case {
        const char* name;
        int kind; // 0 every tick, 1 repeating, 2 once
        float period_s;
        bool followsTimeScale;
        // Numbers of the updates, counted from 1 to 12, in which the handler runs. With a period
        // of 0.05 s, game time needs 6 updates of 1/120 s: gathering starts in update 2, so it
        // fires in 7 and would next fire in 13. Real time needs 3 updates of 1/60 s and fires in
        // 4, 7 and 10.
        std::vector<int> firingUpdates;
    };
    // Game time gathers 1/120 s per update at half speed, real time 1/60 s; a timer made between
    // updates waits for the end of the first before it gathers anything.
    const Case cases[] = {
        {"everyTick", 0, 0.0f, true, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"repeatingGame", 1, 0.05f, true, {7}},
        {"repeatingReal", 1, 0.05f, false, {4, 7, 10}},
        {"onceGame", 2, 0.05f, true, {7}},
        {"onceReal", 2, 0.05f, false, {4}},
    };
    std::vector<CallLog> logs(std::size(cases));
    // Connections keep the observers' addresses, which a deque does not change as it grows.
    std::deque<Observer> observers;
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        Observer& observer = observers.emplace_back(Observer{&logs[index], c.name});
        // The handle goes out of scope at the end of each pass and the handlers still fire later,
        // so dropping it does not disconnect them.
        const Event::ConnectionHandle connection =
            c.kind == 0   ? component.connectEveryTick(&Observer::onTick, &observer)
            : c.kind == 1 ? component.connectRepeating(c.period_s, &Observer::onTick, &observer, c.followsTimeScale)
                          : component.connectOnce(c.period_s, &Observer::onTick, &observer, c.followsTimeScale);
        ASSERT_TRUE(connection);
    }
    // The every-tick handler and the two repeating ones share the timer manager; the two once
    // handlers are kept apart in their own.
    EXPECT_EQ(component.getTimerConnections().getCount(), 3u);
    EXPECT_EQ(component.getOnceConnections().getCount(), 2u);

    std::vector<std::vector<int>> firings(std::size(cases));
    for (int update = 1; update <= 12; ++update) {
        // A handler ran in this update if its log is longer afterwards than the size saved here.
        std::vector<size_t> before;
        for (const CallLog& log : logs)
            before.push_back(log.size());
        component.tickTimers(clock.getScaledTimeStep());
        for (size_t index = 0; index < logs.size(); ++index) {
            if (logs[index].size() != before[index])
                firings[index].push_back(update);
        }
    }
    for (size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].name);
        EXPECT_EQ(firings[index], cases[index].firingUpdates);
    }
    EXPECT_EQ(logs[0].front(), "everyTick:" + std::to_string(clock.getScaledTimeStep()));
    // Once handlers leave their manager after they ran.
    EXPECT_EQ(component.getOnceConnections().getCount(), 0u);

    // A paused component's timers stand still; cancelling a handler stops it.
    component.setPaused(true);
    component.tickTimers(clock.getScaledTimeStep());
    // Eleven entries stand for updates 2 to 12; the paused tick added none.
    EXPECT_EQ(logs[0].size(), 11u);
    component.setPaused(false);
    // The handler is identified by its member function and object, so no handle is needed.
    component.disconnectTick(&Observer::onTick, &observers[0]);
    component.tickTimers(clock.getScaledTimeStep());
    EXPECT_EQ(logs[0].size(), 11u);
}

TEST_F(SimulationComponentTest, ATickHandlerGetsTheValueBoundToItAndIsCancelledWhateverItCarries)
{
    SimulationComponent& component = makeComponent("leaf", "");
    wire(component);
    CallLog log;
    Observer observer{&log, "timer"};
    // The bound value comes last, after the period and time-scale arguments where there are any,
    // and may be a literal or a std::string.
    ASSERT_TRUE(component.connectEveryTick(&Observer::onTickFor, &observer, "every"));
    ASSERT_TRUE(component.connectRepeating(0.25f, &Observer::onTickFor, &observer, false, "quarter"));
    ASSERT_TRUE(component.connectOnce(0.25f, &Observer::onTickFor, &observer, false, std::string("once")));
    // The first update only gets the new timers started; the second gathers the 0.25 s they need,
    // so each handler runs exactly once.
    for (int update = 0; update < 2; ++update)
        component.tickTimers(0.25f);
    EXPECT_EQ(log, (CallLog{"timer:every", "timer:quarter", "timer:once"}));
    EXPECT_TRUE(component.getTimerConnections().isConnected(&Observer::onTickFor, &observer));
    // Same object but another member function: both must match for a connection to be found.
    EXPECT_FALSE(component.getTimerConnections().isConnected(&Observer::onTick, &observer));

    // One call removes both handlers still connected, though they carry different values.
    // Otherwise the next update would add entries to the three already logged.
    component.disconnectTick(&Observer::onTickFor, &observer);
    component.tickTimers(0.25f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(SimulationComponentTest, ReleaseDropsTheLogicConnectionsSourcesTimersAndCountsButKeepsTheParent)
{
    SimulationComponent& parent = makeComponent("parent");
    SimulationComponent& child = makeComponent("child");
    ASSERT_EQ(parent.addChild(child), PE_OK);
    // With the child wired first, the parent initialises when it is wired, so release has a logic,
    // a child and a count of 1 to clear.
    wire(child);
    wire(parent);
    CallLog ticks;
    Observer observer{&ticks, "tick"};
    ASSERT_TRUE(parent.connectEveryTick(&Observer::onTick, &observer));
    ASSERT_TRUE(parent.connectOnce(1.0f, &Observer::onTick, &observer, true));
    Event::ImmediateSource<bool>* workComplete = parent.getWorkCompleteSource();
    SimulationLogic* logic = parent.getLogic();
    ASSERT_NE(logic, nullptr);

    parent.release(mCluster);

    EXPECT_EQ(parent.getLogic(), nullptr);
    // From here the old pointer serves only as an address to search for; the logic is no longer in
    // the cluster.
    EXPECT_EQ(Plinth::Testing::listStartingAt(mCluster, static_cast<Plinth::PBase*>(logic)), nullptr);
    EXPECT_EQ(parent.getTimers(), nullptr);
    EXPECT_EQ(parent.getTimerConnections().getCount(), 0u);
    EXPECT_EQ(parent.getOnceConnections().getCount(), 0u);
    EXPECT_EQ(parent.getRouter().getCount(), 0u);
    EXPECT_FALSE(parent.isInitialised());
    EXPECT_EQ(parent.getChildCount(), 0u);
    EXPECT_EQ(parent.getInitialisedChildren(), 0);
    // The link is dropped on one side only: the parent forgets its children, while the child still
    // points to the parent.
    EXPECT_EQ(child.getParent(), &parent);
    // The component hands out the same source object after release as before it.
    EXPECT_EQ(parent.getWorkCompleteSource(), workComplete);
    // Ticking a released component does nothing.
    parent.tickTimers(0.1f);
    // No tick ran before the release either, so an empty log means that neither handler was ever
    // called.
    EXPECT_TRUE(ticks.empty());
}

TEST_F(SimulationComponentTest, ConnectionStatesActPerManagerThenSilenceTheLogic)
{
    SimulationComponent& component = makeComponent("pitcher");
    wire(component);
    component.activateSimulation();
    ASSERT_TRUE(component.isActive());
    // One connection in each manager, in the order once, timer, event.
    Event::ImmediateSource<bool> sources[3];
    CallLog heard;
    Observer observers[3] = {{&heard, "once"}, {&heard, "timer"}, {&heard, "event"}};
    // The order matches the arguments of setConnectionStates below: once, timer, event.
    Event::ConnectionManager* managers[3] = {&component.getOnceConnections(), &component.getTimerConnections(),
                                             &component.getEventConnections()};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(managers[i]->add(sources[i].connect(&Observer::onBool, &observers[i])));
    // Drops the entries made by wiring and activation, leaving only what the state change causes.
    gHookCalls.clear();

    // As the checks below show, 1 suspends the once connections, 0 leaves the timer connections
    // running and 2 disconnects the event connections. The logic is deactivated in the same call.
    EXPECT_EQ(component.setConnectionStates(1, 0, 2), PE_OK);
    for (Event::ImmediateSource<bool>& source : sources)
        source.raise(true);
    EXPECT_EQ(heard, (CallLog{"timer:true"}));
    EXPECT_EQ(gHookCalls, (CallLog{"pitcher:deactivate"}));
    EXPECT_FALSE(component.isActive());
    // Suspended connections come back; disconnected ones are gone from their manager.
    EXPECT_EQ(managers[0]->getCount(), 1u);
    EXPECT_EQ(managers[2]->getCount(), 0u);
    managers[0]->resumeAll(false);
    // Raised with false, so the entry cannot be confused with the true that was raised during the
    // suspension.
    sources[0].raise(false);
    EXPECT_EQ(heard.back(), "once:false");
}

TEST_F(SimulationComponentTest, SetLogicKeepsALogicAlreadyAttached)
{
    SimulationComponent& component = makeComponent("pitcher");
    wire(component);
    SimulationLogic* attached = component.getLogic();
    ASSERT_NE(attached, nullptr);
    RecordingLogic other;
    // The refusal leaves the attached logic in place; the caller has to look at the result to know
    // that its own was not taken.
    EXPECT_EQ(component.setLogic(other), Plinth::PE_ALREADY_SET);
    EXPECT_EQ(component.getLogic(), attached);

    // This component is never wired and names no class, so its place for a logic is free.
    SimulationComponent& empty = makeComponent("empty", "");
    EXPECT_EQ(empty.setLogic(other), PE_OK);
    // The address is the same, so the component refers to the given object and makes no copy.
    EXPECT_EQ(empty.getLogic(), &other);
}

} // namespace
