/*
 * Maps a speed to one or two overlapping intervals and plays the children they belong to.
 * setLocomotionNodes builds the intervals and clears the match state; update finds the matches,
 * calls switchTo only when they change, then sets the crossfade position or the single child's
 * rate before updating the active node. Until an update has found a match there is no active node,
 * and start and collectPlaybackPhases do nothing.
 */
#include "game/animation/BTLocomotionBlendNode.h"

#include <algorithm>
#include <cmath>

#include "game/animation/BTNodeArrays.h"

namespace Vornak::Animation {

using Plinth::PResult;

namespace {

// Bounds of the intervals at the ends, beyond any normalised speed.
constexpr float kOpenEnd = 99.0f;

bool areAscendingThresholds(const Plinth::PArray<float, 4>& thresholds)
{
    // Starting from 0 forces the first threshold to be positive too, so the fastest one can be
    // divided by.
    float previous = 0.0f;
    for (uint32_t i = 0; i < thresholds.getCount(); ++i) {
        if (!std::isfinite(thresholds[i]) || !(thresholds[i] > previous))
            return false;
        previous = thresholds[i];
    }
    return true;
}

} // namespace

BTLocomotionBlendNode::BTLocomotionBlendNode()
    : BTContainerNode(Plinth::getClassDescriptorFor<BTLocomotionBlendNode>()), mLinearBlendParam(&mLinearBlendValue),
      mCrossFadeParam(mSynchedCrossfade.mCrossFadeParam)
{
    mSynchedCrossfade.mParent = this;
}

PResult BTLocomotionBlendNode::setLocomotionNodes(const Plinth::PArray<BTNode*, 4>& nodes,
                                                  const Plinth::PArray<float, 4>& thresholds)
{
    const uint32_t count = nodes.getCount();
    if (count < 2 || thresholds.getCount() != count ||
        !isDistinctNodeList({nodes.getElements(), count}) || !areAscendingThresholds(thresholds))
        return Plinth::PE_INVALID_ARGUMENT;
    mActiveNode = nullptr;
    // A count of 0 differs from any match update can find, so the next match goes through
    // switchTo.
    mMatchCount = 0;
    mFirstIndex = 0;
    mSecondIndex = 0;
    mAnimationNodes = nodes;
    if (mAnimationNodes.getCount() != count || mIntervals.resizeDiscardingContents(count) != Plinth::PE_OK) {
        mAnimationNodes.destroy();
        mIntervals.destroy();
        return Plinth::PE_OUT_OF_MEMORY;
    }
    const float fastest = thresholds[count - 1];
    // Thresholds 2, 4, 8 become 0.25, 0.5, 1 and give the intervals (-99, 0.5], (0.25, 1], (0.5,
    // 99]: speed 0.3 matches children 0 and 1, speed 1.2 only child 2.
    for (uint32_t i = 0; i < count; ++i) {
        mIntervals[i].mStart = i == 0 ? -kOpenEnd : thresholds[i - 1] / fastest;
        mIntervals[i].mEnd = i + 1 < count ? thresholds[i + 1] / fastest : kOpenEnd;
        mAnimationNodes[i]->mParent = this;
    }
    mUpperBoundParamValue = mIntervals[count - 2].mEnd;
    mLowerBoundParamValue = mIntervals[1].mStart;
    return Plinth::PE_OK;
}

void BTLocomotionBlendNode::switchTo(int32_t matches, int32_t first, int32_t second)
{
    if (matches == 2) {
        // mFirstIndex still holds the previous match here. Going from the pair 1 and 2 down to 0
        // and 1 makes child 1, which belongs to both pairs, the base.
        if (mFirstIndex != 0 && first <= mFirstIndex) {
            mDirection = 0.0f;
            mSynchedCrossfade.mBaseNode = mAnimationNodes[second];
            mSynchedCrossfade.mGoalNode = mAnimationNodes[first];
        } else {
            mDirection = 1.0f;
            mSynchedCrossfade.mBaseNode = mAnimationNodes[first];
            mSynchedCrossfade.mGoalNode = mAnimationNodes[second];
        }
        mActiveNode = &mSynchedCrossfade;
        mSynchedCrossfade.start(0.0f);
        mSecondIndex = second;
    } else {
        // The single child picks up where the motion it replaces was in its cycle.
        PlaybackPhase* phases = nullptr;
        mAnimationNodes[mFirstIndex]->collectPlaybackPhases(phases);
        const float phase = phases ? phases->mPhase01 : 0.0f;
        BTNode* child = mAnimationNodes[first];
        mActiveNode = child;
        child->setWeight(1.0f);
        child->mTimeScaleFactor = 1.0f;
        child->start(mTimeOffset_s + phase);
    }
    mMatchCount = matches;
    mFirstIndex = first;
}

void BTLocomotionBlendNode::update(float dt, BTBlendableClip*& list)
{
    const float speed = *mLinearBlendParam.mValue;
    int32_t matches = 0;
    int32_t found[2] = {0, 0};
    for (uint32_t i = 0; i < mIntervals.getCount() && matches < 2; ++i) {
        if (mIntervals[i].mStart < speed && speed <= mIntervals[i].mEnd)
            found[matches++] = int32_t(i);
    }
    if (matches > 0) {
        // Two matches are neighbours, so the count and the first index are enough to notice a new
        // pair.
        if (matches != mMatchCount || found[0] != mFirstIndex)
            switchTo(matches, found[0], found[1]);
        if (mMatchCount == 2) {
            const float start = mIntervals[mSecondIndex].mStart;
            // Both intervals hold the speed, so the divisor is positive. With (-99, 0.5] and
            // (0.25, 1], speed 0.3 gives f = 0.05 / 0.25 = 0.2, passed on as 0.8 when the upper
            // child is the base.
            const float f = std::clamp((speed - start) / (mIntervals[mFirstIndex].mEnd - start), 0.0f, 1.0f);
            mCrossFadeParam.set(mDirection == 0.0f ? 1.0f - f : f);
        } else {
            // A single match is either the first or the last child. With a lower bound of 0.25,
            // speed 0.2 plays the first one at rate 0.8.
            const float bound = mFirstIndex == 0 ? mLowerBoundParamValue : mUpperBoundParamValue;
            mAnimationNodes[mFirstIndex]->mTimeScaleFactor = speed / bound;
        }
    }
    if (!mActiveNode)
        return;
    updateChild(*mActiveNode, dt, list);
    applyOwnWeightAndRate(list);
}

void BTLocomotionBlendNode::start(float phase)
{
    if (mActiveNode)
        mActiveNode->start(childStartPhase(phase));
}

void BTLocomotionBlendNode::collectPlaybackPhases(PlaybackPhase*& list)
{
    if (mActiveNode)
        mActiveNode->collectPlaybackPhases(list);
}

PResult BTLocomotionBlendNode::bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster)
{
    // The crossfade has no children of its own until a pair plays.
    mSynchedCrossfade.bind(set, cluster);
    return BTContainerNode::bind(set, cluster);
}

} // namespace Vornak::Animation
