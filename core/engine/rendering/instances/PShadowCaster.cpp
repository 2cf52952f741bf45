#include "engine/rendering/instances/PShadowCaster_local.h"

#include <cstring>

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCasterType.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Matrix4;

PLINTH_CLASS_DESCRIPTOR(s_splitDescriptor, PCompiledClassDescriptor<PShadowSplit>("PShadowSplit"));
PLINTH_CLASS_DESCRIPTOR(s_casterDescriptor, PCompiledClassDescriptor<PShadowCaster>("PShadowCaster"));

namespace {

Matrix4 identity()
{
    Matrix4 m;
    return makeIdentityMatrix4(m);
}

} // namespace

PShadowCaster::PShadowSplit::PShadowSplit()
    : m_projectionMatrix(identity()), m_viewMatrix(identity()), m_viewProjectionMatrix(identity()),
      m_shadowTransform(identity())
{
}

void PShadowCaster::PShadowSplit::reflectRegister()
{
    bindMember<"m_farPlane", &PShadowSplit::m_farPlane>(s_splitDescriptor);
}

PShadowCaster::PShadowCaster() : m_shadowCasterType(PShadowCasterType::findByName("NoShadow")) {}

bool PShadowCaster::isSupportedCombination(const PLightType& lightType, const PShadowCasterType& shadowCasterType)
{
    const char* shadow = shadowCasterType.getName();
    if (&lightType == &PLightType::getBuiltIn(PLightType::BuiltIn::Spot))
        return strcmp(shadow, "PCFShadowMap") == 0;
    if (&lightType == &PLightType::getBuiltIn(PLightType::BuiltIn::Directional))
        return strcmp(shadow, "CascadedShadowMap") == 0 || strcmp(shadow, "CombinedCascadedShadowMap") == 0;
    return false;
}

void PShadowCaster::reflectRegister()
{
    PClassDescriptor& d = s_casterDescriptor;
    getClassDescriptorFor<PArray<PShadowSplit>>("PArray<PShadowSplit>");
    bindMember<"m_splits", &PShadowCaster::m_splits>(d, PClassDataMember::ReadOnlyForScripts);
    bindMember<"m_shadowCasterType", &PShadowCaster::m_shadowCasterType>(d);
    bindMember<"m_zbias", &PShadowCaster::m_zbias>(d);
    bindMember<"m_light", &PShadowCaster::m_light>(d);
}

} // namespace Plinth::PRendering
