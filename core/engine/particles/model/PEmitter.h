#pragma once
// A particle emitter: a dynamic mesh whose geometry is made from particles. It names the element
// types its particles carry, its emission, update and geometry-generation processes in run order,
// and for each list a state block with one object per process. Loaded with its cluster, or set
// up at run time from three lists of process types.
#include <cstdint>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/particles/model/PParticleProcess.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PParticle {

class PEmitterInstance;
class PParticleElementType;
class PStateObjects;

class PEmitter : public PGeometry::PDynamicMesh {
public:
    PLINTH_REFLECTED_CLASS(PEmitter);
    static void reflectRegister();

    static constexpr uint32_t kDefaultEmissionRate = 200;
    static constexpr uint32_t kMaximumStreams = 16;

    PEmitter() = default;
    // Waits until no recorded draw uses the emitter, then frees the owned state blocks and mesh.
    ~PEmitter() override;
    // Shares the mesh and the state blocks (the copy owns none), deep-copies the lists.
    PEmitter& operator=(const PEmitter& other);

    // A heap-made instance of this emitter; null without a mesh or memory.
    PRendering::PDynamicMeshInstance* createInstance() override;
    // `existing` when given; otherwise a new instance in the cluster (a one-object list), or from
    // the heap without a cluster; null when it cannot be made.
    PEmitterInstance* createInstance(PCluster* cluster, PEmitterInstance* existing);
    // Reads the render record an instance filled (PEmitterInstance::fillVertexData): sorts its
    // particles back to front when m_sortParticles is set, runs each generator into its vertex
    // buffer, then sets the vertex counts. Only as many particles as every placed buffer has room
    // for are drawn. A generator is skipped when its first written type is not in the layout, its
    // buffer is missing, not placed or too small for its vertices, or it has no state object.
    // Never a job: the data is complete when it returns.
    PThreadPoolJob* updateSegment(uint32_t segmentIndex, PGeometry::PDynamicInstanceData* instanceData,
                                  std::span<PGeometry::PDataBlock* const> blocks,
                                  PGeometry::PIndexDataBlock* indices) override;
    void update(uint32_t segmentIndex, PGeometry::PDynamicInstanceData* instanceData,
                std::span<PGeometry::PDataBlock* const> blocks, PGeometry::PIndexDataBlock* indices,
                const PGeometry::PDynamicUpdateCompletion& completion) override;
    void completeUpdate(PThreadPoolJob* workItem) override;
    // The instanced mesh's own segment gives the vertices or indices; the blocks carry only the
    // per-particle rows, one instance each.
    bool drawSegmentInstanced(PGeometry::PDynamicGeometryDevice& context, PRendering::PRendererBase* renderer,
                              uint32_t commandWord, const PRendering::PDrawPayload& draw, uint32_t primitiveType,
                              const PArray<PGeometry::PDataBlock>& blocks, const PGeometry::PIndexDataBlock* indices,
                              uint32_t indexEntry, uint32_t instanceCount) override;
    // Every present vertex buffer of the segment (one pointer per run of its layout) gets
    // m_vertsOutPerIn vertices per particle; answers the segment's number of vertex buffers.
    uint32_t setVertexCounts(uint32_t segmentIndex, std::span<PGeometry::PDataBlock* const> blocks,
                             uint32_t particleCount) const;
    // True when a generator writes a per-instance render data type: the emitter's instances then
    // draw a mesh once per particle, attached to that mesh rather than to a material.
    bool requiresMesh() const;

    // Run-time set-up from three process lists: a mesh with one segment (in the cluster, else
    // owned), the lists, the element list, then buildStateObjects. A size of 0 is reported and
    // set-up goes on. PE_OUT_OF_MEMORY when the mesh or a list cannot be had.
    PResult initialize(PCluster* cluster, uint32_t particleSystemSize,
                       std::span<const PParticleEmissionType* const> emissions,
                       std::span<const PParticleUpdateType* const> updates,
                       std::span<const PParticleGeomGenType* const> geomGens);
    // Rebuilds each list's state block whose indices are not 0, 1, 2... or whose object count
    // differs, keeping the old objects of the same class; then the segment, the vertex layout and
    // the element list as the lists now ask.
    PResult buildStateObjects(PCluster* cluster);
    // The vertex layout from the render data types the generators write; its number of entries.
    uint32_t captureGeomGenStreams();
    // Appends every element the processes need, each once: emitted, then updated, then required
    // by a generator (a required element nothing provides is reported and still appended; a
    // rebuild passes reportKnown false so an element already in m_elements is not reported again).
    PResult collectElementTypes(PArray<const PParticleElementType*>& elements, bool reportKnown = true) const;

    PGeometry::PDynamicSegmentDesc m_segment;
    uint32_t m_particleSystemSize = 0;
    uint32_t m_emissionRate = kDefaultEmissionRate;
    PArray<const PParticleElementType*> m_elements;
    PArray<PParticleEmission> m_emissions;
    PArray<PParticleUpdate> m_updates;
    PArray<PParticleGeomGen> m_geomGens;
    uint8_t m_vertsOutPerIn = 0;
    bool m_sortParticles = false;
    PStateObjects* m_emissionState = nullptr;
    PStateObjects* m_updateState = nullptr;
    PStateObjects* m_geomGenState = nullptr;
    // Run time: the blocks (and a mesh made without a cluster) came from the heap and go with
    // the emitter.
    bool m_ownsEmissionState = false;
    bool m_ownsUpdateState = false;
    bool m_ownsGeomGenState = false;
    bool m_ownsMesh = false;
};

} // namespace Plinth::PParticle
