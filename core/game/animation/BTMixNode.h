#pragma once
// Plays any subset of its children together: layers that the owner switches on and off. A new
// child plays at once. The owner can also make the node report that it has finished, after a
// delay, on every update until the report is reset.
#include <cstdint>

#include "base/TimedParam.h"
#include "engine/core/containers/PArray.h"
#include "game/animation/BTContainerNode.h"

namespace Vornak::Animation {

class BTMixNode : public BTContainerNode<BTMixNode> {
public:
    PLINTH_REFLECTED_CLASS(BTMixNode);

    BTMixNode();

    // Appends the child, becomes its parent and plays it.
    void addChild(BTNode& node);
    // Plays or stops the child at `index`; an index out of range is reported.
    void setSubtreeActive(bool active, uint32_t index);
    // Clears the finish and turns a pending one into false; the report stops until the next finish.
    void resetFinished();

    // Every child, playing or not; phases, updates and starts go to the playing ones only.
    Children children() const { return childrenOf(mAvailableNodes); }
    void collectPlaybackPhases(PlaybackPhase*& list) override;
    void update(float dt, BTBlendableClip*& list) override;
    void start(float phase) override;

    // The playing children, linked through their m_next.
    BTNode* mActiveNodes = nullptr;
    Plinth::PArray<BTNode*, 4> mAvailableNodes;
    bool mFinished = false;
    // Writes mFinished once its delay has elapsed.
    TimedBoolParam mForceFinishParam;
};

} // namespace Vornak::Animation
