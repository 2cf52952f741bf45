// The descriptors of the blend-tree animation layer: every class with its reflected parent, kind,
// script methods and members, and the layer's registration order. Almost every member is hidden
// from scripts: they build trees and drive them through the methods.
#include "game/animation/BlendTreeReflection.h"

#include <new>

#include "base/Interval.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "game/animation/AnimatableTarget.h"
#include "game/animation/BlendTree.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTCrossfadeNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTIKNode.h"
#include "game/animation/BTLinearBlendNode.h"
#include "game/animation/BTLocomotionBlendNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTNode.h"
#include "game/animation/BTRandNode.h"
#include "game/animation/EventNetworkInstance.h"
#include "game/animation/SkeletalAnimationFixupMarker.h"
#include "game/animation/StateMachine.h"
#include "game/animation/TargetMask.h"
#include "game/animation/WeightedAdditiveBlenderController.h"

namespace Vornak::Animation {

namespace {

using Plinth::bindMember;
using Plinth::bindMethod;
using Plinth::PClassDescriptor;

// Passed as the last argument of bindMember. The target mask, StateMachine and fixup marker
// binders leave it out, so a new member bound without it is open to scripts by default.
constexpr uint32_t Hidden = Plinth::PClassDataMember::HiddenFromScripts;

using Binder = void (*)(PClassDescriptor&);

// The descriptor kinds of the layer. Classes without a default constructor are made in code with
// arguments; the engine still builds one in place with the constructor's default arguments.
template <class T>
using Abstract = Plinth::PClassDescriptorAbstract<T>;
// An alias template rather than a plain type, so that it can be handed to BlendTreeClass as its
// Kind argument, like the other two kinds.
template <class T>
using Concrete = Plinth::PClassDescriptorConcrete<T>;
// The kind for classes whose constructor takes arguments. Each of those arguments needs a default
// value: T() is compiled for every class that uses this kind, so a parameter without a default
// breaks the build here.
template <class T>
class WithoutDefaultConstructor : public Plinth::PClassDescriptorWithoutDefaultConstructor<T> {
public:
    using Plinth::PClassDescriptorWithoutDefaultConstructor<T>::PClassDescriptorWithoutDefaultConstructor;

    // Builds the object in memory the caller supplies and allocates none itself. The memory must
    // fit the size and alignment that the descriptor was given. With a null place nothing is built
    // and the result is still true.
    bool constructInstance(void* place) const override
    {
        // Placement new must not be given a null address, so this check has to stay in front of
        // it.
        if (place)
            new (place) T();
        return true;
    }
};

// Where a class's reflected parent is described. The engine describes its network instance from its
// class table, which knows no virtual table: a class deriving from it counts the distance to its
// PBase part itself.
template <class Parent>
struct ParentClass {
    // The general case asks for the parent's descriptor by type, so a wrong parent type shows up
    // at compile time.
    static const PClassDescriptor* descriptor() { return &Plinth::getClassDescriptorFor<Parent>(); }
    template <class T>
    static int32_t offset()
    {
        // Distance in bytes from the start of a T to its Parent part, which is 0 when that part
        // comes first in the object.
        return Plinth::parentOffsetOf<T, Parent>();
    }
};

// In this layer only EventNetworkInstance has this parent. Both functions keep the shape of the
// general template, because BlendTreeClass calls them without knowing which version it got.
template <>
struct ParentClass<Plinth::PAnimation::PAnimationNetworkInstance> {
    static const PClassDescriptor* descriptor()
    {
        // Found by its text, so the string has to match the name in the engine's class table; the
        // compiler cannot check it. The lookup runs while the descriptor of the deriving class is
        // constructed.
        return Plinth::PEngineClassVocabulary::findTableDescriptor("PAnimationNetworkInstance");
    }
    template <class T>
    static int32_t offset()
    {
        // Measured to PBase and not to the parent type, unlike the general template, so that it
        // fits the layout the table descriptor counts from.
        return Plinth::parentOffsetOf<T, Plinth::PBase>();
    }
};

// A class of the layer: its registration enters it in the type registry, binds its methods and then
// its members (each once per process), and adds it to its namespace.
template <class T, class Parent, template <class> class Kind, uint32_t Alignment = alignof(T)>
class BlendTreeClass final : public Kind<T> {
public:
    // Hands the kind everything that is fixed at compile time (size, alignment, parent and offset)
    // and only stores the binder, which runs later in registerClass. The binder may be left null
    // for a class that adds no reflected methods or members, such as DefaultStateMachine or
    // BTIKNode.
    explicit BlendTreeClass(const char* name, Binder bind = nullptr)
        : Kind<T>(&Plinth::PNamespace::GetGlobalNamespace(), name, sizeof(T), Alignment,
                  ParentClass<Parent>::descriptor(), ParentClass<Parent>::template offset<T>()),
          mBind(bind)
    {
    }

    // Runs the three steps in a fixed order. The binder works on this descriptor, and some binders
    // also create container descriptors along the way.
    void registerClass() override
    {
        Plinth::PType::registerType(this);
        if (mBind)
            mBind(*this);
        // Comes last, so that a lookup by name in the namespace finds a class whose methods and
        // members are already bound.
        this->addToNamespace();
    }

private:
    // Null when the class has nothing of its own to bind; registerClass tests for that before the
    // call.
    Binder mBind;
};

// The abstract bases keep the wider stored alignment of their classes.
constexpr uint32_t kAbstractAlignment = 16;

void bindAnimatableTarget(PClassDescriptor& descriptor)
{
    // The quoted name and the member pointer are separate arguments. Renaming the C++ method
    // breaks the build here, but nothing makes the string follow it.
    bindMethod<"setValue", &AnimatableTarget::setValue>(descriptor);
}

// The containers of the layer's members and method arguments, named (and so registered) by the first
// class that needs them.
using NodeArray = Plinth::PArray<BTNode*, 4>;
using FSMNodeArray = Plinth::PArray<BTFSMNode*, 4>;
using WeightArray = Plinth::PArray<float, 4>;
using IntervalArray = Plinth::PArray<Interval, 4>;

// Each binder that needs the array calls this before binding the member that holds it, so the name
// does not depend on which class registers first. In the layer's order BTFSMNode makes the first
// call. The name leaves out the second template argument, 4.
void nameNodeArray() { Plinth::getClassDescriptorFor<NodeArray>("PArray<BTNode *>"); }
// Works like nameNodeArray; in registration order TargetMask makes the first call.
void nameWeightArray() { Plinth::getClassDescriptorFor<WeightArray>("PArray<float>"); }

// Both members are bound without the Hidden flag.
void bindTargetMask(PClassDescriptor& descriptor)
{
    bindMember<"mAnimationSet", &TargetMask::mAnimationSet>(descriptor);
    nameWeightArray();
    bindMember<"mSlotWeights", &TargetMask::mSlotWeights>(descriptor);
}

// Names the weight array again although TargetMask comes earlier in the list, so this binder does
// not rely on that order.
void bindTargetMaskInstance(PClassDescriptor& descriptor)
{
    using M = TargetMaskInstance;
    bindMember<"mCluster", &M::mCluster>(descriptor);
    bindMember<"mTargetMask", &M::mTargetMask>(descriptor);
    bindMember<"mMaskWeight", &M::mMaskWeight>(descriptor);
    nameWeightArray();
    bindMember<"mOutputSlotWeights", &M::mOutputSlotWeights>(descriptor);
    bindMember<"mTimedFloatParam", &M::mTimedFloatParam>(descriptor);
}

// Both flags are open to scripts. The derived state machines and blend trees do not bind them
// again: their descriptors lead here through the reflected parent.
void bindStateMachine(PClassDescriptor& descriptor)
{
    bindMember<"mRequiresDeterministicUpdates", &StateMachine::mRequiresDeterministicUpdates>(descriptor);
    bindMember<"mSuspended", &StateMachine::mSuspended>(descriptor);
}

// Scripts set the root through the method, while the member behind it stays hidden like the other
// two.
void bindBlendTree(PClassDescriptor& descriptor)
{
    bindMethod<"setRootNode", &BlendTree::setRootNode>(descriptor);
    bindMember<"mRootNode", &BlendTree::mRootNode>(descriptor, Hidden);
    bindMember<"mTargetBlender", &BlendTree::mTargetBlender>(descriptor, Hidden);
    bindMember<"mAnimationNetwork", &BlendTree::mAnimationNetwork>(descriptor, Hidden);
}

void bindSkeletalBlendTree(PClassDescriptor& descriptor)
{
    bindMember<"mAnimationSet", &SkeletalBlendTree::mAnimationSet>(descriptor, Hidden);
}

// Each of the two concrete trees binds its own mAnimationSet, since bindBlendTree has no such
// member to pass down to them.
void bindGenericBlendTree(PClassDescriptor& descriptor)
{
    bindMember<"mAnimationSet", &GenericBlendTree::mAnimationSet>(descriptor, Hidden);
}

// Holds what the node classes share. Their own binders list just what they add and reach these
// members through the reflected parent.
void bindNode(PClassDescriptor& descriptor)
{
    // The link comes from the list element base; its place is counted from the node.
    bindMember<"m_next", &BTNode::m_next, BTNode>(descriptor, Hidden);
    bindMember<"mWeight01", &BTNode::mWeight01>(descriptor, Hidden);
    bindMember<"mTimeScaleFactor", &BTNode::mTimeScaleFactor>(descriptor, Hidden);
    bindMember<"mTimeOffset_s", &BTNode::mTimeOffset_s>(descriptor, Hidden);
    bindMember<"mParent", &BTNode::mParent>(descriptor, Hidden);
    bindMember<"mUserID", &BTNode::mUserID>(descriptor, Hidden);
}

void bindFSMNode(PClassDescriptor& descriptor)
{
    using N = BTFSMNode;
    bindMethod<"addChild", &N::addChild>(descriptor);
    nameNodeArray();
    bindMember<"mAvailableStatesArray", &N::mAvailableStatesArray>(descriptor, Hidden);
    // A different type from NodeArray, so it needs a descriptor name of its own. It is named in
    // place because no other binder uses it.
    Plinth::getClassDescriptorFor<FSMNodeArray>("PArray<BTFSMNode *>");
    bindMember<"mSynchronizedFSMNodes", &N::mSynchronizedFSMNodes>(descriptor, Hidden);
    bindMember<"mCrossFadeNode", &N::mCrossFadeNode>(descriptor, Hidden);
    bindMember<"mCrossFadeParam", &N::mCrossFadeParam>(descriptor, Hidden);
    bindMember<"mActiveStateIndex", &N::mActiveStateIndex>(descriptor, Hidden);
    bindMember<"mActiveNode", &N::mActiveNode>(descriptor, Hidden);
    bindMember<"mLoopQueue", &N::mLoopQueue>(descriptor, Hidden);
    bindMember<"mAdvanceQueueOnBecomingActive", &N::mAdvanceQueueOnBecomingActive>(descriptor, Hidden);
}

void bindMixNode(PClassDescriptor& descriptor)
{
    using N = BTMixNode;
    bindMethod<"addChild", &N::addChild>(descriptor);
    bindMember<"mActiveNodes", &N::mActiveNodes>(descriptor, Hidden);
    // Needed before mAvailableNodes is bound. By then BTFSMNode has normally named the array, and
    // the repeated call keeps this binder independent of that.
    nameNodeArray();
    bindMember<"mAvailableNodes", &N::mAvailableNodes>(descriptor, Hidden);
    bindMember<"mFinished", &N::mFinished>(descriptor, Hidden);
    bindMember<"mForceFinishParam", &N::mForceFinishParam>(descriptor, Hidden);
}

void bindRandNode(PClassDescriptor& descriptor)
{
    using N = BTRandNode;
    bindMethod<"addChild", &N::addChild>(descriptor);
    bindMember<"mActiveNode", &N::mActiveNode>(descriptor, Hidden);
    bindMember<"mPossibleNodes", &N::mPossibleNodes>(descriptor, Hidden);
    nameNodeArray();
    bindMember<"mAvailableNodes", &N::mAvailableNodes>(descriptor, Hidden);
    bindMember<"mMinForceFinishTime_s", &N::mMinForceFinishTime_s>(descriptor, Hidden);
    bindMember<"mMaxForceFinishTime_s", &N::mMaxForceFinishTime_s>(descriptor, Hidden);
    bindMember<"mFinished", &N::mFinished>(descriptor, Hidden);
    bindMember<"mForceFinishParam", &N::mForceFinishParam>(descriptor, Hidden);
    bindMember<"mLoopAfterFinished", &N::mLoopAfterFinished>(descriptor, Hidden);
}

// Scripts choose the clip and its looping through the two setters; the time interval controller
// has no bound method.
void bindAnimationNode(PClassDescriptor& descriptor)
{
    using N = BTAnimationNode;
    bindMethod<"setAnimationName", &N::setAnimationName>(descriptor);
    bindMethod<"setLooping", &N::setLooping>(descriptor);
    bindMember<"mAnimationName", &N::mAnimationName>(descriptor, Hidden);
    bindMember<"mIsLooping", &N::mIsLooping>(descriptor, Hidden);
    bindMember<"mTimeIntervalController", &N::mTimeIntervalController>(descriptor, Hidden);
}

// Binds no methods, so this class adds nothing that scripts can use.
void bindCrossfadeNode(PClassDescriptor& descriptor)
{
    using N = BTCrossfadeNode;
    bindMember<"mCrossFadeValue", &N::mCrossFadeValue>(descriptor, Hidden);
    bindMember<"mCrossFadeParam", &N::mCrossFadeParam>(descriptor, Hidden);
    bindMember<"mBaseNode", &N::mBaseNode>(descriptor, Hidden);
    bindMember<"mGoalNode", &N::mGoalNode>(descriptor, Hidden);
}

// The reflected parent of this class is BTNode and not BTCrossfadeNode, so the parameter, base
// node and goal node are bound here again. A change to the members of one crossfade class does not
// carry over to the other.
void bindSynchedCrossfadeNode(PClassDescriptor& descriptor)
{
    using N = BTSynchedCrossfadeNode;
    bindMember<"mCrossFadeAmount", &N::mCrossFadeAmount>(descriptor, Hidden);
    bindMember<"mCrossFadeParam", &N::mCrossFadeParam>(descriptor, Hidden);
    bindMember<"mBaseNode", &N::mBaseNode>(descriptor, Hidden);
    bindMember<"mGoalNode", &N::mGoalNode>(descriptor, Hidden);
    bindMember<"mBaseLength_s", &N::mBaseLength_s>(descriptor, Hidden);
    bindMember<"mGoalLength_s", &N::mGoalLength_s>(descriptor, Hidden);
}

void bindLocomotionBlendNode(PClassDescriptor& descriptor)
{
    using N = BTLocomotionBlendNode;
    // Both arrays are named before the method is bound, because method arguments use these
    // containers as well as members do.
    nameNodeArray();
    nameWeightArray();
    bindMethod<"setLocomotionNodes", &N::setLocomotionNodes>(descriptor);
    bindMember<"mAnimationNodes", &N::mAnimationNodes>(descriptor, Hidden);
    // Only this class uses the interval array, so it has no naming helper.
    Plinth::getClassDescriptorFor<IntervalArray>("PArray<Interval>");
    bindMember<"mIntervals", &N::mIntervals>(descriptor, Hidden);
    bindMember<"mActiveNode", &N::mActiveNode>(descriptor, Hidden);
    bindMember<"mLinearBlendParam", &N::mLinearBlendParam>(descriptor, Hidden);
    bindMember<"mCrossFadeParam", &N::mCrossFadeParam>(descriptor, Hidden);
    bindMember<"mUpperBoundParamValue", &N::mUpperBoundParamValue>(descriptor, Hidden);
    bindMember<"mLowerBoundParamValue", &N::mLowerBoundParamValue>(descriptor, Hidden);
}

void bindLinearBlendNode(PClassDescriptor& descriptor)
{
    using N = BTLinearBlendNode;
    // Has to come before setBlendNodes as well as before the member, as in
    // bindLocomotionBlendNode.
    nameNodeArray();
    bindMethod<"setBlendNodes", &N::setBlendNodes>(descriptor);
    bindMember<"mBlendingNodes", &N::mBlendingNodes>(descriptor, Hidden);
    bindMember<"mIntervalSize", &N::mIntervalSize>(descriptor, Hidden);
    bindMember<"mActiveAnimationA", &N::mActiveAnimationA>(descriptor, Hidden);
    bindMember<"mActiveAnimationB", &N::mActiveAnimationB>(descriptor, Hidden);
}

void bindMaskNode(PClassDescriptor& descriptor)
{
    bindMember<"mChildNode", &BTMaskNode::mChildNode>(descriptor, Hidden);
    bindMember<"mMask", &BTMaskNode::mMask>(descriptor, Hidden);
}

void bindBlendableClip(PClassDescriptor& descriptor)
{
    using C = BTBlendableClip;
    // The link is inherited, and in C++ the type of &C::m_next names the base that declares it.
    // The third template argument therefore states the class from which the offset is counted.
    bindMember<"m_next", &C::m_next, C>(descriptor, Hidden);
    bindMember<"mAnimationClip", &C::mAnimationClip>(descriptor, Hidden);
    bindMember<"mTimeScaleOffsetController", &C::mTimeScaleOffsetController>(descriptor, Hidden);
    bindMember<"mTimeController", &C::mTimeController>(descriptor, Hidden);
    bindMember<"mWeight01", &C::mWeight01>(descriptor, Hidden);
    bindMember<"mTimeScale", &C::mTimeScale>(descriptor, Hidden);
    bindMember<"mAnimationClipLength_s", &C::mAnimationClipLength_s>(descriptor, Hidden);
    bindMember<"mAnimationClipStartTime_s", &C::mAnimationClipStartTime_s>(descriptor, Hidden);
}

// The members are left open to scripts beside their setters, unlike those of the nodes.
void bindSkeletalAnimationFixupMarker(PClassDescriptor& descriptor)
{
    using M = SkeletalAnimationFixupMarker;
    bindMethod<"setAnimationSet", &M::setAnimationSet>(descriptor);
    bindMethod<"setMirrorClipTag", &M::setMirrorClipTag>(descriptor);
    bindMember<"mAnimationSet", &M::mAnimationSet>(descriptor);
    bindMember<"mMirroredClipTag", &M::mMirroredClipTag>(descriptor);
}

} // namespace

using Plinth::PBase;
using Plinth::PAnimation::PAnimationBlenderController;
using Plinth::PAnimation::PAnimationNetworkInstance;

// In registration order, the lazily registered clip record last.
PLINTH_CLASS_DESCRIPTOR(sAnimatableTargetClass, BlendTreeClass<AnimatableTarget, PBase, Abstract, kAbstractAlignment>(
                                                    "AnimatableTarget", bindAnimatableTarget));
PLINTH_CLASS_DESCRIPTOR(sTargetMaskClass, BlendTreeClass<TargetMask, PBase, Concrete>("TargetMask", bindTargetMask));
PLINTH_CLASS_DESCRIPTOR(sTargetMaskInstanceClass, BlendTreeClass<TargetMaskInstance, PBase, Concrete>(
                                                      "TargetMaskInstance", bindTargetMaskInstance));
PLINTH_CLASS_DESCRIPTOR(sStateMachineClass, BlendTreeClass<StateMachine, PBase, Abstract, kAbstractAlignment>(
                                                "StateMachine", bindStateMachine));
// Has no binder: all its reflected members come from StateMachine.
PLINTH_CLASS_DESCRIPTOR(sDefaultStateMachineClass, BlendTreeClass<DefaultStateMachine, StateMachine,
                                                                  WithoutDefaultConstructor>("DefaultStateMachine"));
PLINTH_CLASS_DESCRIPTOR(sSequencedStateMachineClass, BlendTreeClass<SequencedStateMachine, StateMachine,
                                                                    WithoutDefaultConstructor>("SequencedStateMachine"));
PLINTH_CLASS_DESCRIPTOR(sBlendTreeClass, BlendTreeClass<BlendTree, StateMachine, Abstract, kAbstractAlignment>(
                                             "BlendTree", bindBlendTree));
PLINTH_CLASS_DESCRIPTOR(sSkeletalBlendTreeClass, BlendTreeClass<SkeletalBlendTree, BlendTree, WithoutDefaultConstructor>(
                                                     "SkeletalBlendTree", bindSkeletalBlendTree));
PLINTH_CLASS_DESCRIPTOR(sGenericBlendTreeClass, BlendTreeClass<GenericBlendTree, BlendTree, WithoutDefaultConstructor>(
                                                    "GenericBlendTree", bindGenericBlendTree));
// The node classes below name this one as their parent, directly or through BTIKNode, so its row
// has to stay ahead of theirs in Registrations.
PLINTH_CLASS_DESCRIPTOR(sNodeClass, BlendTreeClass<BTNode, PBase, Abstract, kAbstractAlignment>("BTNode", bindNode));
PLINTH_CLASS_DESCRIPTOR(sFSMNodeClass,
                        BlendTreeClass<BTFSMNode, BTNode, WithoutDefaultConstructor>("BTFSMNode", bindFSMNode));
PLINTH_CLASS_DESCRIPTOR(sMixNodeClass,
                        BlendTreeClass<BTMixNode, BTNode, WithoutDefaultConstructor>("BTMixNode", bindMixNode));
PLINTH_CLASS_DESCRIPTOR(sRandNodeClass,
                        BlendTreeClass<BTRandNode, BTNode, WithoutDefaultConstructor>("BTRandNode", bindRandNode));
PLINTH_CLASS_DESCRIPTOR(sAnimationNodeClass, BlendTreeClass<BTAnimationNode, BTNode, WithoutDefaultConstructor>(
                                                 "BTAnimationNode", bindAnimationNode));
PLINTH_CLASS_DESCRIPTOR(sCrossfadeNodeClass, BlendTreeClass<BTCrossfadeNode, BTNode, WithoutDefaultConstructor>(
                                                 "BTCrossfadeNode", bindCrossfadeNode));
PLINTH_CLASS_DESCRIPTOR(sSynchedCrossfadeNodeClass,
                        BlendTreeClass<BTSynchedCrossfadeNode, BTNode, WithoutDefaultConstructor>(
                            "BTSynchedCrossfadeNode", bindSynchedCrossfadeNode));
PLINTH_CLASS_DESCRIPTOR(sLocomotionBlendNodeClass,
                        BlendTreeClass<BTLocomotionBlendNode, BTNode, WithoutDefaultConstructor>(
                            "BTLocomotionBlendNode", bindLocomotionBlendNode));
PLINTH_CLASS_DESCRIPTOR(sLinearBlendNodeClass, BlendTreeClass<BTLinearBlendNode, BTNode, WithoutDefaultConstructor>(
                                                   "BTLinearBlendNode", bindLinearBlendNode));
PLINTH_CLASS_DESCRIPTOR(sIKNodeClass, BlendTreeClass<BTIKNode, BTNode, WithoutDefaultConstructor>("BTIKNode"));
// The one node class here that does not sit directly under BTNode; its row has to follow that of
// BTIKNode.
PLINTH_CLASS_DESCRIPTOR(sLookAtNodeClass,
                        BlendTreeClass<BTLookAtNode, BTIKNode, WithoutDefaultConstructor>("BTLookAtNode"));
// Uses the Concrete kind, unlike the other non-abstract node classes, so the constructInstance
// override above does not apply to it.
PLINTH_CLASS_DESCRIPTOR(sMaskNodeClass, BlendTreeClass<BTMaskNode, BTNode, Concrete>("BTMaskNode", bindMaskNode));
PLINTH_CLASS_DESCRIPTOR(sWeightedAdditiveBlenderControllerClass,
                        BlendTreeClass<WeightedAdditiveBlenderController, PAnimationBlenderController, Concrete>(
                            "WeightedAdditiveBlenderController"));
PLINTH_CLASS_DESCRIPTOR(sEventNetworkInstanceClass, BlendTreeClass<EventNetworkInstance, PAnimationNetworkInstance,
                                                                   Concrete>("EventNetworkInstance"));
// ClusterFixupMarker has no row in this layer's list, so it must be registered by the time this
// class is.
PLINTH_CLASS_DESCRIPTOR(sSkeletalAnimationFixupMarkerClass,
                        BlendTreeClass<SkeletalAnimationFixupMarker, ClusterFixupMarker, Concrete>(
                            "SkeletalAnimationFixupMarker", bindSkeletalAnimationFixupMarker));
// Has a descriptor but no row in Registrations, so registerAnimationClasses neither registers nor
// checks it.
PLINTH_CLASS_DESCRIPTOR(sBlendableClipClass,
                        BlendTreeClass<BTBlendableClip, PBase, Concrete>("BTBlendableClip", bindBlendableClip));

namespace {

using Plinth::registration;

// A new class needs a row here besides its descriptor above, placed after its parent's row; the
// descriptor alone does not get it registered by registerAnimationClasses.
constexpr Plinth::PClassRegistration Registrations[] = {
    registration<AnimatableTarget>,
    registration<TargetMask>,
    registration<TargetMaskInstance>,
    registration<StateMachine>,
    registration<DefaultStateMachine>,
    registration<SequencedStateMachine>,
    registration<BlendTree>,
    registration<SkeletalBlendTree>,
    registration<GenericBlendTree>,
    registration<BTNode>,
    registration<BTFSMNode>,
    registration<BTMixNode>,
    registration<BTRandNode>,
    registration<BTAnimationNode>,
    registration<BTCrossfadeNode>,
    registration<BTSynchedCrossfadeNode>,
    registration<BTLocomotionBlendNode>,
    registration<BTLinearBlendNode>,
    registration<BTIKNode>,
    registration<BTLookAtNode>,
    registration<BTMaskNode>,
    registration<WeightedAdditiveBlenderController>,
    registration<EventNetworkInstance>,
    registration<SkeletalAnimationFixupMarker>,
};

} // namespace

// The span points at the constant array itself, so it stays valid for the whole run and copies
// nothing.
std::span<const Plinth::PClassRegistration> getClassRegistrations() { return Registrations; }

// Registers the full list first and checks it afterwards. A false result undoes nothing: the
// classes that did register stay registered.
bool registerAnimationClasses()
{
    Plinth::registerClasses(Registrations);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const Plinth::PClassRegistration& row : Registrations) {
        const Plinth::PType& type = row.getType();
        // Compares addresses and not just names, so a different descriptor that holds the same
        // name counts as a failure, just like a missing one. The first mismatch ends the check.
        if (global.getClassDescriptor(type.getName()) != &type)
            return false;
    }
    return true;
}

} // namespace Vornak::Animation
