#pragma once
// One live use of an emitter: its own emission rate and copies of the emitter's emission and
// update state blocks, a mesh instance that places it in the world, and membership in at most
// one budget block, which binds it to its particles after each update.
#include <cstdint>
#include <span>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PMeshInstance.h"

namespace Plinth {
class PCluster;
class PWorldMatrix;
} // namespace Plinth

namespace Plinth::PGeometry {
class PMesh;
}

namespace Plinth::PRendering {
class PMaterial;
class PMeshInstanceBounds;
} // namespace Plinth::PRendering

namespace Plinth::PParticle {

class PEmitter;
class PParticleBudgetBlock;
class PParticleElementConfigs;
class PStateObjects;

class PEmitterInstance : public PRendering::PDynamicMeshInstance {
public:
    PLINTH_REFLECTED_CLASS(PEmitterInstance);
    static void reflectRegister();

    // An instance drawing the emitter's mesh, which must exist.
    explicit PEmitterInstance(PEmitter& emitter);
    PEmitterInstance(PGeometry::PDynamicMesh& dynamicMesh, PGeometry::PMesh& mesh);
    // Built by its descriptor (as a cluster builds objects) for the fallback emitter and mesh;
    // null while either is missing.
    static PEmitterInstance* reflectConstruct(void* place);
    // Waits until no queued draw uses the instance, leaves its budget block and frees its owned
    // state copies.
    ~PEmitterInstance() override;

    // Bit 0 of the mesh instance's flags: the particles are simulated in world space, so the
    // emission frame follows the world matrix (an emitter's mesh instance carries no bones).
    static constexpr uint32_t kWorldSpace = 0x1;

    PEmitter* getEmitter() const;
    // The render record (PParticleGeomGenContext) the emitter's segment update reads.
    uint32_t getVertexDataSize(const PRendering::PDrawContext& draw) const override;
    // Writes the record: the bound particles in storage order, and the camera's right and up axes
    // turned into the space of the particle data. The axes come from the view direction and the
    // world's up axis, or the camera's own right axis when it looks along up. Answers PE_OK.
    uint32_t fillVertexData(void* destination, const PRendering::PDrawContext& draw) const override;

    // Set-up, records made in the cluster, or from the heap and owned without one; all answer
    // PE_OUT_OF_MEMORY when a state copy or a record cannot be had. The state copies and the rate
    // come from `source` when given (a cloned instance), else from the emitter.
    PResult initialize(PCluster* cluster, const PEmitterInstance* source);
    // Draws the emitter's own mesh with `material` alone, or (`mesh`) that mesh once per
    // particle; placed by an existing world matrix or a new one made from `transform`. The mesh
    // instance gets a bounds record of origin (-1, -1, -1) and extent (2, 2, 2), then initialize
    // runs.
    PResult attachMeshInstance(PCluster* cluster, PRendering::PMaterial* material, PWorldMatrix* placement,
                               const PEmitterInstance* source);
    PResult attachMeshInstance(PCluster* cluster, PRendering::PMaterial* material,
                               const Vectormath::Scalar::Aos::Matrix4& transform, const PEmitterInstance* source);
    PResult attachMeshInstance(PCluster* cluster, PGeometry::PMesh& mesh, PWorldMatrix* placement,
                               const PEmitterInstance* source);
    PResult attachMeshInstance(PCluster* cluster, PGeometry::PMesh& mesh,
                               const Vectormath::Scalar::Aos::Matrix4& transform, const PEmitterInstance* source);
    // Takes a fresh copy of each of the emitter's blocks whose list has changed: its entries' old
    // state indices (as they were before the emitter rebuilt it) are not 0, 1, 2..., or the
    // instance's copy holds another number of objects. The instance's objects are kept by those
    // old indices.
    PResult refreshStateObjects(PCluster* cluster, std::span<const char> emissionIndices,
                                std::span<const char> updateIndices);
    // Drops the whole particles owed, keeping the fraction.
    void advanceEmission(float timeStep);
    // Hands every emission process the frame: world position, unit axes and inherited velocity
    // (parameters 0 to 4), or the origin, unit axes and no velocity outside world space.
    void prepareUpdate(float timeStep);
    // Draws `mesh` once per particle; the radius is its farthest vertex from its origin.
    PResult setInstancedMesh(PGeometry::PMesh& mesh);
    // World-space bounds have no matrix of their own; local ones follow the mesh instance's.
    void setWorldSpace(bool on);
    // The farthest any generator's geometry reaches from a particle.
    float getBoundsMargin() const;
    // Every emission process, last first, with its own state object; nothing without state or
    // for a count of 0.
    void setEmissionParameters(const uint32_t* ids, const float* const* values, uint32_t count);
    // Script method.
    PWorldMatrix* getLocalToWorldMatrix() const { return m_meshInstance.getLocalToWorldMatrix(); }
    // The particle fields the budget block binds after an update; cleared whenever its
    // membership or layout changes, so nothing points into a buffer about to go.
    void clearParticleBinding();

    uint32_t m_emissionRate = 200;
    float m_emissionAccumulator = 0.0f;
    const uint8_t* m_particleData = nullptr;
    uint32_t m_particleStride = 0;
    const PParticleElementConfigs* m_elementConfigs = nullptr;
    uint32_t m_particleCount = 0;
    // The block's records per buffer.
    const uint32_t* m_particleCapacity = nullptr;
    PStateObjects* m_emissionState = nullptr;
    PStateObjects* m_updateState = nullptr;
    bool m_ownsEmissionState = false;
    bool m_ownsUpdateState = false;
    bool m_inheritParentVelocity = false;
    uint8_t m_velocitySampleCount = 0;
    Vectormath::Scalar::Aos::Vector3 m_previousPosition{0.0f};
    Vectormath::Scalar::Aos::Vector3 m_inheritedVelocity{0.0f};
    float m_instancedMeshRadius = 0.0f;
    PRendering::PMeshInstance m_meshInstance;
    PGeometry::PMaterialSet m_materialSet;
    PRendering::PMeshInstanceBounds* m_meshInstanceBounds = nullptr;
    PParticleBudgetBlock* m_budgetBlock = nullptr;
    // Run time: records made without a cluster, which go with the instance.
    bool m_ownsWorldMatrix = false;
    bool m_ownsBounds = false;

private:
    PResult attach(PCluster* cluster, PRendering::PMaterial* material, PGeometry::PMesh* mesh, PWorldMatrix* placement,
                   bool ownsPlacement, const PEmitterInstance* source);
    PResult placeAt(PCluster* cluster, const Vectormath::Scalar::Aos::Matrix4& transform, PWorldMatrix*& placement);
};

} // namespace Plinth::PParticle
