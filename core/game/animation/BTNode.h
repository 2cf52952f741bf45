#pragma once
// The node of a blend tree. Leaves play one clip; containers choose, crossfade, blend, mask or aim
// their children. Each update the tree walks its nodes and gets back a list of the clips that
// contribute, each weighted and timed by the product of the weights and rates on its path from
// the root. The walk allocates nothing: leaves embed the records the lists are linked through.
#include <cstdint>
#include <span>

#include "engine/animation/PTimeController.h"
#include "engine/core/containers/PSimpleList.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PClassDescriptor;
class PCluster;
} // namespace Plinth

namespace Plinth::PAnimation {
class PAnimationClip;
class PAnimationEventList;
class PAnimationSet;
} // namespace Plinth::PAnimation

namespace Vornak::Animation {

class TargetMaskInstance;

// One contributing clip of a walk, embedded in its leaf: the clip, its own clock, and the weight
// and rate the walk gives it. `mSlot` remembers the controller slot of the previous update.
class BTBlendableClip : public Plinth::PBase, public Plinth::PSimpleListElement<BTBlendableClip> {
public:
    PLINTH_REFLECTED_CLASS(BTBlendableClip);

    BTBlendableClip() = default;
    // The records point into themselves and into their leaf.
    BTBlendableClip(const BTBlendableClip&) = delete;
    BTBlendableClip& operator=(const BTBlendableClip&) = delete;

    Plinth::PAnimation::PAnimationClip* mAnimationClip = nullptr;
    Plinth::PAnimation::PTimeScaleOffsetController mTimeScaleOffsetController;
    Plinth::PAnimation::PTimeController* mTimeController = nullptr;
    Plinth::PAnimation::PAnimationEventList* mEventList = nullptr;
    TargetMaskInstance* mMask = nullptr;
    float mWeight01 = 1.0f;
    float mTimeScale = 1.0f;
    float mAnimationClipLength_s = 1.0f;
    float mAnimationClipStartTime_s = 0.0f;
    bool mMirrored = false;
    uint32_t mSlot = 0;
};

// Where a playing clip is in its cycle, for nodes that start others in step with it.
struct PlaybackPhase : public Plinth::PSimpleListElement<PlaybackPhase> {
    float mClipLength_s = 0.0f;
    float mPhase01 = 0.0f;
};

class BTNode : public Plinth::PBase, public Plinth::PSimpleListElement<BTNode> {
public:
    PLINTH_REFLECTED_CLASS(BTNode);

    // Nodes are objects of their cluster and may point into themselves: never copied.
    BTNode(const BTNode&) = delete;
    BTNode& operator=(const BTNode&) = delete;

    // Pushes a phase record for each clip the node plays now.
    virtual void collectPlaybackPhases(PlaybackPhase*& list) = 0;
    // Pushes every clip of the subtree once, playing or not.
    virtual void collectClips(BTBlendableClip*& list) = 0;
    // Leaves switch to their "_m" clip (when they have one) or back; containers pass it on.
    virtual void setMirrored(bool mirrored, Plinth::PCluster* cluster, Plinth::PAnimation::PAnimationSet* set) = 0;
    // Evaluates the subtree for `dt` seconds; `list` receives the contributing clips.
    virtual void update(float dt, BTBlendableClip*& list) = 0;
    // Restarts the subtree so that its clips play from `phase` of their cycle.
    virtual void start(float phase) = 0;
    // A subtree reached its end: passed up to the parent.
    virtual void onChildFinished(bool flag);
    // Resolves clips by name in the set: the first failure of the subtree.
    virtual Plinth::PResult bind(Plinth::PAnimation::PAnimationSet* set, Plinth::PCluster* cluster) = 0;
    // Depth-first below this node (the node itself is not compared); null when none has the id.
    virtual BTNode* findNode(int32_t id) = 0;
    // The subtree lets go of what its owner gave it (masks, attachment frames and callbacks,
    // targets), for a tree that outlives him.
    virtual void forgetOwner() {}

    const Plinth::PClassDescriptor* getClassDescriptor() const { return mClassDescriptor; }
    // Weights written by parents are clamped to [0, 1]; rate factors are not.
    void setWeight(float weight01);

    float mWeight01 = 1.0f;
    float mTimeScaleFactor = 1.0f;
    float mTimeOffset_s = 0.0f;
    BTNode* mParent = nullptr;
    int32_t mUserID = -1;

protected:
    explicit BTNode(const Plinth::PClassDescriptor& descriptor) : mClassDescriptor(&descriptor) {}
    // The phase a child starts at: this node's offset plus `phase`, as a fraction of a cycle; a
    // sum within 0.0001 of 1 stays 1, the rest keep the sign of the sum.
    float childStartPhase(float phase) const;
    // Evaluates the child into a list of its own and merges that into `output`.
    static void updateChild(BTNode& child, float dt, BTBlendableClip*& output);
    // Weights and times every record of `list` by this node's own weight and rate.
    void applyOwnWeightAndRate(BTBlendableClip* list) const;

    // The operations that a container passes to its children in order; null children are skipped.
    using Children = std::span<BTNode* const>;
    static void collectPlaybackPhasesOf(Children children, PlaybackPhase*& list);
    static void collectClipsOf(Children children, BTBlendableClip*& list);
    static void setMirroredOf(Children children, bool mirrored, Plinth::PCluster* cluster,
                              Plinth::PAnimation::PAnimationSet* set);
    static Plinth::PResult bindAll(Children children, Plinth::PAnimation::PAnimationSet* set,
                                   Plinth::PCluster* cluster);
    // The first child with the id, else the first match below a child, in child order.
    static BTNode* findNodeIn(Children children, int32_t id);

private:
    const Plinth::PClassDescriptor* mClassDescriptor;
};

// Moves the records of `childList`, in order, into `output`: rebased clips to the tail, the rest
// to the head, so that later children come first and rebased clips last.
void mergeClipList(BTBlendableClip*& output, BTBlendableClip* childList);

// The fraction of a cycle a start phase means: within 0.0001 of 1 gives exactly 1, else the
// floating remainder by 1 (keeping the sign).
float normaliseStartPhase(float phase);

} // namespace Vornak::Animation
