// The descriptors of the blend-tree classes.
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTCrossfadeNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BTMixNode.h"
#include "game/animation/BTNode.h"
#include "game/animation/BTRandNode.h"
#include "game/animation/TargetMask.h"

namespace Vornak::Animation {

using Plinth::PBase;
using Plinth::PClassDescriptorAbstract;
using Plinth::PClassDescriptorWithoutDefaultConstructor;
using Plinth::PCompiledClassDescriptor;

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
