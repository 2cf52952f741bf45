// The descriptors of the blend-tree classes.
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTCrossfadeNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTNode.h"
#include "game/animation/BlendTree.h"
#include "game/animation/StateMachine.h"
#include "game/animation/BTRandNode.h"
#include "game/animation/TargetMask.h"

namespace Vornak::Animation {

using Plinth::PBase;
using Plinth::PClassDescriptorAbstract;
using Plinth::PClassDescriptorWithoutDefaultConstructor;
using Plinth::PCompiledClassDescriptor;

PLINTH_CLASS_DESCRIPTOR(sStateMachineClass,
                        PCompiledClassDescriptor<StateMachine, PBase, PClassDescriptorAbstract, 16>("StateMachine"));
PLINTH_CLASS_DESCRIPTOR(sDefaultStateMachineClass,
                        PCompiledClassDescriptor<DefaultStateMachine, StateMachine,
                                                 PClassDescriptorWithoutDefaultConstructor>("DefaultStateMachine"));
PLINTH_CLASS_DESCRIPTOR(sSequencedStateMachineClass,
                        PCompiledClassDescriptor<SequencedStateMachine, StateMachine,
                                                 PClassDescriptorWithoutDefaultConstructor>("SequencedStateMachine"));
PLINTH_CLASS_DESCRIPTOR(sBlendTreeClass,
                        PCompiledClassDescriptor<BlendTree, StateMachine, PClassDescriptorAbstract, 16>("BlendTree"));
PLINTH_CLASS_DESCRIPTOR(sSkeletalBlendTreeClass,
                        PCompiledClassDescriptor<SkeletalBlendTree, BlendTree, PClassDescriptorWithoutDefaultConstructor>(
                            "SkeletalBlendTree"));
PLINTH_CLASS_DESCRIPTOR(sGenericBlendTreeClass,
                        PCompiledClassDescriptor<GenericBlendTree, BlendTree, PClassDescriptorWithoutDefaultConstructor>(
                            "GenericBlendTree"));
PLINTH_CLASS_DESCRIPTOR(sBTNodeClass, PCompiledClassDescriptor<BTNode, PBase, PClassDescriptorAbstract, 16>("BTNode"));
PLINTH_CLASS_DESCRIPTOR(sBTAnimationNodeClass,
                        PCompiledClassDescriptor<BTAnimationNode, BTNode, PClassDescriptorWithoutDefaultConstructor>(
                            "BTAnimationNode"));
PLINTH_CLASS_DESCRIPTOR(sBTCrossfadeNodeClass,
                        PCompiledClassDescriptor<BTCrossfadeNode, BTNode, PClassDescriptorWithoutDefaultConstructor>(
                            "BTCrossfadeNode"));
PLINTH_CLASS_DESCRIPTOR(sBTSynchedCrossfadeNodeClass,
                        PCompiledClassDescriptor<BTSynchedCrossfadeNode, BTNode,
                                                 PClassDescriptorWithoutDefaultConstructor>("BTSynchedCrossfadeNode"));
PLINTH_CLASS_DESCRIPTOR(sTargetMaskClass, PCompiledClassDescriptor<TargetMask>("TargetMask"));
PLINTH_CLASS_DESCRIPTOR(sTargetMaskInstanceClass, PCompiledClassDescriptor<TargetMaskInstance>("TargetMaskInstance"));
PLINTH_CLASS_DESCRIPTOR(sBTFSMNodeClass,
                        PCompiledClassDescriptor<BTFSMNode, BTNode, PClassDescriptorWithoutDefaultConstructor>(
                            "BTFSMNode"));
PLINTH_CLASS_DESCRIPTOR(sBTMixNodeClass,
                        PCompiledClassDescriptor<BTMixNode, BTNode, PClassDescriptorWithoutDefaultConstructor>(
                            "BTMixNode"));
PLINTH_CLASS_DESCRIPTOR(sBTRandNodeClass,
                        PCompiledClassDescriptor<BTRandNode, BTNode, PClassDescriptorWithoutDefaultConstructor>(
                            "BTRandNode"));
PLINTH_CLASS_DESCRIPTOR(sBTMaskNodeClass, PCompiledClassDescriptor<BTMaskNode, BTNode>("BTMaskNode"));
PLINTH_CLASS_DESCRIPTOR(sBTBlendableClipClass, PCompiledClassDescriptor<BTBlendableClip>("BTBlendableClip"));

} // namespace Vornak::Animation
