#pragma once
// Glues one placed thing to another: each update takes the transform of the attached object (a
// world matrix, a joint of a skinned mesh instance or a scene node), applies the offset in that
// object's frame and writes the result into the node to update, or else into the world matrix of
// the component's own entity. The pointers it keeps are not counted: whoever deletes attached
// objects or unloads their cluster detaches the components first (detachFrom).
#include <cstdint>
#include <span>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/world/PComponent.h"

namespace Plinth {
class PCluster;
class PWorldMatrix;
namespace PLOD {
class PLODGroup;
}
namespace PRendering {
class PMeshInstance;
}
namespace PScene {
class PNode;
}
} // namespace Plinth

namespace Plinth::PGameplay {

class PAttachableComponent : public PComponent {
public:
    PLINTH_REFLECTED_CLASS(PAttachableComponent);

    // Detached and enabled, with the identity offset.
    PAttachableComponent();
    PAttachableComponent(const PAttachableComponent&) = delete;
    PAttachableComponent& operator=(const PAttachableComponent&) = delete;

    // Script methods.
    void setIsEnabled(bool enabled) { m_isEnabled = enabled; }
    bool getIsEnabled() const { return m_isEnabled; }
    void setOffsetMatrix(PMatrix4& offset) { m_offsetMatrix = offset; }
    PMatrix4& getOffsetMatrix() { return m_offsetMatrix; }
    // The offset, the node to update and the enable flag stay.
    void detach();
    // Writes the attached object's transform times the offset to the destination; nothing while
    // disabled, without a destination or without a usable attached object.
    void update();
    // Null when empty.
    const char* getTargetName() const;
    PTypedObject getTargetObject() const { return m_targetObject; }
    // A joint by exact name (the lowest index of equal names), or, for a null or empty name, the
    // instance's world matrix. PE_NOT_FOUND or PE_OUT_OF_MEMORY keep the previous attachment.
    PResult attachToBoneInMeshInstance(PRendering::PMeshInstance& instance, const char* jointName);
    // The node itself, or the last node of that name in pre-order of its subtree.
    PResult attachToNode(PScene::PNode& node, const char* name);

    // Owners' operations.
    // A joint of the group's first mesh instance, or the group's world matrix.
    PResult attachToLODGroup(PLOD::PLODGroup& group, const char* jointName);
    // The target object stays as it was.
    void attachToWorldMatrix(PWorldMatrix* worldMatrix);
    // The attached object's transform without the offset; the identity when nothing usable is attached.
    void getAttachedObjectMatrix(PMatrix4& out) const;

    // Detaches when what it follows or is attached to is one of these objects (or, for a
    // cluster, lies in it), and forgets a node to update that is; the destination keeps its last
    // transform.
    void detachFrom(std::span<const PTypedObject> goingObjects);
    void detachFrom(const PCluster& goingCluster);

    static void reflectRegister();

    PMatrix4 m_offsetMatrix;
    PTypedObject m_targetObject;
    PString m_targetName;
    PScene::PNode* m_nodeToUpdate = nullptr;
    int32_t m_boneIndex = -1;
    PTypedObject m_attachedObject;
    bool m_isEnabled = true;

private:
    // Forgets whatever `goes` answers true for.
    template <class Goes>
    void detachWhere(Goes goes);
    // The attached object's transform; false when there is none to read.
    bool readAttachedTransform(Vectormath::Scalar::Aos::Matrix4& out) const;
};

} // namespace Plinth::PGameplay
