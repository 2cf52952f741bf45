#include "engine/animation/PAnimationChannelTargetBinds.h"

#include <algorithm>
#include <cstring>

#include "engine/animation/PAnimationChannelTarget.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/PMaterial.h"
#include "engine/rendering/PMeshInstance.h"
#include "engine/rendering/PParameterBuffer.h"
#include "engine/scene/PNode.h"

namespace Plinth::PAnimation {

namespace {

// What every bind asks first: a count with both arrays, then records still free for its kind.
bool checkArrays(const PAnimationNetworkInstanceTarget* records, const PAnimationChannelTarget* targets, uint32_t count,
                 PResult& result)
{
    result = count && (!records || !targets) ? PE_NULL_POINTER : PE_OK;
    return count && result == PE_OK;
}

bool takes(const PAnimationNetworkInstanceTarget& record, const PAnimationChannelTarget& target, int32_t type)
{
    return record.m_kind == PE_ANIMATION_BOUND_NONE && target.m_type == type;
}

bool isNodeTarget(const PAnimationChannelTarget& target)
{
    return target.m_instanceObjectType && target.m_instanceObjectType->isTypeOf(getClassDescriptorFor<PScene::PNode>());
}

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
    const char* m_text;
    uint32_t m_target;

    static NodeKey of(const char* text, uint32_t length, uint32_t target)
    {
        uint32_t hash = 1973;
        for (uint32_t c = 0; c < length; ++c)
            hash = hash * 33 + (uint8_t(text[c]) & 31);
        return {hash, length, text, target};
    }
    bool before(const NodeKey& other) const
    {
        if (m_hash != other.m_hash)
            return m_hash < other.m_hash;
        if (m_length != other.m_length)
            return m_length < other.m_length;
        const int order = std::memcmp(m_text, other.m_text, m_length);
        return order != 0 ? order < 0 : m_target < other.m_target;
    }
    bool sameText(const NodeKey& other) const
    {
        return m_hash == other.m_hash && m_length == other.m_length && std::memcmp(m_text, other.m_text, m_length) == 0;
    }
};

} // namespace

PResult PAnimationChannelTargetBindScene::apply(PAnimationNetworkInstanceTarget* records,
                                                const PAnimationChannelTarget* targets, uint32_t count) const
{
    PResult result;
    if (!checkArrays(records, targets, count, result) || !m_root)
        return result;
    PArray<NodeKey> keys;
    PArray<PScene::PNode*> nodes;
    if (keys.resize(count) != PE_OK || nodes.resizeDiscardingContents(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t keyCount = 0;
    for (uint32_t t = 0; t < count; ++t) {
        const char* name = targets[t].getTargetName();
        if (!takes(records[t], targets[t], PE_ANIMATION_TARGET_SCENE) || !isNodeTarget(targets[t]) || !name || name[0] == '#')
            continue;
        const char* cut = std::strchr(name, '#');
        keys[keyCount++] = NodeKey::of(name, uint32_t(cut ? cut - name : std::strlen(name)), t);
    }
    // Sorted by text, then target: the first target of each text leads its run.
    std::sort(keys.getElements(), keys.getElements() + keyCount, [](const NodeKey& a, const NodeKey& b) { return a.before(b); });

    // Pre-order through the subtree, never past the root.
    for (PScene::PNode* node = m_root; node;) {
        if (const char* name = node->getName().getText(); name && name[0]) {
            const NodeKey probe = NodeKey::of(name, uint32_t(std::strlen(name)), 0);
            const NodeKey* begin = keys.getElements();
            const NodeKey* end = begin + keyCount;
            const NodeKey* found = std::lower_bound(begin, end, probe,
                                                    [](const NodeKey& a, const NodeKey& b) { return a.before(b); });
            if (found != end && found->sameText(probe) && !nodes[found->m_target])
                nodes[found->m_target] = node;
        }
        if (node->getFirstChild()) {
            node = node->getFirstChild();
            continue;
        }
        while (node != m_root && !node->getNextSibling())
            node = node->getParent();
        node = node == m_root ? nullptr : node->getNextSibling();
    }
    for (uint32_t t = 0; t < count; ++t) {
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
        PRendering::PParameterBuffer* buffer = m_buffer;
        if (!buffer && target.m_instanceObjectType == &bufferClass)
            buffer = static_cast<PRendering::PParameterBuffer*>(target.m_instanceObject);
        else if (!buffer && target.m_instanceObjectType == &materialClass && target.m_instanceObject)
            buffer = static_cast<PRendering::PMaterial*>(target.m_instanceObject)->m_parameterBuffer;
        if (!buffer || !buffer->m_effectVariant)
            continue;
        const PRendering::PShaderParameterDefinition* definition =
            PRendering::findShaderParameterDefinition(*buffer->m_effectVariant, target.getTargetName());
        void* data = definition ? buffer->getShaderParameterData(*definition) : nullptr;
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
        if (entry.m_object && entry.m_classDescriptor && entry.m_classDescriptor->isTypeOf(objectClass) &&
            binds.append(Bind(static_cast<Object*>(entry.m_object))) != PE_OK)
            return PE_OUT_OF_MEMORY;
    }
    return PE_OK;
}

template <class Bind>
void listBinds(PArray<Bind>& binds, PAnimationChannelTargetBind** list, uint32_t& count)
{
    for (uint32_t b = 0; b < binds.getCount(); ++b)
        list[count++] = &binds[b];
}

} // namespace

PResult bindTargetsFromInstances(PAnimationNetworkInstance& instance, PAnimationTargetBlenderController* target,
                                 const PAnimationSet& set, std::span<const PTypedObject> instances)
{
    PArray<PAnimationChannelTargetBindScene> scenes;
    PArray<PAnimationChannelTargetBindSceneToMeshInstance> meshInstances;
    PArray<PAnimationChannelTargetBindShaderParameter> parameters;
    bool sceneBound = false;
    bool parametersBound = false;
    for (uint32_t t = 0; t < set.m_targets.getCount(); ++t) {
        const PAnimationChannelTarget& channelTarget = set.m_targets[t];
        if (channelTarget.m_type == PE_ANIMATION_TARGET_SCENE && !sceneBound &&
            channelTarget.m_instanceObjectType == &getClassDescriptorFor<PScene::PNode>()) {
            sceneBound = true;
            if (appendBindsFor<PAnimationChannelTargetBindScene, PScene::PNode>(scenes, instances) != PE_OK ||
                appendBindsFor<PAnimationChannelTargetBindSceneToMeshInstance, PRendering::PMeshInstance>(
                    meshInstances, instances) != PE_OK)
                return PE_OUT_OF_MEMORY;
        } else if (channelTarget.m_type == PE_ANIMATION_TARGET_SHADER_PARAMETER && !parametersBound) {
            parametersBound = true;
            if (parameters.append(PAnimationChannelTargetBindShaderParameter()) != PE_OK ||
                appendBindsFor<PAnimationChannelTargetBindShaderParameter, PRendering::PParameterBuffer>(
                    parameters, instances) != PE_OK)
                return PE_OUT_OF_MEMORY;
        }
    }
    // Scene nodes before joints of the same name; a target's own buffer before listed buffers.
    PArray<PAnimationChannelTargetBind*> list;
    if (list.resize(scenes.getCount() + parameters.getCount() + meshInstances.getCount()) != PE_OK)
        return PE_OUT_OF_MEMORY;
    uint32_t count = 0;
    listBinds(scenes, list.getElements(), count);
    listBinds(parameters, list.getElements(), count);
    listBinds(meshInstances, list.getElements(), count);
    return instance.bindTargetBlenderController(target, list.getElements(), count);
}

} // namespace Plinth::PAnimation
