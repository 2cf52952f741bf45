#pragma once
// The binds that resolve an animation set's targets into a network instance's records: scene nodes
// by name under a root, a mesh instance's joints by name, and shader parameters of a parameter
// buffer. A bind fills only records no earlier bind filled, so the first bind that resolves a
// target wins. Binds are plain values that own nothing.
#include <span>

#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/core/reflection/PTypedObject.h"

namespace Plinth {
namespace PScene {
class PNode;
}
namespace PRendering {
class PMeshInstance;
class PParameterBuffer;
}
} // namespace Plinth

namespace Plinth::PAnimation {

class PAnimationClip;

// A bind on the objects of one class and its ancestors: its own object, else each target's.
class PAnimationChannelTargetBindOnObject : public PAnimationChannelTargetBind {
public:
    PAnimationChannelTargetBindOnObject(const PClassDescriptor* classDescriptor, PBase* object)
        : m_class(classDescriptor), m_object(object)
    {
    }

    const PClassDescriptor* m_class;
    PBase* m_object;
};

// Data member targets: the member the '.'-separated path names, an element of an array member by
// the target's index.
class PAnimationChannelTargetBindDataMember : public PAnimationChannelTargetBindOnObject {
public:
    using PAnimationChannelTargetBindOnObject::PAnimationChannelTargetBindOnObject;
    PResult apply(PAnimationNetworkInstanceTarget* records, const PAnimationChannelTarget* targets,
                  uint32_t count) const override;
};

// Method targets: the method of that name, called with the value's address. Only a method taking
// one Vector4 by pointer is bound.
class PAnimationChannelTargetBindMethod : public PAnimationChannelTargetBindOnObject {
public:
    using PAnimationChannelTargetBindOnObject::PAnimationChannelTargetBindOnObject;
    PResult apply(PAnimationNetworkInstanceTarget* records, const PAnimationChannelTarget* targets,
                  uint32_t count) const override;
};

// Function targets: the class's static function of that name, taking one Vector4 by pointer.
class PAnimationChannelTargetBindFunction : public PAnimationChannelTargetBind {
public:
    explicit PAnimationChannelTargetBindFunction(const PClassDescriptor* classDescriptor) : m_class(classDescriptor) {}
    PResult apply(PAnimationNetworkInstanceTarget* records, const PAnimationChannelTarget* targets,
                  uint32_t count) const override;

    const PClassDescriptor* m_class;
};

// Scene targets whose name, up to a '#', names a node of the subtree: the node's local matrix. The
// first node in pre-order wins; of two targets with one name only the first is bound.
class PAnimationChannelTargetBindScene : public PAnimationChannelTargetBind {
public:
    explicit PAnimationChannelTargetBindScene(PScene::PNode* root) : m_root(root) {}
    PResult apply(PAnimationNetworkInstanceTarget* records, const PAnimationChannelTarget* targets,
                  uint32_t count) const override;

    PScene::PNode* m_root;
};

// Scene targets named as a joint of the mesh: that joint's matrix of the instance's current pose;
// the last joint of the name wins.
class PAnimationChannelTargetBindSceneToMeshInstance : public PAnimationChannelTargetBind {
public:
    explicit PAnimationChannelTargetBindSceneToMeshInstance(PRendering::PMeshInstance* meshInstance)
        : m_meshInstance(meshInstance)
    {
    }
    PResult apply(PAnimationNetworkInstanceTarget* records, const PAnimationChannelTarget* targets,
                  uint32_t count) const override;

    PRendering::PMeshInstance* m_meshInstance;
};

// Shader parameter targets: the value of the parameter of that name in the buffer, or without a
// buffer in the target's own buffer or its material's.
class PAnimationChannelTargetBindShaderParameter : public PAnimationChannelTargetBind {
public:
    explicit PAnimationChannelTargetBindShaderParameter(PRendering::PParameterBuffer* buffer = nullptr)
        : m_buffer(buffer)
    {
    }
    PResult apply(PAnimationNetworkInstanceTarget* records, const PAnimationChannelTarget* targets,
                  uint32_t count) const override;

    PRendering::PParameterBuffer* m_buffer;
};

// Binds the instance to the target blender, resolving the set's targets among an entity's objects:
// scene targets under each listed node, then data members, shader parameters (in their own buffers,
// then in each listed parameter buffer), static functions and methods, and last scene targets among
// the joints of each listed mesh instance.
// PE_OUT_OF_MEMORY, with the instance as it was, when the binds cannot be listed.
PResult bindTargetsFromInstances(PAnimationNetworkInstance& instance, PAnimationTargetBlenderController* target,
                                 const PAnimationSet& set, std::span<const PTypedObject> instances);

// Points the clip's skeleton channels, keyed then constant, at the joints of the mesh instance with
// their names: a channel on "m_currentPose" of a skeleton first takes that skeleton's joint name.
// Channels naming no joint of the instance's mesh stay as they are. The first refusal of a
// channel's setter ends the walk.
PResult retargetToMeshInstance(PAnimationClip& clip, PRendering::PMeshInstance& meshInstance);

} // namespace Plinth::PAnimation
