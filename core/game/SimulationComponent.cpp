/*
 * Takes a hosted logic through its life: creation from a class name, initialisation, activation,
 * pausing and release. Initialisation climbs from the leaves to the root, as a component that
 * becomes ready calls childInitialised on its parent, which then tries in turn. Attempts start
 * from reloadLogic, from a child's report or from the end of pending work, and they meet in
 * tryInitialise, which checks the counters. attachLogic has to run before tick handlers are
 * connected, because it makes the timer list.
 */
#include "game/SimulationComponent.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "game/ActivateableComponent.h"
#include "game/ComponentClassDescriptor.h"
#include "game/ObjectIterators.h"

namespace Vornak::Game {

using Plinth::PClassDescriptor;

PLINTH_CLASS_DESCRIPTOR(sSimulationComponentClass,
                        ComponentClassDescriptor<SimulationComponent, PauseableComponent>("SimulationComponent"));

void SimulationComponent::reflectRegister()
{
    PClassDescriptor& descriptor = sSimulationComponentClass;
    // attachLogic reads this name, so it has to be filled in before then.
    Plinth::bindMember<"mLogicClassDescName", &SimulationComponent::mLogicClassDescName>(descriptor);
}

namespace {

// Neither an abstract class nor one described only by a vocabulary row has code to build the
// object: the cluster would hand back bytes without a virtual table.
bool isBuildable(const PClassDescriptor& descriptor)
{
    return !descriptor.hasFlags(PClassDescriptor::Abstract) &&
           !dynamic_cast<const Plinth::PClassDescriptorVocabulary*>(&descriptor);
}

} // namespace

SimulationComponent::SimulationComponent() { initialiseBase(sSimulationComponentClass); }

SimulationComponent::~SimulationComponent() { delete mTimers; }

void SimulationComponent::attachLogic(Plinth::PCluster& cluster, Event::PendingDispatchQueue* queue)
{
    // Made only when missing, so attaching again keeps the subscriptions already in the list.
    if (!mTimers)
        mTimers = new TickSubscriptionList();
    mRouter.setQueue(queue);
    mCluster = &cluster;
    const char* className = mLogicClassDescName.getText();
    if (className && *className && !mLogic)
        createLogic(cluster);
    // This also covers a logic handed over through setLogic, which leaves mOwner unset until this
    // point.
    if (mLogic)
        mLogic->mOwner = this;
}

void SimulationComponent::createLogic(Plinth::PCluster& cluster)
{
    const char* className = mLogicClassDescName.getText();
    const PClassDescriptor* descriptor = Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor(className);
    if (!descriptor) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Requested class descriptor: %s for native logic component not found!\n", className);
        return;
    }
    // This check has to precede the cast at the end: static_cast verifies nothing, so an unrelated
    // class would be called through the wrong virtual table.
    if (!descriptor->isTypeOf(Plinth::getClassDescriptorFor<SimulationLogic>())) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "User defined native game logic class %s does not derive from Game::SimulationLogic\n",
                               className);
        return;
    }
    void* object = isBuildable(*descriptor) ? cluster.create(1, *descriptor) : nullptr;
    if (!object) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Failed to allocate native game logic component %s, insufficient memory\n", className);
        return;
    }
    mLogic = static_cast<SimulationLogic*>(static_cast<Plinth::PBase*>(object));
}

void SimulationComponent::tryInitialise()
{
    // With three children of which two have initialised, 2 != 3 returns here; the third child's
    // report makes the counts equal and lets the call through. A negative count is refused as
    // well.
    if (mInitialised || mPendingWork != 0 || uint32_t(mInitialisedChildren) != mChildren.getCount() ||
        mInitialisedChildren < 0)
        return;
    // Set before any call out, so that a tryInitialise reached from the logic or a listener
    // returns at once, and so that the pause at the end gets through to the logic.
    mInitialised = true;
    if (mLogic)
        mLogic->initialise();
    // The parent may complete its own initialisation inside this call, so ancestors can be
    // initialised before this component's listeners are notified.
    if (mParent)
        mParent->childInitialised();
    mInitialisedSource.raise(true);
    if (const Plinth::PEntity* entity = getEntity()) {
        if (ActivateableComponent* activateable = findComponent<ActivateableComponent>(*entity))
            activateable->applyActiveOnAdd();
    }
    // pause() holds back a pause that comes before initialisation, so the logic is told of it now.
    if (isPaused())
        pause();
}

Plinth::PResult SimulationComponent::addChild(SimulationComponent& child)
{
    const uint32_t count = mChildren.getCount();
    // A failed growth returns before the child's parent link is set, so the child is not left half
    // attached.
    if (const Plinth::PResult grown = mChildren.resize(count + 1); grown != Plinth::PE_OK)
        return grown;
    mChildren[count] = &child;
    child.mParent = this;
    // A child that initialised earlier had no link to this parent and could not report. Left
    // uncounted, it would keep the count below the number of children and block this component's
    // initialisation.
    if (child.mInitialised)
        ++mInitialisedChildren;
    return Plinth::PE_OK;
}

void SimulationComponent::childInitialised()
{
    ++mInitialisedChildren;
    tryInitialise();
}

void SimulationComponent::reloadLogic()
{
    if (mLogic)
        mLogic->loadResources();
    tryInitialise();
}

void SimulationComponent::activateSimulation()
{
    // Once connections are absent here because deactivation releases them instead of suspending
    // them. The flag is set last, so isActive() is still false inside a first activate().
    mTimerConnections.resumeAll(false);
    mEventConnections.resumeAll(false);
    if (mLogic)
        mLogic->activate();
    mActive = true;
}

void SimulationComponent::deactivateSimulation()
{
    mOnceConnections.release();
    mTimerConnections.suspendAll();
    mEventConnections.suspendAll();
    if (mLogic)
        mLogic->deactivate();
    // Cleared after the hook, so the logic still sees an active component while it deactivates.
    mActive = false;
}

Plinth::PResult SimulationComponent::setLogic(SimulationLogic& logic)
{
    if (mLogic)
        return Plinth::PE_ALREADY_SET;
    mLogic = &logic;
    return Plinth::PE_OK;
}

Plinth::PResult SimulationComponent::setConnectionStates(int32_t once, int32_t timer, int32_t event)
{
    enum Mode : int32_t { Suspend = 1, Disconnect = 2 };
    const std::pair<Event::ConnectionManager*, int32_t> managers[] = {
        {&mOnceConnections, once}, {&mTimerConnections, timer}, {&mEventConnections, event}};
    // For example, the arguments 2, 1, 0 disconnect the once connections, suspend the timer ones
    // and leave the event ones alone.
    for (const auto& [manager, mode] : managers) {
        if (mode == Suspend)
            manager->suspendAll();
        else if (mode == Disconnect)
            manager->disconnectAll();
    }
    if (mLogic)
        mLogic->deactivate();
    mActive = false;
    return Plinth::PE_OK;
}

// Begin and end each look the owner up afresh, so the component must be on the same entity for
// both, or the counts go out of balance.
void SimulationComponent::beginPendingWork(const Plinth::PComponent& component)
{
    const Plinth::PEntity* entity = component.getEntity();
    if (SimulationComponent* owner = entity ? findComponent<SimulationComponent>(*entity) : nullptr)
        owner->beginPendingWork();
}

void SimulationComponent::endPendingWork(const Plinth::PComponent& component)
{
    const Plinth::PEntity* entity = component.getEntity();
    if (SimulationComponent* owner = entity ? findComponent<SimulationComponent>(*entity) : nullptr)
        owner->endPendingWork();
}

void SimulationComponent::endPendingWork()
{
    // After two begins, the first end leaves 1 and returns, and the second reaches 0 and goes on.
    // An end without a begin gives -1, which keeps tryInitialise from passing.
    if (--mPendingWork != 0)
        return;
    // This comes before tryInitialise, so the logic can receive postUpdate ahead of its
    // initialise.
    if (mLogic)
        mLogic->postUpdate();
    mWorkCompleteSource.raise(true);
    tryInitialise();
}

void SimulationComponent::tickTimers(float timeStep_s)
{
    if (mTimers && !isPaused())
        mTimers->update(timeStep_s);
}

void SimulationComponent::release(Plinth::PCluster& cluster)
{
    // Connections go first, while the logic whose handlers they call and the timer list they were
    // made from still exist.
    mOnceConnections.release();
    mTimerConnections.release();
    mEventConnections.release();
    if (mLogic) {
        cluster.deleteObjectFromInstanceList(static_cast<Plinth::PBase*>(mLogic));
        mLogic = nullptr;
    }
    mRouter.clear();
    delete mTimers;
    // Null makes later tick connections return an empty handle and lets attachLogic create a new
    // list.
    mTimers = nullptr;
    mInitialisedSource.reset();
    // Clearing the flag together with the counts and the children lets the component pass through
    // tryInitialise again after a new attachLogic.
    mInitialised = false;
    mPendingWork = 0;
    mInitialisedChildren = 0;
    mChildren.destroy();
}

void SimulationComponent::pause()
{
    if (mLogic && mInitialised)
        mLogic->pause();
}

// A resume before initialisation needs no catching up, since tryInitialise looks at the paused
// state at that moment.
void SimulationComponent::resume()
{
    if (mLogic && mInitialised)
        mLogic->resume();
}

Plinth::PResult SimulationComponent::findSimulationComponent(SimulationComponent*& found, const Plinth::PEntity& entity)
{
    found = findComponent<SimulationComponent>(entity);
    return found ? Plinth::PE_OK : Plinth::PE_UNSUPPORTED;
}

} // namespace Vornak::Game
