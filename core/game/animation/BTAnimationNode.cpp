/*
 * Plays one clip through a single embedded record that is linked by pointer into the caller's
 * list. A bind resolves the clip, its mirrored partner and the clock; a start shifts that clock so
 * the clip stands at the wanted phase; each update then links the record and watches a non-looping
 * clip for its end. The record has one m_next, shared by update and collectClips, so linking it
 * into a new list ends its use in the previous one.
 */
#include "game/animation/BTAnimationNode.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"

namespace Vornak::Animation {

using Plinth::PResult;
using Plinth::PAnimation::PAnimationClip;
using Plinth::PAnimation::PAnimationSet;

namespace {

constexpr float kEndTolerance_s = 0.0001f;
constexpr float kPhaseTolerance = 0.0001f;

// The clip named exactly so: a near name must not stand in for a missing clip or mirror.
PAnimationClip* findClipNamed(const PAnimationSet& set, const char* name)
{
    for (uint32_t i = 0; i < set.getAnimationClipCount(); ++i) {
        PAnimationClip* clip = set.getAnimationClip(i);
        if (clip && clip->getName() == name)
            return clip;
    }
    return nullptr;
}

} // namespace

BTAnimationNode::BTAnimationNode() : BTNode(Plinth::getClassDescriptorFor<BTAnimationNode>()) {}

float BTAnimationNode::getClipTime() const
{
    return mBlendableClip.mTimeController ? mBlendableClip.mTimeController->getTime() : 0.0f;
}

void BTAnimationNode::collectPlaybackPhases(PlaybackPhase*& list)
{
    const float length = mBlendableClip.mAnimationClipLength_s;
    const float elapsed = getClipTime() - mBlendableClip.mAnimationClipStartTime_s;
    mPlaybackPhase.mClipLength_s = length;
    // Keys from 1 s to 3 s and a clock at 1.5 s give 0.5 / 2 = 0.25. A clip with a single key time
    // has length 0 and reports phase 0.
    mPlaybackPhase.mPhase01 = length > 0.0f ? std::clamp(elapsed / length, 0.0f, 1.0f) : 0.0f;
    mPlaybackPhase.m_next = list;
    list = &mPlaybackPhase;
}

void BTAnimationNode::collectClips(BTBlendableClip*& list)
{
    // Linking a record that is already in the list would close the list into a ring.
    for (const BTBlendableClip* record = list; record; record = record->m_next) {
        if (record == &mBlendableClip)
            return;
    }
    mBlendableClip.mEventList = mEventList;
    mBlendableClip.m_next = list;
    list = &mBlendableClip;
}

void BTAnimationNode::setMirrored(bool mirrored, Plinth::PCluster*, PAnimationSet*)
{
    // Without a mirrored clip the record stays as it was, flag included.
    if (mirrored && !mMirroredClip)
        return;
    mBlendableClip.mAnimationClip = mirrored ? mMirroredClip : mNormalClip;
    mBlendableClip.mMirrored = mirrored;
}

void BTAnimationNode::update(float, BTBlendableClip*& list)
{
    // Unbound, the leaf has no clip to contribute nor a clock to end by.
    if (!mBlendableClip.mAnimationClip)
        return;
    mBlendableClip.mTimeScale = mTimeScaleFactor;
    mBlendableClip.mWeight01 = mWeight01;
    mBlendableClip.mEventList = mEventList;
    mBlendableClip.m_next = list;
    list = &mBlendableClip;
    mBlendableClip.mMask = nullptr;

    if (mIsLooping || mFinishReported)
        return;
    // Negative while the clip still runs: at 2.5 s, with start 1 s and length 2 s, it is -0.5.
    const float remaining =
        getClipTime() - mBlendableClip.mAnimationClipStartTime_s - mBlendableClip.mAnimationClipLength_s;
    if (remaining >= -kEndTolerance_s) {
        // Set before the report, because the parent may answer by starting this node again. That
        // start clears the flag, and setting it afterwards would silence the end of the new run.
        mFinishReported = true;
        onChildFinished(false);
    }
}

void BTAnimationNode::start(float phase)
{
    BTBlendableClip& record = mBlendableClip;
    const float clipTime = record.mAnimationClipStartTime_s + record.mAnimationClipLength_s * phase;
    record.mTimeScaleOffsetController.m_parent = nullptr;
    record.mTimeScaleOffsetController.m_scale = 1.0f;
    // With scale 1 the clock reads clipTime at this moment: for a wanted 0.5 s at global time 10 s
    // the offset is -9.5 s.
    record.mTimeScaleOffsetController.m_offset = clipTime - Plinth::PAnimation::PTimeController::getGlobalTime();
    mFinishReported = false;
    if (std::fabs(phase) <= kPhaseTolerance)
        record.mSlot = 0;
}

PResult BTAnimationNode::bind(PAnimationSet* set, Plinth::PCluster*)
{
    BTBlendableClip& record = mBlendableClip;
    // The interval wraps the record's own clock, so that a start moves looping clips too.
    mTimeIntervalController.m_parent = &record.mTimeScaleOffsetController;

    const char* name = mAnimationName.getText();
    PAnimationClip* clip = set && name ? findClipNamed(*set, name) : nullptr;
    if (!clip)
        return Plinth::PE_NOT_FOUND;
    mNormalClip = clip;
    record.mAnimationClip = clip;
    record.mMirrored = false;

    Plinth::PString mirroredName;
    Plinth::PString::format(mirroredName, "%s_m", name);
    // For a clip "walk" this looks up "walk_m"; finding none is no failure and only disables
    // mirroring.
    mMirroredClip = findClipNamed(*set, mirroredName.getText());
    if (mMirroredClip)
        mMirroredClip->m_isRebased = clip->m_isRebased;

    float first = 0.0f;
    float last = 0.0f;
    if (const PResult result = clip->getTimeRange(first, last); result != Plinth::PE_OK)
        return result;
    record.mAnimationClipStartTime_s = first;
    record.mAnimationClipLength_s = last - first;

    if (mIsLooping) {
        // Parent time `first` maps to the first key, and the clip wraps after its length: for
        // clips starting at 0 this is the interval [0, last key).
        mTimeIntervalController.m_parentBase = first;
        mTimeIntervalController.m_localBase = first;
        mTimeIntervalController.m_localRange = last - first;
        record.mTimeController = &mTimeIntervalController;
    } else {
        // This clock does not wrap, so its time can run past the last key, which is how update
        // recognises the end.
        record.mTimeController = &record.mTimeScaleOffsetController;
    }
    return Plinth::PE_OK;
}

} // namespace Vornak::Animation
