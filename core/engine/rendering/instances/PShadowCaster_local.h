#pragma once
// How a light casts shadows: its shadow technique, a depth bias and one or more splits, each with
// the matrices that draw its shadow map and look it up. Only the far distances of the splits are
// stored; the matrices are rebuilt every frame. The caster points at its light without owning it.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/resources/PSamplerState.h"

namespace Plinth::PRendering {

class PLight;
class PLightType;
class PRenderTarget;
class PShadowCasterType;
struct PViewRecord;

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

    // No light, "NoShadow", no splits, a bias of 0.00001 and a clamped, linear comparison sampler.
    PShadowCaster();

    // Binds the caster to a light with a technique the light's type supports: a directional light
    // takes the requested number of splits, every other light one. PE_INVALID_ARGUMENT, changing
    // nothing, when the caster belongs to another light or the pair is not supported; a null type
    // changes nothing. A null light detaches the caster (the light lets go of it too) and frees its
    // splits.
    PResult attachToLight(PLight* light, PShadowCasterType* shadowCasterType, uint32_t splitCount);
    // Fresh splits reaching 50, 100, 150... from the camera; nothing when the count is already
    // `count` or the splits cannot be had.
    void setSplitCount(uint32_t count);
    // Refits every split to this frame's camera: nested orthographic cascades for a directional
    // light, moved only in whole texels of a 1024-texel map so that shadows do not shimmer; the
    // cone's perspective for a spot light. PE_NOT_INITIALISED, changing nothing, without a light,
    // without splits, or with several splits on a light that is not directional.
    PResult updateSplits(const PViewRecord& camera);
    // The split's view-projection and shadow transform again from its projection and view.
    void updateSplitTransforms(uint32_t splitIndex);
    // For a layout that places the split within a larger map; the matrix is stored as given.
    void setShadowTransform(const Vectormath::Scalar::Aos::Matrix4& transform, uint32_t splitIndex);
    // Clip space to shadow-map texture space: x and y from -1..1 to 0..1 with y flipped, depth
    // pulled towards the light by 5 % of the bias.
    void getTextureBiasMatrix(Vectormath::Scalar::Aos::Matrix4& out) const;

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
