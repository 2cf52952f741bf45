#include "engine/particles/model/PEmitterInstance.h"

#include <new>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/particles/types/PParticleContexts.h"
#include "engine/rendering/renderer/PDrawContext_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/scene/PWorldUpAxis.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/particles/model/PStateObjects.h"

namespace Plinth::PParticle {

// Registered without a default constructor: an instance is always made for its emitter.
PLINTH_CLASS_DESCRIPTOR(s_instanceDescriptor,
                        PClassDescriptorWithoutDefaultConstructor<PEmitterInstance>(
                            &PNamespace::GetGlobalNamespace(), "PEmitterInstance", sizeof(PEmitterInstance),
                            alignof(PEmitterInstance), PEngineClassVocabulary::findTableDescriptor("PDynamicMeshInstance"),
                            parentOffsetOf<PEmitterInstance, PRendering::PDynamicMeshInstance>()));

void PEmitterInstance::reflectRegister()
{
    PClassDescriptor& descriptor = s_instanceDescriptor;
    using I = PEmitterInstance;
    bindMember<"m_dynamicMesh", &I::m_dynamicMesh, I>(descriptor);
    bindMember<"m_emissionRate", &I::m_emissionRate>(descriptor);
    bindMember<"m_emissionState", &I::m_emissionState>(descriptor);
    bindMember<"m_updateState", &I::m_updateState>(descriptor);
    bindMember<"m_inheritParentVelocity", &I::m_inheritParentVelocity>(descriptor);
    bindMember<"m_instancedMeshRadius", &I::m_instancedMeshRadius>(descriptor);
    bindMember<"m_meshInstance", &I::m_meshInstance>(descriptor);
    bindMember<"m_materialSet", &I::m_materialSet>(descriptor);
    bindMember<"m_meshInstanceBounds", &I::m_meshInstanceBounds>(descriptor);
    bindMember<"m_budgetBlock", &I::m_budgetBlock>(descriptor);
    bindMethod<"getLocalToWorldMatrix", &I::getLocalToWorldMatrix>(descriptor);
}

PEmitterInstance::PEmitterInstance(PEmitter& emitter) : PEmitterInstance(emitter, *emitter.m_mesh) {}

PEmitterInstance::PEmitterInstance(PGeometry::PDynamicMesh& dynamicMesh, PGeometry::PMesh& mesh)
    : PDynamicMeshInstance(&dynamicMesh), m_meshInstance(mesh)
{
}

PEmitterInstance::~PEmitterInstance()
{
    waitUntilIdle();
    if (m_budgetBlock)
        m_budgetBlock->removeEmitterInstance(*this);
    if (m_ownsEmissionState)
        PStateObjects::release(m_emissionState);
    if (m_ownsUpdateState)
        PStateObjects::release(m_updateState);
}

PEmitter* PEmitterInstance::getEmitter() const { return static_cast<PEmitter*>(m_dynamicMesh); }

namespace {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

// Below this squared length the view direction counts as along the up axis.
constexpr float kParallelLimit = 1e-8f;

// The camera's right and up axes in world space: right = forward x world up, up = right x forward.
void cameraAxes(const PRendering::PViewRecord* camera, Vector3& right, Vector3& up)
{
    const Matrix4 cameraWorld = camera ? camera->m_worldMatrix.toMatrix4() : Matrix4::identity();
    const Vector3 forward = normalize(-(cameraWorld * Vector3(0.0f, 0.0f, 1.0f)));
    const Vector3 worldUp = isWorldZUp() ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 1.0f, 0.0f);
    const Vector3 side = cross(forward, worldUp);
    right = lengthSqr(side) > kParallelLimit ? normalize(side) : normalize(cameraWorld * Vector3(1.0f, 0.0f, 0.0f));
    up = cross(right, forward);
}

} // namespace

uint32_t PEmitterInstance::getVertexDataSize(const PRendering::PDrawContext&) const
{
    return sizeof(PParticleGeomGenContext);
}

uint32_t PEmitterInstance::fillVertexData(void* destination, const PRendering::PDrawContext& draw) const
{
    PParticleGeomGenContext record;
    const bool bound = m_particleData && m_elementConfigs;
    record.m_particleData = m_particleData;
    record.m_layout = m_elementConfigs;
    record.m_count = bound ? m_particleCount : 0;
    record.m_stride = m_particleStride;
    Vector3 right, up;
    cameraAxes(draw.m_camera, right, up);
    // Local particles see the camera through the inverse of the instance's placement.
    const Matrix4& worldToParticles = draw.getWorldToObject();
    record.m_cameraRight = normalize(worldToParticles * right);
    record.m_cameraUp = normalize(worldToParticles * up);
    new (destination) PParticleGeomGenContext(record);
    return PE_OK;
}

void PEmitterInstance::clearParticleBinding()
{
    m_particleData = nullptr;
    m_particleStride = 0;
    m_elementConfigs = nullptr;
    m_particleCount = 0;
}

} // namespace Plinth::PParticle
