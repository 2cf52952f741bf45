#pragma once
// How a light casts shadows: its shadow technique, a depth bias and one or more splits, each with
// the matrices that draw its shadow map and look it up. Only the far distances of the splits are
// stored; the matrices are rebuilt every frame. The caster points at its light without owning it.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/resources/PSamplerState.h"

namespace Plinth::PRendering {

class PLight;
class PLightType;
class PRenderTarget;
class PShadowCasterType;

class PShadowCaster : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShadowCaster);

    // One shadow map region: identity matrices, no depth target, far plane 10, depths 0 to 10
    // and an empty rectangle.
    class PShadowSplit : public PBase {
    public:
        PLINTH_REFLECTED_CLASS(PShadowSplit);

        PShadowSplit();

        static void reflectRegister();

        Vectormath::Scalar::Aos::Matrix4 m_projectionMatrix;
        Vectormath::Scalar::Aos::Matrix4 m_viewMatrix;
        Vectormath::Scalar::Aos::Matrix4 m_viewProjectionMatrix; // projection x view
        Vectormath::Scalar::Aos::Matrix4 m_shadowTransform;      // world to shadow-map texture space
        PRenderTarget* m_depthRenderTarget = nullptr;
        float m_farPlane = 10.0f; // distance from the camera the split reaches
        float m_nearDepth = 0.0f;
        float m_farDepth = 10.0f;
        int32_t m_x = 0;
        int32_t m_y = 0;
        int32_t m_width = 0;
        int32_t m_height = 0;
    };

    // No light, "NoShadow", no splits and a bias of 0.00001.
    PShadowCaster();

    // Spot lights take "PCFShadowMap", directional lights "CascadedShadowMap" and
    // "CombinedCascadedShadowMap"; no other pair casts shadows.
    static bool isSupportedCombination(const PLightType& lightType, const PShadowCasterType& shadowCasterType);

    static void reflectRegister();

    PLight* m_light = nullptr;
    PShadowCasterType* m_shadowCasterType;
    PArray<PShadowSplit> m_splits;
    float m_zbias = 0.00001f;
    // What shaders sample the shadow maps with. Not reflected.
    PSamplerState m_samplerState;
};

using PShadowSplit = PShadowCaster::PShadowSplit;

} // namespace Plinth::PRendering
