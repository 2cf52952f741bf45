// The mesh-instance and LOD-group routines of the instance cloner, with the material, occluder
// and physics clones they use.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/cloning/PCloneContent_local.h"
#include "engine/cloning/PCloneHistoryOf.h"
#include "engine/cloning/PClusterPools.h"
#include "engine/cloning/PCloneJournal_local.h"
#include "engine/cloning/PCloneLists.h"
#include "engine/cloning/PInstanceCloner.h"
#include "engine/cloning/PSourceIndex.h"
#include "engine/core/containers/PMap.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/physics/PPhysicsInterface.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PPhysicsMesh.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/instances/POccluderGeometryObject.h"
#include "engine/scene/PNode.h"

namespace Plinth::PCloning {

using PGeometry::PMaterialSet;
using PGeometry::PMesh;
using PLOD::PLODGroup;
using POccluderGeometry::POccluderGeometryInstance;
using PPhysics::PPhysicsRigidBody;
using PRendering::PMaterial;
using PRendering::PMeshInstance;
using PRendering::PMeshInstanceAttachPoint;
using PRendering::PMeshInstanceBounds;
using PRendering::PMeshInstanceSegmentStreamBinding;
using PScene::PNode;

// Goes by level, then by slot, and skips empty slots. cloneLODGroupParts takes the group's source
// world matrix from this instance; null means that no level holds one.
PMeshInstance* findFirstInstance(const PLODGroup& group)
{
    for (uint32_t i = 0; i < group.m_levels.getCount(); ++i) {
        const auto& instances = group.m_levels[i].m_meshInstances;
        for (uint32_t j = 0; j < instances.getCount(); ++j)
            if (instances[j])
                return instances[j];
    }
    return nullptr;
}

namespace {

template <class T>
PTypedObject typed(T* object)
{
    return PTypedObject(object ? static_cast<PBase*>(object) : nullptr, &getClassDescriptorFor<T>());
}

// The value area behind the header, as far as both buffers reach.
void copyParameterValues(const PRendering::PParameterBuffer* from, PRendering::PParameterBuffer* to)
{
    // A missing buffer on either side makes this a silent no-op, so callers need not test.
    if (!from || !to)
        return;
    // Both sizes include the header. If the header took 32 bytes, buffers of 160 and 96 bytes
    // would have 64 bytes of values copied. The header itself is left alone because it holds the
    // target's own size.
    const uint32_t size = std::min(from->m_parameterBufferSize, to->m_parameterBufferSize);
    constexpr uint32_t kHeader = sizeof(PRendering::PParameterBuffer);
    // The sizes are unsigned, so without this test a size below the header's would wrap round to a
    // huge copy length.
    if (size > kHeader)
        memcpy(reinterpret_cast<unsigned char*>(to) + kHeader, reinterpret_cast<const unsigned char*>(from) + kHeader,
               size - kHeader);
}

// A body follows the matrix through its target node or one of the node's ancestors, or directly
// when it has no target node.
PPhysicsRigidBody* findRigidBodyForMatrix(const PWorldMatrix* matrix, const PCluster& cluster, const PSourceIndex* index)
{
    PPhysicsRigidBody* found = nullptr;
    forEachSourceObject<PPhysicsRigidBody>(cluster, index, PSourceIndex::RigidBodies, [&](PPhysicsRigidBody& body) {
        // The body's own matrix counts only without a target node. With one, the node chain alone
        // decides, even if m_targetWorldMatrix equals the matrix asked for.
        bool follows = !body.m_targetNode && body.m_targetWorldMatrix == matrix;
        for (const PNode* node = body.m_targetNode; node && !follows; node = node->m_parent)
            follows = node->m_worldMatrix == matrix;
        // Set anew on each visit, so it is non-null at the end only if the walk stopped on a body
        // that follows the matrix.
        found = follows ? &body : nullptr;
        return follows;
    });
    return found;
}

// The shape classes by kind code.
const PClassDescriptor* shapeClassOf(int32_t type)
{
    using namespace PPhysics;
    // The position in this table is the kind code, so entries must not be reordered: code 0 is the
    // box, 4 the sphere and 7 the mesh.
    const PClassDescriptor* classes[] = {
        &getClassDescriptorFor<PPhysicsBox>(),           &getClassDescriptorFor<PPhysicsCapsule>(),
        &getClassDescriptorFor<PPhysicsCylinder>(),      &getClassDescriptorFor<PPhysicsPlane>(),
        &getClassDescriptorFor<PPhysicsSphere>(),        &getClassDescriptorFor<PPhysicsTaperedCapsule>(),
        &getClassDescriptorFor<PPhysicsTaperedCylinder>(), &getClassDescriptorFor<PPhysicsMesh>(),
    };
    // The code is signed, hence the lower bound. A code of -1 or 8 gives null, which
    // cloneRigidBody takes as a shape to leave out.
    return type >= 0 && type < int32_t(std::size(classes)) ? classes[type] : nullptr;
}

// A routine in a journal scope of its own, given the history and filter it defaults to.
template <class Routine>
PResult runInJournal(PInstanceCloner& cloner, PCluster& cluster, PCloneHistoryBase* history, PCloneFilter filter,
                     Routine routine)
{
    // Gives the routine a history to refer to even when the caller passed none, so the code below
    // it needs no null tests.
    PCloneHistoryBase& clones = historyOrNull(history);
    // The journal has to exist before the routine creates anything, because objects are entered as
    // they are made. Closing it with the routine's result is what settles the fate of those
    // objects.
    PCloneJournal journal(cloner, cluster, clones);
    return journal.close(routine(clones, filter ? filter : defaultCloneFilter));
}

} // namespace

// ---- Mesh instances ----------------------------------------------------------------------------

PResult PInstanceCloner::cloneInstance(PMeshInstance& source, PCluster& targetCluster, PCluster* sourceCluster,
                                       PCloneMap& record, PCloneHistoryBase* history, PCloneFilter filter)
{
    return runInJournal(*this, targetCluster, history, filter, [&](PCloneHistoryBase& clones, PCloneFilter f) {
        // The work sits in a separate function so that cloneLODGroupParts can clone many instances
        // inside the one journal of the group.
        return cloneInstanceParts(source, targetCluster, sourceCluster, record, clones, f);
    });
}

PResult PInstanceCloner::cloneInstanceParts(PMeshInstance& source, PCluster& targetCluster, PCluster* sourceCluster,
                                            PCloneMap& record, PCloneHistoryBase& history, PCloneFilter filter)
{
    // The source must have a mesh, as the pointer is dereferenced without a test. The clone uses
    // the same mesh; no copy is made.
    PMesh& mesh = *source.m_mesh;
    PWorldMatrix* sourceMatrix = source.m_localToWorldMatrix;
    const PClassDescriptor& instanceClass = getClassDescriptorFor<PMeshInstance>();

    // A clone already in the history skips the entire creation block, but the record, occluder,
    // dynamic instance and body steps below still run for it.
    PMeshInstance* clone = findCloneOf(history, &source);
    if (!clone) {
        // A slot comes from the record's own pool if it has a free one, otherwise from the
        // cluster's pool. Either is raw memory, which is why the object is constructed in place.
        void* slot = record.m_meshInstancePool ? record.m_meshInstancePool->takeFreeSlot() : nullptr;
        if (!slot)
            slot = takePooledSlot(targetCluster, instanceClass);
        if (!slot)
            return PE_OUT_OF_MEMORY;
        clone = new (slot) PMeshInstance(mesh);
        // Entered straight after construction, so that each later failure in this function can
        // simply return and leave the removal to the journal.
        if (!enterCreated(clone, &instanceClass))
            return PE_OUT_OF_MEMORY;

        PWorldMatrix* matrix = cloneWorldMatrix(targetCluster, record.m_worldMatrix, history, sourceMatrix);
        if (!matrix)
            return PE_OUT_OF_MEMORY;
        clone->m_localToWorldMatrix = matrix;

        // Bounds that the record brings along are used first, then a slot of the record's bounds
        // pool, then a new object. Whichever it is gets tied to the clone below.
        auto* bounds = static_cast<PMeshInstanceBounds*>(record.m_bounds);
        if (!bounds) {
            const PClassDescriptor& boundsClass = getClassDescriptorFor<PMeshInstanceBounds>();
            if (void* boundsSlot = record.m_boundsPool ? record.m_boundsPool->takeFreeSlot() : nullptr) {
                bounds = new (boundsSlot) PMeshInstanceBounds();
                if (!enterCreated(bounds, &boundsClass))
                    return PE_OUT_OF_MEMORY;
            } else {
                bounds = static_cast<PMeshInstanceBounds*>(createObject(targetCluster, boundsClass));
            }
            if (!bounds)
                return PE_OUT_OF_MEMORY;
        }
        // Clone and bounds point at each other and share one matrix pointer. Code that later moves
        // the clone to another matrix has to change both, as cloneLODGroupParts does.
        clone->m_bounds = bounds;
        bounds->m_meshInstance = clone;
        bounds->m_worldMatrix = matrix;
        // Without bounds of its own, the source lends the extents of another instance of its mesh.
        const PMeshInstanceBounds* extents = source.m_bounds;
        // The search runs in the mesh's cluster, which need not be the source's, and goes on past
        // instances that have no bounds themselves.
        if (!extents)
            if (const PCluster* cluster = getClusterFor(&mesh))
                for (PCluster::ObjectIteratorBase it(*cluster, instanceClass); it.getObject() && !extents; it.next()) {
                    const auto* other = static_cast<const PMeshInstance*>(static_cast<PBase*>(it.getObject()));
                    // The new clone is skipped because it may already sit in the cluster being
                    // searched, with the same mesh and bounds whose extents are not filled in yet.
                    if (other->m_mesh == &mesh && other != clone)
                        extents = other->m_bounds;
                }
        // If no instance lends any, the bounds keep the extents they already had, and the clone
        // still succeeds.
        if (extents) {
            std::copy_n(extents->m_min, 3, bounds->m_min);
            std::copy_n(extents->m_size, 3, bounds->m_size);
        }

        // A failed set clone would leave the copy drawing with the template's own set, which the
        // copy's material changes would then alter: the clone fails instead.
        PMaterialSet* materials = source.m_materialSet;
        // When the filter declines, the clone shares the source's set; when it agrees, the set is
        // copied under the same history and filter.
        if (materials && filter(typed(materials))) {
            PMaterialSet* copied = nullptr;
            if (const PResult result = cloneMaterialSet(*materials, targetCluster, copied, &history, filter))
                return result;
            materials = copied;
        }
        // A source without a set leaves the clone on the mesh's default materials, so the clone
        // has a set in every case. That default belongs to the mesh and is common to its
        // instances.
        clone->m_materialSet = materials ? materials : &mesh.m_defaultMaterials;

        const PClassDescriptor& bindingClass = getClassDescriptorFor<PMeshInstanceSegmentStreamBinding>();
        // Contexts beyond the shorter side are ignored: 3 in the source and 2 in the clone copy
        // contexts 0 and 1.
        const uint32_t contexts = std::min(source.m_segmentContext.getCount(), clone->m_segmentContext.getCount());
        for (uint32_t i = 0; i < contexts; ++i) {
            const auto& from = source.m_segmentContext[i].m_streamBindings;
            auto& to = clone->m_segmentContext[i].m_streamBindings;
            const uint32_t count = from.getCount();
            // The bindings of a context are created in one call and lie side by side. Null is
            // right for a count of zero, so the failure test further down also looks at the count.
            auto* bindings =
                count ? static_cast<PMeshInstanceSegmentStreamBinding*>(
                            static_cast<PBase*>(targetCluster.create(count, bindingClass)))
                      : nullptr;
            for (uint32_t j = 0; bindings && j < count; ++j)
                if (!enterCreated(&bindings[j], &bindingClass)) {
                    // Entries before j are in the journal already and those after it are not, so
                    // the latter are deleted by hand. With 4 bindings and a failure at 1, this
                    // removes 2 and 3; entry 1 is left to enterCreated, as at its other calls.
                    for (uint32_t k = j + 1; k < count; ++k)
                        targetCluster.deleteObject(&bindings[k]);
                    return PE_OUT_OF_MEMORY;
                }
            if (count && !bindings)
                return PE_OUT_OF_MEMORY;
            for (uint32_t j = 0; j < count; ++j) {
                // The source list holds pointers, dereferenced without a test, so it must have no
                // empty entries.
                const PMeshInstanceSegmentStreamBinding& binding = *from[j];
                PMeshInstanceSegmentStreamBinding& copy = bindings[j];
                copy.m_renderDataType = binding.m_renderDataType;
                copy.m_name.set(binding.m_name.getText()); // a name that cannot be copied stays empty
                // The hash is copied and not worked out from the new name, so it is right even if
                // the name stayed empty.
                copy.m_nameHash = binding.m_nameHash;
                copy.m_index = binding.m_index;
                copy.m_inputSet = binding.m_inputSet;
                if (appendToList(to, static_cast<const PMeshInstanceSegmentStreamBinding*>(&copy)))
                    return PE_OUT_OF_MEMORY;
            }
        }
        // Entered last, so the history only offers this clone once its matrix, bounds, materials
        // and bindings are in place.
        addCloneOf(history, &source, clone);
    }

    record.m_clone = clone;
    // This can differ from the matrix the caller put in the record. cloneLODGroupParts reads it
    // back to see whether the member ended up on a matrix of its own.
    record.m_worldMatrix = clone->m_localToWorldMatrix;
    record.m_sourceWorldMatrix = sourceMatrix;
    record.m_bounds = clone->m_bounds;

    // The attach point and the node are both found by comparing with the source matrix, so this
    // part needs that matrix and a cluster to search.
    if (sourceMatrix && sourceCluster) {
        PMeshInstanceAttachPoint* attachPoint = nullptr;
        forEachSourceObject<PMeshInstanceAttachPoint>(
            *sourceCluster, m_sourceIndex, PSourceIndex::AttachPoints, [&](PMeshInstanceAttachPoint& candidate) {
                // Cleared again on each miss, so the pointer survives the walk only when the walk
                // stopped on a match.
                attachPoint = candidate.m_destination == sourceMatrix ? &candidate : nullptr;
                return attachPoint != nullptr;
            });
        // An attach point that already has a clone is not copied again, and the record's attach
        // point field is then left as it was.
        if (attachPoint && !findCloneOf(history, attachPoint) && filter(typed(attachPoint))) {
            const PClassDescriptor& attachClass = getClassDescriptorFor<PMeshInstanceAttachPoint>();
            void* slot = takePooledSlot(targetCluster, attachClass);
            if (!slot)
                return PE_OUT_OF_MEMORY;
            // The copy leads to the clone's matrix but keeps the original's m_source, so only the
            // destination side changes.
            auto* copy = new (slot) PMeshInstanceAttachPoint(clone->m_localToWorldMatrix, attachPoint->m_source);
            copy->m_sourceMatrixIndex = attachPoint->m_sourceMatrixIndex;
            if (!enterCreated(copy, &attachClass))
                return PE_OUT_OF_MEMORY;
            record.m_attachPointClone = copy;
            addCloneOf(history, attachPoint, copy);
        }
        PNode* node = nullptr;
        forEachSourceObject<PNode>(*sourceCluster, m_sourceIndex, PSourceIndex::Nodes, [&](PNode& candidate) {
            node = candidate.m_worldMatrix == sourceMatrix ? &candidate : nullptr;
            return node != nullptr;
        });
        if (node)
            if (const PResult result =
                    cloneNodeOccluders(*node, *sourceCluster, targetCluster, record, history))
                return result;
    }
    // Occluders from cloneNodeOccluders arrive without a matrix and are placed here. Entries the
    // record had before the call are moved onto the clone's matrix as well.
    for (uint32_t i = 0; i < record.m_occluders.getCount(); ++i) {
        auto* occluder = static_cast<POccluderGeometryInstance*>(record.m_occluders[i]);
        PWorldMatrix* previous = occluder->m_localToWorldMatrix;
        occluder->m_localToWorldMatrix = clone->m_localToWorldMatrix;
        // The comparison protects the clone's own matrix: an occluder that already stood on it
        // must not cause it to be discarded.
        if (previous && previous != clone->m_localToWorldMatrix)
            discardCreated(previous);
    }

    if (PRendering::PDynamicMeshInstance* dynamic = source.m_dynamicMeshInstance) {
        // The dynamic mesh makes its instances on the heap.
        PRendering::PDynamicMeshInstance* made =
            dynamic->m_dynamicMesh ? dynamic->m_dynamicMesh->createInstance() : nullptr;
        // A mesh may hand back the source's own instance: that one is shared, never the clone's to delete.
        if (made && made != dynamic) {
            // No class descriptor is given, since this object lives on the heap and not in a
            // cluster.
            if (!enterCreated(made, nullptr))
                return PE_OUT_OF_MEMORY;
            if (appendToList(record.m_dynamicInstances, static_cast<PBase*>(made)))
                return PE_OUT_OF_MEMORY;
        }
        // Applies to a shared instance too: the clone then points at the source's instance, but
        // the record's list holds only instances made for the clone. If none was made, the clone's
        // field is not touched.
        if (made)
            clone->m_dynamicMeshInstance = made;
    }

    // A body set in the record beforehand turns the search off. cloneLODGroupParts uses this to
    // give the later members of a group the body an earlier one found.
    if (sourceCluster && !record.m_rigidBody)
        if (PPhysicsRigidBody* body = findRigidBodyForMatrix(sourceMatrix, *sourceCluster, m_sourceIndex)) {
            PPhysicsRigidBody* copy = findCloneOf(history, body);
            // cloneRigidBody reports failure only by null, and each of its null returns follows a
            // failed allocation, hence the error code.
            if (!copy && !(copy = cloneRigidBody(*body, targetCluster, clone->m_localToWorldMatrix,
                                                 findNodeClone(body->m_targetNode))))
                return PE_OUT_OF_MEMORY;
            record.m_rigidBody = copy;
        }
    return PE_OK;
}

// ---- Occluders ---------------------------------------------------------------------------------

PResult PInstanceCloner::cloneNodeOccluders(PNode& node, PCluster& sourceCluster, PCluster& targetCluster,
                                            PCloneMap& record, PCloneHistoryBase& history)
{
    PResult result = forEachSourceObject<POccluderGeometryInstance>(
        sourceCluster, m_sourceIndex, uint32_t(PContentKind::Occluder), [&](POccluderGeometryInstance& occluder) {
            // The null test matters because an occluder without a matrix would otherwise equal a
            // node without one.
            if (!node.m_worldMatrix || occluder.m_localToWorldMatrix != node.m_worldMatrix)
                return PResult(PE_OK);
            // In a hierarchy copy the occluder is also collected as content of its node: it gets one
            // clone, made here and handed to its record there, and an occluder an earlier instance
            // already took (its clone placed on that instance's matrix) stays with that instance.
            PSmallCloneRecord* collected = findCollectedOccluder(occluder);
            // A matrix on the collected clone means that an instance has taken it. A clone that
            // exists but has no matrix is still free and is used again below.
            if (collected && collected->m_clone &&
                static_cast<POccluderGeometryInstance*>(collected->m_clone)->m_localToWorldMatrix)
                return PResult(PE_OK);
            // A temporary record keeps cloneOccluder from changing the caller's: it writes back
            // the clone and the matrix it settled on, and both are looked at afterwards.
            PSmallCloneRecord small;
            small.m_worldMatrix = record.m_worldMatrix;
            small.m_clone = collected ? collected->m_clone : nullptr;
            if (const PResult cloned = cloneOccluder(occluder.m_occluder, targetCluster, small, history))
                return cloned;
            auto* copy = static_cast<POccluderGeometryInstance*>(small.m_clone);
            // The missing matrix marks the copy as made but not placed. cloneInstanceParts puts it
            // on the instance's matrix once this walk is over.
            copy->m_localToWorldMatrix = nullptr;
            // cloneOccluder may have settled on another matrix than the one offered. That one is
            // given up now that the copy has let go of it, while the record's matrix is in use by
            // the instance.
            if (small.m_worldMatrix != record.m_worldMatrix)
                discardCreated(small.m_worldMatrix);
            if (collected)
                collected->m_clone = copy;
            return appendToList(record.m_occluders, small.m_clone);
        });
    // Occluders on nodes below the instance's node go to the same instance. The first failure ends
    // the walk at each depth.
    for (PNode* child = node.m_firstChild; child && result == PE_OK; child = child->m_next)
        result = cloneNodeOccluders(*child, sourceCluster, targetCluster, record, history);
    return result;
}

PResult PInstanceCloner::cloneOccluder(POccluderGeometry::POccluderGeometryObject* geometry, PCluster& targetCluster,
                                       PSmallCloneRecord& record, PCloneHistoryBase& history)
{
    const PClassDescriptor& occluderClass = getClassDescriptorFor<POccluderGeometryInstance>();
    // The history is asked by geometry, not by occluder instance, and takes precedence over a
    // clone the record brings along.
    auto* clone = static_cast<POccluderGeometryInstance*>(geometry ? history.findClone(geometry) : nullptr);
    if (!clone)
        clone = static_cast<POccluderGeometryInstance*>(record.m_clone);
    if (!clone) {
        void* slot = takePooledSlot(targetCluster, occluderClass);
        if (!slot)
            return PE_OUT_OF_MEMORY;
        // The new instance refers to the same geometry object; only the instance is new.
        clone = new (slot) POccluderGeometryInstance(geometry);
        if (!enterCreated(clone, &occluderClass))
            return PE_OUT_OF_MEMORY;
    }
    // A clone that has a matrix keeps it, even if the record offers a different one. Otherwise the
    // record's is used, or a new one if that is null, and the choice is written back, so callers
    // must compare after the call.
    if (!clone->m_localToWorldMatrix) {
        clone->m_localToWorldMatrix = record.m_worldMatrix;
        if (!clone->m_localToWorldMatrix)
            clone->m_localToWorldMatrix =
                static_cast<PWorldMatrix*>(createObject(targetCluster, getClassDescriptorFor<PWorldMatrix>()));
        if (!clone->m_localToWorldMatrix)
            return PE_OUT_OF_MEMORY;
    }
    record.m_worldMatrix = clone->m_localToWorldMatrix;
    record.m_clone = clone;
    return PE_OK;
}

// ---- Materials ---------------------------------------------------------------------------------

PResult PInstanceCloner::cloneMaterialSet(PMaterialSet& source, PCluster& targetCluster, PMaterialSet*& set,
                                          PCloneHistoryBase* history, PCloneFilter filter)
{
    PCloneHistoryBase& clones = historyOrNull(history);
    PCloneJournal journal(*this, targetCluster, clones);
    if (!filter)
        filter = defaultCloneFilter;
    // A set passed in by the caller is refilled in place and resized to the source's count; only a
    // null one leads to a new object.
    PMaterialSet* made = set ? set : static_cast<PMaterialSet*>(createObject(targetCluster, getClassDescriptorFor<PMaterialSet>()));
    if (!made || made->m_materials.resize(source.m_materials.getCount()))
        return journal.close(PE_OUT_OF_MEMORY);
    for (uint32_t i = 0; i < source.m_materials.getCount(); ++i) {
        PMaterial* material = source.m_materials[i];
        // A material the filter declines is shared, and an empty slot stays empty, so slot numbers
        // keep their meaning. Materials A, null, B with B declined become a copy of A, null, B.
        if (material && filter(typed(material))) {
            PMaterial* copy = nullptr;
            if (const PResult result = cloneMaterial(*material, targetCluster, copy, &clones))
                return journal.close(result);
            material = copy;
        }
        made->m_materials[i] = material;
    }
    addCloneOf(clones, &source, made);
    // Assigned only on success, so after a failure the caller's pointer is what it was, although a
    // set passed in may be partly refilled.
    set = made;
    return PE_OK;
}

PResult PInstanceCloner::cloneMaterial(PMaterial& source, PCluster& targetCluster, PMaterial*& material,
                                       PCloneHistoryBase* history)
{
    PCloneHistoryBase& clones = historyOrNull(history);
    PCloneJournal journal(*this, targetCluster, clones);
    PMaterial* made = material;
    // A material passed in is kept and only gets the source's values. Without one, a new material
    // is built from the source's effect variant, and a source that has none falls through to the
    // null test below.
    if (!made && source.m_effectVariant) {
        made = PRendering::createMaterial(*source.m_effectVariant, targetCluster);
        // The material's buffer was made first; entered in that order, it goes last.
        if (made && (!enterCreated(made->m_parameterBuffer, &getClassDescriptorFor<PRendering::PParameterBuffer>()) ||
                     !enterCreated(made, &getClassDescriptorFor<PMaterial>())))
            return journal.close(PE_OUT_OF_MEMORY);
    }
    if (!made)
        return journal.close(PE_OUT_OF_MEMORY);
    // A material passed in may have a parameter buffer of another size, which is why the copy is
    // limited to what both buffers hold.
    copyParameterValues(source.m_parameterBuffer, made->m_parameterBuffer);
    // If the source has neither end of the remap, a material passed in keeps its own pair;
    // otherwise both ends are replaced together, even if one is null.
    if (source.m_remapFrom || source.m_remapTo) {
        made->m_remapFrom = source.m_remapFrom;
        made->m_remapTo = source.m_remapTo;
    }
    material = made;
    addCloneOf(clones, &source, made);
    return PE_OK;
}

// ---- Physics -----------------------------------------------------------------------------------

PPhysics::PPhysicsShape* PInstanceCloner::clonePhysicsShape(PCluster& targetCluster, const PPhysics::PPhysicsShape& source)
{
    const PClassDescriptor* shapeClass = shapeClassOf(source.m_type);
    // Null stands both for an unlisted kind and for a failed creation. cloneRigidBody has to tell
    // them apart, so it checks the kind itself before calling.
    PBase* copy = shapeClass ? createObject(targetCluster, *shapeClass) : nullptr;
    // The descriptor of the concrete shape class is used, not that of PPhysicsShape, so the
    // members a box or capsule adds are covered too.
    if (copy)
        shapeClass->forEachDataMember(copy, static_cast<const PBase*>(&source));
    return static_cast<PPhysics::PPhysicsShape*>(copy);
}

PPhysicsRigidBody* PInstanceCloner::cloneRigidBody(const PPhysicsRigidBody& source, PCluster& targetCluster,
                                                   PWorldMatrix* worldMatrix, PNode* targetNode)
{
    using namespace PPhysics;
    // Each copied body gets a model of its own, created first because the body is added to it near
    // the end.
    auto* model = static_cast<PPhysicsModel*>(createObject(targetCluster, getClassDescriptorFor<PPhysicsModel>()));
    if (!model)
        return nullptr;
    // The model joins the world only if the cloner is set to register physics, has a world and the
    // Bullet interface is up. The test of the model's world further down depends on this.
    if (m_registerPhysics && m_physicsWorld && PPhysicsInterfaceBullet::getInterface().m_initialised)
        m_physicsWorld->addRigidBody(*model);

    PPhysicsMaterial* material = nullptr;
    // The copy gets its own material object, so changing its friction or restitution leaves the
    // source's alone. A source without one leaves the body with the material it was created with.
    if (const PPhysicsMaterial* from = source.m_material) {
        material = static_cast<PPhysicsMaterial*>(createObject(targetCluster, getClassDescriptorFor<PPhysicsMaterial>()));
        if (!material)
            return nullptr;
        material->m_dynamicFriction = from->m_dynamicFriction;
        material->m_staticFriction = from->m_staticFriction;
        material->m_restitution = from->m_restitution;
    }
    // The shapes before the body, so that deleting a failed copy (newest first) takes the body,
    // which holds them, before them.
    const uint32_t shapeCount = source.m_shapes.getCount();
    PArray<PPhysicsShape*> shapes(shapeCount);
    // The constructor returns no result, so a wrong count is the only sign that the storage could
    // not be had.
    if (shapes.getCount() != shapeCount)
        return nullptr;
    for (uint32_t j = 0; j < shapeCount; ++j) {
        const PPhysicsShape* from = source.m_shapes[j];
        // An empty entry or an unlisted kind is passed over and its slot is kept, so the remaining
        // shapes hold the source's indices. Only a listed kind that cannot be created fails the
        // body.
        if (from && shapeClassOf(from->m_type) && !(shapes[j] = clonePhysicsShape(targetCluster, *from)))
            return nullptr;
    }
    auto* body = static_cast<PPhysicsRigidBody*>(createObject(targetCluster, getClassDescriptorFor<PPhysicsRigidBody>()));
    if (!body || body->m_shapes.resize(shapeCount))
        return nullptr;
    body->setRigidBodyType(source.m_rigidBodyType);
    body->setMass(source.m_mass);
    if (material)
        body->setMaterial(material);
    body->setTargetNode(nullptr);
    body->m_targetWorldMatrix = worldMatrix;
    // The copy starts where its matrix stands (or the node it drives, below that matrix), not
    // where the source body started.
    if (targetNode && targetNode->m_worldMatrix != worldMatrix)
        body->m_targetNode = targetNode;
    // Has to follow the lines that set the matrix and node. If the node stands on worldMatrix
    // itself, the body has no target node during this call and the matrix alone gives the start.
    body->updateInitialTransformation();
    // Driving the copy's node, not only its matrix, lets the pose the body comes to rest in
    // outlast the node's next update from its local matrix.
    body->m_targetNode = targetNode;
    for (uint32_t j = 0; j < shapeCount; ++j)
        body->m_shapes[j] = shapes[j];
    // Mass frame, inertia, starting velocities and damping are carried over only for a dynamic
    // body; other types keep the values they were created with.
    if (source.m_rigidBodyType == PE_RIGIDBODYTYPE_DYNAMIC) {
        body->setMassFrameTransform(source.m_massFrameTransform);
        body->m_inertiaTensor = source.m_inertiaTensor;
        body->m_initialLinearVelocity = source.m_initialLinearVelocity;
        body->m_initialAngularVelocity = source.m_initialAngularVelocity;
        body->setMaterial(body->m_material);
        body->setLinearDamping(source.m_linearDamping);
        body->setAngularDamping(source.m_angularDamping);
    }
    model->addRigidBody(*body);
    // Comes after the shapes, mass and material are set and the body is in its model. A model
    // without a world skips this, and the body stays out of the simulation.
    if (model->m_world)
        model->m_world->addBodyToBulletWorld(*body);
    // Again, now that the body is in its model: a kinematic body joins the world's kinematic list.
    body->setRigidBodyType(source.m_rigidBodyType);
    return body;
}

// ---- LOD groups --------------------------------------------------------------------------------

PResult PInstanceCloner::cloneLODGroup(PLODGroup& source, PCluster& targetCluster, PCluster* sourceCluster,
                                       PLODCloneRecord& record, PCloneHistoryBase* history, PCloneFilter filter)
{
    return runInJournal(*this, targetCluster, history, filter, [&](PCloneHistoryBase& clones, PCloneFilter f) {
        return cloneLODGroupParts(source, targetCluster, sourceCluster, record, clones, f);
    });
}

PResult PInstanceCloner::cloneLODGroupParts(PLODGroup& source, PCluster& targetCluster, PCluster* sourceCluster,
                                            PLODCloneRecord& record, PCloneHistoryBase& history, PCloneFilter filter)
{
    const uint32_t levelCount = source.m_levels.getCount();
    const PMeshInstance* first = findFirstInstance(source);
    // Null when the group has no instances; the clone then still goes through, with empty levels.
    record.m_sourceWorldMatrix = first ? first->m_localToWorldMatrix : nullptr;

    PLODGroup* group = PLOD::createLODGroup(targetCluster, int32_t(levelCount));
    if (!group)
        return PE_OUT_OF_MEMORY;
    // The levels sit in a list of their own behind the group: entered before it, they go after it.
    for (uint32_t i = 0; i < levelCount; ++i)
        if (!enterCreated(&group->m_levels[i], &getClassDescriptorFor<PLOD::PLODLevel>())) {
            // The group is not entered yet, so it has to be deleted by hand along with the levels
            // after i. With 3 levels and a failure at 1, level 0 is in the journal, and level 2
            // and the group are removed here.
            for (uint32_t k = i + 1; k < levelCount; ++k)
                targetCluster.deleteObject(&group->m_levels[k]);
            targetCluster.deleteObject(group);
            return PE_OUT_OF_MEMORY;
        }
    if (!enterCreated(group, &getClassDescriptorFor<PLODGroup>()))
        return PE_OUT_OF_MEMORY;

    PArray<PMeshInstance*> instances;
    for (uint32_t i = 0; i < levelCount; ++i) {
        const auto& members = source.m_levels[i].m_meshInstances;
        for (uint32_t j = 0; j < members.getCount(); ++j)
            if (members[j] && instances.append(members[j]))
                return PE_OUT_OF_MEMORY;
    }
    const uint32_t count = instances.getCount();
    // Leads from a source instance to its clone when the levels are refilled below, since the
    // flattened list no longer tells which level a member came from.
    PMap<PMeshInstance*, PMeshInstance*> clones;

    PWorldMatrix* shared = nullptr;
    PBase* groupBody = nullptr;
    PMeshInstance* reference = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        PCloneMap member;
        member.m_worldMatrix = record.m_worldMatrix;
        // Null until a member has found a body. From then on cloneInstanceParts skips its search,
        // and the group ends up with one body.
        member.m_rigidBody = groupBody;
        if (const PResult result = cloneInstanceParts(*instances[i], targetCluster, sourceCluster, member, history, filter))
            return result;
        PWorldMatrix* own = member.m_worldMatrix;
        auto* clone = static_cast<PMeshInstance*>(member.m_clone);
        // The matrix of the first member becomes that of the group, and later members are measured
        // against it.
        if (!shared)
            shared = own;
        if (own != shared) {
            // The member came out on a matrix of its own, so the clone, its bounds and its
            // occluders are moved to the group's matrix to make the levels move as one.
            clone->m_localToWorldMatrix = shared;
            clone->m_bounds->m_worldMatrix = shared;
            for (uint32_t k = 0; k < member.m_occluders.getCount(); ++k) {
                auto* occluder = static_cast<POccluderGeometryInstance*>(member.m_occluders[k]);
                if (occluder->m_localToWorldMatrix == own)
                    occluder->m_localToWorldMatrix = shared;
            }
            // Must come after the moves above, which stop the clone, bounds and occluders from
            // using it. Below this line the pointer is only compared, not followed.
            discardCreated(own);
        }
        auto* body = static_cast<PPhysicsRigidBody*>(member.m_rigidBody);
        // Concerns a body this member brought in itself; the one handed to it from an earlier
        // member is already on the shared matrix or driven otherwise.
        if (body && body != groupBody && body->m_targetWorldMatrix == own)
            body->m_targetWorldMatrix = shared;
        if (!reference)
            reference = clone;
        else
            clone->shareSkinningMatrices(*reference); // refused where the skeletons differ
        clones.insert(instances[i], clone);          // an instance listed twice keeps its first clone
        // The member record goes away at the end of each round, so its occluders, dynamic
        // instances and attach point are gathered in the group's record here.
        for (uint32_t k = 0; k < member.m_occluders.getCount(); ++k)
            if (appendToList(record.m_occluders, member.m_occluders[k]))
                return PE_OUT_OF_MEMORY;
        for (uint32_t k = 0; k < member.m_dynamicInstances.getCount(); ++k)
            if (appendToList(record.m_dynamicInstances, member.m_dynamicInstances[k]))
                return PE_OUT_OF_MEMORY;
        if (member.m_attachPointClone && appendToList(record.m_attachPoints, member.m_attachPointClone))
            return PE_OUT_OF_MEMORY;
        if (!groupBody)
            groupBody = member.m_rigidBody;
    }
    record.m_rigidBody = groupBody;

    group->m_blendRange = source.m_blendRange;
    group->m_minBounds = source.m_minBounds;
    group->m_maxBounds = source.m_maxBounds;
    group->m_lodMetricType = source.m_lodMetricType;
    group->m_lodBlendType = source.m_lodBlendType;
    for (uint32_t i = 0; i < levelCount; ++i) {
        const PLOD::PLODLevel& from = source.m_levels[i];
        PLOD::PLODLevel& to = group->m_levels[i];
        to.m_minimumThreshold = from.m_minimumThreshold;
        to.m_maximumThreshold = from.m_maximumThreshold;
        // The list gets the source's length with its empty slots, so slot j means the same member
        // in both groups. addLODGroupReferenceNames relies on that.
        if (to.m_meshInstances.resize(from.m_meshInstances.getCount()))
            return PE_OUT_OF_MEMORY;
        for (uint32_t j = 0; j < from.m_meshInstances.getCount(); ++j)
            if (const auto* pair = from.m_meshInstances[j] ? clones.find(from.m_meshInstances[j]) : nullptr) {
                to.m_meshInstances[j] = pair->m_value;
                // An instance listed in levels 0 and 1 has one clone, which is put in both levels;
                // its m_lodLevel ends as level 1, because the later level overwrites it.
                pair->m_value->m_lodLevel = &to;
            }
    }
    record.m_group = group;
    record.m_referenceMeshInstance = reference;
    // The matrix the caller offered is replaced by the one in use. For a group without instances,
    // this and the reference instance are null, and the result is still PE_OK.
    record.m_worldMatrix = shared;
    record.m_sharedWorldMatrix = shared;
    return PE_OK;
}

} // namespace Plinth::PCloning
