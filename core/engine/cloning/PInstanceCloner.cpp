/*
 * Copies a node tree and the content placed by its world matrices in two passes. The first builds
 * the node clones and, for each piece of content found on a node's matrix, stores a prepared
 * record in the clone set; the second has the set clone that content into the records. Content and
 * nodes are tied together by matrix pointers alone, so clones move together because they share a
 * target matrix. Objects made on the way go through createObject into the open journal, and the
 * history lets a later routine find the copy an earlier one made.
 */
#include "engine/cloning/PInstanceCloner.h"

#include "engine/cloning/PCloneHistoryOf.h"
#include "engine/cloning/PClusterPools.h"
#include "engine/cloning/PCloneJournal_local.h"
#include "engine/cloning/PCloneLists.h"
#include "engine/cloning/PCloneContent_local.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"
#include "engine/scene/gameplay/PLocator.h"
#include "engine/scene/gameplay/PSpline.h"
#include "engine/scene/gameplay/PTrigger.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/sprite/PSpriteAnimationInfoInstance.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"

namespace Plinth::PCloning {

using PScene::PNode;

namespace {

// Counts the node and everything below it, but not the node's own siblings. It must visit the same
// nodes as cloneTree, which writes into arrays of this size without checking bounds.
uint32_t countNodes(const PNode& node)
{
    uint32_t count = 1;
    for (const PNode* child = node.m_firstChild; child; child = child->m_next)
        count += countNodes(*child);
    return count;
}

template <class T>
PTypedObject typed(T* object)
{
    return PTypedObject(object ? static_cast<PBase*>(object) : nullptr, &getClassDescriptorFor<T>());
}

// Text borrowed from data loaded into the clone's own cluster lives as long as the clone, so the
// clone borrows it too; any other name is copied.
PResult cloneName(PString& to, const PString& from, const PCluster& targetCluster)
{
    // Compared as integers, since the text may lie outside the cluster's storage. The lower bound
    // is tested before subtracting, because the unsigned difference would wrap for a smaller
    // address. With storage at 0x1000 and 0x200 bytes used, text at 0x11FF is borrowed and text at
    // 0x1200 is copied.
    const char* text = from.getText();
    const auto address = reinterpret_cast<uintptr_t>(text);
    const auto loaded = reinterpret_cast<uintptr_t>(targetCluster.getStorageBase());
    if (from.isBorrowed() && loaded && address >= loaded && address - loaded < targetCluster.getStorageUsed())
        return to.borrow(text);
    return to.set(text);
}

} // namespace

// False means the object is shared with the source, true that it is copied. The material test
// compares descriptors exactly, so an object described by a class derived from PMaterial goes on
// to the asset reference test. A null object answers true without a lookup, unless it is described
// as a material.
bool defaultCloneFilter(const PTypedObject& object)
{
    if (object.m_classDescriptor == &getClassDescriptorFor<PRendering::PMaterial>())
        return false;
    return !object.m_object || !PAssetReference::findByObject(object.m_object);
}

PInstanceCloner::PInstanceCloner(PCluster& targetCluster) : PInstanceCloner(targetCluster, nullptr) {}

PInstanceCloner::PInstanceCloner(PCluster& targetCluster, PPhysics::PPhysicsWorld* physicsWorld)
    : m_targetCluster(&targetCluster), m_physicsWorld(physicsWorld), m_registerPhysics(true)
{
}

PCluster* PInstanceCloner::getClusterFor(const PBase*) { return m_targetCluster; }

PNode* PInstanceCloner::findNodeClone(const PNode* source) const
{
    if (!m_hierarchy || !source)
        return nullptr;
    // The two node lists are filled side by side, so a source's index is also its clone's. The
    // cast is needed only because the list holds non-const pointers.
    const int32_t index = findInList(m_hierarchy->m_sourceNodes, const_cast<PNode*>(source), 0);
    return index >= 0 ? m_hierarchy->m_cloneNodes[uint32_t(index)] : nullptr;
}

PSmallCloneRecord*
PInstanceCloner::findCollectedOccluder(const POccluderGeometry::POccluderGeometryInstance& occluder) const
{
    if (!m_hierarchy)
        return nullptr;
    PBase* source = const_cast<POccluderGeometry::POccluderGeometryInstance*>(&occluder);
    const int32_t index = findInList(m_hierarchy->sourcesOf(PSmallCloneClass::Occluder), source, 0);
    // This points into the set's own array, so what a caller writes through it changes the set's
    // record.
    return index >= 0 ? &m_hierarchy->recordsOf(PSmallCloneClass::Occluder)[uint32_t(index)] : nullptr;
}

// ---- Creation through the journal --------------------------------------------------------------

bool PInstanceCloner::enterCreated(PBase* object, const PClassDescriptor* descriptor)
{
    // With no journal open the object is accepted without being recorded.
    return !m_journal || m_journal->enter(object, descriptor);
}

void PInstanceCloner::discardCreated(PBase* object)
{
    if (m_journal)
        m_journal->discard(object);
}

PBase* PInstanceCloner::createObject(PCluster& cluster, const PClassDescriptor& descriptor)
{
    PBase* object = createPooledObject(cluster, descriptor);
    // A failed entry has already deleted the object, so null must be returned in place of its
    // pointer.
    return object && enterCreated(object, &descriptor) ? object : nullptr;
}

// ---- Hierarchies -------------------------------------------------------------------------------

PResult PInstanceCloner::instantiateHierarchy(PScene::PNode& root, PCluster& sourceCluster, PCloneSet& set,
                                              PCloneHistoryBase* history, PCloneFilter filter,
                                              const PSourceIndex* index)
{
    PCluster& target = *m_targetCluster;
    // Read by collectAttachedContent during cloneHierarchy. It is reset below on success and
    // failure alike, so a later call does not search with this template's index.
    m_sourceIndex = index;
    PResult result = cloneHierarchy(root, target, sourceCluster, set, history);
    if (result == PE_OK)
        result = set.cloneContents(*this, target, &sourceCluster, history, filter);
    m_sourceIndex = nullptr;
    if (result != PE_OK) {
        // The set's inventory tells what to delete, so it must be cleared only afterwards.
        set.deleteCreatedObjects(target, history);
        set.clear();
    }
    return result;
}

PResult PInstanceCloner::cloneHierarchy(PScene::PNode& root, PCluster& targetCluster, PCluster& sourceCluster,
                                        PCloneSet& set, PCloneHistoryBase* history)
{
    PCloneHistoryBase& clones = historyOrNull(history);
    PCloneJournal journal(*this, targetCluster, clones, &set);
    // The contents run first, as the argument, while the journal is open; close then gets their
    // result and undoes the work if it is an error.
    return journal.close(cloneHierarchyContents(root, targetCluster, sourceCluster, set, clones));
}

PResult PInstanceCloner::cloneHierarchyContents(PNode& root, PCluster& targetCluster, PCluster& sourceCluster,
                                                PCloneSet& set, PCloneHistoryBase& history)
{
    // Counted up front so that the four arrays are sized once and share one index per node.
    const uint32_t count = countNodes(root);
    PArray<PNode*> sourceNodes(count);
    PArray<PNode*> cloneNodes(count);
    PArray<PWorldMatrix*> sourceMatrices(count);
    PArray<PWorldMatrix*> targetMatrices(count);
    // The constructors return no code, so a count that falls short is how a failed allocation
    // shows.
    if (sourceNodes.getCount() != count || cloneNodes.getCount() != count || sourceMatrices.getCount() != count ||
        targetMatrices.getCount() != count)
        return PE_OUT_OF_MEMORY;

    // Pre-order, each clone linked under its parent's clone in the source's sibling order.
    uint32_t next = 0;
    // The lambda receives itself as an argument in order to recurse. For a root A with children B
    // and C, where B has a child D, the order is A, B, D, C at indices 0 to 3. On failure the
    // half-linked tree is simply abandoned here, and the journal removes its nodes.
    auto cloneTree = [&](auto& self, PNode& source) -> PNode* {
        auto* clone = static_cast<PNode*>(createObject(targetCluster, getClassDescriptorFor<PNode>()));
        if (!clone)
            return nullptr;
        sourceNodes[next] = &source;
        cloneNodes[next] = clone;
        ++next;
        PNode* previous = nullptr;
        for (PNode* child = source.m_firstChild; child; child = child->m_next) {
            PNode* childClone = self(self, *child);
            if (!childClone)
                return nullptr;
            // The first child hangs from the parent clone, each later one from the sibling before
            // it. The root clone gets neither a parent nor a next sibling here, so placing it in a
            // scene is left to the caller.
            childClone->m_parent = clone;
            (previous ? previous->m_next : clone->m_firstChild) = childClone;
            previous = childClone;
        }
        return clone;
    };
    if (!cloneTree(cloneTree, root))
        return PE_OUT_OF_MEMORY;

    const PClassDescriptor& nodeClass = getClassDescriptorFor<PNode>();
    // The set's lists are filled in the same pre-order, which puts the root clone first and keeps
    // sources and clones at equal indices for findNodeClone.
    for (uint32_t i = 0; i < count; ++i) {
        PNode& source = *sourceNodes[i];
        PNode& clone = *cloneNodes[i];
        addCloneOf(history, &source, &clone);
        // Each call gives a non-zero value on failure, so the chain stops at the first one that
        // fails.
        if (set.append(set.m_sourceNodes, &source) || set.append(set.m_cloneNodes, &clone) ||
            set.append(set.m_sourcePairs, PTypedObject(&source, &nodeClass)) ||
            set.append(set.m_clonePairs, PTypedObject(&clone, &nodeClass)) ||
            cloneName(clone.m_name, source.m_name, targetCluster))
            return PE_OUT_OF_MEMORY;
        clone.m_localMatrix = source.m_localMatrix;
        // Only the pointer is noted, as the key by which content is matched to nodes; no matrix
        // values are read here.
        sourceMatrices[i] = source.m_worldMatrix;
    }

    // Must run after all source matrices are known and before the loop below, which treats an
    // entry still null as a node without content. This relies on the entries of targetMatrices
    // starting out null.
    if (const PResult result = collectAttachedContent(sourceMatrices, targetCluster, sourceCluster, set, targetMatrices))
        return result;

    // A node without content gets a matrix of its own, left at its default: the values of a
    // matrix shared with content come with the first object cloned onto it.
    for (uint32_t i = 0; i < count; ++i) {
        PWorldMatrix* matrix = targetMatrices[i];
        if (!matrix)
            matrix = static_cast<PWorldMatrix*>(createObject(targetCluster, getClassDescriptorFor<PWorldMatrix>()));
        if (!matrix)
            return PE_OUT_OF_MEMORY;
        cloneNodes[i]->m_worldMatrix = matrix;
    }
    return PE_OK;
}

PResult PInstanceCloner::collectAttachedContent(const PArray<PWorldMatrix*>& sourceMatrices, PCluster& targetCluster,
                                                PCluster& sourceCluster, PCloneSet& set,
                                                PArray<PWorldMatrix*>& targetMatrices)
{
    // The target matrix of the first node (pre-order) placed by `matrix`, made on first use;
    // null when no node is.
    auto matchMatrix = [&](const PWorldMatrix* matrix, PWorldMatrix*& target) -> PResult {
        target = nullptr;
        // The search starts at index 0, so the first match wins. With node matrices M1, M2, M1,
        // content on M1 is matched to node 0; node 2 keeps a null entry and gets a matrix of its
        // own later.
        const int32_t index = matrix ? findInList(sourceMatrices, const_cast<PWorldMatrix*>(matrix), 0) : -1;
        if (index < 0)
            return PE_OK;
        // Taken by reference so that the new matrix is kept in the node's entry: a light and a
        // mesh instance on the same node then find the same target matrix.
        PWorldMatrix*& made = targetMatrices[uint32_t(index)];
        if (!made)
            made = static_cast<PWorldMatrix*>(createObject(targetCluster, getClassDescriptorFor<PWorldMatrix>()));
        target = made;
        return made ? PE_OK : PE_OUT_OF_MEMORY;
    };
    // The kind arrives as a type, so the record to prepare is chosen at compile time and each
    // branch only has to compile for its own content.
    return forEachCollectedContent(sourceCluster, [&](auto kind, auto& content, const PWorldMatrix* matrix) -> PResult {
        PBase* object = &content;
        PWorldMatrix* target = nullptr;
        // PE_OK without a target means that no node of this tree places the content, so it is
        // passed over and is not an error.
        if (const PResult result = matchMatrix(matrix, target); result != PE_OK || !target)
            return result;
        if constexpr (decltype(kind)::value == PContentKind::LODGroup) {
            PLODCloneRecord record;
            record.m_worldMatrix = target;
            // Record and source are appended as a pair in every branch, because the lists are
            // later read by a common index, as findCollectedOccluder does.
            if (set.append(set.m_lodRecords, record) || set.append(set.m_sourceLODGroups, object))
                return PE_OUT_OF_MEMORY;
        } else if constexpr (decltype(kind)::value == PContentKind::MeshInstance) {
            PCloneMap record;
            record.m_worldMatrix = target;
            // The bounds are made now but filled later; createObject has entered them in the
            // journal, so a failing append below does not leave them behind.
            record.m_bounds =
                createObject(targetCluster, getClassDescriptorFor<PRendering::PMeshInstanceBounds>());
            if (!record.m_bounds || set.append(set.m_meshInstanceRecords, record) ||
                set.append(set.m_sourceMeshInstances, object))
                return PE_OUT_OF_MEMORY;
        } else {
            PSmallCloneRecord record;
            record.m_worldMatrix = target;
            const PSmallCloneClass small = smallCloneClassOf(decltype(kind)::value);
            if (set.append(set.recordsOf(small), record) || set.append(set.sourcesOf(small), object))
                return PE_OUT_OF_MEMORY;
        }
        return PE_OK;
    }, m_sourceIndex);
}

PResult PInstanceCloner::collectAttachedContentForMatrix(PWorldMatrix* sourceMatrix, PCluster& targetCluster,
                                                         PCluster& sourceCluster, PCloneSet& set,
                                                         PWorldMatrix*& targetMatrix)
{
    PArray<PWorldMatrix*> sources;
    PArray<PWorldMatrix*> targets;
    // Both arrays are views of one element over the caller's own pointers. A matrix made during
    // the collection is therefore written straight to targetMatrix, and one already there is used
    // as it is.
    if (sources.setBorrowedStorage(&sourceMatrix, 1) || targets.setBorrowedStorage(&targetMatrix, 1))
        return PE_INVALID_ARGUMENT;
    PCloneJournal journal(*this, targetCluster, PCloneHistoryNull::instance(), &set);
    return journal.close(collectAttachedContent(sources, targetCluster, sourceCluster, set, targets));
}

PWorldMatrix* PInstanceCloner::cloneWorldMatrix(PCluster& targetCluster, PWorldMatrix* recordMatrix,
                                                PCloneHistoryBase& history, const PWorldMatrix* source)
{
    auto* sourceMatrix = const_cast<PWorldMatrix*>(source);
    PWorldMatrix* matrix = recordMatrix;
    // A matrix in the record takes precedence, and the history is asked only when there is none.
    if (!matrix && sourceMatrix)
        matrix = findCloneOf(history, sourceMatrix);
    if (!matrix) {
        matrix = static_cast<PWorldMatrix*>(createObject(targetCluster, getClassDescriptorFor<PWorldMatrix>()));
        // Only a matrix made here is remembered; one brought by the record is not added to the
        // history.
        if (matrix && sourceMatrix)
            addCloneOf(history, sourceMatrix, matrix);
    }
    // Without a source the matrix keeps the values it has. For a node that shares its matrix with
    // content, this is where the source's values arrive.
    if (matrix && source)
        matrix->m_matrix = source->m_matrix;
    return matrix;
}

// ---- The simple routines -----------------------------------------------------------------------

template <class T, class Owner, class M, class Copy>
PResult PInstanceCloner::cloneSimple(T& source, PCluster& targetCluster, PSmallCloneRecord& record,
                                     PCloneHistoryBase& history, M Owner::*matrixMember, Copy copy)
{
    // Covers both the clone and its matrix, so a failure in either removes whatever was made here.
    // Objects brought by the record were not created here and stay.
    PCloneJournal journal(*this, targetCluster, history);
    auto* sourceMatrix = const_cast<PWorldMatrix*>(source.*matrixMember);
    // An earlier copy in the history wins even over an object in the record: it is not copied
    // again, and below the record is pointed at it and its matrix.
    T* clone = findCloneOf(history, &source);
    if (!clone) {
        clone = record.m_clone ? static_cast<T*>(record.m_clone)
                               : static_cast<T*>(createObject(targetCluster, getClassDescriptorFor<T>()));
        if (!clone)
            return journal.close(PE_OUT_OF_MEMORY);
        PWorldMatrix* matrix = cloneWorldMatrix(targetCluster, record.m_worldMatrix, history, sourceMatrix);
        // Whatever code the copy step gives, the caller sees PE_OUT_OF_MEMORY.
        if (!matrix || copy(source, *clone) != PE_OK)
            return journal.close(PE_OUT_OF_MEMORY);
        // Set after the copy step, so that a matrix pointer copied over from the source cannot
        // remain in the clone.
        clone->*matrixMember = matrix;
        // Remembered only once complete, so the history does not offer a half-made clone.
        addCloneOf(history, &source, clone);
    }
    record.m_clone = clone;
    record.m_worldMatrix = const_cast<PWorldMatrix*>(clone->*matrixMember);
    record.m_sourceWorldMatrix = sourceMatrix;
    return PE_OK;
}

namespace {

// Every reflected member, the class's and its ancestors'.
template <class T>
PResult copyReflected(const T& source, T& clone)
{
    // The destination goes first and the source second. Both are passed as PBase pointers, so the
    // class's own descriptor is what determines which members are visited.
    getClassDescriptorFor<T>().forEachDataMember(static_cast<PBase*>(&clone), static_cast<const PBase*>(&source));
    return PE_OK;
}

} // namespace

PResult PInstanceCloner::cloneLight(PRendering::PLight& source, PCluster& targetCluster, PSmallCloneRecord& record,
                                    PCloneHistoryBase* history)
{
    return cloneSimple(source, targetCluster, record, historyOrNull(history), &PRendering::PLight::m_localToWorldMatrix,
                       copyReflected<PRendering::PLight>);
}

PResult PInstanceCloner::cloneOrthographicCamera(PCameraOrthographic& source, PCluster& targetCluster,
                                                 PSmallCloneRecord& record, PCloneHistoryBase* history)
{
    // The matrix member belongs to PCamera and not to the camera class being copied, which is why
    // cloneSimple takes the owner as a separate template parameter.
    return cloneSimple(source, targetCluster, record, historyOrNull(history), &PCamera::m_localToWorldMatrix,
                       copyReflected<PCameraOrthographic>);
}

PResult PInstanceCloner::clonePerspectiveCamera(PCameraPerspective& source, PCluster& targetCluster,
                                                PSmallCloneRecord& record, PCloneHistoryBase* history)
{
    return cloneSimple(source, targetCluster, record, historyOrNull(history), &PCamera::m_localToWorldMatrix,
                       copyReflected<PCameraPerspective>);
}

PResult PInstanceCloner::cloneLocator(PGameplay::PLocator& source, PCluster& targetCluster, PSmallCloneRecord& record,
                                      PCloneHistoryBase* history)
{
    return cloneSimple(source, targetCluster, record, historyOrNull(history), &PGameplay::PLocator::m_localToWorldMatrix,
                       [](const PGameplay::PLocator& from, PGameplay::PLocator& to) {
                           to.m_shapeType = from.m_shapeType;
                           // The text is set anew, not borrowed as cloneName may do, so the
                           // clone's name does not depend on where the source's text lives.
                           return to.m_name.set(from.m_name.getText());
                       });
}

PResult PInstanceCloner::cloneSpline(PGameplay::PSpline& source, PCluster& targetCluster, PSmallCloneRecord& record,
                                     PCloneHistoryBase* history)
{
    // Only the points' x, y and z: the shape's other settings keep the clone's defaults.
    return cloneSimple(source, targetCluster, record, historyOrNull(history), &PGameplay::PSpline::m_localToWorldMatrix,
                       [](const PGameplay::PSpline& from, PGameplay::PSpline& to) {
                           const uint32_t count = from.m_controlPoints.getCount();
                           // Points a pre-created clone already had are dropped, so its count ends
                           // up equal to the source's; an empty source gives an empty list.
                           if (const PResult result = to.m_controlPoints.resizeDiscardingContents(count))
                               return result;
                           for (uint32_t i = 0; i < count; ++i) {
                               to.m_controlPoints[i].setX(from.m_controlPoints[i].getX());
                               to.m_controlPoints[i].setY(from.m_controlPoints[i].getY());
                               to.m_controlPoints[i].setZ(from.m_controlPoints[i].getZ());
                           }
                           // Written as a PResult because a lambda without a stated return type
                           // needs the same type from every return.
                           return PResult(PE_OK);
                       });
}

PResult PInstanceCloner::cloneTrigger(PGameplay::PTrigger& source, PCluster& targetCluster, PSmallCloneRecord& record)
{
    // Receivers are shared; one listed twice is held once.
    return cloneSimple(source, targetCluster, record, PCloneHistoryNull::instance(),
                       &PGameplay::PTrigger::m_localToWorldMatrix,
                       [](const PGameplay::PTrigger& from, PGameplay::PTrigger& to) {
                           // Receivers already in a pre-created clone are kept and the source's
                           // are merged in. With a source list of A, null, A, B and a clone list
                           // holding one null, A fills the hole, the null and the second A are
                           // skipped, and B is appended, giving A, B.
                           auto& receivers = to.m_triggerReceivers;
                           for (uint32_t i = 0; i < from.m_triggerReceivers.getCount(); ++i) {
                               PGameplay::PTriggerReceiver* receiver = from.m_triggerReceivers[i];
                               if (!receiver || findInList(receivers, receiver, 0) >= 0)
                                   continue;
                               // Holes are used up before the list grows, so the clone's order can
                               // differ from the source's.
                               if (const int32_t hole = findInList(receivers, nullptr, 0); hole >= 0)
                                   receivers[uint32_t(hole)] = receiver;
                               else if (const PResult result = appendToList(receivers, receiver))
                                   return result;
                           }
                           return PResult(PE_OK);
                       });
}

PResult PInstanceCloner::cloneSpriteAnimationInfoInstance(PSprite::PSpriteAnimationInfoInstance& source,
                                                          PCluster& targetCluster, PSmallCloneRecord& record)
{
    using PSprite::PSpriteAnimationInfoInstance;
    // With the null history, two calls for one source give two separate clones, unless the records
    // bring the same object.
    return cloneSimple(source, targetCluster, record, PCloneHistoryNull::instance(),
                       &PSpriteAnimationInfoInstance::m_localToWorldMatrix,
                       [](const PSpriteAnimationInfoInstance& from, PSpriteAnimationInfoInstance& to) {
                           from.copySharedInto(to);
                           return PResult(PE_OK);
                       });
}

} // namespace Plinth::PCloning
