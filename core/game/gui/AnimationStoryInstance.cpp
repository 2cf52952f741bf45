/*
 * Plays a story on a layout by accumulating time and starting each entry as its scaled start time
 * is reached. The caller sets a layout, calls bind for the completion queue and sound target, then
 * play; updateActiveInstances advances the instances that are playing. Those form one global list
 * linked through m_next. Reaching the total time or calling stop takes an instance off the list
 * and posts its completion.
 */
#include "game/gui/AnimationStoryInstance.h"

#include <new>

#include "base/ClusterLoadingThread.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PInstanceList.h"
#include "game/gui/AnimationStory.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"

#include <CEGUI/Window.h>

namespace Vornak::Gui {

namespace {

// Head of the list of playing instances. It owns none of them, so an instance must unlink itself
// before it goes.
AnimationStoryInstance* sActiveInstances = nullptr;

} // namespace

AnimationStoryInstance::AnimationStoryInstance(AnimationStory* story) : mAnimationStory(story) {}

AnimationStoryInstance::~AnimationStoryInstance()
{
    // Only unlinks: no completion is posted and the animations are not stopped.
    unlinkFromActive();
}

void AnimationStoryInstance::bind(Event::PendingDispatchQueue& queue, Game::WorldAudio* soundTarget)
{
    mCompletedSource.attachToQueue(&queue);
    mSoundTarget = soundTarget;
}

// Does nothing while the instance is already active, which also keeps it from being linked into
// the list twice.
void AnimationStoryInstance::play(bool applyInitialKeyframes, bool resetWindowsToBase)
{
    if (mIsActive || mIsBlocked)
        return;
    if (!mLayout) {
        Plinth::PError::report(3, "Can not start UI AnimationStoryInstance, provided, no layout was set\n");
        return;
    }
    if (!mAnimationStory)
        return;
    mAccumulatedTimeS = 0.0f;
    mCurrentEntry = mAnimationStory->mStoryEntries;
    // Must come before the initial keyframes, or restoring the base area and rotation would undo
    // what they set.
    if (resetWindowsToBase)
        resetWindows(*mLayout);
    m_next = sActiveInstances;
    sActiveInstances = this;
    // Must be set before the update below, since complete ignores an inactive instance and a story
    // of zero length would not finish there.
    mIsActive = true;
    mAnimationsStarted = true;
    if (applyInitialKeyframes) {
        for (const AnimationStoryEntry* entry = mAnimationStory->mStoryEntries; entry; entry = entry->m_next) {
            if (entry->mApplyInitalKeyframe)
                entry->applyInitialKeyframe(*mLayout);
        }
    }
    // Starts the entries due at time 0 in this same call rather than at the next update, unless
    // the instance is paused.
    update(0.0f);
}

void AnimationStoryInstance::update(float dt)
{
    if (mIsPaused)
        return;
    mAccumulatedTimeS += dt;
    startPendingEntries();
    // A cached total of -1 or less means not yet computed. Written this way, the test also
    // recomputes a NaN.
    if (!(mCachedEffectiveTotalTimeS > -1.0f))
        mCachedEffectiveTotalTimeS = (mAnimationStory ? mAnimationStory->getTotalTime(mLayout, true) : 0.0f) * mTimeScale;
    if (hasReached(mAccumulatedTimeS, mCachedEffectiveTotalTimeS))
        complete();
}

void AnimationStoryInstance::startPendingEntries()
{
    // Entries are in start order, so the first one not yet due ends the loop, and a long step can
    // start several at once. At a scale of 1.5 an entry at 2 s starts at 3 s.
    for (; mCurrentEntry && hasReached(mAccumulatedTimeS, mTimeScale * mCurrentEntry->mStartTimeS);
         mCurrentEntry = mCurrentEntry->m_next) {
        if (mLayout)
            mCurrentEntry->start(*mLayout, mTimeScale, mSoundTarget);
    }
}

void AnimationStoryInstance::stop()
{
    // mAnimationsStarted outlives completion, so a stop after the story has ended still halts
    // animations that loop on.
    if (mAnimationsStarted && mAnimationStory && mLayout) {
        for (const AnimationStoryEntry* entry = mAnimationStory->mStoryEntries; entry; entry = entry->m_next)
            entry->stop(*mLayout);
    }
    mAnimationsStarted = false;
    complete();
}

float AnimationStoryInstance::getEffectiveTotalTime(bool includeLooping)
{
    if (!(mCachedEffectiveTotalTimeS > -1.0f))
        mCachedEffectiveTotalTimeS =
            (mAnimationStory ? mAnimationStory->getTotalTime(mLayout, includeLooping) : 0.0f) * mTimeScale;
    return mCachedEffectiveTotalTimeS;
}

void AnimationStoryInstance::setEffectiveTotalTime(float seconds)
{
    const float natural = mAnimationStory ? mAnimationStory->getTotalTime(mLayout, true) : 0.0f;
    // A story without length cannot be stretched to one.
    if (!(natural > kStoryTimeTolerance))
        return;
    // With a natural length of 4 s, asking for 6 gives a scale of 1.5. The natural length is taken
    // from the story each time, so repeated calls do not compound.
    mCachedEffectiveTotalTimeS = seconds;
    mTimeScale = seconds / natural;
}

// Position is a fraction of the unscaled length: 0.5 of a 4 s story shows it at 2 s. The playback
// time and the active list are not touched.
Plinth::PResult AnimationStoryInstance::applyAt(Layout& layout, float position)
{
    if (!mAnimationStory)
        return Plinth::PE_OK;
    const float storyTime = position * mAnimationStory->getTotalTime(&layout, true);
    for (const AnimationStoryEntry* entry = mAnimationStory->mStoryEntries; entry; entry = entry->m_next)
        entry->applyAt(layout, storyTime);
    return Plinth::PE_OK;
}

void AnimationStoryInstance::resetWindows(Layout& layout, float alpha)
{
    if (!mAnimationStory)
        return;
    for (const AnimationStoryEntry* entry = mAnimationStory->mStoryEntries; entry; entry = entry->m_next) {
        if (!entry->hasWindowName())
            continue;
        Window* window = layout.findWindow(entry->mWindowName.getText());
        if (!window || !window->getWindow())
            continue;
        window->restoreBaseSpatialData();
        // A negative alpha leaves the window's alpha as it is.
        if (alpha >= 0.0f)
            window->getWindow()->setAlpha(alpha);
    }
}

void AnimationStoryInstance::release()
{
    // Comes first because it may post a completion through the source that is detached next.
    stop();
    mCompletedSource.detachFromQueue();
    mSoundTarget = nullptr;
}

void AnimationStoryInstance::complete()
{
    // Allows one completion per play: a stop after the natural end posts nothing more.
    if (!mIsActive)
        return;
    unlinkFromActive();
    mIsActive = false;
    mCompletedSource.post(this);
}

// May be called for an instance that is not in the list; the search then finds nothing.
void AnimationStoryInstance::unlinkFromActive()
{
    for (AnimationStoryInstance** link = &sActiveInstances; *link; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
    m_next = nullptr;
}

void AnimationStoryInstance::updateActiveInstances(float dt)
{
    // The next link is taken before the update: a completing instance leaves the list.
    AnimationStoryInstance* next = nullptr;
    // An instance that starts during this pass is linked in at the head, behind the walk, so it
    // first gets time in the next pass.
    for (AnimationStoryInstance* instance = sActiveInstances; instance; instance = next) {
        next = instance->m_next;
        if (!instance->mIsPaused)
            instance->update(dt);
    }
}

AnimationStoryInstance* AnimationStoryInstance::getFirstActive()
{
    return sActiveInstances;
}

Plinth::PResult AnimationStoryInstance::reflectFixupInstance(Plinth::PInstanceList& instanceList)
{
    if (ClusterLoadingThread::instance().deferOffOwnerThread(instanceList,
                                                             Plinth::getClassDescriptorFor<AnimationStoryInstance>()))
        return Plinth::PE_OK;
    return instanceList.forEachLiveObject([](void* object) {
        // The new source has no queue, so bind must be called after loading to attach one.
        auto& instance = *static_cast<AnimationStoryInstance*>(static_cast<Plinth::PBase*>(object));
        // The image's bytes are a copy of another source, owning nothing: replaced, not destroyed.
        new (&instance.mCompletedSource) Event::BatchSource<AnimationStoryInstance*>(nullptr);
    });
}

} // namespace Vornak::Gui
