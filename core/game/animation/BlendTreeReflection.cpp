// The descriptors of the blend-tree classes.
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTCrossfadeNode.h"
#include "game/animation/BTNode.h"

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
PLINTH_CLASS_DESCRIPTOR(sBTBlendableClipClass, PCompiledClassDescriptor<BTBlendableClip>("BTBlendableClip"));

} // namespace Vornak::Animation
