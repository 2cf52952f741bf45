#pragma once
// One live use of an emitter: its own emission rate and copies of the emitter's emission and
// update state blocks, a mesh instance that places it in the world, and membership in at most
// one budget block, which binds it to its particles after each update.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/instances/PDynamicMeshInstance.h"
#include "engine/rendering/instances/PMeshInstance.h"

namespace Plinth::PGeometry {
class PMesh;
}

namespace Plinth::PRendering {
class PMeshInstanceBounds;
}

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
    // Waits until no queued draw uses the instance, leaves its budget block and frees its owned
    // state copies.
    ~PEmitterInstance() override;

    PEmitter* getEmitter() const;
    // The render record (PParticleGeomGenContext) the emitter's segment update reads.
    uint32_t getVertexDataSize(const PRendering::PDrawContext& draw) const override;
    // Writes the record: the bound particles in storage order, and the camera's right and up axes
    // turned into the space of the particle data. The axes come from the view direction and the
    // world's up axis, or the camera's own right axis when it looks along up. Answers PE_OK.
    uint32_t fillVertexData(void* destination, const PRendering::PDrawContext& draw) const override;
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
};

} // namespace Plinth::PParticle
