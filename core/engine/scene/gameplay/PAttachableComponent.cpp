/*
 * Keeps a destination transform glued to a source. The attach methods resolve a joint name, a node
 * name or a group into one attached object, stored as an address with its class, and record the
 * fields that describe it. Each update chooses how to read that object from the stored class,
 * multiplies by the offset and writes one destination. Detaching resets the source fields and
 * leaves the destination alone; the detachFrom pair applies that reset when objects are about to
 * go. One static class descriptor serves both the constructor, which hands it to the base, and the
 * registration of members and methods.
 */
#include "engine/scene/gameplay/PAttachableComponent.h"

#include <algorithm>
#include <cstring>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/scene/PNode.h"

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Matrix4;

PLINTH_CLASS_DESCRIPTOR(s_attachableDescriptor,
                        PCompiledClassDescriptor<PAttachableComponent, PComponent>("PAttachableComponent"));

namespace {

// The descriptor comes from the static type T, so the pointer type at the call decides which
// branch of readAttachedTransform matches later. A null pointer still gets a descriptor; isOfClass
// turns it away by its null object.
template <class T>
PTypedObject typed(T* object)
{
    return PTypedObject(object, &getClassDescriptorFor<T>());
}

// Both pointers are checked before the class test because an empty attachment is a normal state.
// Callers cast the object only after a true answer.
bool isOfClass(const PTypedObject& object, const PClassDescriptor& descriptor)
{
    return object.m_object && object.m_classDescriptor && object.m_classDescriptor->isTypeOf(descriptor);
}

// The first non-null instance of the first level that has one.
PRendering::PMeshInstance* firstMeshInstance(const PLOD::PLODGroup& group)
{
    for (uint32_t level = 0; level < group.m_levels.getCount(); ++level) {
        const PSharray<PRendering::PMeshInstance*>& instances = group.m_levels[level].m_meshInstances;
        for (uint32_t i = 0; i < instances.getCount(); ++i)
            if (instances[i])
                return instances[i];
    }
    return nullptr;
}

// Works on the address alone: the object arrives as a const void* and its class plays no part. The
// first list that holds the address ends the search.
bool clusterHolds(const PCluster& cluster, const void* object)
{
    if (!object)
        return false;
    for (PInstanceList* list : PSimpleDoubleListRange<PInstanceList>(cluster.getInstanceLists()))
        if (list->holdsSlotAddress(object))
            return true;
    return false;
}

} // namespace

void PAttachableComponent::reflectRegister()
{
    using Self = PAttachableComponent;
    PClassDescriptor& descriptor = s_attachableDescriptor;
    // Each reflected name is a literal apart from the member pointer, so renaming a field in C++
    // leaves its reflected name unchanged. The LOD group, world matrix and detachFrom operations
    // are not bound.
    bindMember<"m_offsetMatrix", &Self::m_offsetMatrix>(descriptor);
    bindMember<"m_targetObject", &Self::m_targetObject>(descriptor);
    bindMember<"m_targetName", &Self::m_targetName>(descriptor);
    bindMember<"m_nodeToUpdate", &Self::m_nodeToUpdate>(descriptor);
    bindMember<"m_boneIndex", &Self::m_boneIndex>(descriptor);
    bindMember<"m_attachedObject", &Self::m_attachedObject>(descriptor);
    bindMember<"m_isEnabled", &Self::m_isEnabled>(descriptor);
    bindMethod<"setIsEnabled", &Self::setIsEnabled>(descriptor);
    bindMethod<"getIsEnabled", &Self::getIsEnabled>(descriptor);
    bindMethod<"setOffsetMatrix", &Self::setOffsetMatrix>(descriptor);
    bindMethod<"getOffsetMatrix", &Self::getOffsetMatrix>(descriptor);
    bindMethod<"detach", &Self::detach>(descriptor);
    bindMethod<"update", &Self::update>(descriptor);
    bindMethod<"getTargetName", &Self::getTargetName>(descriptor);
    bindMethod<"getTargetObject", &Self::getTargetObject>(descriptor);
    bindMethod<"attachToBoneInMeshInstance", &Self::attachToBoneInMeshInstance>(descriptor);
    bindMethod<"attachToNode", &Self::attachToNode>(descriptor);
}

PAttachableComponent::PAttachableComponent() : m_offsetMatrix(Matrix4::identity())
{
    initialiseBase(s_attachableDescriptor);
}

void PAttachableComponent::detach()
{
    m_targetObject = PTypedObject();
    m_attachedObject = PTypedObject();
    m_targetName.set(nullptr);
    m_boneIndex = -1;
}

const char* PAttachableComponent::getTargetName() const
{
    const char* text = m_targetName.getText();
    return text && *text ? text : nullptr;
}

PResult PAttachableComponent::attachToBoneInMeshInstance(PRendering::PMeshInstance& instance, const char* jointName)
{
    // Without a joint name the attached object is the instance's world matrix, not the instance,
    // so readAttachedTransform takes its PWorldMatrix branch and the bone index goes unused.
    if (!jointName || !*jointName) {
        if (!instance.m_localToWorldMatrix)
            return PE_NOT_FOUND;
        m_targetObject = typed(&instance);
        m_targetName.set(nullptr);
        m_boneIndex = -1;
        m_attachedObject = typed(instance.m_localToWorldMatrix);
        return PE_OK;
    }
    const PGeometry::PMesh* mesh = instance.m_mesh;
    if (!mesh)
        return PE_NOT_FOUND;
    // The smaller count bounds the search: with 20 joints and 18 names, indices 0 to 17 are tried
    // and the name array is not read past its end.
    const uint32_t joints = std::min(mesh->getJointCount(), mesh->m_matrixNames.getCount());
    for (uint32_t i = 0; i < joints; ++i) {
        const char* name = mesh->m_matrixNames[i].getText();
        if (!name || !*name || strcmp(name, jointName) != 0)
            continue;
        // The copy of the name can fail, so it comes before the other writes; on an error the
        // index, target and attached object still describe the previous attachment.
        if (const PResult result = m_targetName.set(jointName))
            return result;
        m_boneIndex = int32_t(i);
        m_targetObject = typed(&instance);
        m_attachedObject = m_targetObject;
        return PE_OK;
    }
    return PE_NOT_FOUND;
}

PResult PAttachableComponent::attachToNode(PScene::PNode& node, const char* name)
{
    PScene::PNode* found = name && *name ? node.findChildNodeWithName(name) : &node;
    if (!found)
        return PE_NOT_FOUND;
    // A null name leaves the target name empty; any other, the empty one included, is copied.
    if (name) {
        // Copied before the object fields for the same reason: a failed copy returns with them
        // untouched. Afterwards the target is the node searched from and the attached object is
        // the node found.
        if (const PResult result = m_targetName.set(name))
            return result;
    } else {
        m_targetName.set(nullptr);
    }
    m_targetObject = typed(&node);
    m_attachedObject = typed(found);
    m_boneIndex = -1;
    return PE_OK;
}

PResult PAttachableComponent::attachToLODGroup(PLOD::PLODGroup& group, const char* jointName)
{
    if (jointName && *jointName) {
        if (group.m_levels.getCount() == 0)
            return PE_NOT_FOUND;
        PRendering::PMeshInstance* first = firstMeshInstance(group);
        if (!first)
            return PE_NOT_FOUND;
        // On success this makes the instance both target and attached object. The target is then
        // replaced by the group, so detachFrom reacts to the group as well as to the instance that
        // supplies the joint.
        if (const PResult result = attachToBoneInMeshInstance(*first, jointName))
            return result;
        m_targetObject = typed(&group);
        return PE_OK;
    }
    PWorldMatrix* worldMatrix = group.getLocalToWorldMatrix();
    if (!worldMatrix)
        return PE_NOT_FOUND;
    m_targetName.set(nullptr);
    m_boneIndex = -1;
    m_attachedObject = typed(worldMatrix);
    m_targetObject = typed(&group);
    return PE_OK;
}

// Because the earlier target stays, detachWhere still tests it, and its going clears this matrix
// too. A null matrix is accepted and leaves nothing to read.
void PAttachableComponent::attachToWorldMatrix(PWorldMatrix* worldMatrix)
{
    m_targetName.set(nullptr);
    m_boneIndex = -1;
    m_attachedObject = typed(worldMatrix);
}

bool PAttachableComponent::readAttachedTransform(Matrix4& out) const
{
    if (isOfClass(m_attachedObject, getClassDescriptorFor<PWorldMatrix>())) {
        out = static_cast<const PWorldMatrix*>(m_attachedObject.m_object)->getMatrix4();
        return true;
    }
    if (isOfClass(m_attachedObject, getClassDescriptorFor<PRendering::PMeshInstance>())) {
        // A negative index reads past every joint: the identity.
        out = static_cast<const PRendering::PMeshInstance*>(m_attachedObject.m_object)->getBoneModelMatrix(
            uint32_t(m_boneIndex));
        return true;
    }
    if (isOfClass(m_attachedObject, getClassDescriptorFor<PScene::PNode>())) {
        out = static_cast<const PScene::PNode*>(m_attachedObject.m_object)->computeWorldTransform();
        return true;
    }
    return false;
}

void PAttachableComponent::getAttachedObjectMatrix(PMatrix4& out) const
{
    Matrix4 transform;
    // The local is read only after a true answer, since a false one leaves it unwritten.
    out = PMatrix4(readAttachedTransform(transform) ? transform : Matrix4::identity());
}

void PAttachableComponent::update()
{
    if (!m_isEnabled)
        return;
    PWorldMatrix* entityMatrix = m_entity ? m_entity->m_worldMatrix : nullptr;
    if (!m_nodeToUpdate && !entityMatrix)
        return;
    Matrix4 source;
    if (!readAttachedTransform(source))
        return;
    // The offset stands on the right, so it acts first, in the source's frame. With a source at
    // (10, 0, 0) turned 90 degrees about z and an offset of (1, 0, 0), the result sits at (10, 1,
    // 0).
    const Matrix4 result = source * m_offsetMatrix.toMatrix4();
    if (m_nodeToUpdate)
        m_nodeToUpdate->setMatricesForWorldMatrix(PMatrix4(result));
    else
        entityMatrix->setMatrix(result);
}

template <class Goes>
void PAttachableComponent::detachWhere(Goes goes)
{
    // One match is enough, as detach clears both pointers together. The node to update needs its
    // own test below because detach keeps it.
    if (goes(m_targetObject.m_object) || goes(m_attachedObject.m_object))
        detach();
    if (goes(static_cast<PBase*>(m_nodeToUpdate)))
        m_nodeToUpdate = nullptr;
}

void PAttachableComponent::detachFrom(std::span<const PTypedObject> goingObjects)
{
    // Addresses are compared, not classes. The null guard keeps a null entry in the span from
    // matching an empty field and detaching a component that follows something else.
    detachWhere([goingObjects](const void* object) {
        return object && std::any_of(goingObjects.begin(), goingObjects.end(),
                                     [object](const PTypedObject& going) { return going.m_object == object; });
    });
}

void PAttachableComponent::detachFrom(const PCluster& goingCluster)
{
    detachWhere([&goingCluster](const void* object) { return clusterHolds(goingCluster, object); });
}

} // namespace Plinth::PGameplay
