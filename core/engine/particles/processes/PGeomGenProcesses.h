#pragma once
// The geometry generators and their states: each writes its vertices for the live particles of a
// render record into its own vertex stream, six per particle as the quad corners C0, C1, C3, C0,
// C3, C2 (one 3x4 transform per particle for instanced meshes), in the record's drawing order.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PBase.h"
#include "engine/particles/types/PParticleProcessType.h"

namespace Plinth::PParticle {

class PGenerateCameraAlignedQuadsState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PGenerateCameraAlignedQuadsState);
    static void reflectRegister();

    // Half the side of the quad before the particle's size.
    float m_size = 1.0f;
};

class PGenerateVelocityAlignedQuadsState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PGenerateVelocityAlignedQuadsState);
    static void reflectRegister();

    // Half length, and the base of the half width.
    float m_size = 1.0f;
    // Half width as a fraction of the size.
    float m_aspect = 1.0f;
    // Shift along the long axis, in half lengths.
    float m_offset = 0.0f;
    // Lengthening per unit of screen-plane speed.
    float m_speedStretchFactor = 0.0f;
};

class PGenerateConstantNormalsState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PGenerateConstantNormalsState);
    static void reflectRegister();

    Vectormath::Scalar::Aos::Vector3 m_normal{0.0f, 1.0f, 0.0f};
};

class PGenerateConstantTangentsState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PGenerateConstantTangentsState);
    static void reflectRegister();

    Vectormath::Scalar::Aos::Vector3 m_tangent{0.0f, 0.0f, 1.0f};
};

// A flip-book over an atlas of m_tilesU columns and m_tilesV rows, played m_repeatCount times per
// life; a tile count of 0 works as 1.
class PGenerateTiledTexCoordsOverLifetimeState : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PGenerateTiledTexCoordsOverLifetimeState);
    static void reflectRegister();

    uint32_t m_tilesU = 1;
    uint32_t m_tilesV = 1;
    float m_repeatCount = 1.0f;
};

class PGenerateCameraAlignedQuads final
    : public PParticleProcessWithState<PParticleProcess::GenerateCameraAlignedQuads, PGenerateCameraAlignedQuadsState> {
public:
    float getMaxExtent(const PBase* state, const PEmitterInstance& instance) const override;
    void generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream, const int32_t* elementOffsets,
                  const PBase* state) const override;
};

class PGenerateVelocityAlignedQuads final
    : public PParticleProcessWithState<PParticleProcess::GenerateVelocityAlignedQuads,
                                       PGenerateVelocityAlignedQuadsState> {
public:
    float getMaxExtent(const PBase* state, const PEmitterInstance& instance) const override;
    void generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream, const int32_t* elementOffsets,
                  const PBase* state) const override;
};

class PGenerateConstantNormals final
    : public PParticleProcessWithState<PParticleProcess::GenerateConstantNormals, PGenerateConstantNormalsState> {
public:
    void generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream, const int32_t* elementOffsets,
                  const PBase* state) const override;
};

class PGenerateConstantTangents final
    : public PParticleProcessWithState<PParticleProcess::GenerateConstantTangents, PGenerateConstantTangentsState> {
public:
    void generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream, const int32_t* elementOffsets,
                  const PBase* state) const override;
};

class PGenerateFullTexCoords final : public PParticleProcessOf<PParticleProcess::GenerateFullTexCoords> {
public:
    void generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream, const int32_t* elementOffsets,
                  const PBase* state) const override;
};

class PGenerateInstanceTransforms final : public PParticleProcessOf<PParticleProcess::GenerateInstanceTransforms> {
public:
    // The instance's instanced-mesh radius.
    float getMaxExtent(const PBase* state, const PEmitterInstance& instance) const override;
    void generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream, const int32_t* elementOffsets,
                  const PBase* state) const override;
};

class PGenerateTexCoords final : public PParticleProcessOf<PParticleProcess::GenerateTexCoords> {
public:
    void generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream, const int32_t* elementOffsets,
                  const PBase* state) const override;
};

class PGenerateTiledTexCoordsOverLifetime final
    : public PParticleProcessWithState<PParticleProcess::GenerateTiledTexCoordsOverLifetime,
                                       PGenerateTiledTexCoordsOverLifetimeState> {
public:
    void generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream, const int32_t* elementOffsets,
                  const PBase* state) const override;
};

class PGenerateColor final : public PParticleProcessOf<PParticleProcess::GenerateColor> {
public:
    void generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream, const int32_t* elementOffsets,
                  const PBase* state) const override;
};

} // namespace Plinth::PParticle
