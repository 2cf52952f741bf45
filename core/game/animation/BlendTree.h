#pragma once
// The state machines that own a tree of blend-tree nodes and turn its walk into input for the
// skeletal runtime: every clip the walk yields plays on a controller slot (a slot controller under a
// slot filter, an input of the blender), and the slot pool grows, rebuilding the network, when a
// frame yields more clips than there are slots. A clip keeps its slot while it plays, so that its
// controller's event state and the blender's per-input state stay its own.
#include <cstdint>
#include <memory>

#include "base/Connection.h"
#include "engine/animation/PAnimationDataSources.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/animation/EventNetworkInstance.h"
#include "game/animation/HybridAnimationEventController.h"
#include "game/animation/StateMachine.h"
#include "game/animation/WeightedAdditiveBlenderController.h"
#include "game/animation/WeightedSlotFilter.h"

namespace Plinth {
class PCluster;
namespace PAnimation {
class PAnimationChannelTargetBind;
class PAnimationSet;
} // namespace PAnimation
namespace PRendering {
class PMeshInstance;
class PMeshInstanceBounds;
} // namespace PRendering
} // namespace Plinth

namespace Vornak::Animation {

class BTAnimationNode;
class BTBlendableClip;
class BTNode;

class BlendTree : public StateMachine {
public:
    PLINTH_REFLECTED_CLASS(BlendTree);

    // Suspended until a bind succeeds.
    BlendTree(bool requiresDeterministicUpdates, StateMachineScheduler* scheduler);
    ~BlendTree() override;

    Plinth::PAnimation::PAnimationNetworkInstance* getAnimationInterface() override { return &mAnimationNetwork; }
    // n fresh controllers and filters (the old ones go, with their state) and n blender inputs of
    // weight 0; a bound tree builds its network again on them. PE_OUT_OF_MEMORY when they cannot be
    // had.
    virtual Plinth::PResult setSlotCount(uint32_t count) = 0;
    virtual Plinth::PAnimation::PAnimationBlenderController* getBlender() = 0;

    void setRootNode(BTNode* node) { mRootNode = node; }
    BTNode* getRootNode() const { return mRootNode; }
    // The root itself when its id matches, else the first match below it; null without a root.
    BTNode* findNode(int32_t id) const;
    uint32_t getSlotCount() const { return mSlotCount; }
    HybridAnimationEventController* getSlotController(uint32_t slot) const { return &mSlotControllers[slot]; }
    WeightedSlotFilter* getSlotFilter(uint32_t slot) const { return &mSlotFilters[slot]; }

    // For a tree its owner leaves behind in its cluster: suspended, so that the scheduler neither
    // updates nor evaluates it, and nothing of it points into the owner any more (the nodes and
    // the slots let go of his masks, frames and callbacks). A bind makes it active again.
    void forgetOwner();

    // Every event code a clip of the tree crosses reaches the handler at once. A null connection
    // when the event source or the connection cannot be had.
    template <typename Owner, typename Result, typename Declarer>
    void connectAnimationEvents(Event::ConnectionHandle& connection, Result (Declarer::*handler)(uint32_t),
                                Owner* owner)
    {
        Event::ImmediateSource<uint32_t>* source = mAnimationNetwork.getOrCreateEventSource();
        connection = source ? source->connect(handler, owner) : Event::ConnectionHandle();
    }

    BTNode* mRootNode = nullptr;
    Plinth::PAnimation::PAnimationTargetBlenderController mTargetBlender;
    EventNetworkInstance mAnimationNetwork;

protected:
    // Wires every slot and the target blender to the set and binds the network through the binds
    // (none when rebuilt for more slots, which keeps the bound targets), then grows the scheduler's
    // evaluation buffer for it. PE_INSUFFICIENT_DATA for a set without clips.
    Plinth::PResult buildNetwork(Plinth::PAnimation::PAnimationSet* set, StateMachineScheduler* scheduler,
                                 Plinth::PAnimation::PAnimationChannelTargetBind* const* binds, uint32_t bindCount);
    // The shared part of setSlotCount: fresh controllers and filters, and as many blender inputs,
    // empty. Nothing changes when memory runs out.
    Plinth::PResult recreateSlots(uint32_t count);
    // Walks the root into a clip list and grows the slots when the list and one more need more;
    // false, with nothing to play, when they cannot grow.
    bool walk(float dt, BTBlendableClip*& list);
    // Plays the record on the slot's controller: its rate changed without a jump, its clip, clock
    // and events.
    void playOnSlot(BTBlendableClip& clip, uint32_t slot);

    std::unique_ptr<WeightedSlotFilter[]> mSlotFilters;
    std::unique_ptr<HybridAnimationEventController[]> mSlotControllers;
    uint32_t mSlotCount = 0;
};

// A character's skeleton: slot 0 always plays a looping reference pose, every other slot a clip of
// the walk added onto it, weighted, masked and mirrored.
class SkeletalBlendTree : public BlendTree {
public:
    PLINTH_REFLECTED_CLASS(SkeletalBlendTree);

    SkeletalBlendTree(bool requiresDeterministicUpdates = false, StateMachineScheduler* scheduler = nullptr);
    ~SkeletalBlendTree() override;

    // True without a visibility object, else whether the object is visible.
    bool isReady(const Vectormath::Scalar::Aos::Matrix4& viewProjection) override;
    void update(float dt, StateMachineScheduler& scheduler) override;
    Plinth::PResult setSlotCount(uint32_t count) override;
    Plinth::PAnimation::PAnimationBlenderController* getBlender() override { return &mBlender; }

    // Binds the tree to the mesh instance's pose with a looping reference-pose clip of that name made
    // in the cluster, starts the root and builds the network; the tree becomes active.
    // PE_INSUFFICIENT_DATA without a root, a set or a cluster, for a reference-pose leaf that cannot
    // be made and for a set without clips; the nodes' and the runtime's codes unchanged.
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PRendering::PMeshInstance* meshInstance,
                         StateMachineScheduler& scheduler, Plinth::PCluster* cluster, const char* referencePoseClip,
                         Plinth::PRendering::PMeshInstanceBounds* visibility);
    // Plays the node's subtree mirrored or not; an unbound tree logs
    // "Can not mirror nodes on unbound BlendTree, please call bind()\n" and changes nothing.
    void mirror(BTNode* node, bool mirrored);

    BTAnimationNode* mReferencePose = nullptr;
    Plinth::PRendering::PMeshInstance* mMeshInstance = nullptr;
    Plinth::PCluster* mCluster = nullptr;
    Plinth::PAnimation::PAnimationSet* mAnimationSet = nullptr;
    WeightedAdditiveBlenderController mBlender;
    Plinth::PRendering::PMeshInstanceBounds* mVisibility = nullptr;
    // Per slot: bit 0 used in the previous update, bit 1 used in this one; grown by doubling from 8.
    Plinth::PArray<uint8_t> mSlotUse;
};

// Any bound targets, through the runtime's additive blender: no reference pose, masks or mirroring.
class GenericBlendTree : public BlendTree {
public:
    PLINTH_REFLECTED_CLASS(GenericBlendTree);

    GenericBlendTree(bool requiresDeterministicUpdates = false, StateMachineScheduler* scheduler = nullptr);
    ~GenericBlendTree() override;

    bool isReady(const Vectormath::Scalar::Aos::Matrix4&) override { return true; }
    void update(float dt, StateMachineScheduler& scheduler) override;
    Plinth::PResult setSlotCount(uint32_t count) override;
    Plinth::PAnimation::PAnimationBlenderController* getBlender() override { return &mBlender; }

    // Binds the root, starts it and builds the network through the binds; the tree becomes active.
    // PE_INSUFFICIENT_DATA without a root or a set, or for a set without clips; the nodes' and the
    // runtime's codes unchanged.
    Plinth::PResult bind(Plinth::PAnimation::PAnimationSet* set,
                         Plinth::PAnimation::PAnimationChannelTargetBind* const* binds, uint32_t bindCount,
                         StateMachineScheduler& scheduler, Plinth::PCluster* cluster);

    Plinth::PCluster* mCluster = nullptr;
    Plinth::PAnimation::PAnimationSet* mAnimationSet = nullptr;
    Plinth::PAnimation::PAnimationAdditiveBlenderController mBlender;
};

} // namespace Vornak::Animation
