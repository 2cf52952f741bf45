/*
 * Resolves animation targets into records holding a memory address, a method or a function. Each
 * bind's apply walks two parallel arrays, records and targets, and fills only records that are
 * still unbound and whose target is of its kind, so the bind applied first wins. What cannot be
 * resolved is skipped and stays free for a later bind. bindTargetsFromInstances builds binds from
 * a list of typed objects and hands them over in a chosen order. retargetToMeshInstance works on
 * the targets themselves, rewriting a clip's channels to point at the pose of one mesh instance.
 */
#include "engine/animation/PAnimationChannelTargetBinds.h"

#include <algorithm>
#include <cstring>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationChannelTarget.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/scene/PNode.h"

namespace Plinth::PAnimation {

namespace {

// What every bind asks first: a count with both arrays, then records still free for its kind.
bool checkArrays(const PAnimationNetworkInstanceTarget* records, const PAnimationChannelTarget* targets, uint32_t count,
                 PResult& result)
{
    // A zero count is fine even with null arrays: the result is PE_OK and the function returns
    // false, so the caller leaves early with success. Null arrays with a nonzero count give
    // PE_NULL_POINTER.
    result = count && (!records || !targets) ? PE_NULL_POINTER : PE_OK;
    return count && result == PE_OK;
}

bool takes(const PAnimationNetworkInstanceTarget& record, const PAnimationChannelTarget& target, int32_t type)
{
    // Testing for an unbound record is what lets several binds run over the same arrays without
    // replacing each other's results.
    return record.m_kind == PE_ANIMATION_BOUND_NONE && target.m_type == type;
}

bool isNodeTarget(const PAnimationChannelTarget& target)
{
    return target.m_instanceObjectType && target.m_instanceObjectType->isTypeOf(getClassDescriptorFor<PScene::PNode>());
}

// Stores the address without owning it, so the memory must stay in place for as long as the record
// is used. The size is in bytes.
void bindMemory(PAnimationNetworkInstanceTarget& record, void* address, uint32_t size)
{
    record.m_kind = PE_ANIMATION_BOUND_MEMORY;
    record.m_address = address;
    record.m_size = size;
}

// A scene target's name up to its first '#', with the engine's string hash.
struct NodeKey {
    uint32_t m_hash;
    uint32_t m_length;
    // Borrowed, not copied. The text may go on after m_length characters, as it does when a '#'
    // cut it, so it must not be read as a terminated string.
    const char* m_text;
    // Index into the targets array, which leads from a sorted key back to its record.
    uint32_t m_target;

    static NodeKey of(const char* text, uint32_t length, uint32_t target)
    {
        // Keeping five bits of each character gives upper and lower case letters the same value:
        // "a" and "A" both hash to 1973 * 33 + 1 = 65110. Equal hashes therefore do not prove
        // equal names, and the text is compared as well. Overflow wraps, as the type is unsigned.
        uint32_t hash = 1973;
        for (uint32_t c = 0; c < length; ++c)
            hash = hash * 33 + (uint8_t(text[c]) & 31);
        return {hash, length, text, target};
    }
    bool before(const NodeKey& other) const
    {
        // The hash decides first because it is cheap, so the order is not alphabetical. It only
        // has to be consistent between the sort and the search.
        if (m_hash != other.m_hash)
            return m_hash < other.m_hash;
        if (m_length != other.m_length)
            return m_length < other.m_length;
        // Both lengths are equal by now, so the comparison stays inside both texts.
        const int order = std::memcmp(m_text, other.m_text, m_length);
        // Ties go to the lower target index. A probe with index 0 therefore sorts no later than
        // any key of the same text, and a lower bound search lands on the first of them.
        return order != 0 ? order < 0 : m_target < other.m_target;
    }
    bool sameText(const NodeKey& other) const
    {
        // Leaves out m_target, because a probe made from a node has no target of its own.
        return m_hash == other.m_hash && m_length == other.m_length && std::memcmp(m_text, other.m_text, m_length) == 0;
    }
};

// A bind for a class serves the targets declared on it or on its ancestors.
bool serves(const PClassDescriptor* bindClass, const PAnimationChannelTarget& target)
{
    // The bind's class must be the target's class or derive from it. A target declared on a base
    // class is served by a bind for a derived class, but not the other way round.
    return bindClass && target.m_instanceObjectType && bindClass->isTypeOf(*target.m_instanceObjectType);
}

// The member of the path's last component, in the object `container` ends at; null when a
// component is missing, names a member of no class, or is longer than a member name may be.
const PClassDataMember* findMemberPath(const PClassDescriptor* cls, const char* path, void*& container)
{
    // For "m_a.m_b" the first pass finds m_a and leaves the container alone; the second moves the
    // container to m_a's address and finds m_b in its class. The container thus ends at the object
    // that holds m_b, not at m_b itself. When null is returned it may already have moved.
    const PClassDataMember* member = nullptr;
    for (const char* component = path;; ++component) {
        const char* end = std::strchr(component, '.');
        const size_t length = end ? size_t(end - component) : std::strlen(component);
        char name[256];
        // The buffer takes 255 characters and the terminator; a longer component is refused and
        // not truncated, since a shortened name could match another member.
        if (length >= sizeof(name))
            return nullptr;
        std::memcpy(name, component, length);
        name[length] = 0;
        // Stepping into a member waits until another component follows it, which keeps the
        // container at the owner of the last member.
        if (member) {
            container = member->getAddress(container);
            cls = member->m_type ? member->m_type->asClassDescriptor() : nullptr;
        }
        member = cls ? cls->findDataMember(name) : nullptr;
        if (!member || !end)
            return member;
        // Points at the '.', and the loop's increment then moves on to the next component.
        component = end;
    }
}

// A method or function taking exactly one Vector4 by pointer, after the object's class for a method.
bool takesOneVector4(const PClassMethod& callee, bool method)
{
    // Without a caller there are no argument types to check, so the callee counts as unsuitable.
    if (!callee.m_caller)
        return false;
    const PTypeWord* arguments = callee.m_caller->getArgumentTypes();
    // The list ends with a zero word. A method's first word is its object's class and is skipped,
    // unless the list is empty, where skipping would step over the end.
    if (method && *arguments)
        ++arguments;
    // The second word must be the terminator, so a callee with further parameters is refused.
    return arguments[0] == makeTypeWord(&getClassDescriptorFor<Vectormath::Scalar::Aos::Vector4>(), true) &&
           arguments[1] == 0;
}

// The method or function of that name that fits, reported when it does not.
const PClassMethod* findCallee(const PClassDescriptor& cls, const char* name, bool method)
{
    const PClassMethod* callee = method ? cls.findMethodInHierarchy(name) : cls.findFunctionInHierarchy(name);
    // An unknown name returns null silently; only a callee that exists with the wrong parameters
    // is reported.
    if (!callee || takesOneVector4(*callee, method))
        return callee;
    PError::report(1,
                   method ? "Bound method %s does not take a single const Vectormath::Aos::Vector4 * parameter and is "
                            "therefore not suitable for animation targeting\n"
                          : "Bound function %s does not take a single const Vectormath::Aos::Vector4 * parameter and is "
                            "therefore not suitable for animation targeting\n",
                   name);
    return nullptr;
}

} // namespace

PResult PAnimationChannelTargetBindDataMember::apply(PAnimationNetworkInstanceTarget* records,
                                                     const PAnimationChannelTarget* targets, uint32_t count) const
{
    PResult result;
    if (!checkArrays(records, targets, count, result))
        return result;
    for (uint32_t t = 0; t < count; ++t) {
        const PAnimationChannelTarget& target = targets[t];
        // The bind's object takes precedence over the one stored in the target, and a target with
        // neither is skipped.
        PBase* object = m_object ? m_object : target.m_instanceObject;
        const char* path = target.getTargetName();
        if (!takes(records[t], target, PE_ANIMATION_TARGET_DATA_MEMBER) || !serves(m_class, target) || !object || !path)
            continue;
        // A local copy, because the path search moves it as it descends into nested members.
        void* container = object;
        const PClassDataMember* member = findMemberPath(m_class, path, container);
        if (!member)
            continue;
        const uint32_t arrayKind = member->getArrayKind();
        void* address = nullptr;
        // Size of a plain member; arrays replace it with the size of one element. The limit
        // applied at the end turns 12 bytes into 12, 48 into 16 and 128 into 64.
        uint32_t size = member->getSize(nullptr);
        // Kind 0 is a single value, for which the target's index is ignored. Kinds 1 to 4 are
        // indexed as arrays, and any other kind leaves the address null and the record unbound.
        if (arrayKind == 0) {
            address = member->getAddress(container);
        } else if (const PClassDataMemberArray* array = member->asArray(); array && arrayKind <= 4) {
            // In a pointer array the element is the pointer itself, so the stride is the size of a
            // pointer and not that of the object behind it.
            size = array->isPointerArray() ? uint32_t(sizeof(void*)) : array->getElementType()->getSize();
            const uint32_t elements = array->getElementCount(container);
            // With 4 elements, index 3 is the last to pass and index 4 is reported. An empty array
            // rejects every index, so its element pointer is never used.
            if (target.m_index >= elements) {
                PError::report(2, "Not binding %s:%s because array index (%d) exceeds array size (%d)\n",
                               m_class->getName(), path, int32_t(target.m_index), int32_t(elements));
                continue;
            }
            // The offset is index times element size, for example 3 * 64 = 192 bytes for the
            // fourth matrix. The index is widened first so that the product is not cut to 32 bits
            // where size_t is wider.
            address = static_cast<uint8_t*>(array->getElements(container)) + size_t(target.m_index) * size;
        }
        // A matrix keeps its 64 bytes, so that rotation, translation and scale compose into it.
        if (address)
            bindMemory(records[t], address, std::min<uint32_t>(size, size >= 64 ? 64 : 16));
    }
    return PE_OK;
}

namespace {

// Method targets when `object` is given (null stands for each target's own object through
// `method`), function targets otherwise.
PResult bindCallees(PAnimationNetworkInstanceTarget* records, const PAnimationChannelTarget* targets, uint32_t count,
                    const PClassDescriptor* cls, bool method, PBase* object)
{
    PResult result;
    if (!checkArrays(records, targets, count, result))
        return result;
    const int32_t type = method ? PE_ANIMATION_TARGET_METHOD : PE_ANIMATION_TARGET_FUNCTION;
    for (uint32_t t = 0; t < count; ++t) {
        const PAnimationChannelTarget& target = targets[t];
        if (!takes(records[t], target, type) || !serves(cls, target) || !target.getTargetName())
            continue;
        // The serves test has already ruled out a null class. The lookup starts at the bind's
        // class, which may be a descendant of the class the target was declared on.
        const PClassMethod* callee = findCallee(*cls, target.getTargetName(), method);
        if (!callee)
            continue;
        PAnimationNetworkInstanceTarget& record = records[t];
        // Written only once a suitable callee is found, so a failed lookup leaves the record free.
        // The target's index plays no part for methods and functions.
        record.m_kind = method ? PE_ANIMATION_BOUND_METHOD : PE_ANIMATION_BOUND_FUNCTION;
        (method ? record.m_method : record.m_function) = callee;
        if (method)
            record.m_object = object ? object : target.m_instanceObject;
    }
    return PE_OK;
}

} // namespace

PResult PAnimationChannelTargetBindMethod::apply(PAnimationNetworkInstanceTarget* records,
                                                 const PAnimationChannelTarget* targets, uint32_t count) const
{
    return bindCallees(records, targets, count, m_class, true, m_object);
}

PResult PAnimationChannelTargetBindFunction::apply(PAnimationNetworkInstanceTarget* records,
                                                   const PAnimationChannelTarget* targets, uint32_t count) const
{
    return bindCallees(records, targets, count, m_class, false, nullptr);
}

PResult PAnimationChannelTargetBindScene::apply(PAnimationNetworkInstanceTarget* records,
                                                const PAnimationChannelTarget* targets, uint32_t count) const
{
    PResult result;
    // Having no root is not an error: nothing is bound and the result is PE_OK.
    if (!checkArrays(records, targets, count, result) || !m_root)
        return result;
    PArray<NodeKey> keys;
    // Indexed by target. Both the walk and the final loop read a null entry as a target with no
    // node yet.
    PArray<PScene::PNode*> nodes;
    if (keys.resize(count) != PE_OK || nodes.resizeDiscardingContents(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t keyCount = 0;
    for (uint32_t t = 0; t < count; ++t) {
        const char* name = targets[t].getTargetName();
        // A name that begins with '#' has nothing before the cut, so it can name no node.
        if (!takes(records[t], targets[t], PE_ANIMATION_TARGET_SCENE) || !isNodeTarget(targets[t]) || !name || name[0] == '#')
            continue;
        // "arm#2" and "arm" both give the key "arm" of length 3.
        const char* cut = std::strchr(name, '#');
        keys[keyCount++] = NodeKey::of(name, uint32_t(cut ? cut - name : std::strlen(name)), t);
    }
    // Sorted by text, then target: the first target of each text leads its run.
    std::sort(keys.getElements(), keys.getElements() + keyCount, [](const NodeKey& a, const NodeKey& b) { return a.before(b); });

    // Pre-order through the subtree, never past the root.
    for (PScene::PNode* node = m_root; node;) {
        if (const char* name = node->getName().getText(); name && name[0]) {
            // The node's own name is not cut. A node called "arm#2" matches nothing, because no
            // key contains a '#'.
            const NodeKey probe = NodeKey::of(name, uint32_t(std::strlen(name)), 0);
            const NodeKey* begin = keys.getElements();
            const NodeKey* end = begin + keyCount;
            const NodeKey* found = std::lower_bound(begin, end, probe,
                                                    [](const NodeKey& a, const NodeKey& b) { return a.before(b); });
            // The first node in walk order keeps the target, and later nodes of that name change
            // nothing. If targets 2 and 5 share a text, the search finds target 2 each time, so
            // this bind leaves 5 unbound.
            if (found != end && found->sameText(probe) && !nodes[found->m_target])
                nodes[found->m_target] = node;
        }
        if (node->getFirstChild()) {
            node = node->getFirstChild();
            continue;
        }
        // Climbs until an ancestor has a next sibling. The root is tested first, so its siblings
        // are never visited. For a root with children A and B, where A has child A1, the order is
        // root, A, A1, B.
        while (node != m_root && !node->getNextSibling())
            node = node->getParent();
        node = node == m_root ? nullptr : node->getNextSibling();
    }
    for (uint32_t t = 0; t < count; ++t) {
        // The records are written only after the walk, and each one points into the node's local
        // matrix.
        if (nodes[t])
            bindMemory(records[t], &nodes[t]->m_localMatrix, uint32_t(sizeof(PMatrix4)));
    }
    return PE_OK;
}

PResult PAnimationChannelTargetBindSceneToMeshInstance::apply(PAnimationNetworkInstanceTarget* records,
                                                              const PAnimationChannelTarget* targets,
                                                              uint32_t count) const
{
    PResult result;
    if (!checkArrays(records, targets, count, result) || !m_meshInstance || !m_meshInstance->m_mesh)
        return result;
    const PGeometry::PMesh& mesh = *m_meshInstance->m_mesh;
    // The pose and the names are the mesh's data: only joints all three hold are bound.
    const uint32_t joints = std::min({mesh.m_defaultPose.getCount(), mesh.m_matrixNames.getCount(),
                                      m_meshInstance->m_currentPose.getCount()});
    for (uint32_t t = 0; t < count; ++t) {
        const char* name = targets[t].getTargetName();
        if (!takes(records[t], targets[t], PE_ANIMATION_TARGET_SCENE) || !isNodeTarget(targets[t]) || !name)
            continue;
        // The search does not stop at a match, so among joints of the same name the last one stays
        // bound. Names are compared whole, with no cut at '#'.
        for (uint32_t j = 0; j < joints; ++j) {
            const char* joint = mesh.m_matrixNames[j].getText();
            if (joint && std::strcmp(joint, name) == 0)
                bindMemory(records[t], &m_meshInstance->m_currentPose[j], uint32_t(sizeof(PMatrix4)));
        }
    }
    return PE_OK;
}

PResult PAnimationChannelTargetBindShaderParameter::apply(PAnimationNetworkInstanceTarget* records,
                                                          const PAnimationChannelTarget* targets, uint32_t count) const
{
    PResult result;
    if (!checkArrays(records, targets, count, result))
        return result;
    const PClassDescriptor& bufferClass = getClassDescriptorFor<PRendering::PParameterBuffer>();
    const PClassDescriptor& materialClass = getClassDescriptorFor<PRendering::PMaterial>();
    for (uint32_t t = 0; t < count; ++t) {
        const PAnimationChannelTarget& target = targets[t];
        if (!takes(records[t], target, PE_ANIMATION_TARGET_SHADER_PARAMETER))
            continue;
        // The buffer comes from the bind if it has one, then from a target declared on a buffer,
        // then from the target's material. The classes are compared for identity, not ancestry,
        // which is what the casts below rely on.
        PRendering::PParameterBuffer* buffer = m_buffer;
        if (!buffer && target.m_instanceObjectType == &bufferClass)
            buffer = static_cast<PRendering::PParameterBuffer*>(target.m_instanceObject);
        else if (!buffer && target.m_instanceObjectType == &materialClass && target.m_instanceObject)
            buffer = static_cast<PRendering::PMaterial*>(target.m_instanceObject)->m_parameterBuffer;
        if (!buffer || !buffer->m_effectVariant)
            continue;
        // The name is looked up in the buffer's current variant; the variant stored as the
        // target's base object is not consulted.
        const PRendering::PShaderParameterDefinition* definition =
            PRendering::findShaderParameterDefinition(*buffer->m_effectVariant, target.getTargetName());
        void* data = definition ? buffer->getShaderParameterData(*definition) : nullptr;
        // At most 16 bytes are bound: a 12-byte slot keeps its 12, while a 64-byte slot is bound
        // for its first 16 only, unlike a matrix data member.
        if (data)
            bindMemory(records[t], data, std::min<uint32_t>(definition->m_bufferLoc.getSlotSize(), 16));
    }
    return PE_OK;
}

namespace {

// Appends a bind of that kind for every listed object of the kind's class.
template <class Bind, class Object>
PResult appendBindsFor(PArray<Bind>& binds, std::span<const PTypedObject> instances)
{
    const PClassDescriptor& objectClass = getClassDescriptorFor<Object>();
    for (const PTypedObject& entry : instances) {
        // Entries without an object or a class are passed over, and objects of derived classes are
        // accepted. The append comes last in the condition, so it runs only for entries that
        // passed the other tests.
        if (entry.m_object && entry.m_classDescriptor && entry.m_classDescriptor->isTypeOf(objectClass) &&
            binds.append(Bind(static_cast<Object*>(entry.m_object))) != PE_OK)
            return PE_OUT_OF_MEMORY;
    }
    return PE_OK;
}

// A bind of the target's class on every listed object of that class; the mesh instances' current
// poses for a target declared on the mesh instance class.
template <class Bind>
PResult appendObjectBinds(PArray<Bind>& binds, const PAnimationChannelTarget& target,
                          std::span<const PTypedObject> instances)
{
    const PClassDescriptor* targetClass = target.m_instanceObjectType;
    const bool poses = targetClass == &getClassDescriptorFor<PRendering::PMeshInstance>();
    for (const PTypedObject& entry : instances) {
        if (!entry.m_object || !entry.m_classDescriptor || !targetClass || !entry.m_classDescriptor->isTypeOf(*targetClass))
            continue;
        // A mesh instance without pose storage gets no bind, whichever of its members the target
        // names.
        if (poses && !static_cast<PRendering::PMeshInstance*>(entry.m_object)->m_currentPose.getElements())
            continue;
        // The bind takes the target's class and not the entry's own, so names are looked up as the
        // target declared them.
        if (binds.append(Bind(targetClass, entry.m_object)) != PE_OK)
            return PE_OUT_OF_MEMORY;
    }
    return PE_OK;
}

template <class Bind>
void listBinds(PArray<Bind>& binds, PAnimationChannelTargetBind** list, uint32_t& count)
{
    // Stores pointers into the array, so all appends must be finished first: growing it afterwards
    // could move the binds. The count runs on across calls, so each group follows the one before.
    for (uint32_t b = 0; b < binds.getCount(); ++b)
        list[count++] = &binds[b];
}

} // namespace

namespace {

// The skeleton a channel already names through its targets, if any.
const PGeometry::PMesh* skeletonOf(const PAnimationChannelTarget& target)
{
    // The base object is preferred, as it is the mesh that retarget records beside the pose. The
    // mesh instance's current mesh serves when no base mesh is stored.
    if (target.m_baseObjectType == &getClassDescriptorFor<PGeometry::PMesh>() && target.m_baseObject)
        return static_cast<const PGeometry::PMesh*>(target.m_baseObject);
    if (target.m_instanceObjectType == &getClassDescriptorFor<PRendering::PMeshInstance>() && target.m_instanceObject)
        return static_cast<const PRendering::PMeshInstance*>(target.m_instanceObject)->m_mesh;
    return nullptr;
}

PResult retarget(PAnimationChannelTarget& target, PRendering::PMeshInstance& meshInstance)
{
    const char* name = target.getTargetName();
    if (!name || !meshInstance.m_mesh)
        return PE_OK;
    // A target already on a pose carries a joint index, not a joint name, so the name is recovered
    // from its old skeleton. If index 7 was "knee" there and the new mesh has "knee" at 12, the
    // target moves to index 12.
    if (std::strcmp(name, "m_currentPose") == 0) {
        const PGeometry::PMesh* skeleton = skeletonOf(target);
        if (skeleton && target.m_index < skeleton->m_defaultPose.getCount() &&
            target.m_index < skeleton->m_matrixNames.getCount())
            name = skeleton->m_matrixNames[target.m_index].getText();
    }
    const int32_t joint = meshInstance.m_mesh->findBoneByName(name);
    // A joint the new mesh lacks is not an error: the target stays as it was and the remaining
    // channels are still handled.
    if (joint < 0)
        return PE_OK;
    // The new mesh is stored as the base object, which lets a later retarget turn the index back
    // into a name.
    return target.setDataMemberTarget(&getClassDescriptorFor<PRendering::PMeshInstance>(), &meshInstance,
                                      &getClassDescriptorFor<PGeometry::PMesh>(), meshInstance.m_mesh, "m_currentPose",
                                      uint32_t(joint));
}

} // namespace

PResult retargetToMeshInstance(PAnimationClip& clip, PRendering::PMeshInstance& meshInstance)
{
    for (uint32_t c = 0; c < clip.m_channels.getCount(); ++c) {
        // Channel slots may be null and are skipped. The first failure ends the whole run, with
        // the channels before it already retargeted.
        if (PAnimationChannel* channel = clip.m_channels[c]) {
            if (const PResult result = retarget(*channel, meshInstance); result != PE_OK)
                return result;
        }
    }
    for (uint32_t c = 0; c < clip.m_constantChannels.getCount(); ++c) {
        if (const PResult result = retarget(clip.m_constantChannels[c], meshInstance); result != PE_OK)
            return result;
    }
    return PE_OK;
}

PResult bindTargetsFromInstances(PAnimationNetworkInstance& instance, PAnimationTargetBlenderController* target,
                                 const PAnimationSet& set, std::span<const PTypedObject> instances)
{
    // These arrays own the binds, and the list built further down only points into them. All are
    // locals, so the pointers passed on at the end are valid only until this function returns.
    PArray<PAnimationChannelTargetBindScene> scenes;
    PArray<PAnimationChannelTargetBindSceneToMeshInstance> meshInstances;
    PArray<PAnimationChannelTargetBindShaderParameter> parameters;
    PArray<PAnimationChannelTargetBindDataMember> members;
    PArray<PAnimationChannelTargetBindMethod> methods;
    PArray<PAnimationChannelTargetBindFunction> functions;
    // One group of scene binds and one of parameter binds serve every target of their kind, so the
    // flags keep further targets from adding the same group again.
    bool sceneBound = false;
    bool parametersBound = false;
    for (uint32_t t = 0; t < set.m_targets.getCount(); ++t) {
        const PAnimationChannelTarget& channelTarget = set.m_targets[t];
        // Only a target declared on the node class itself starts these binds; once made, they also
        // serve targets declared on its descendants.
        if (channelTarget.m_type == PE_ANIMATION_TARGET_SCENE && !sceneBound &&
            channelTarget.m_instanceObjectType == &getClassDescriptorFor<PScene::PNode>()) {
            sceneBound = true;
            if (appendBindsFor<PAnimationChannelTargetBindScene, PScene::PNode>(scenes, instances) != PE_OK ||
                appendBindsFor<PAnimationChannelTargetBindSceneToMeshInstance, PRendering::PMeshInstance>(
                    meshInstances, instances) != PE_OK)
                return PE_OUT_OF_MEMORY;
        } else if (channelTarget.m_type == PE_ANIMATION_TARGET_SHADER_PARAMETER && !parametersBound) {
            parametersBound = true;
            // The bind without a buffer goes first, so a target that names its own material or
            // buffer resolves to that before a listed buffer is tried.
            if (parameters.append(PAnimationChannelTargetBindShaderParameter()) != PE_OK ||
                appendBindsFor<PAnimationChannelTargetBindShaderParameter, PRendering::PParameterBuffer>(
                    parameters, instances) != PE_OK)
                return PE_OUT_OF_MEMORY;
        } else if (channelTarget.m_type == PE_ANIMATION_TARGET_DATA_MEMBER) {
            // Members and methods get binds per target and matching object, so two targets on one
            // class with three such objects add six. A repeated bind finds its records already
            // taken.
            if (appendObjectBinds(members, channelTarget, instances) != PE_OK)
                return PE_OUT_OF_MEMORY;
        } else if (channelTarget.m_type == PE_ANIMATION_TARGET_METHOD) {
            if (appendObjectBinds(methods, channelTarget, instances) != PE_OK)
                return PE_OUT_OF_MEMORY;
        } else if (channelTarget.m_type == PE_ANIMATION_TARGET_FUNCTION) {
            const PClassDescriptor* cls = channelTarget.m_instanceObjectType;
            // A function needs no object, so one bind per class is enough, and the listed
            // instances are not consulted.
            bool known = false;
            for (uint32_t f = 0; f < functions.getCount(); ++f)
                known = known || functions[f].m_class == cls;
            // A class left out for want of memory only goes unbound.
            if (!known)
                functions.append(PAnimationChannelTargetBindFunction(cls));
        }
    }
    // Scene nodes before joints of the same name; a target's own buffer before listed buffers.
    PArray<PAnimationChannelTargetBind*> list;
    // The size is the sum of all six groups, which is exactly what the calls below write, as
    // listBinds does no bounds check.
    if (list.resize(scenes.getCount() + members.getCount() + parameters.getCount() + functions.getCount() +
                    methods.getCount() + meshInstances.getCount()) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t count = 0;
    listBinds(scenes, list.getElements(), count);
    listBinds(members, list.getElements(), count);
    listBinds(parameters, list.getElements(), count);
    listBinds(functions, list.getElements(), count);
    listBinds(methods, list.getElements(), count);
    listBinds(meshInstances, list.getElements(), count);
    return instance.bindTargetBlenderController(target, list.getElements(), count);
}

} // namespace Plinth::PAnimation
