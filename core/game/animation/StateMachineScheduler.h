#pragma once
// Updates the animation state machines of the loaded clusters and evaluates their networks, with
// those of the animatable components, as jobs of the worker pool. Machines that need deterministic
// updates advance with every simulation step; the others are spread over time slices and advance,
// one slice per rendered frame, by the time gathered since their last turn, unless off screen.
// The application owns one; it is the application's animation updater.
#include <cstdint>
#include <span>

#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PAnimationNetworkInstanceQueue.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "game/SlotAssigner.h"
#include "game/world/WorldServices.h"

namespace Plinth {
class PCluster;
class PThreadPool;
}

namespace Vornak::Animation {

class StateMachine;

class StateMachineScheduler : public Game::WorldAnimationRegistry {
public:
    // Records of the evaluation buffer made at start-up.
    static constexpr uint32_t kEvaluationBufferSize = 2048;
    // Network instances evaluated per batch of jobs.
    static constexpr uint32_t kJobBatchSize = 128;

    StateMachineScheduler();
    StateMachineScheduler(const StateMachineScheduler&) = delete;
    StateMachineScheduler& operator=(const StateMachineScheduler&) = delete;

    // The component is gathered from its cluster with the next rebuild.
    void registerAnimatable(Plinth::PBase& component) override;

    // The set of machines or components may have changed: the next rebuild gathers them again.
    void markDirty() { mLists.markDirty(); }
    bool isDirty() const { return mLists.isDirty(); }
    // When dirty: both lists from the clusters in order (null ones skipped), then the machines that
    // do not need deterministic updates get the slices in turn. The first failure is returned at
    // once and leaves the scheduler dirty.
    Plinth::PResult rebuildLists(std::span<Plinth::PCluster* const> clusters);
    // Every active deterministic machine by dt, then the networks of the machines and components;
    // returns once they are evaluated. dt also waits for the time-sliced pass.
    void updateDeterministic(float dt)
    {
        updateDeterministic(dt, [] {});
    }
    // As above, calling `beside()` once the machines have advanced, while the networks are
    // evaluated: work that touches nothing the evaluation reads or writes (a physics step).
    template <class Beside>
    void updateDeterministic(float dt, Beside&& beside)
    {
        Plinth::PAnimation::PAnimationNetworkInstanceQueue queue = makeQueue();
        advanceDeterministic(dt, queue);
        beside();
        queue.finish();
    }
    // The other active machines: those of this pass's slice (all of them with update-all) by the
    // time gathered since their last turn; a machine that is not ready under the view-projection is
    // skipped and loses that time. Returns once their networks are evaluated.
    void updateTimeSliced(const Vectormath::Scalar::Aos::Matrix4& viewProjection);

    // The runtime's evaluation records for kEvaluationBufferSize; once at start-up.
    Plinth::PResult allocateEvaluationBuffer();
    // At least `records` records, for a network that was just built.
    Plinth::PResult growEvaluationBuffer(uint32_t records);

    // The pool the networks' jobs run on; null, as at construction, is the global pool.
    void setThreadPool(Plinth::PThreadPool* pool) { mPool = pool; }

    // Deals the slices out again at once (0 counts as 1); the next pass takes slice 0.
    void setSliceCount(uint32_t count);
    uint32_t getSliceCount() const { return mSliceCount; }
    uint32_t getCurrentSlice() const { return mCurrentSlice; }
    float getPendingTime() const { return mPendingTime_s; }

    const ObjectBatchList& getStateMachines() const { return mLists.getSlotted(); }
    const ObjectBatchList& getAnimatableComponents() const { return mLists.getCompanions(); }

    // Both cleared after each time-sliced pass.
    bool mUpdateAll = false;
    bool mIgnoreReadiness = false;

private:
    // Calls visit(machine) for every gathered machine, in list order.
    template <class Visit>
    void forEachMachine(Visit&& visit) const;
    static void submit(Plinth::PAnimation::PAnimationNetworkInstanceQueue& queue,
                       Plinth::PAnimation::PAnimationNetworkInstance* instance);

    Plinth::PAnimation::PAnimationNetworkInstanceQueue makeQueue();
    // The deterministic machines by dt, their networks and the components' queued.
    void advanceDeterministic(float dt, Plinth::PAnimation::PAnimationNetworkInstanceQueue& queue);

    Plinth::PThreadPool* mPool = nullptr;
    float mPendingTime_s = 0.0f;
    // Machines slotted by time slice; the animatable components gathered alongside.
    Game::SlotAssigner mLists;
    uint32_t mCurrentSlice = 0;
    uint32_t mSliceCount = 1;
    // The ring of each pass's job queue: one batch evaluating while the next is filled.
    Plinth::PAnimation::PAnimationNetworkInstance* mQueueStorage[2 * kJobBatchSize] = {};
};

} // namespace Vornak::Animation
