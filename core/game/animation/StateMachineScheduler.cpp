/*
 * Gathers machines and animatable components from the clusters into two lists and advances them in
 * two passes that share one pending time. The deterministic pass adds its step to that time; the
 * time-sliced pass hands the sum to the machines it finds ready and then clears it. Both push
 * networks to a job queue that has to be finished before the results are used. The lists must be
 * rebuilt after a change to the set of machines, before either pass walks them.
 */
#include "game/animation/StateMachineScheduler.h"

#include "engine/animation/PAnimatableComponent.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/threads/PThreadPool.h"
#include "game/animation/StateMachine.h"

namespace Vornak::Animation {

using Plinth::PAnimation::PAnimatableComponent;
using Plinth::PAnimation::PAnimationNetworkInstance;
using Plinth::PAnimation::PAnimationNetworkInstanceQueue;

namespace {

// Deterministic machines advance with every step and take no slice.
const Game::SlotAssigner::SlotAccess kMachineSlices = {
    [](const Plinth::PBase& object) { return static_cast<const StateMachine&>(object).mRequiresDeterministicUpdates; },
    [](Plinth::PBase& object, uint32_t slot) { static_cast<StateMachine&>(object).mTimeSlice = int32_t(slot); },
};

// Calls visit(object) for every object of the list, in list order.
template <class T, class Visit>
void forEachIn(const ObjectBatchList& list, Visit&& visit)
{
    for (const ObjectBatchList::Entry& entry : list.getEntries()) {
        auto* object = static_cast<unsigned char*>(entry.mFirstObject);
        // The stride is the size of the entry's own class, which may derive from T and be larger.
        for (uint32_t i = 0; i < entry.mCount; ++i, object += entry.mClass->getSize())
            visit(static_cast<T&>(*reinterpret_cast<Plinth::PBase*>(object)));
    }
}

} // namespace

StateMachineScheduler::StateMachineScheduler()
    : mLists(Plinth::getClassDescriptorFor<StateMachine>(), Plinth::getClassDescriptorFor<PAnimatableComponent>(),
             kMachineSlices)
{
    // Nothing is gathered before the set of machines first changes.
    mLists.rebuild({});
}

void StateMachineScheduler::registerAnimatable(Plinth::PBase&)
{
    markDirty();
}

Plinth::PResult StateMachineScheduler::rebuildLists(std::span<Plinth::PCluster* const> clusters)
{
    return mLists.rebuild(clusters);
}

void StateMachineScheduler::setSliceCount(uint32_t count)
{
    mSliceCount = count ? count : 1;
    // The old position could lie past the new count: at slice 5 with a new count of 3, the next
    // pass would match no machine.
    mCurrentSlice = 0;
    mLists.assignSlots(mSliceCount);
}

template <class Visit>
void StateMachineScheduler::forEachMachine(Visit&& visit) const
{
    forEachIn<StateMachine>(mLists.getSlotted(), visit);
}

void StateMachineScheduler::submit(PAnimationNetworkInstanceQueue& queue, PAnimationNetworkInstance* instance)
{
    // A network the queue refuses is left as it was last evaluated.
    if (instance)
        queue.push(instance);
}

PAnimationNetworkInstanceQueue StateMachineScheduler::makeQueue()
{
    Plinth::PThreadPool& pool = mPool ? *mPool : Plinth::PThreadPool::getGlobalThreadPool();
    // Every queue made here uses the same storage, so a second one must not be made until the
    // first has finished.
    return PAnimationNetworkInstanceQueue(mQueueStorage, 2 * kJobBatchSize, pool);
}

void StateMachineScheduler::advanceDeterministic(float dt, PAnimationNetworkInstanceQueue& queue)
{
    mPendingTime_s += dt;
    forEachMachine([&](StateMachine& machine) {
        if (!machine.mRequiresDeterministicUpdates || machine.mSuspended)
            return;
        machine.update(dt, *this);
        submit(queue, machine.getAnimationInterface());
    });
    forEachIn<PAnimatableComponent>(mLists.getCompanions(), [&](PAnimatableComponent& component) {
        submit(queue, &component.getNetworkInstance());
    });
}

void StateMachineScheduler::updateTimeSliced(const Vectormath::Scalar::Aos::Matrix4& viewProjection)
{
    PAnimationNetworkInstanceQueue queue = makeQueue();
    forEachMachine([&](StateMachine& machine) {
        if (machine.mRequiresDeterministicUpdates || machine.mSuspended)
            return;
        // mUpdateAll overrides both this test and the slice test below; mIgnoreReadiness lifts
        // only this one.
        if (!mUpdateAll && !mIgnoreReadiness && !machine.isReady(viewProjection))
            return;
        // Suspended and unready machines have returned by now, so they do not make this time up
        // later. With three slices and 0.04 s pending per pass, a machine that stays ready gathers
        // 0.12 s between its turns.
        machine.mAccumulatedTime_s += mPendingTime_s;
        if (machine.mTimeSlice != int32_t(mCurrentSlice) && !mUpdateAll)
            return;
        const float dt = machine.mAccumulatedTime_s;
        machine.mAccumulatedTime_s = 0.0f;
        machine.update(dt, *this);
        submit(queue, machine.getAnimationInterface());
    });
    mCurrentSlice = mCurrentSlice + 1 < mSliceCount ? mCurrentSlice + 1 : 0;
    // Cleared only after the loop, since each machine that gets that far adds the same sum.
    mPendingTime_s = 0.0f;
    mUpdateAll = false;
    mIgnoreReadiness = false;
    queue.finish();
}

Plinth::PResult StateMachineScheduler::allocateEvaluationBuffer()
{
    return growEvaluationBuffer(kEvaluationBufferSize);
}

Plinth::PResult StateMachineScheduler::growEvaluationBuffer(uint32_t records)
{
    return PAnimationNetworkInstance::reserveSlotBuffer(records);
}

} // namespace Vornak::Animation
