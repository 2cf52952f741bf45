#pragma once
// Plays one child chosen at random from the game's shared random sequence, never the same one twice
// in a row when there is a choice. Children can be taken out of the choice. The node can end
// itself after a random time and then choose again.
#include <cstdint>

#include "base/TimedParam.h"
#include "engine/core/containers/PArray.h"
#include "game/animation/BTContainerNode.h"

namespace Vornak::Animation {

class BTRandNode : public BTContainerNode<BTRandNode> {
public:
    PLINTH_REFLECTED_CLASS(BTRandNode);

    BTRandNode();

    // Appends the child as an enabled choice and becomes its parent.
    void addChild(BTNode& node);
    // Enables or disables the child at `index` as a choice (a playing child plays on); an index out
    // of range is reported.
    void setChoiceEnabled(uint32_t index, bool enabled);
    // The range of the random play time; a maximum of 0 or less never ends the node.
    void setForceFinishTimes(float min_s, float max_s)
    {
        mMinForceFinishTime_s = min_s;
        mMaxForceFinishTime_s = max_s;
    }

    // Every child, chosen or not; phases and updates go to the playing one only.
    Children children() const { return childrenOf(mAvailableNodes); }
    void collectPlaybackPhases(PlaybackPhase*& list) override;
    // Nothing while no child plays.
    void update(float dt, BTBlendableClip*& list) override;
    // Chooses a child among the candidates and starts it; with no candidate nothing changes.
    void start(float phase) override;
    // A child's end reaches the parent as true.
    void onChildFinished(bool flag) override;

    BTNode* mActiveNode = nullptr;
    // The children the next choice is made from (the enabled ones but the playing one, which stays
    // listed when it is the only choice), linked through their m_next.
    BTNode* mPossibleNodes = nullptr;
    Plinth::PArray<BTNode*, 4> mAvailableNodes;
    // One per child, 1 when it may be chosen; a child without a flag may.
    Plinth::PArray<uint8_t, 4> mChoiceEnabled;
    float mMinForceFinishTime_s = 0.0f;
    float mMaxForceFinishTime_s = 0.0f;
    bool mFinished = false;
    TimedBoolParam mForceFinishParam;
    bool mLoopAfterFinished = false;

private:
    bool isChoiceEnabled(uint32_t index) const { return index >= mChoiceEnabled.getCount() || mChoiceEnabled[index]; }
};

} // namespace Vornak::Animation
