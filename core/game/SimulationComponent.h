#pragma once
// The component that hosts a SimulationLogic on an entity: it creates the logic by class name,
// initialises it bottom-up once every child component has and no work is pending, and is the
// logic's link to the rest of the game: the event router through which game events are
// subscribed and broadcast by name, the tick subscriptions that carry per-frame work, the
// connection managers that activation suspends, and the parent and children of the world's
// component tree.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "base/OnDemandSource.h"
#include "base/SingularConnectionManager.h"
#include "base/TickSubscription.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "game/EventRouter.h"
#include "game/PauseableComponent.h"
#include "game/SimulationLogic.h"

namespace Plinth {
class PCluster;
class PEntity;
} // namespace Plinth

namespace Vornak::Game {

class SimulationComponent : public PauseableComponent {
public:
    PLINTH_REFLECTED_CLASS(SimulationComponent);

    // What a tick handler's bound argument is stored as.
    template <typename Bound>
    using BoundValue = std::type_identity_t<std::remove_cvref_t<Bound>>;

    SimulationComponent();
    // The timers go first, then the router's sources, then the event, timer and once
    // connections; the logic belongs to its cluster.
    ~SimulationComponent() override;

    // Creates the timer list, hands the router the queue its sources register with and, when a
    // class is named and no logic exists yet, creates the logic in the cluster. Failures are
    // reported and leave the component without a logic; it still takes part in the tree.
    void attachLogic(Plinth::PCluster& cluster, Event::PendingDispatchQueue* queue);
    // A logic the caller made in the cluster, for a class that is constructed with arguments and so
    // cannot be made by name; attachLogic keeps it. PE_ALREADY_SET keeps the one it has.
    Plinth::PResult setLogic(SimulationLogic& logic);
    // Per connection manager, in the order once, timer, event: 1 suspends its connections, 2
    // disconnects them, anything else leaves them. Then the logic is told it is deactivated and
    // the component stops running. The match silences a character's handlers this way.
    Plinth::PResult setConnectionStates(int32_t once, int32_t timer, int32_t event);
    // Initialises once every child has, no work is pending and it has not yet: the logic's
    // initialise, then the parent is told, then the initialised notification fires, then the
    // entity's activateable component is switched as it asks for.
    void tryInitialise();
    // Appends a child; an initialised child counts at once. PE_OUT_OF_MEMORY when the children
    // cannot grow.
    Plinth::PResult addChild(SimulationComponent& child);
    void childInitialised();
    // The logic's loadResources again, then tryInitialise.
    void reloadLogic();
    // The simulation's part of switching the entity on: timer and event connections resume,
    // the logic is told, the active flag is set.
    void activateSimulation();
    // And of switching it off: delayed calls are cancelled, timer and event connections
    // suspended, the logic told, the active flag cleared.
    void deactivateSimulation();

    // Counted on the SimulationComponent of the component's entity; nothing when it has none.
    // Every begin is paired with exactly one end; the end that brings the count to zero runs
    // postUpdate, fires the work-complete notification and tries to initialise.
    static void beginPendingWork(const Plinth::PComponent& component);
    static void endPendingWork(const Plinth::PComponent& component);
    void beginPendingWork() { ++mPendingWork; }
    void endPendingWork();

    // Created on first use; null when it cannot be allocated.
    Event::ImmediateSource<bool>* getWorkCompleteSource() { return mWorkCompleteSource.get(); }
    // Connects to the notification fired with true when the component initialises; a null
    // handle when it cannot be allocated.
    template <typename Owner, typename Result, typename Declarer>
    Event::ConnectionHandle onInitialised(Result (Declarer::*handler)(bool), Owner* owner);

    // Tick handlers get the seconds gathered since they last ran, and a handler with a second
    // argument also the value given here for it. Every tick follows the time scale; the other
    // two run on game time when `followsTimeScale` is set, else on real time. Repeating and
    // every-tick connections are suspended by deactivation; once connections are dropped by it.
    // A null handle when the timer list is missing or the pool cannot grow.
    template <typename Owner, typename Result, typename Declarer, typename... Bound>
    Event::ConnectionHandle connectEveryTick(Result (Declarer::*handler)(float, Bound...), Owner* owner,
                                             BoundValue<Bound>... bound);
    template <typename Owner, typename Result, typename Declarer, typename... Bound>
    Event::ConnectionHandle connectRepeating(float period_s, Result (Declarer::*handler)(float, Bound...),
                                             Owner* owner, bool followsTimeScale, BoundValue<Bound>... bound);
    template <typename Owner, typename Result, typename Declarer, typename... Bound>
    Event::ConnectionHandle connectOnce(float period_s, Result (Declarer::*handler)(float, Bound...), Owner* owner,
                                        bool followsTimeScale, BoundValue<Bound>... bound);
    // Cancels the handler's tick connections on this owner, once ones first, whatever values
    // they were bound with.
    template <typename Owner, typename Result, typename Declarer, typename... Bound>
    void disconnectTick(Result (Declarer::*handler)(float, Bound...), Owner* owner);
    // Advances the timers by the scaled step; a paused component or one without timers is left.
    void tickTimers(float timeStep_s);

    // Subscribes `handler` on `owner` to the game event E at this component; the event
    // connections keep the connection, so releasing the handle does not end it.
    template <typename E, typename Owner, typename Result, typename Declarer>
    Event::ConnectionHandle subscribe(Result (Declarer::*handler)(E), Owner* owner);
    // Queues a copy at this component and every component below it, depth first, a component
    // before its children; only components that hold E's source keep one. Nothing is delivered
    // before the queue is flushed.
    template <typename E>
    void broadcastEvent(const E& event, int32_t depth = 0);

    // The world's release of the component's cluster, after every logic got release: connections,
    // the logic, the sources, the timers and the tree's counts go. The parent link, the active
    // flag and the work-complete notification stay.
    void release(Plinth::PCluster& cluster);

    // Reach the logic only once the component has initialised.
    void pause() override;
    void resume() override;

    // The newest component of the entity that is or derives from SimulationComponent;
    // PE_UNSUPPORTED with null when there is none.
    static Plinth::PResult findSimulationComponent(SimulationComponent*& found, const Plinth::PEntity& entity);

    SimulationLogic* getLogic() const { return mLogic; }
    // The cluster the logic was attached in (its entity's); null before.
    Plinth::PCluster* getCluster() const { return mCluster; }
    SimulationComponent* getParent() const { return mParent; }
    uint32_t getChildCount() const { return mChildren.getCount(); }
    SimulationComponent* getChild(uint32_t index) const { return mChildren[index]; }
    bool isInitialised() const { return mInitialised; }
    bool isActive() const { return mActive; }
    int32_t getPendingWork() const { return mPendingWork; }
    int32_t getInitialisedChildren() const { return mInitialisedChildren; }
    EventRouter& getRouter() { return mRouter; }
    TickSubscriptionList* getTimers() const { return mTimers; }
    Event::SingularConnectionManager& getOnceConnections() { return mOnceConnections; }
    Event::ConnectionManager& getTimerConnections() { return mTimerConnections; }
    Event::ConnectionManager& getEventConnections() { return mEventConnections; }

    static void reflectRegister();

    Plinth::PString mLogicClassDescName;

private:
    void createLogic(Plinth::PCluster& cluster);
    template <typename Owner, typename Handler, typename... Bound>
    Event::ConnectionHandle connectTick(Event::ConnectionManager& manager, float period_s, bool followsTimeScale,
                                        bool repeat, Handler handler, Owner* owner, Bound&&... bound);

    TickSubscriptionList* mTimers = nullptr;
    Event::SingularConnectionManager mOnceConnections;
    Event::ConnectionManager mTimerConnections;
    Event::ConnectionManager mEventConnections;
    EventRouter mRouter;
    SimulationLogic* mLogic = nullptr;
    Plinth::PCluster* mCluster = nullptr;
    SimulationComponent* mParent = nullptr;
    Plinth::PSharray<SimulationComponent*> mChildren;
    Event::OnDemandSource<bool> mInitialisedSource;
    Event::OnDemandSource<bool> mWorkCompleteSource;
    int32_t mInitialisedChildren = 0;
    int32_t mPendingWork = 0;
    bool mInitialised = false;
    bool mActive = false;
};

template <typename Owner, typename Result, typename Declarer>
Event::ConnectionHandle SimulationComponent::onInitialised(Result (Declarer::*handler)(bool), Owner* owner)
{
    return mInitialisedSource.connect(handler, owner);
}

template <typename Owner, typename Handler, typename... Bound>
Event::ConnectionHandle SimulationComponent::connectTick(Event::ConnectionManager& manager, float period_s,
                                                         bool followsTimeScale, bool repeat, Handler handler,
                                                         Owner* owner, Bound&&... bound)
{
    if (!mTimers)
        return {};
    return manager.add(mTimers->subscribeAndConnect(period_s, followsTimeScale, repeat, handler, owner,
                                                    std::forward<Bound>(bound)...));
}

template <typename Owner, typename Result, typename Declarer, typename... Bound>
Event::ConnectionHandle SimulationComponent::connectEveryTick(Result (Declarer::*handler)(float, Bound...),
                                                              Owner* owner, BoundValue<Bound>... bound)
{
    return connectTick(mTimerConnections, 0.0f, true, true, handler, owner, std::move(bound)...);
}

template <typename Owner, typename Result, typename Declarer, typename... Bound>
Event::ConnectionHandle SimulationComponent::connectRepeating(float period_s,
                                                              Result (Declarer::*handler)(float, Bound...),
                                                              Owner* owner, bool followsTimeScale,
                                                              BoundValue<Bound>... bound)
{
    return connectTick(mTimerConnections, period_s, followsTimeScale, true, handler, owner, std::move(bound)...);
}

template <typename Owner, typename Result, typename Declarer, typename... Bound>
Event::ConnectionHandle SimulationComponent::connectOnce(float period_s, Result (Declarer::*handler)(float, Bound...),
                                                         Owner* owner, bool followsTimeScale,
                                                         BoundValue<Bound>... bound)
{
    return connectTick(mOnceConnections, period_s, followsTimeScale, false, handler, owner, std::move(bound)...);
}

template <typename Owner, typename Result, typename Declarer, typename... Bound>
void SimulationComponent::disconnectTick(Result (Declarer::*handler)(float, Bound...), Owner* owner)
{
    mOnceConnections.disconnect(handler, owner);
    mTimerConnections.disconnect(handler, owner);
}

template <typename E, typename Owner, typename Result, typename Declarer>
Event::ConnectionHandle SimulationComponent::subscribe(Result (Declarer::*handler)(E), Owner* owner)
{
    return mEventConnections.add(mRouter.subscribe(handler, owner));
}

template <typename E>
void SimulationComponent::broadcastEvent(const E& event, int32_t depth)
{
    mRouter.post(event);
    const uint32_t count = mChildren.getCount();
    for (uint32_t index = 0; index < count; ++index)
        mChildren[index]->broadcastEvent(event, depth + 1);
}

} // namespace Vornak::Game
