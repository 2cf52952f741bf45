/*
 * Runs a set of states of which one is active, passing each switch through activateState, which
 * cuts or crossfades, starts the incoming state and repeats the switch on linked machines. During
 * a transition mActiveNode is the embedded crossfade node, whose value a timed ramp drives to 1;
 * update then puts the goal in its place. Finished states and starts pull entries from the queue.
 * Callers of activateState write mActiveStateIndex themselves afterwards, so a new caller must do
 * so too.
 */
#include "game/animation/BTFSMNode.h"

#include <algorithm>
#include <utility>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::Animation {

namespace {

template <class T>
bool contains(const Plinth::PArray<T*, 4>& array, const T* element)
{
    const uint32_t count = array.getCount();
    return std::find(array.getElements(), array.getElements() + count, element) != array.getElements() + count;
}

} // namespace

// The timed ramp is built on the param of the embedded crossfade, so mCrossFadeNode has to stay
// declared before mCrossFadeParam.
BTFSMNode::BTFSMNode()
    : BTContainerNode(Plinth::getClassDescriptorFor<BTFSMNode>()), mCrossFadeParam(mCrossFadeNode.mCrossFadeParam)
{
    mCrossFadeNode.mParent = this;
    mCrossFadeParam.mEnabled = false;
}

void BTFSMNode::addChild(BTNode& node)
{
    // The parent changes only once the array holds the node; after a failed append the node keeps
    // its former parent.
    if (mAvailableStatesArray.append(&node) == Plinth::PE_OK)
        node.mParent = this;
}

bool BTFSMNode::isInAnimationState(int32_t id) const
{
    // During a transition the index already names the incoming state, hence the test against the
    // crossfade node. As unsigned, index -1 becomes 4294967295 and fails the range test before the
    // array is read.
    return mActiveNode && mActiveNode != &mCrossFadeNode && uint32_t(mActiveStateIndex) < getStateCount() &&
           mAvailableStatesArray[uint32_t(mActiveStateIndex)]->mUserID == id;
}

uint32_t BTFSMNode::indexOfId(int32_t id) const
{
    const int32_t index = findStateIndexById(id);
    return uint32_t(index == kNoState ? id : index);
}

int32_t BTFSMNode::findStateIndexById(int32_t id) const
{
    // With duplicate ids the lowest index wins.
    for (uint32_t index = 0; index < getStateCount(); ++index) {
        const BTNode* state = mAvailableStatesArray[index];
        if (state && state->mUserID == id)
            return int32_t(index);
    }
    return kNoState;
}

void BTFSMNode::switchState(uint32_t index, float crossfade_s, float phase)
{
    // Pending entries go first, since otherwise the end of the new state would move the machine on
    // to one of them.
    clearQueue();
    if (index >= getStateCount()) {
        dropState();
        return;
    }
    activateState(mAvailableStatesArray[index], 1.0f, phase, crossfade_s, true, false);
    mActiveStateIndex = int32_t(index);
}

void BTFSMNode::setStateUnsynchronised(uint32_t index)
{
    if (index >= getStateCount()) {
        dropState();
        return;
    }
    activateState(mAvailableStatesArray[index], 1.0f, 0.0f, 0.0f, false, false);
    mActiveStateIndex = int32_t(index);
}

void BTFSMNode::dropState()
{
    mActiveStateIndex = kNoState;
    mActiveNode = nullptr;
    clearQueue();
}

void BTFSMNode::clearState() { dropState(); }

// Swapping with an empty temporary releases the storage, which clear() does not promise.
void BTFSMNode::clearQueue() { std::deque<QueuedState>().swap(mQueue); }

void BTFSMNode::fadeOutState(float duration_s)
{
    if (!mActiveNode) {
        clearState();
        return;
    }
    // With a null goal the crossfade only lowers the base's weight. When the ramp ends, update
    // makes the null goal the active node and nothing plays.
    crossfadeTo(duration_s, nullptr);
    mActiveStateIndex = kNoState;
    clearQueue();
}

void BTFSMNode::activateState(BTNode* state, float timeScale, float phase, float crossfade_s, bool synchronise,
                              bool applyTimeScale)
{
    if (applyTimeScale && state)
        state->mTimeScaleFactor = timeScale;
    // Stays true for a cut, so cutting to the state that already plays restarts it. A crossfade to
    // the state already playing or already being faded in changes nothing and must not restart it.
    bool changed = true;
    if (crossfade_s > 0.0f)
        changed = crossfadeTo(crossfade_s, state);
    else
        mActiveNode = state;
    // During a crossfade this starts only the incoming state; the outgoing one plays on.
    if (changed && mActiveNode) {
        // An earlier crossfade may have left this state with the low weight it faded out at.
        mActiveNode->setWeight(1.0f);
        mActiveNode->start(childStartPhase(phase));
    }
    if (!synchronise || !mSynchronizedFSMNodes.getCount())
        return;
    uint32_t last = 0;
    for (uint32_t index = 0; index < getStateCount(); ++index) {
        if (mAvailableStatesArray[index] == state)
            last = index;
    }
    for (uint32_t index = 0; index < mSynchronizedFSMNodes.getCount(); ++index) {
        BTFSMNode* other = mSynchronizedFSMNodes[index];
        if (!other)
            continue;
        // Machines are matched by position: state 2 here selects state 2 there. The counts were
        // equal when the link was made, but states can be added later, so the range is tested
        // again.
        if (last < other->getStateCount()) {
            // Passing false for synchronise stops the repetition here. Links run both ways, and
            // the other machine would otherwise switch this one again without end. The other
            // machine cuts even when this one crossfades.
            other->activateState(other->mAvailableStatesArray[last], 1.0f, 0.0f, 0.0f, false, false);
            other->mActiveStateIndex = int32_t(last);
        } else {
            other->dropState();
        }
    }
}

bool BTFSMNode::crossfadeTo(float duration_s, BTNode* goal)
{
    BTCrossfadeNode& crossfade = mCrossFadeNode;
    if (mActiveNode == &crossfade) {
        if (goal == crossfade.mGoalNode)
            return false;
        // The new ramp begins where the weights stand now, so that nothing jumps. Turning back at
        // value 0.3, the old base has weight 0.7; after the swap it is the goal and the ramp
        // starts at 0.7.
        const float value = crossfade.mCrossFadeValue;
        if (goal == crossfade.mBaseNode) {
            // Back towards the state being faded out, from the current mix.
            std::swap(crossfade.mBaseNode, crossfade.mGoalNode);
            startRamp(std::clamp(1.0f - value, 0.0f, 1.0f), duration_s);
            return true;
        }
        // A third state: the one that dominates now stays as the base, the other drops out.
        if (value >= 0.5f)
            crossfade.mBaseNode = crossfade.mGoalNode;
        crossfade.mGoalNode = goal;
        // At value 0.7 the goal dominates and becomes the base; the ramp starts at min(0.7, 0.3) =
        // 0.3, so that state keeps weight 0.7 and the new one enters at 0.3. At value 0.3 the old
        // base stays, again with 0.7.
        const float clamped = std::clamp(value, 0.0f, 1.0f);
        startRamp(std::min(clamped, 1.0f - clamped), duration_s);
        return true;
    }
    if (mActiveNode == goal)
        return false;
    // A null base is allowed: the goal then fades in from nothing.
    crossfade.mBaseNode = mActiveNode;
    crossfade.mGoalNode = goal;
    startRamp(0.0f, duration_s);
    mActiveNode = &crossfade;
    return true;
}

void BTFSMNode::startRamp(float from, float duration_s)
{
    // Ramps run towards 1, the goal's side, which is why a reversal swaps the two nodes instead of
    // counting down.
    mCrossFadeParam.set(from, 1.0f, duration_s);
    mCrossFadeParam.start();
}

void BTFSMNode::update(float dt, BTBlendableClip*& list)
{
    if (!mActiveNode)
        return;
    mCrossFadeParam.update(dt);
    updateChild(*mActiveNode, dt, list);
    // The active node is read again because a child finishing in the walk above may have cut to
    // another state or redirected the transition. The goal takes over only after the walk has used
    // the final value.
    if (mActiveNode == &mCrossFadeNode && mCrossFadeParam.isFinished())
        mActiveNode = mCrossFadeNode.mGoalNode;
    applyOwnWeightAndRate(list);
}

void BTFSMNode::start(float phase)
{
    if (mAdvanceQueueOnBecomingActive && !mQueue.empty())
        advanceQueue();
    if (mActiveNode)
        mActiveNode->start(childStartPhase(phase));
}

void BTFSMNode::onChildFinished(bool flag)
{
    if (mQueue.empty()) {
        BTNode::onChildFinished(flag);
        return;
    }
    advanceQueue();
}

void BTFSMNode::collectPlaybackPhases(PlaybackPhase*& list)
{
    if (mActiveNode)
        mActiveNode->collectPlaybackPhases(list);
}

void BTFSMNode::advanceQueue()
{
    // Copied because pop_front destroys the front element. The queue must not be empty here.
    const QueuedState entry = mQueue.front();
    mQueue.pop_front();
    activateState(entry.mStateNode, entry.mTimeScaleFactor, entry.mStartPhase, entry.mCrossfadeDuration_s, true,
                  entry.mApplyTimeScale);
    mActiveStateIndex = int32_t(entry.mStateIndex);
    if (mLoopQueue)
        mQueue.push_back(entry);
}

void BTFSMNode::appendToQueue(const QueuedState& entry)
{
    // Appended before activation, as advanceQueue takes the front entry, and in loop mode it puts
    // the entry back.
    mQueue.push_back(entry);
    if (!mActiveNode)
        advanceQueue();
}

void BTFSMNode::queueStateByIndex(uint32_t index, float timeScale, float phase, float crossfade_s, bool flag,
                                  bool applyTimeScale)
{
    if (index >= getStateCount()) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Can not activate queue state with index: %d because the index is out of bounds!\n",
                               int32_t(index));
        return;
    }
    appendToQueue({mAvailableStatesArray[index], timeScale, phase, crossfade_s, flag, applyTimeScale, index});
}

void BTFSMNode::queueNode(BTNode* node, float timeScale, float phase, float crossfade_s, bool flag,
                          bool applyTimeScale, uint32_t index)
{
    appendToQueue({node, timeScale, phase, crossfade_s, flag, applyTimeScale, index});
}

void BTFSMNode::queueStates(std::span<const uint32_t> indices)
{
    for (const uint32_t index : indices)
        queueStateByIndex(index);
}

void BTFSMNode::queueSequence(std::span<const uint32_t> indices, std::span<const float> timeScales,
                              std::span<const float> phases)
{
    // Tested before anything is queued, so unequal counts never leave half a sequence behind.
    if (indices.size() != timeScales.size() || indices.size() != phases.size()) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Could not queue sequence in BTFSMNode because the scales/starting positions did "
                               "not match the requested number of states!\n");
        return;
    }
    for (size_t entry = 0; entry < indices.size(); ++entry)
        queueStateByIndex(indices[entry], timeScales[entry], phases[entry]);
}

void BTFSMNode::synchronize(BTFSMNode& other)
{
    if (getStateCount() != other.getStateCount()) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Number of states must match to synchronize BTFSMNodes! this: %d synchNode %d\n",
                               int32_t(getStateCount()), int32_t(other.getStateCount()));
        return;
    }
    if (contains(mSynchronizedFSMNodes, &other)) {
        Plinth::PError::report(Plinth::PChannel::Error,
                               "Can not synchronize BTFSMNode, it is already synchronized with this node!\n");
        return;
    }
    if (mSynchronizedFSMNodes.append(&other) != Plinth::PE_OK)
        return;
    if (!contains(other.mSynchronizedFSMNodes, this))
        (void)other.mSynchronizedFSMNodes.append(this);
}

} // namespace Vornak::Animation
