#include "game/animation/BTCrossfadeNode.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::Animation {

namespace {

// The phases of the clips the node plays now; null when it plays none.
PlaybackPhase* playingPhases(BTNode* node)
{
    PlaybackPhase* list = nullptr;
    if (node)
        node->collectPlaybackPhases(list);
    return list;
}

} // namespace

BTCrossfadeNode::BTCrossfadeNode()
    : BTContainerNode(Plinth::getClassDescriptorFor<BTCrossfadeNode>()), mCrossFadeParam(&mCrossFadeValue, -FLT_MAX, FLT_MAX)
{
    mUserID = -99;
}

void BTCrossfadeNode::update(float dt, BTBlendableClip*& list)
{
    const float amount = std::clamp(mCrossFadeValue, 0.0f, 1.0f);
    // Read before either is evaluated: a child that finishes may redirect the crossfade (a state
    // machine's queue turning it back), and a node evaluated twice in one walk would link its
    // record to itself.
    BTNode* const base = mBaseNode;
    BTNode* const goal = mGoalNode;
    if (base) {
        base->setWeight(1.0f - amount);
        updateChild(*base, dt, list);
    }
    if (goal && goal != base) {
        goal->setWeight(amount);
        updateChild(*goal, dt, list);
    }
    applyOwnWeightAndRate(list);
}

void BTCrossfadeNode::start(float phase)
{
    if (mGoalNode)
        mGoalNode->start(childStartPhase(phase));
}

BTSynchedCrossfadeNode::BTSynchedCrossfadeNode()
    : BTContainerNode(Plinth::getClassDescriptorFor<BTSynchedCrossfadeNode>()),
      mCrossFadeParam(&mCrossFadeAmount, -FLT_MAX, FLT_MAX)
{
}

void BTSynchedCrossfadeNode::update(float dt, BTBlendableClip*& list)
{
    if (!mBaseNode || !mGoalNode)
        return;
    const float amount = std::clamp(*mCrossFadeParam.mValue, 0.0f, 1.0f);
    mBaseNode->setWeight(1.0f - amount);
    mGoalNode->setWeight(amount);
    // Both complete a cycle in the blended length. Before a start has sampled the lengths there
    // is no cycle to align to, and the children keep their rates.
    const float length = mBaseLength_s - (mBaseLength_s - mGoalLength_s) * amount;
    if (length > 0.0f) {
        mBaseNode->mTimeScaleFactor = mBaseLength_s / length;
        mGoalNode->mTimeScaleFactor = mGoalLength_s / length;
    }

    BTBlendableClip* baseList = nullptr;
    BTBlendableClip* goalList = nullptr;
    mBaseNode->update(dt, baseList);
    mGoalNode->update(dt, goalList);
    mergeClipList(list, baseList);
    mergeClipList(list, goalList);
    applyOwnWeightAndRate(list);
}

void BTSynchedCrossfadeNode::start(float)
{
    const PlaybackPhase* basePhases = playingPhases(mBaseNode);
    if (!basePhases) {
        Plinth::PError::report(Plinth::PChannel::Error, "BTSynchedCrossfadeNode base clip had no active animations, "
                                                        "can not perform a synchronized crossfade\n");
        return;
    }
    const PlaybackPhase* goalPhases = playingPhases(mGoalNode);
    if (!goalPhases) {
        Plinth::PError::report(Plinth::PChannel::Error, "BTSynchedCrossfadeNode goal node provided no animation "
                                                        "clips. Can not perform synchronized crossfade!\n");
        return;
    }
    const float phase = basePhases->mPhase01;
    mBaseLength_s = basePhases->mClipLength_s;
    mGoalLength_s = goalPhases->mClipLength_s;
    mBaseNode->start(phase);
    mGoalNode->start(phase);
}

} // namespace Vornak::Animation
