#pragma once
// The node through which the game selects what a character does: its children are states, at
// most one plays at a time, and a switch either cuts or crossfades (an embedded crossfade node plays
// the old and the new state together). Owners switch by index or by user id, at a start phase, or
// through a queue of pending states that advances whenever the playing state finishes. Machines with
// the same number of states can be synchronised so that a switch on one is repeated on the others.
#include <cstdint>
#include <deque>
#include <span>

#include "base/TimedParam.h"
#include "engine/core/containers/PArray.h"
#include "game/animation/BTContainerNode.h"
#include "game/animation/BTCrossfadeNode.h"

namespace Vornak::Animation {

// One pending state of a state-machine node.
struct QueuedState {
    BTNode* mStateNode = nullptr;
    float mTimeScaleFactor = 1.0f;
    float mStartPhase = 0.0f;
    float mCrossfadeDuration_s = 0.0f;
    // Kept with the entry; activation does not read it.
    bool mFlag = false;
    // The rate factor is written to the state only when set.
    bool mApplyTimeScale = false;
    uint32_t mStateIndex = 0;
};

class BTFSMNode : public BTContainerNode<BTFSMNode> {
public:
    PLINTH_REFLECTED_CLASS(BTFSMNode);

    // The index of no state.
    static constexpr int32_t kNoState = -1;

    BTFSMNode();

    // Appends a state and becomes its parent.
    void addChild(BTNode& node);

    // The switches clear the queue first and repeat themselves on the synchronised nodes. An index
    // at or beyond the state count leaves the node with no state. A crossfade of 0 s or less cuts.
    void setState(uint32_t index) { switchState(index, 0.0f, 0.0f); }
    void setStateWithParam(uint32_t index, float crossfade_s) { switchState(index, crossfade_s, 0.0f); }
    void setStateAtPhase(uint32_t index, float phase) { switchState(index, 0.0f, phase); }
    void setStateBlended(uint32_t index, float crossfade_s, float phase) { switchState(index, crossfade_s, phase); }
    // Cuts to the state; the queue and the synchronised nodes are left alone.
    void setStateUnsynchronised(uint32_t index);
    // As above with a user id; an id that no state has is taken as an index.
    void setStateById(int32_t id) { setState(indexOfId(id)); }
    void setStateByIdWithParam(int32_t id, float crossfade_s) { setStateWithParam(indexOfId(id), crossfade_s); }
    void setStateByIdAtPhase(int32_t id, float phase) { setStateAtPhase(indexOfId(id), phase); }
    void setStateByIdBlended(int32_t id, float crossfade_s, float phase)
    {
        setStateBlended(indexOfId(id), crossfade_s, phase);
    }

    // No state, empty queue.
    void clearState();
    // Empties the queue and gives its storage back; the playing state and a crossfade go on.
    void clearQueue();
    // Crossfades the playing state to nothing (clearState when none plays); the queue is cleared.
    void fadeOutState(float duration_s);

    // Queue operations; an entry appended while nothing plays is activated at once. An index out of
    // range is reported and nothing is queued.
    void queueStateByIndex(uint32_t index) { queueStateByIndex(index, 1.0f, 0.0f, 0.0f, false, false); }
    void queueStateByIndex(uint32_t index, float timeScale, float phase)
    {
        queueStateByIndex(index, timeScale, phase, 0.0f, false, true);
    }
    void queueStateByIndex(uint32_t index, float timeScale, float phase, float crossfade_s)
    {
        queueStateByIndex(index, timeScale, phase, crossfade_s, false, true);
    }
    void queueStateByIndex(uint32_t index, float timeScale, float phase, float crossfade_s, bool flag,
                           bool applyTimeScale);
    void queueState(int32_t id) { queueStateByIndex(indexOfId(id)); }
    void queueState(int32_t id, float timeScale, float phase) { queueStateByIndex(indexOfId(id), timeScale, phase); }
    void queueState(int32_t id, float timeScale, float phase, float crossfade_s)
    {
        queueStateByIndex(indexOfId(id), timeScale, phase, crossfade_s);
    }
    // Queues an explicit node, unchecked: `index` becomes the active index when it plays.
    void queueNode(BTNode* node, float timeScale, float phase, float crossfade_s, bool flag, bool applyTimeScale,
                   uint32_t index);
    // Each index as queueStateByIndex(index); a bad one is reported and the rest still queued.
    void queueStates(std::span<const uint32_t> indices);
    // Entry i plays state indices[i] at rate timeScales[i] from phase phases[i]; arrays of unequal
    // counts are reported and nothing is queued.
    void queueSequence(std::span<const uint32_t> indices, std::span<const float> timeScales,
                       std::span<const float> phases);
    size_t getQueueLength() const { return mQueue.size(); }

    // true: an activated queue entry is queued again at the back.
    void setMode(bool loopQueue) { mLoopQueue = loopQueue; }
    // Links the two nodes both ways; nodes of different state counts or already linked are
    // reported and left alone.
    void synchronize(BTFSMNode& other);
    // The index of the first state with the id; callers pass ids that exist (-1 otherwise).
    int32_t findStateIndexById(int32_t id) const;
    uint32_t getStateCount() const { return mAvailableStatesArray.getCount(); }
    // Whether the machine has settled in the state of that id: no transition under way.
    bool isInAnimationState(int32_t id) const;

    // The tree operations visit every state; the embedded crossfade is not a state.
    Children children() const { return childrenOf(mAvailableStatesArray); }
    void collectPlaybackPhases(PlaybackPhase*& list) override;
    void update(float dt, BTBlendableClip*& list) override;
    // Activates the front of the queue first when so set, then restarts the playing state.
    void start(float phase) override;
    // A finishing state advances the queue; with an empty queue the parent hears of it.
    void onChildFinished(bool flag) override;

    Plinth::PArray<BTNode*, 4> mAvailableStatesArray;
    Plinth::PArray<BTFSMNode*, 4> mSynchronizedFSMNodes;
    std::deque<QueuedState> mQueue;
    BTCrossfadeNode mCrossFadeNode;
    TimedLinearFloatParam mCrossFadeParam;
    // All bits set (-1) means no state; compared with the state count as unsigned.
    int32_t mActiveStateIndex = kNoState;
    // The playing state, or the crossfade node while a transition runs.
    BTNode* mActiveNode = nullptr;
    bool mLoopQueue = false;
    bool mAdvanceQueueOnBecomingActive = true;

private:
    uint32_t indexOfId(int32_t id) const;
    void switchState(uint32_t index, float crossfade_s, float phase);
    // No state: index -1, nothing playing, queue cleared.
    void dropState();
    void activateState(BTNode* state, float timeScale, float phase, float crossfade_s, bool synchronise,
                       bool applyTimeScale);
    // Starts or redirects the transition towards `goal`; false when nothing changes.
    bool crossfadeTo(float duration_s, BTNode* goal);
    void startRamp(float from, float duration_s);
    void advanceQueue();
    void appendToQueue(const QueuedState& entry);
};

} // namespace Vornak::Animation
