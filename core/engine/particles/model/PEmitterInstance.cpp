#include "engine/particles/model/PEmitterInstance.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PWorldMatrix.h"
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

void PEmitterInstance::clearParticleBinding()
{
    m_particleData = nullptr;
    m_particleStride = 0;
    m_elementConfigs = nullptr;
    m_particleCount = 0;
}

} // namespace Plinth::PParticle
