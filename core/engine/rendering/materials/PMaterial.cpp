/*
 * Creates materials, passes script values on to their parameter buffers and registers the class
 * for reflection. The setters share one template that looks the name up in the effect variant and
 * writes to the slot the definition describes in the material's buffer. That works only while the
 * buffer is laid out for the same variant, which creation ensures and the fixup checks for loaded
 * materials. Creation makes the buffer first and the material second, so a failure has at most the
 * buffer to undo.
 */
#include "engine/rendering/materials/PMaterial.h"

#include <new>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PParameterBuffer.h"

namespace Plinth::PRendering {

PLINTH_CLASS_DESCRIPTOR(s_materialDescriptor,
                        PCompiledClassDescriptor<PMaterial, PBase, PClassDescriptorWithoutDefaultConstructor>("PMaterial"));

// The remap is a single step: m_remapTo is looked up as it stands, even if it equals another
// material's m_remapFrom.
const PSceneRenderPass* PMaterial::getSceneRenderPass(const PSceneRenderPassType* passType) const
{
    if (!m_effectVariant)
        return nullptr;
    // The test of m_remapFrom keeps a null `passType` from matching an unset remap and being
    // replaced by m_remapTo.
    return m_effectVariant->getSceneRenderPass(m_remapFrom && passType == m_remapFrom ? m_remapTo : passType);
}

// Instantiated by the setters below. Each call searches the definitions by string comparison, so
// its cost grows with the number of parameters of the variant.
template <class T>
void PMaterial::setParameter(const char* name, const T& value)
{
    if (!m_effectVariant || !m_parameterBuffer)
        return;
    // The result of the write is dropped: a script gets no sign that its value did not fit.
    if (const PShaderParameterDefinition* definition = findShaderParameterDefinition(*m_effectVariant, name))
        m_parameterBuffer->setShaderParameterValue(*definition, &value);
}

void PMaterial::setParameterFloat(const char* name, float value) { setParameter(name, value); }
void PMaterial::setParameterInt32(const char* name, int32_t value) { setParameter(name, value); }
void PMaterial::setParameterUInt32(const char* name, uint32_t value) { setParameter(name, value); }
void PMaterial::setParameterPoint3(const char* name, const Vectormath::Scalar::Aos::Point3& value) { setParameter(name, value); }
void PMaterial::setParameterVector3(const char* name, const Vectormath::Scalar::Aos::Vector3& value) { setParameter(name, value); }
void PMaterial::setParameterVector4(const char* name, const Vectormath::Scalar::Aos::Vector4& value) { setParameter(name, value); }
void PMaterial::setParameterMatrix4(const char* name, const Vectormath::Scalar::Aos::Matrix4& value) { setParameter(name, value); }

void PMaterial::reflectRegister()
{
    PClassDescriptor& d = s_materialDescriptor;
    bindMember<"m_effectVariant", &PMaterial::m_effectVariant>(d);
    bindMember<"m_parameterBuffer", &PMaterial::m_parameterBuffer>(d);
    bindMember<"m_remapFrom", &PMaterial::m_remapFrom>(d);
    bindMember<"m_remapTo", &PMaterial::m_remapTo>(d);
    bindMethod<"setParameterFloat", &PMaterial::setParameterFloat>(d);
    bindMethod<"setParameterInt32", &PMaterial::setParameterInt32>(d);
    bindMethod<"setParameterUInt32", &PMaterial::setParameterUInt32>(d);
    bindMethod<"setParameterPoint3", &PMaterial::setParameterPoint3>(d);
    bindMethod<"setParameterVector3", &PMaterial::setParameterVector3>(d);
    bindMethod<"setParameterVector4", &PMaterial::setParameterVector4>(d);
    bindMethod<"setParameterMatrix4", &PMaterial::setParameterMatrix4>(d);
    // The material set's accessors name this class, which the geometry module that holds the set
    // does not know: they are bound here.
    PClassDescriptor& materialSet = getStaticClassDescriptor(PClassTag<PGeometry::PMaterialSet>());
    bindMethod<"setMaterial", &PGeometry::PMaterialSet::setMaterial>(materialSet);
    bindMethod<"getMaterial", &PGeometry::PMaterialSet::getMaterial>(materialSet);
}

PMaterial* PMaterial::reflectConstruct(void* place)
{
    auto* variant = static_cast<PEffectVariant*>(getClassDescriptorFor<PEffectVariant>().getFallbackObject());
    auto* buffer = static_cast<PParameterBuffer*>(getClassDescriptorFor<PParameterBuffer>().getFallbackObject());
    return variant && buffer ? new (place) PMaterial(variant, buffer) : nullptr;
}

// A material without a buffer passes. One with a buffer but no variant passes only if the buffer
// has no variant either.
PResult PMaterial::reflectFixupInstance(PInstanceList& instanceList)
{
    return instanceList.forEachLiveObject([](void* object) -> PResult {
        // The list hands out addresses of the PBase part. The cast through PBase lets the compiler
        // adjust the pointer, which a direct cast from void* would not do.
        const auto& material = *static_cast<PMaterial*>(static_cast<PBase*>(object));
        const PParameterBuffer* buffer = material.m_parameterBuffer;
        return buffer && buffer->m_effectVariant != material.m_effectVariant ? PE_CORRUPT_DATA : PE_OK;
    });
}

namespace {

// Takes over `buffer`, which the callers have just created for this material: it either ends up in
// the material or is deleted here. A null buffer means that its creation failed, and then no slot
// is taken.
PMaterial* makeMaterial(PEffectVariant& variant, PCluster& cluster, PParameterBuffer* buffer, PTakeSlot takeSlot)
{
    if (!buffer)
        return nullptr;
    void* slot = takeSlot(cluster, getClassDescriptorFor<PMaterial>());
    if (!slot) {
        // Nothing refers to the buffer yet, and without this it would stay in the cluster unused.
        cluster.deleteObjectFromInstanceList(buffer);
        return nullptr;
    }
    return new (slot) PMaterial(&variant, buffer);
}

} // namespace

PMaterial* createMaterial(PEffectVariant& variant, PCluster& cluster)
{
    return makeMaterial(variant, cluster, createParameterBuffer(variant, cluster),
                        [](PCluster& owner, const PClassDescriptor& descriptor) -> void* {
                            // A list for this one object, with no trailing bytes, since a material
                            // keeps its values in the buffer.
                            PInstanceList* list = owner.allocateInstanceList(1, descriptor, 0);
                            return list ? list->m_firstObject : nullptr;
                        });
}

PMaterial* createMaterial(PEffectVariant& variant, PCluster& cluster, PTakeSlot takeSlot)
{
    // The buffer is made before `takeSlot` runs, so a pool slot is never taken for a material that
    // cannot have a buffer.
    return makeMaterial(variant, cluster, createPooledParameterBuffer(variant, cluster), takeSlot);
}

} // namespace Plinth::PRendering
