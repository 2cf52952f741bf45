/*
 * Copies a particle emitter instance by having the emitter create a fresh one and attaching it to
 * the mesh or material the source draws with. The journal opened at the start collects what gets
 * made, including objects the set-up itself puts in the cluster, so that closing it with an error
 * removes them together. The record is filled in last, once nothing can fail any more.
 */
#include "engine/cloning/PCloneJournal_local.h"
#include "engine/cloning/PInstanceCloner.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"

namespace Plinth::PCloning {

using PParticle::PEmitterInstance;

namespace {

// What the source draws through: its mesh when the emitter asks for one, else its first material.
PResult attachLikeSource(PEmitterInstance& clone, PCluster& targetCluster, PWorldMatrix* matrix,
                         const PEmitterInstance& source)
{
    if (source.getEmitter()->requiresMesh()) {
        PGeometry::PMesh* mesh = source.m_meshInstance.m_mesh;
        if (!mesh)
            return PE_NOT_FOUND;
        if (mesh->m_meshSegments.getCount() != 1)
            return PE_INVALID_ARGUMENT;
        return clone.attachMeshInstance(&targetCluster, *mesh, matrix, &source);
    }
    const PGeometry::PMaterialSet& materials = source.m_materialSet;
    // The count is tested first, so an empty material set gives null here and PE_NOT_FOUND below.
    PRendering::PMaterial* material = materials.getMaterialCount() > 0 ? materials.getMaterial(0) : nullptr;
    if (!material)
        return PE_NOT_FOUND;
    return clone.attachMeshInstance(&targetCluster, material, matrix, &source);
}

} // namespace

PResult PInstanceCloner::cloneEmitterInstance(PEmitterInstance& source, PCluster& targetCluster,
                                              PSmallCloneRecord& record)
{
    // With the null history, a matrix shared with a node or another copy can only come in through
    // the record.
    PCloneHistoryBase& history = PCloneHistoryNull::instance();
    PCloneJournal journal(*this, targetCluster, history);
    PWorldMatrix* sourceMatrix = source.m_meshInstance.m_localToWorldMatrix;
    // A clone brought by the record is used as it is and not entered in the journal, so a failure
    // here does not delete it.
    auto* clone = static_cast<PEmitterInstance*>(record.m_clone);
    if (!clone) {
        clone = source.getEmitter()->createInstance(&targetCluster, nullptr);
        if (!clone || !enterCreated(clone, &getClassDescriptorFor<PEmitterInstance>()))
            return journal.close(PE_OUT_OF_MEMORY);
    }
    PWorldMatrix* matrix = cloneWorldMatrix(targetCluster, record.m_worldMatrix, history, sourceMatrix);
    if (!matrix)
        return journal.close(PE_OUT_OF_MEMORY);
    clone->m_meshInstance.m_localToWorldMatrix = matrix;

    // The result is kept instead of returned at once: a set-up that failed may already have made
    // bounds or state objects, and they must be in the journal before it is closed.
    PResult result = attachLikeSource(*clone, targetCluster, matrix, source);
    // The records the set-up made in the cluster go with the copy.
    if (clone->m_meshInstanceBounds && !clone->m_ownsBounds &&
        !enterCreated(clone->m_meshInstanceBounds, &getClassDescriptorFor<PRendering::PMeshInstanceBounds>()))
        result = PE_OUT_OF_MEMORY;
    // State the clone owns is swapped for null and skipped, which leaves its lifetime to the
    // clone.
    for (PParticle::PStateObjects* state : {clone->m_ownsEmissionState ? nullptr : clone->m_emissionState,
                                            clone->m_ownsUpdateState ? nullptr : clone->m_updateState})
        if (state && !enterCreated(state, &getClassDescriptorFor<PParticle::PStateObjects>()))
            result = PE_OUT_OF_MEMORY;
    if (result != PE_OK)
        return journal.close(result);

    // Only this one bit is taken from the source's flags; the others stay as the set-up left them.
    clone->setWorldSpace((source.m_meshInstance.m_flags & PEmitterInstance::kWorldSpace) != 0);
    clone->m_inheritParentVelocity = source.m_inheritParentVelocity;
    record.m_clone = clone;
    record.m_worldMatrix = matrix;
    record.m_sourceWorldMatrix = sourceMatrix;
    return PE_OK;
}

} // namespace Plinth::PCloning
