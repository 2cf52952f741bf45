#pragma once
// The tree operations that a container passes to every child in child order, whether it plays
// now or not: states, layers, choices, the one masked child, the two sides of a crossfade.
// Derived lists them with children(); absent children are skipped. Holds no data, so each kind
// keeps its members in its own order.
#include "game/animation/BTNode.h"

namespace Vornak::Animation {

template <class Derived>
class BTContainerNode : public BTNode {
public:
    void collectClips(BTBlendableClip*& list) override { collectClipsOf(derived().children(), list); }
    void setMirrored(bool mirrored, Plinth::PCluster* cluster, Plinth::PAnimation::PAnimationSet* set) override
    {
        setMirroredOf(derived().children(), mirrored, cluster, set);
    }
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster) override
    {
        return bindAll(derived().children(), set, cluster);
    }
    BTNode* findNode(int32_t id) override { return findNodeIn(derived().children(), id); }
    void forgetOwner() override
    {
        for (BTNode* child : derived().children()) {
            if (child)
                child->forgetOwner();
        }
    }

protected:
    using BTNode::BTNode;

    // An engine array of children as the span the operations take.
    static Children childrenOf(const Plinth::PArray<BTNode*, 4>& array)
    {
        return {array.getElements(), array.getCount()};
    }

private:
    const Derived& derived() const { return static_cast<const Derived&>(*this); }
};

} // namespace Vornak::Animation
