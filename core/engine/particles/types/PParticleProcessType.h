#pragma once
// Particle process types: what an emitter runs to emit particles ("EmitColor"), update them
// ("UpdateOrientation2D") and turn them into geometry ("GenerateCameraAlignedQuads"). Each kind is
// a named family; each process is one static object of its own class, which names the element
// types it needs and, for geometry generation, the render data types it writes. Built unlisted;
// the particle module enters them when it starts.
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"
#include "engine/particles/types/PParticleElementType.h"

namespace Plinth::PGeometry {
class PRenderDataType;
}

namespace Plinth::PParticle {

template <class T>
class PParticleProcessType : public PNamedSemantic<T> {
public:
    static constexpr uint32_t kSlotCount = 4;

    explicit PParticleProcessType(const char* name) : PNamedSemantic<T>(name, typename PNamedSemantic<T>::Unlisted{}) {}

    // Filled from the first slot; the rest are null.
    const PParticleElementType* getElementType(uint32_t slot) const
    {
        return slot < kSlotCount ? m_elementTypes[slot] : nullptr;
    }

    // The kind's static process types, in construction order.
    static std::span<T* const> getStaticTypes();

    const PParticleElementType* m_elementTypes[kSlotCount] = {};
};

class PParticleEmissionType : public PParticleProcessType<PParticleEmissionType> {
public:
    using PParticleProcessType<PParticleEmissionType>::PParticleProcessType;
};

class PParticleUpdateType : public PParticleProcessType<PParticleUpdateType> {
public:
    using PParticleProcessType<PParticleUpdateType>::PParticleProcessType;
};

class PParticleGeomGenType : public PParticleProcessType<PParticleGeomGenType> {
public:
    // Every element slot is required until the type says fewer are.
    explicit PParticleGeomGenType(const char* name, uint8_t verticesPerParticle = 0, uint32_t primitiveType = 0)
        : PParticleProcessType<PParticleGeomGenType>(name), m_verticesPerParticle(verticesPerParticle),
          m_primitiveType(primitiveType)
    {
    }

    // Filled from the first slot; the rest are null.
    const PGeometry::PRenderDataType* getRenderDataType(uint32_t slot) const
    {
        return slot < kSlotCount ? m_renderDataTypes[slot] : nullptr;
    }

    const PGeometry::PRenderDataType* m_renderDataTypes[kSlotCount] = {};
    uint8_t m_verticesPerParticle;
    // The first this many element slots are required, the others optional.
    uint8_t m_requiredElementCount = kSlotCount;
    uint32_t m_primitiveType;
};

template <>
std::span<PParticleEmissionType* const> PParticleProcessType<PParticleEmissionType>::getStaticTypes();
template <>
std::span<PParticleUpdateType* const> PParticleProcessType<PParticleUpdateType>::getStaticTypes();
template <>
std::span<PParticleGeomGenType* const> PParticleProcessType<PParticleGeomGenType>::getStaticTypes();

// The static process types, in construction order: emission, then update, then geometry generation.
enum class PParticleProcess : uint8_t {
    EmitBoxPositionVelocityLifetime,
    EmitColor,
    EmitConePositionVelocityLifetime,
    EmitEnvelopeInterpolators,
    EmitHemispherePositionVelocityLifetime,
    EmitLinePositionVelocityLifetime,
    EmitOrientation2D,
    EmitOrientation3D,
    EmitSize,
    EmitSpherePositionVelocityLifetime,
    EmitTexCoordTile,
    UpdateAngularVelocity2DFromSpline,
    UpdateAngularVelocity2DFromSplineEnvelope,
    UpdateBallisticPositionVelocity,
    UpdateColorFromSpline,
    UpdateColorFromSplineEnvelope,
    UpdateOrientation2D,
    UpdateOrientation2DFromSpline,
    UpdateOrientation2DFromSplineEnvelope,
    UpdateOrientation3D,
    UpdatePlaneCollision,
    UpdateSizeFromSpline,
    UpdateSizeFromSplineEnvelope,
    GenerateCameraAlignedQuads,
    GenerateColor,
    GenerateConstantNormals,
    GenerateConstantTangents,
    GenerateFullTexCoords,
    GenerateInstanceTransforms,
    GenerateTexCoords,
    GenerateTiledTexCoordsOverLifetime,
    GenerateVelocityAlignedQuads,
    Count,
};

// The family of a process.
template <PParticleProcess P>
using PParticleProcessKind = std::conditional_t<
    (P < PParticleProcess::UpdateAngularVelocity2DFromSpline), PParticleEmissionType,
    std::conditional_t<(P < PParticleProcess::GenerateCameraAlignedQuads), PParticleUpdateType, PParticleGeomGenType>>;

// One class per process; its name and slots come from the process table.
template <PParticleProcess P>
class PParticleProcessOf final : public PParticleProcessKind<P> {
public:
    PParticleProcessOf();
};

using PEmitBoxPositionVelocityLifetime = PParticleProcessOf<PParticleProcess::EmitBoxPositionVelocityLifetime>;
using PEmitColor = PParticleProcessOf<PParticleProcess::EmitColor>;
using PEmitConePositionVelocityLifetime = PParticleProcessOf<PParticleProcess::EmitConePositionVelocityLifetime>;
using PEmitEnvelopeInterpolators = PParticleProcessOf<PParticleProcess::EmitEnvelopeInterpolators>;
using PEmitHemispherePositionVelocityLifetime =
    PParticleProcessOf<PParticleProcess::EmitHemispherePositionVelocityLifetime>;
using PEmitLinePositionVelocityLifetime = PParticleProcessOf<PParticleProcess::EmitLinePositionVelocityLifetime>;
using PEmitOrientation2D = PParticleProcessOf<PParticleProcess::EmitOrientation2D>;
using PEmitOrientation3D = PParticleProcessOf<PParticleProcess::EmitOrientation3D>;
using PEmitSize = PParticleProcessOf<PParticleProcess::EmitSize>;
using PEmitSpherePositionVelocityLifetime = PParticleProcessOf<PParticleProcess::EmitSpherePositionVelocityLifetime>;
using PEmitTexCoordTile = PParticleProcessOf<PParticleProcess::EmitTexCoordTile>;
using PUpdateAngularVelocity2DFromSpline = PParticleProcessOf<PParticleProcess::UpdateAngularVelocity2DFromSpline>;
using PUpdateAngularVelocity2DFromSplineEnvelope =
    PParticleProcessOf<PParticleProcess::UpdateAngularVelocity2DFromSplineEnvelope>;
using PUpdateBallisticPositionVelocity = PParticleProcessOf<PParticleProcess::UpdateBallisticPositionVelocity>;
using PUpdateColorFromSpline = PParticleProcessOf<PParticleProcess::UpdateColorFromSpline>;
using PUpdateColorFromSplineEnvelope = PParticleProcessOf<PParticleProcess::UpdateColorFromSplineEnvelope>;
using PUpdateOrientation2D = PParticleProcessOf<PParticleProcess::UpdateOrientation2D>;
using PUpdateOrientation2DFromSpline = PParticleProcessOf<PParticleProcess::UpdateOrientation2DFromSpline>;
using PUpdateOrientation2DFromSplineEnvelope =
    PParticleProcessOf<PParticleProcess::UpdateOrientation2DFromSplineEnvelope>;
using PUpdateOrientation3D = PParticleProcessOf<PParticleProcess::UpdateOrientation3D>;
using PUpdatePlaneCollision = PParticleProcessOf<PParticleProcess::UpdatePlaneCollision>;
using PUpdateSizeFromSpline = PParticleProcessOf<PParticleProcess::UpdateSizeFromSpline>;
using PUpdateSizeFromSplineEnvelope = PParticleProcessOf<PParticleProcess::UpdateSizeFromSplineEnvelope>;
using PGenerateCameraAlignedQuads = PParticleProcessOf<PParticleProcess::GenerateCameraAlignedQuads>;
using PGenerateColor = PParticleProcessOf<PParticleProcess::GenerateColor>;
using PGenerateConstantNormals = PParticleProcessOf<PParticleProcess::GenerateConstantNormals>;
using PGenerateConstantTangents = PParticleProcessOf<PParticleProcess::GenerateConstantTangents>;
using PGenerateFullTexCoords = PParticleProcessOf<PParticleProcess::GenerateFullTexCoords>;
using PGenerateInstanceTransforms = PParticleProcessOf<PParticleProcess::GenerateInstanceTransforms>;
using PGenerateTexCoords = PParticleProcessOf<PParticleProcess::GenerateTexCoords>;
using PGenerateTiledTexCoordsOverLifetime = PParticleProcessOf<PParticleProcess::GenerateTiledTexCoordsOverLifetime>;
using PGenerateVelocityAlignedQuads = PParticleProcessOf<PParticleProcess::GenerateVelocityAlignedQuads>;

} // namespace Plinth::PParticle

namespace Plinth {

// "PParticleEmissionType", "PParticleUpdateType", "PParticleGeomGenType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PParticle::PParticleEmissionType>();
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PParticle::PParticleUpdateType>();
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PParticle::PParticleGeomGenType>();

} // namespace Plinth
