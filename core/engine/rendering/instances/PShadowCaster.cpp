#include "engine/rendering/instances/PShadowCaster_local.h"

#include <cmath>
#include <cstring>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/renderer/PViewRecord.h"

namespace Plinth::PRendering {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

PLINTH_CLASS_DESCRIPTOR(s_splitDescriptor, PCompiledClassDescriptor<PShadowSplit>("PShadowSplit"));
PLINTH_CLASS_DESCRIPTOR(s_casterDescriptor, PCompiledClassDescriptor<PShadowCaster>("PShadowCaster"));

namespace {

Matrix4 identity()
{
    Matrix4 m;
    return makeIdentityMatrix4(m);
}

// Cascades are fitted for a 1024-texel map and cover 1024 units of depth about the camera's view.
constexpr float kHalfMapTexels = 512.0f;
constexpr float kCascadeDepthReach = 1024.0f;
constexpr float kCascadeEyeDistance = 512.0f;
// A projection element [3][3] at least this large marks an orthographic camera.
constexpr float kOrthographicW = 0.01f;
// The near plane of the cameras that cull for shadow maps; a spot split's near depth must be positive.
constexpr float kSpotNearDepth = 0.1f;
// Closer to vertical than this, the sun's look-at takes +Y as its up instead of +Z.
constexpr float kParallelToUp = 0.001f;

constexpr uint32_t kFirstSplitFarPlane = 50;

// Right-handed orthographic box, depth mapped to 0..1 from `nearZ` to `farZ`.
Matrix4 orthographicProjection(float halfWidth, float nearZ, float farZ)
{
    const float depth = nearZ - farZ;
    return Matrix4(Vector4(1.0f / halfWidth, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f / halfWidth, 0.0f, 0.0f),
                   Vector4(0.0f, 0.0f, 1.0f / depth, 0.0f), Vector4(0.0f, 0.0f, nearZ / depth, 1.0f));
}

// The view of a light shining along -direction onto `target` from a fixed distance.
Matrix4 lightView(const Point3& target, const Vector3& direction)
{
    const Vector3 z(0.0f, 0.0f, 1.0f);
    const Vector3 up = length(cross(direction, z)) < kParallelToUp ? Vector3(0.0f, 1.0f, 0.0f) : z;
    Matrix4 world;
    makeLookAtMatrix4(world, target + direction * kCascadeEyeDistance, target, up);
    Matrix4 view;
    return inverseAffineMatrix4(view, world);
}

// Shifts the projection so that the world origin lands on a texel corner: the cascade then moves
// by whole texels only as the camera moves.
Matrix4 snapToTexels(const Matrix4& projection, const Matrix4& view)
{
    const Vector4 origin = (projection * view).getCol(3);
    const float x = origin.getX() / origin.getW() * kHalfMapTexels;
    const float y = origin.getY() / origin.getW() * kHalfMapTexels;
    Matrix4 shift;
    const Vector3 offset((std::floor(x) - x) / kHalfMapTexels, (std::floor(y) - y) / kHalfMapTexels, 0.0f);
    makeTranslationMatrix4(shift, offset);
    return shift * projection;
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

PShadowCaster::PShadowCaster() : m_shadowCasterType(PShadowCasterType::findByName("NoShadow"))
{
    // Linear, clamped and comparing: shaders filter the depth test across texels. The setters
    // keep whatever a sampler already made on the device holds.
    constexpr uint32_t kLinear = 1;
    constexpr uint32_t kClamp = 2;
    m_samplerState.setMinFilter(kLinear);
    m_samplerState.setMagFilter(kLinear);
    m_samplerState.setWrapS(kClamp);
    m_samplerState.setWrapT(kClamp);
    m_samplerState.setEnableCompare(true);
}

PResult PShadowCaster::attachToLight(PLight* light, PShadowCasterType* shadowCasterType, uint32_t splitCount)
{
    if (!light) {
        // The light would otherwise keep pointing at a caster that no longer serves it.
        if (m_light && m_light->m_shadowCaster == this)
            m_light->m_shadowCaster = nullptr;
        m_splits.destroy();
        m_shadowCasterType = PShadowCasterType::findByName("NoShadow");
        m_light = nullptr;
        return PE_OK;
    }
    if (m_light && m_light != light)
        return PE_INVALID_ARGUMENT;
    if (!shadowCasterType)
        return PE_OK;
    if (!light->m_lightType || !isSupportedCombination(*light->m_lightType, *shadowCasterType))
        return PE_INVALID_ARGUMENT;
    m_shadowCasterType = shadowCasterType;
    const bool directional = light->m_lightType == &PLightType::getBuiltIn(PLightType::BuiltIn::Directional);
    setSplitCount(directional && splitCount > 1 ? splitCount : 1);
    m_light = light;
    light->m_shadowCaster = this;
    return PE_OK;
}

void PShadowCaster::setSplitCount(uint32_t count)
{
    if (m_splits.getCount() == count || m_splits.resizeDiscardingContents(count) != PE_OK)
        return;
    for (uint32_t i = 0; i < count; ++i)
        m_splits[i].m_farPlane = float(kFirstSplitFarPlane * (i + 1));
}

PResult PShadowCaster::updateSplits(const PViewRecord& camera)
{
    const uint32_t count = m_splits.getCount();
    const PLightType* type = m_light ? m_light->m_lightType : nullptr;
    const PLightType* directional = &PLightType::getBuiltIn(PLightType::BuiltIn::Directional);
    if (!m_light || count == 0 || (count > 1 && type != directional))
        return PE_NOT_INITIALISED;
    if (const PResult result = m_samplerState.createPlatformData(); result != PE_OK)
        return result;
    const Matrix4 light = PWorldMatrix::expand(m_light->m_localToWorldMatrix);
    if (type == directional) {
        const Matrix4& p = camera.m_projectionMatrix;
        const float c = 1.0f / p.getElem(0, 0);
        const float d = 1.0f / p.getElem(1, 1);
        const float n = camera.m_nearPlane;
        const bool orthographic = p.getElem(3, 3) >= kOrthographicW;
        const Matrix4 cameraWorld = camera.m_worldMatrix.toMatrix4();
        const Vector3 direction = normalize(light.getCol(2).getXYZ());
        for (uint32_t i = 0; i < count; ++i) {
            PShadowSplit& split = m_splits[i];
            const float f = split.m_farPlane;
            // Every split starts at the near plane: cascades nest rather than follow each other.
            const Point3 nearCorner = orthographic ? Point3(-c, -d, -n) : Point3(-c * n, -d * n, -n);
            const Point3 farCorner = orthographic ? Point3(c, d, -f) : Point3(c * f, d * f, -f);
            const Point3 a = cameraWorld * nearCorner;
            const Point3 b = cameraWorld * farCorner;
            const Point3 centre = a + (b - a) * 0.5f;
            const float radius = 0.707f * length(b - a);
            split.m_viewMatrix = lightView(centre, direction);
            const Matrix4 box = orthographicProjection(radius, -kCascadeDepthReach, kCascadeDepthReach);
            split.m_projectionMatrix = snapToTexels(box, split.m_viewMatrix);
            updateSplitTransforms(i);
            split.m_nearDepth = -kCascadeDepthReach;
            split.m_farDepth = kCascadeDepthReach;
        }
    } else if (type == &PLightType::getBuiltIn(PLightType::BuiltIn::Point)) {
        m_splits[0].m_viewMatrix = identity();
    } else if (type == &PLightType::getBuiltIn(PLightType::BuiltIn::Spot)) {
        PShadowSplit& split = m_splits[0];
        // A near depth of 0 would map every point to depth 1 and cast no shadow.
        if (!(split.m_nearDepth > 0.0f))
            split.m_nearDepth = kSpotNearDepth;
        const float fov = 2.0f * m_light->m_outerConeAngle;
        buildPerspectiveProjection(split.m_projectionMatrix, fov, 1.0f, split.m_nearDepth, split.m_farDepth);
        inverseAffineMatrix4(split.m_viewMatrix, light);
        updateSplitTransforms(0);
    }
    return PE_OK;
}

void PShadowCaster::updateSplitTransforms(uint32_t splitIndex)
{
    if (splitIndex >= m_splits.getCount())
        return;
    PShadowSplit& split = m_splits[splitIndex];
    Matrix4 bias;
    getTextureBiasMatrix(bias);
    split.m_viewProjectionMatrix = split.m_projectionMatrix * split.m_viewMatrix;
    split.m_shadowTransform = bias * split.m_viewProjectionMatrix;
}

void PShadowCaster::setShadowTransform(const Matrix4& transform, uint32_t splitIndex)
{
    if (splitIndex < m_splits.getCount())
        m_splits[splitIndex].m_shadowTransform = transform;
}

void PShadowCaster::getTextureBiasMatrix(Matrix4& out) const
{
    out = Matrix4(Vector4(0.5f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, -0.5f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                  Vector4(0.5f, 0.5f, -0.05f * m_zbias, 1.0f));
}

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
