/*
 * Plays queued clips back to back on one controller and tells the scheduler about machines that
 * come and go. queueClip either starts a clip or appends its index to the ring; update counts the
 * current clip down and, once it has run out, takes the next index or loops. Both ways of starting
 * a clip end in playFrom, which shifts the controller's clock and sets the countdown again. A
 * countdown at or below zero is what makes update look for the next clip, so a clip that cannot be
 * played leaves it untouched.
 */
#include "game/animation/StateMachine.h"

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/animation/StateMachineScheduler.h"

namespace Vornak::Animation {

using Plinth::PAnimation::PAnimationClip;
using Plinth::PAnimation::PTimeController;
using Plinth::PAnimation::PTimeScaleOffsetController;

StateMachine::StateMachine(bool requiresDeterministicUpdates, StateMachineScheduler* scheduler)
    : mRequiresDeterministicUpdates(requiresDeterministicUpdates), mScheduler(scheduler)
{
    if (mScheduler)
        mScheduler->markDirty();
}

StateMachine::~StateMachine()
{
    if (mScheduler)
        mScheduler->markDirty();
}

namespace {

// The clip's length; false for a clip whose channels give no time range.
bool clipLength(const PAnimationClip& clip, float& length)
{
    float start = 0.0f;
    float end = 0.0f;
    if (clip.getTimeRange(start, end) != Plinth::PE_OK)
        return false;
    length = end - start;
    return true;
}

} // namespace

void SequencedStateMachine::queueClip(int32_t clipIndex)
{
    if (!mController || !mController->m_animationSet)
        return;
    if (mQueuedCount == kRingSize) {
        Plinth::PError::report(Plinth::PChannel::Error, "ANIMATION FIFO FULL!  Could not add animation.\n");
        return;
    }
    if (mQueuedCount == 0 && mRingHead == 0) {
        // The head becomes 1 even if the clip cannot be found, so later indices go through the
        // ring and update takes them from there.
        mRingHead = 1;
        mCurrentClip = clipIndex;
        PAnimationClip* clip =
            clipIndex < 0 ? nullptr : mController->m_animationSet->getAnimationClip(uint32_t(clipIndex));
        if (!clip) {
            Plinth::PError::report(Plinth::PChannel::Error, "UNABLE TO GET ANIMS FOR CLIP ID %d\n", clipIndex);
            return;
        }
        playFrom(*clip, 0.0f);
        return;
    }
    // With the head at 31 and two indices waiting, the new one lands in element (31 + 2) % 32 = 1.
    mRing[(mRingHead + mQueuedCount) % kRingSize] = clipIndex;
    ++mQueuedCount;
}

void SequencedStateMachine::update(float dt, StateMachineScheduler&)
{
    mRemainingTime_s -= dt;
    if (mRemainingTime_s > 0.0f || mRingHead == 0)
        return;
    if (mQueuedCount == 0) {
        // The overshoot carries into the clip's next cycle.
        if (auto* clock = getClock())
            clock->m_offset = -PTimeController::getGlobalTime() - mRemainingTime_s;
        mRemainingTime_s += mClipLength_s;
        return;
    }
    const int32_t clipIndex = mRing[mRingHead++ % kRingSize];
    --mQueuedCount;
    mCurrentClip = clipIndex;
    PAnimationClip* clip = mController && mController->m_animationSet && clipIndex >= 0
                               ? mController->m_animationSet->getAnimationClip(uint32_t(clipIndex))
                               : nullptr;
    if (clip)
        playFrom(*clip, mRemainingTime_s);
}

// overshoot_s is the countdown's value, so it is zero or negative: -0.05 starts the clip 0.05 s in
// and leaves 1.95 s of a 2 s clip.
void SequencedStateMachine::playFrom(PAnimationClip& clip, float overshoot_s)
{
    float length = 0.0f;
    if (mController->setAnimationClip(&clip) != Plinth::PE_OK || !clipLength(clip, length))
        return;
    mClipLength_s = length;
    if (auto* clock = getClock())
        clock->m_offset = -PTimeController::getGlobalTime() - overshoot_s;
    mRemainingTime_s = overshoot_s + length;
}

PTimeScaleOffsetController* SequencedStateMachine::getClock() const
{
    return mController ? dynamic_cast<PTimeScaleOffsetController*>(mController->m_timeController) : nullptr;
}

} // namespace Vornak::Animation
