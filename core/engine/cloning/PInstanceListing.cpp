/*
 * Finds the objects of a cluster that belong to a piece of scene content by comparing world matrix
 * pointers. A listing first gathers the content and the matrices it hangs on, then sweeps the
 * cluster for rigid bodies and occluders on those matrices, so the sweep needs the finished matrix
 * list. Node content comes from the same matcher that pairs a clone tree with its source tree and
 * fills a clone set with records. The other routines use such records to build reference names and
 * to create a missing node, or attach a component by the class of a reference.
 */
#include "engine/cloning/PInstanceListing.h"

#include "engine/cloning/PCloneContent_local.h"
#include "engine/cloning/PCloneLists.h"
#include "engine/cloning/PInstanceCloner.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNode.h"

namespace Plinth::PCloning {

using PLOD::PLODGroup;
using POccluderGeometry::POccluderGeometryInstance;
using PPhysics::PPhysicsRigidBody;
using PRendering::PMeshInstance;
using PScene::PNode;

namespace {

template <class T>
PResult appendTyped(PInstancesComponent& component, T* object, PCloneArena* arena)
{
    // The cast to PBase is made while T is still known, so the stored address is that of the base
    // part. The descriptor is that of T, even if the object's real class derives from it.
    return appendToList(component.m_instances, PTypedObject(static_cast<PBase*>(object), &getClassDescriptorFor<T>()),
                        arena);
}

PResult addMatrix(PMatrixList& matrices, const PWorldMatrix* matrix, PCloneArena* arena)
{
    // The const is dropped only because the list holds mutable pointers; the matrix is not written
    // here.
    auto* entry = const_cast<PWorldMatrix*>(matrix);
    // A null matrix and one already in the list both count as success, so callers need no test of
    // their own. Instances on matrices A, A, null and B leave the list as A, B.
    return !entry || findInList(matrices, entry, 0) >= 0 ? PE_OK : appendToList(matrices, entry, arena);
}

// Compares addresses as PBase pointers, the form appendTyped stores, and may scan the whole list.
// Callers test the matrix first, so the scan runs only for objects that would otherwise be
// appended.
bool isListed(const PInstancesComponent& component, const PBase* object)
{
    for (uint32_t i = 0; i < component.m_instances.getCount(); ++i)
        if (component.m_instances[i].m_object == object)
            return true;
    return false;
}

// The group's instances, levels in order, without the empty entries.
template <class Visit>
PResult forEachGroupInstance(const PLODGroup& group, Visit&& visit)
{
    // A nonzero result from visit ends both loops and is returned unchanged. A visitor may
    // therefore use a code just to stop early, as describeLODGroup does.
    for (uint32_t i = 0; i < group.m_levels.getCount(); ++i) {
        const auto& instances = group.m_levels[i].m_meshInstances;
        for (uint32_t j = 0; j < instances.getCount(); ++j)
            if (instances[j])
                if (const PResult result = visit(*instances[j]))
                    return result;
    }
    return PE_OK;
}

// Pairs the children of two nodes in order while both sides have one; visit(source, clone).
template <class Visit>
void forEachMatchingPair(PNode& source, PNode& clone, Visit& visit)
{
    // A parent is visited before its children, so lists filled by visit are in tree order from the
    // root. Siblings of the two roots are not walked.
    visit(source, clone);
    // Pairing goes by position, not by name: source children a, b, c against clone children x, y
    // give (a, x) and (b, y), and c is left out with everything below it.
    for (PNode *s = source.m_firstChild, *c = clone.m_firstChild; s && c; s = s->m_next, c = c->m_next)
        forEachMatchingPair(*s, *c, visit);
}

// Must split the kinds in the same way as recordCountFor, because matchHierarchyContent compares
// the length of this list with that count to decide whether a class pairs up.
PArray<PBase*>& sourcesFor(PCloneSet& set, PContentKind kind)
{
    switch (kind) {
    case PContentKind::LODGroup: return set.m_sourceLODGroups;
    case PContentKind::MeshInstance: return set.m_sourceMeshInstances;
    default: return set.sourcesOf(smallCloneClassOf(kind));
    }
}

uint32_t recordCountFor(PCloneSet& set, PContentKind kind)
{
    switch (kind) {
    case PContentKind::LODGroup: return set.m_lodRecords.getCount();
    case PContentKind::MeshInstance: return set.m_meshInstanceRecords.getCount();
    default: return set.recordsOf(smallCloneClassOf(kind)).getCount();
    }
}

PResult appendReferenceName(PReferenceNameList& names, PBase* object, const PClassDescriptor& descriptor,
                            const PAssetReference& reference)
{
    PReferenceName entry;
    entry.m_object = object;
    entry.m_classDescriptor = &descriptor;
    // The entry points at the descriptor and the reference instead of copying them, so both have
    // to outlive the name list.
    entry.m_reference = &reference;
    const char* id = reference.getID().getText();
    // An ID of "crate" and a class called PMeshInstance give "crate+PMeshInstance"; without ID
    // text the name is "+PMeshInstance".
    PString::format(entry.m_name, "%s+%s", id ? id : "", descriptor.getName());
    // The plus sign alone would make the text non-empty, so a null text is taken as a failed
    // allocation.
    if (!entry.m_name.getText())
        return PE_OUT_OF_MEMORY;
    return names.append(entry);
}

} // namespace

PResult listInstanceObjects(PInstancesComponent& component, PCluster& cluster, PBase* object,
                            const PClassDescriptor& descriptor, const PSourceIndex* index, PCloneArena* arena)
{
    PMatrixList matrices;
    // On failure the component keeps what was appended so far; nothing is rolled back here.
    if (const PResult result = collectInstanceObjects(component, cluster, object, descriptor, matrices, index, arena))
        return result;
    return listObjectsOnMatrices(component, cluster, matrices, index, arena);
}

PResult collectInstanceObjects(PInstancesComponent& component, PCluster& cluster, PBase* object,
                               const PClassDescriptor& descriptor, PMatrixList& matrices, const PSourceIndex* index,
                               PCloneArena* arena)
{
    // A null object is an empty listing, not an error, and so is an object whose class is none of
    // the three handled below.
    if (!object)
        return PE_OK;
    if (descriptor.isTypeOf(getClassDescriptorFor<PMeshInstance>()))
        return addMatrix(matrices, static_cast<PMeshInstance*>(object)->m_localToWorldMatrix, arena);
    if (descriptor.isTypeOf(getClassDescriptorFor<PLODGroup>())) {
        // Only the first non-null matrix of the group is noted, in keeping with
        // cloneLODGroupParts, which puts the members of a cloned group on one shared matrix. It
        // stays null for a group without instances, and addMatrix accepts that.
        const PWorldMatrix* first = nullptr;
        const PResult result = forEachGroupInstance(*static_cast<PLODGroup*>(object), [&](PMeshInstance& instance) {
            first = first ? first : instance.m_localToWorldMatrix;
            return appendTyped(component, &instance, arena);
        });
        return result != PE_OK ? result : addMatrix(matrices, first, arena);
    }
    if (!descriptor.isTypeOf(getClassDescriptorFor<PNode>()))
        return PE_OK;

    auto& node = *static_cast<PNode*>(object);
    // The walk's own lists go where the component's list grows.
    PCloneSet set(arena);
    // The node is passed as source and as clone, so each node pairs with itself and the clone-side
    // records describe the node's own content. The null source cluster turns off the source lists
    // and the count check, so a mismatch cannot be reported here.
    if (const PResult result = matchHierarchyContent(node, node, cluster, nullptr, set, index))
        return result;
    // Only the root node is listed; the child nodes gathered in the set are not appended.
    if (const PResult result = appendTyped(component, &node, arena))
        return result;
    for (uint32_t i = 0; i < set.m_meshInstanceRecords.getCount(); ++i) {
        auto* instance = static_cast<PMeshInstance*>(set.m_meshInstanceRecords[i].m_clone);
        if (const PResult result = appendTyped(component, instance, arena))
            return result;
        // Each instance brings its own matrix, because the nodes of a tree usually stand on
        // different ones. Without this the later sweep would miss bodies and occluders on the
        // child nodes.
        if (const PResult result = addMatrix(matrices, instance->m_localToWorldMatrix, arena))
            return result;
    }
    for (uint32_t i = 0; i < set.m_lodRecords.getCount(); ++i) {
        auto* group = static_cast<PLODGroup*>(set.m_lodRecords[i].m_group);
        if (const PResult result = appendTyped(component, group, arena))
            return result;
        const PWorldMatrix* first = nullptr;
        if (const PResult result = forEachGroupInstance(*group, [&](PMeshInstance& instance) {
                first = first ? first : instance.m_localToWorldMatrix;
                return appendTyped(component, &instance, arena);
            }))
            return result;
        if (const PResult result = addMatrix(matrices, first, arena))
            return result;
    }
    // Sprite animations, emitters and occluders found on the nodes are not listed here; occluders
    // come with the matrices.
    using enum PContentKind;
    return forEachKind<Light, OrthographicCamera, PerspectiveCamera, Locator, Trigger, Spline>([&](auto tag) {
        using T = typename PContent<decltype(tag)::value>::Class;
        // The records hold plain PBase pointers. The cast to T below is right only because the
        // list and T are both chosen by the same kind.
        const PArray<PSmallCloneRecord>& records = set.recordsOf(smallCloneClassOf(decltype(tag)::value));
        for (uint32_t i = 0; i < records.getCount(); ++i)
            if (const PResult result = appendTyped(component, static_cast<T*>(records[i].m_clone), arena))
                return result;
        return PResult(PE_OK);
    });
}

PResult listObjectsOnMatrices(PInstancesComponent& component, PCluster& cluster, const PMatrixList& matrices,
                              const PSourceIndex* index, PCloneArena* arena)
{
    auto onMatrices = [&](const PWorldMatrix* matrix) {
        // The null test keeps bodies and occluders that have no matrix from matching anything,
        // even when the list itself holds a null.
        return matrix && findInList(matrices, const_cast<PWorldMatrix*>(matrix), 0) >= 0;
    };
    const PResult result =
        forEachSourceObject<PPhysicsRigidBody>(cluster, index, PSourceIndex::RigidBodies, [&](PPhysicsRigidBody& body) {
            // The list is read as it grows, so an object the component got earlier, from content
            // or from a previous sweep, is not appended twice.
            return onMatrices(body.m_targetWorldMatrix) && !isListed(component, &body)
                       ? appendTyped(component, &body, arena)
                       : PResult(PE_OK);
        });
    if (result != PE_OK)
        return result;
    return forEachSourceObject<POccluderGeometryInstance>(
        cluster, index, uint32_t(PContentKind::Occluder), [&](POccluderGeometryInstance& occluder) {
            return onMatrices(occluder.m_localToWorldMatrix) && !isListed(component, &occluder)
                       ? appendTyped(component, &occluder, arena)
                       : PResult(PE_OK);
        });
}

PResult listObjectsOnMatrix(PInstancesComponent& component, PCluster& cluster, PWorldMatrix* matrix)
{
    PMatrixList matrices;
    // The list borrows the parameter itself as an array of one, so nothing is allocated. This
    // works because the parameter lives until the return and the callee only reads the list.
    if (const PResult result = matrices.setBorrowedStorage(&matrix, 1))
        return result;
    return listObjectsOnMatrices(component, cluster, matrices);
}

PResult matchHierarchyContent(PNode& sourceRoot, PNode& cloneRoot, PCluster& cloneCluster, PCluster* sourceCluster,
                              PCloneSet& set, const PSourceIndex* cloneIndex)
{
    // Kept in the set's arena when it has one, which outlives them.
    PArray<PNode*> sourceNodes;
    // Runs parallel to sourceNodes: entry i of both belongs to pair i, and a hit here gives the
    // source node there. A clone node without a matrix is kept as null to hold the numbering.
    PArray<PWorldMatrix*> cloneMatrices;
    PResult failure = PE_OK;
    auto pair = [&](PNode& source, PNode& clone) {
        // The visitor returns nothing, so a failure is remembered outside it. The tree walk still
        // runs to its end, but no further pair is appended.
        if (failure == PE_OK && (appendToList(sourceNodes, &source, set.getListArena()) ||
                                 appendToList(cloneMatrices, clone.m_worldMatrix, set.getListArena()) ||
                                 set.append(set.m_cloneNodes, &clone)))
            failure = PE_OUT_OF_MEMORY;
    };
    forEachMatchingPair(sourceRoot, cloneRoot, pair);
    if (failure != PE_OK)
        return failure;
    bool anyMatrix = false;
    for (uint32_t i = 0; i < cloneMatrices.getCount(); ++i)
        anyMatrix = anyMatrix || cloneMatrices[i];
    // With no matrix in the clone tree no content can hang on it, so the cluster walks are
    // skipped. The clone-node list is already filled by then.
    if (!anyMatrix)
        return PE_OK;

    // Per class: a record for every clone-side object on a paired node's matrix, and with a
    // source cluster, once per node, the source-side objects on that node's source matrix. The
    // two lists are compared when the class is done, so several objects of a class may share a
    // node.
    using enum PContentKind;
    return forEachKind<LODGroup, MeshInstance, Light, PerspectiveCamera, OrthographicCamera, Locator, Trigger, Occluder,
                       Spline, SpriteAnimationInfoInstance, EmitterInstance>([&](auto tag) -> PResult {
        constexpr PContentKind kind = decltype(tag)::value;
        // Only a match against a source cluster marks the nodes whose sources are listed.
        PArray<bool> sourcesListed;
        if (sourceCluster && sourcesListed.resizeDiscardingContents(cloneMatrices.getCount()))
            return PE_OUT_OF_MEMORY;
        auto visit = [&](auto, auto& object, const PWorldMatrix* matrix) -> PResult {
            const int32_t index = findInList(cloneMatrices, const_cast<PWorldMatrix*>(matrix), 0);
            // The walk covers content of the entire cluster, so objects of other trees come by
            // here and are passed over without an error.
            if (index < 0)
                return PE_OK;
            if constexpr (kind == LODGroup) {
                PLODCloneRecord record;
                describeLODGroup(object, cloneCluster, record, cloneIndex);
                if (set.append(set.m_lodRecords, record))
                    return PE_OUT_OF_MEMORY;
            } else if constexpr (kind == MeshInstance) {
                PCloneMap record;
                record.m_clone = &object;
                record.m_bounds = object.m_bounds;
                if (set.append(set.m_meshInstanceRecords, record))
                    return PE_OUT_OF_MEMORY;
            } else {
                PSmallCloneRecord record;
                record.m_clone = &object;
                if (set.append(set.recordsOf(smallCloneClassOf(kind)), record))
                    return PE_OUT_OF_MEMORY;
            }
            // The flag keeps a node's sources from being listed once per clone-side object. With
            // two lights on the node on both sides, the first light lists both sources and the
            // second returns here, giving 2 against 2; without the flag it would be 4 against 2.
            if (!sourceCluster || sourcesListed[uint32_t(index)])
                return PE_OK;
            sourcesListed[uint32_t(index)] = true;
            const PWorldMatrix* sourceMatrix = sourceNodes[uint32_t(index)]->m_worldMatrix;
            auto addSource = [&](auto, auto& source, const PWorldMatrix* on) -> PResult {
                return on == sourceMatrix ? set.append(sourcesFor(set, kind), static_cast<PBase*>(&source)) : PE_OK;
            };
            // A source node without a matrix adds nothing, so the clone-side object just recorded
            // gains no partner in the count.
            return sourceMatrix ? forEachContentOf<kind>(*sourceCluster, addSource) : PE_OK;
        };
        if (const PResult result = forEachContentOf<kind>(cloneCluster, visit, cloneIndex))
            return result;
        // The comparison is of totals per kind: one clone-side light on a node whose source has
        // two gives 2 against 1, hence PE_NOT_FOUND. A zero count on both sides passes.
        return sourceCluster && sourcesFor(set, kind).getCount() != recordCountFor(set, kind) ? PE_NOT_FOUND : PE_OK;
    });
}

PResult describeLODGroup(PLODGroup& group, PCluster& cluster, PLODCloneRecord& record, const PSourceIndex* index)
{
    record.m_group = &group;
    PWorldMatrix* matrix = nullptr;
    // The result is dropped on purpose, since the visitor's PE_ALREADY_SET only ends the walk and
    // is no failure.
    forEachGroupInstance(group, [&](PMeshInstance& instance) {
        // Instance and matrix are settled separately. If the first instance has no matrix and the
        // second stands on M, the record gets the first instance and M.
        if (!record.m_referenceMeshInstance)
            record.m_referenceMeshInstance = &instance;
        if (!matrix)
            matrix = instance.m_localToWorldMatrix;
        return matrix ? PE_ALREADY_SET : PE_OK; // both known: stop
    });
    record.m_sharedWorldMatrix = matrix;
    // Everything below is searched by matrix, so without one the remaining fields stay as the
    // caller passed them.
    if (!matrix)
        return PE_OK;
    if (const PResult result = forEachSourceObject<POccluderGeometryInstance>(
            cluster, index, uint32_t(PContentKind::Occluder), [&](POccluderGeometryInstance& occluder) {
                return occluder.m_localToWorldMatrix == matrix
                           ? appendToList(record.m_occluders, static_cast<PBase*>(&occluder))
                           : PResult(PE_OK);
            }))
        return result;
    // A second, full walk is needed, because the first one stopped as soon as the matrix was
    // known.
    if (const PResult result = forEachGroupInstance(group, [&](PMeshInstance& instance) {
            return instance.m_dynamicMeshInstance
                       ? appendToList(record.m_dynamicInstances, static_cast<PBase*>(instance.m_dynamicMeshInstance))
                       : PResult(PE_OK);
        }))
        return result;
    return forEachSourceObject<PPhysicsRigidBody>(cluster, index, PSourceIndex::RigidBodies, [&](PPhysicsRigidBody& body) {
        // The walk goes on after a hit, so if several bodies target the matrix, the last one
        // visited is kept.
        if (body.m_targetWorldMatrix == matrix)
            record.m_rigidBody = &body;
        return PResult(PE_OK);
    });
}

PResult addOccluderReferenceNames(PReferenceNameList& names, const PSharray<PBase*>& occluders)
{
    for (uint32_t i = 0; i < occluders.getCount(); ++i) {
        auto* occluder = static_cast<POccluderGeometryInstance*>(occluders[i]);
        if (!occluder)
            continue;
        // The name comes from the geometry, which cloneOccluder shares between source and clone,
        // and not from the occluder instance.
        const PAssetReference* reference = PAssetReference::findByObject(occluder->m_occluder);
        // Names appended before this point stay in the list.
        if (!reference)
            return PE_NOT_FOUND;
        if (const PResult result = appendReferenceName(names, occluder,
                                                       getClassDescriptorFor<POccluderGeometryInstance>(), *reference))
            return result;
    }
    return PE_OK;
}

PResult addInstanceReferenceNames(const PCloneMap& record, PReferenceNameList& names, const PBase* source)
{
    // A missing source, or one without an asset reference, leaves only the body unnamed; the
    // occluders are still handled below.
    if (record.m_rigidBody)
        if (const PAssetReference* reference = source ? PAssetReference::findByObject(source) : nullptr)
            if (const PResult result = appendReferenceName(names, record.m_rigidBody,
                                                           getClassDescriptorFor<PPhysicsRigidBody>(), *reference))
                return result;
    return addOccluderReferenceNames(names, record.m_occluders);
}

PResult addLODGroupReferenceNames(const PLODCloneRecord& record, PReferenceNameList& names, PLODGroup& source)
{
    if (const auto* clone = static_cast<const PLODGroup*>(record.m_group)) {
        PArray<PMeshInstance*> sources;
        PArray<PMeshInstance*> clones;
        // Both groups are flattened alike, without empty entries, so index i means the same member
        // on both sides. That rests on the clone having the source's level layout, which
        // cloneLODGroupParts reproduces.
        if (const PResult result = forEachGroupInstance(source, [&](PMeshInstance& i) { return sources.append(&i); }))
            return result;
        if (const PResult result = forEachGroupInstance(*clone, [&](PMeshInstance& i) { return clones.append(&i); }))
            return result;
        // An instance that no asset reference names gets no name.
        for (uint32_t i = 0; i < sources.getCount() && i < clones.getCount(); ++i)
            if (const PAssetReference* reference = PAssetReference::findByObject(sources[i]))
                if (const PResult result = appendReferenceName(names, clones[i], getClassDescriptorFor<PMeshInstance>(),
                                                               *reference))
                    return result;
    }
    return addOccluderReferenceNames(names, record.m_occluders);
}

PResult createNodeForRecord(PNodeRecord& record, PCluster& sourceCluster, PCluster& targetCluster)
{
    if (record.m_node)
        return PE_OK;
    if (!record.m_sourceWorldMatrix)
        return PE_NOT_INITIALISED;
    const PNode* found = PNode::findInCluster(sourceCluster, record.m_sourceWorldMatrix);
    // A matrix without a node is not an error. The record's node stays null, so PE_OK alone does
    // not tell a caller that there is one.
    if (!found)
        return PE_OK;
    auto* node = static_cast<PNode*>(static_cast<PBase*>(targetCluster.allocateObject(getClassDescriptorFor<PNode>(), 1024)));
    if (!node)
        return PE_OUT_OF_MEMORY;
    // The name is set before anything points at the new node, so a failure can delete it and leave
    // the record unchanged.
    if (const PResult result = node->m_name.set(found->m_name.getText())) {
        targetCluster.deleteObject(node);
        return result;
    }
    // The node takes the pointer, not a copy of the matrix, so content on that matrix can be
    // matched to this node afterwards.
    node->m_worldMatrix = record.m_worldMatrix;
    record.m_node = node;
    return PE_OK;
}

bool shareAttachPointsFilter(const PTypedObject& object)
{
    // False means that the object is not cloned; cloneInstanceParts then makes no copy of the
    // attach point. An object without a descriptor skips this test and is left to the default
    // filter.
    if (object.m_classDescriptor &&
        object.m_classDescriptor->isTypeOf(getClassDescriptorFor<PRendering::PMeshInstanceAttachPoint>()))
        return false;
    return defaultCloneFilter(object);
}

PResult attachComponentToReference(PGameplay::PAttachableComponent& component, const PTypedObject& reference,
                                   const char* boneName)
{
    // A null object also drops the descriptor, so the class tests below fail together and control
    // reaches the detach.
    const PClassDescriptor* descriptor = reference.m_object ? reference.m_classDescriptor : nullptr;
    if (descriptor && descriptor->isTypeOf(getClassDescriptorFor<PMeshInstance>()))
        return component.attachToBoneInMeshInstance(*static_cast<PMeshInstance*>(reference.m_object), boneName);
    if (descriptor && descriptor->isTypeOf(getClassDescriptorFor<PNode>()))
        return component.attachToNode(*static_cast<PNode*>(reference.m_object), boneName);
    if (descriptor && descriptor->isTypeOf(getClassDescriptorFor<PLODGroup>()))
        return component.attachToLODGroup(*static_cast<PLODGroup*>(reference.m_object), boneName);
    component.detach();
    return PE_OK;
}

} // namespace Plinth::PCloning
