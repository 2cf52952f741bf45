#pragma once
// Everything that animates a character or an object frame by frame: the blend trees, a bare network
// instance, and a sequencer that plays a set's clips one after another. The scheduler updates them
// and evaluates their network instances; every machine that comes or goes marks it dirty, since its
// lists hold plain addresses.
#include <cstdint>

#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PAnimation {
class PAnimationClip;
class PAnimationController;
class PTimeScaleOffsetController;
} // namespace Plinth::PAnimation

namespace Vornak::Animation {

class StateMachineScheduler;

class StateMachine : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(StateMachine);

    StateMachine(bool requiresDeterministicUpdates, StateMachineScheduler* scheduler);
    virtual ~StateMachine();
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Whether the time-sliced pass updates it under this view-projection; off-screen machines wait.
    virtual bool isReady(const Vectormath::Scalar::Aos::Matrix4& viewProjection) = 0;
    virtual void update(float dt, StateMachineScheduler& scheduler) = 0;
    // What the scheduler evaluates after an update; null submits nothing.
    virtual Plinth::PAnimation::PAnimationNetworkInstance* getAnimationInterface() = 0;

    bool mRequiresDeterministicUpdates;
    // Set while the owning component is paused.
    bool mSuspended = false;
    StateMachineScheduler* mScheduler;
    int32_t mTimeSlice = 0;
    // Time that passed while the machine waited for its slice.
    float mAccumulatedTime_s = 0.0f;
};

// A network instance that plays whatever its controllers are set to.
class DefaultStateMachine : public StateMachine {
public:
    PLINTH_REFLECTED_CLASS(DefaultStateMachine);

    DefaultStateMachine(bool requiresDeterministicUpdates = false, StateMachineScheduler* scheduler = nullptr)
        : StateMachine(requiresDeterministicUpdates, scheduler)
    {
    }

    bool isReady(const Vectormath::Scalar::Aos::Matrix4&) override { return true; }
    void update(float, StateMachineScheduler&) override {}
    Plinth::PAnimation::PAnimationNetworkInstance* getAnimationInterface() override { return &mNetworkInstance; }

    Plinth::PAnimation::PAnimationNetworkInstance mNetworkInstance;
};

// One controller playing clips of its set one after another from a ring of queued clip indices; with
// the ring empty it loops the last clip.
class SequencedStateMachine : public StateMachine {
public:
    PLINTH_REFLECTED_CLASS(SequencedStateMachine);

    static constexpr uint32_t kRingSize = 32;

    SequencedStateMachine(bool requiresDeterministicUpdates = false, StateMachineScheduler* scheduler = nullptr,
                          Plinth::PAnimation::PAnimationController* controller = nullptr)
        : StateMachine(requiresDeterministicUpdates, scheduler), mController(controller)
    {
    }

    bool isReady(const Vectormath::Scalar::Aos::Matrix4&) override { return true; }
    void update(float dt, StateMachineScheduler& scheduler) override;
    Plinth::PAnimation::PAnimationNetworkInstance* getAnimationInterface() override { return &mNetworkInstance; }

    // The first clip ever queued plays at once; later ones wait in the ring. A full ring drops the
    // index with "ANIMATION FIFO FULL!  Could not add animation.\n".
    void queueClip(int32_t clipIndex);

    Plinth::PAnimation::PAnimationNetworkInstance mNetworkInstance;
    Plinth::PAnimation::PAnimationController* mController;
    int32_t mCurrentClip = -1;
    float mRemainingTime_s = 0.0f;
    float mClipLength_s = 0.0f;
    int32_t mRing[kRingSize] = {};
    // Counts every index taken; 0 until the first clip plays.
    uint32_t mRingHead = 0;
    uint32_t mQueuedCount = 0;

private:
    // The controller plays the clip `overshoot_s` into it (a clip taken late starts as late).
    void playFrom(Plinth::PAnimation::PAnimationClip& clip, float overshoot_s);
    // The controller's clock when it can be shifted.
    Plinth::PAnimation::PTimeScaleOffsetController* getClock() const;
};

} // namespace Vornak::Animation
