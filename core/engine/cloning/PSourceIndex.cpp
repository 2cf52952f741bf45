#include "engine/cloning/PSourceIndex.h"

#include "engine/cloning/PCloneContent_local.h"
#include "engine/cloning/PCloneLists.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/scene/PNode.h"

namespace Plinth::PCloning {

using PScene::PNode;

namespace {

// Pre-order, the matrices of the whole tree; false when one cannot be appended.
template <class Visit>
bool forEachTreeMatrix(const PNode& node, Visit& visit)
{
    if (!visit(node.m_worldMatrix))
        return false;
    for (const PNode* child = node.m_firstChild; child; child = child->m_next)
        if (!forEachTreeMatrix(*child, visit))
            return false;
    return true;
}

// The matrix an object of the kind hangs on; a LOD level's member hangs on its own.
template <PContentKind K>
const PWorldMatrix* hangsOn(const typename PContent<K>::Class& object)
{
    if constexpr (K == PContentKind::MeshInstance)
        return object.m_localToWorldMatrix;
    else
        return PContent<K>::matrixOf(object);
}

template <class Visit>
PResult forEachGroupMember(const PLOD::PLODGroup& group, Visit&& visit)
{
    for (uint32_t i = 0; i < group.m_levels.getCount(); ++i) {
        const auto& members = group.m_levels[i].m_meshInstances;
        for (uint32_t j = 0; j < members.getCount(); ++j)
            if (const PResult result = members[j] ? visit(*members[j]) : PE_OK)
                return result;
    }
    return PE_OK;
}

} // namespace

bool PSourceIndex::isIndexed(const PWorldMatrix* matrix) const
{
    return !matrix || findInList(m_matrices, const_cast<PWorldMatrix*>(matrix), 0) >= 0;
}

void PSourceIndex::clear()
{
    m_cluster = nullptr;
    m_matrices.destroy();
    for (PArray<PBase*>& objects : m_objects)
        objects.destroy();
}

PResult PSourceIndex::build(PCluster& cluster, PNode& root)
{
    clear();
    auto addMatrix = [&](PWorldMatrix* matrix) {
        return !matrix || findInList(m_matrices, matrix, 0) >= 0 || m_matrices.append(matrix) == PE_OK;
    };
    if (!forEachTreeMatrix(root, addMatrix)) {
        clear();
        return PE_OUT_OF_MEMORY;
    }
    const uint32_t treeMatrices = m_matrices.getCount();
    auto onTree = [&](const PWorldMatrix* matrix) {
        const int32_t index = matrix ? findInList(m_matrices, const_cast<PWorldMatrix*>(matrix), 0) : -1;
        return index >= 0 && uint32_t(index) < treeMatrices;
    };

    // The groups on the tree first: their members' matrices are the members' own.
    using enum PContentKind;
    PResult result = forEachContentOf<LODGroup>(cluster, [&](auto, PLOD::PLODGroup& group, const PWorldMatrix* matrix) {
        if (!onTree(matrix))
            return PResult(PE_OK);
        if (const PResult appended = m_objects[uint32_t(LODGroup)].append(&group))
            return appended;
        return forEachGroupMember(group, [&](PRendering::PMeshInstance& member) {
            return addMatrix(member.m_localToWorldMatrix) ? PResult(PE_OK) : PResult(PE_OUT_OF_MEMORY);
        });
    });
    auto keep = [&](uint32_t walk, PBase* object, bool kept) {
        return kept ? m_objects[walk].append(object) : PResult(PE_OK);
    };
    if (result == PE_OK)
        result = forEachKind<MeshInstance, Light, OrthographicCamera, PerspectiveCamera, Locator, Trigger, Spline,
                             SpriteAnimationInfoInstance, Occluder>([&](auto tag) {
            constexpr PContentKind kind = decltype(tag)::value;
            using T = typename PContent<kind>::Class;
            return forEachSourceObject<T>(cluster, nullptr, uint32_t(kind), [&](T& object) {
                return keep(uint32_t(kind), &object, isIndexed(hangsOn<kind>(object)) && hangsOn<kind>(object));
            });
        });
    if (result == PE_OK)
        result = forEachSourceObject<PNode>(cluster, nullptr, Nodes, [&](PNode& node) {
            return keep(Nodes, &node, node.m_worldMatrix && isIndexed(node.m_worldMatrix));
        });
    if (result == PE_OK)
        result = forEachSourceObject<PRendering::PMeshInstanceAttachPoint>(
            cluster, nullptr, AttachPoints, [&](PRendering::PMeshInstanceAttachPoint& attachPoint) {
                return keep(AttachPoints, &attachPoint, attachPoint.m_destination && isIndexed(attachPoint.m_destination));
            });
    if (result == PE_OK)
        result = forEachSourceObject<PPhysics::PPhysicsRigidBody>(
            cluster, nullptr, RigidBodies, [&](PPhysics::PPhysicsRigidBody& body) {
                bool follows = !body.m_targetNode && body.m_targetWorldMatrix && isIndexed(body.m_targetWorldMatrix);
                for (const PNode* node = body.m_targetNode; node && !follows; node = node->m_parent)
                    follows = node->m_worldMatrix && isIndexed(node->m_worldMatrix);
                return keep(RigidBodies, &body, follows);
            });
    if (result != PE_OK) {
        clear();
        return result;
    }
    m_cluster = &cluster;
    return PE_OK;
}

bool PSourceIndex::isCurrentFor(const PNode& root) const
{
    auto indexed = [&](const PWorldMatrix* matrix) { return isIndexed(matrix); };
    if (!m_cluster || !forEachTreeMatrix(root, indexed))
        return false;
    const PArray<PBase*>& groups = m_objects[uint32_t(PContentKind::LODGroup)];
    for (uint32_t i = 0; i < groups.getCount(); ++i)
        if (forEachGroupMember(*static_cast<PLOD::PLODGroup*>(groups[i]), [&](const PRendering::PMeshInstance& member) {
                return isIndexed(member.m_localToWorldMatrix) ? PResult(PE_OK) : PResult(PE_NOT_FOUND);
            }) != PE_OK)
            return false;
    return true;
}

} // namespace Plinth::PCloning
