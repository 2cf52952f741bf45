#pragma once
// Particle process types: what an emitter runs to emit particles ("EmitColor"), update them
// ("UpdateOrientation2D") and turn them into geometry ("GenerateCameraAlignedQuads"). Each kind is
// a named family; each process is one static object of its own class, which names the element
// types it needs and, for geometry generation, the render data types it writes. Built unlisted;
// the particle module enters them when it starts.
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"
#include "engine/particles/types/PParticleElementType.h"

namespace Plinth::PGeometry {
class PRenderDataType;
class PVertexStream;
}

namespace Plinth::PParticle {

class PEmitterInstance;
class PParticleElementConfigs;
struct PParticleGeomGenContext;
struct PParticleSimulationContext;
struct PParticleVertexStream;

template <class T>
class PParticleProcessType : public PNamedSemantic<T> {
public:
    static constexpr uint32_t kSlotCount = 4;

    explicit PParticleProcessType(const char* name) : PNamedSemantic<T>(name, typename PNamedSemantic<T>::Unlisted{}) {}

    // The class of the object that holds one emitter's parameters of this process; PBase's for a
    // stateless process, whose state entry is a bare PBase it never reads.
    virtual const PClassDescriptor& getStateClassDescriptor() const { return getClassDescriptorFor<PBase>(); }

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

    // Initialises the element at `elementOffset` of records population .. population + count - 1
    // of the context's data, drawing from the counter at `seed`; returns how many it initialised.
    virtual uint32_t emit(PParticleSimulationContext& context, uint32_t count, uint32_t* seed, PBase* state,
                          uint32_t elementOffset) const
    {
        (void)context, (void)count, (void)seed, (void)state, (void)elementOffset;
        return 0;
    }
    // Stores the floats at values[i] into parameter ids[i] of the state.
    virtual void setParameters(PBase* state, const uint32_t* ids, const float* const* values, uint32_t count) const
    {
        (void)state, (void)ids, (void)values, (void)count;
    }

    // The emitted element for index 0, null otherwise.
    const PParticleElementType* getElement(uint32_t index) const;
    // True, with the offset written, when the layout holds the emitted element.
    bool getElementOffset(const PParticleElementConfigs& layout, uint32_t& offset) const;
};

class PParticleUpdateType : public PParticleProcessType<PParticleUpdateType> {
public:
    using PParticleProcessType<PParticleUpdateType>::PParticleProcessType;

    // Advances the context's live records by its time step; `elementOffsets` holds one byte offset
    // per element slot, in slot order.
    virtual void update(PParticleSimulationContext& context, PBase* state, const uint8_t* elementOffsets) const
    {
        (void)context, (void)state, (void)elementOffsets;
    }

    // Slot i for i below 4, null beyond.
    const PParticleElementType* getElement(uint32_t index) const;
    // Bit i set, and offsets[i] written, for each slot whose element the layout holds; the other
    // offsets are left as the caller set them.
    uint32_t getElementOffsets(const PParticleElementConfigs& layout, uint32_t* offsets) const;
};

class PParticleGeomGenType : public PParticleProcessType<PParticleGeomGenType> {
public:
    // Every element slot is required until the type says fewer are.
    explicit PParticleGeomGenType(const char* name, uint8_t verticesPerParticle = 0, uint32_t primitiveType = 0)
        : PParticleProcessType<PParticleGeomGenType>(name), m_verticesPerParticle(verticesPerParticle),
          m_primitiveType(primitiveType)
    {
    }

    // How far the generated geometry reaches from a particle's position.
    virtual float getMaxExtent(const PBase* state, const PEmitterInstance& instance) const
    {
        (void)state, (void)instance;
        return 0.0f;
    }
    // Writes m_verticesPerParticle vertices per particle of the context from the stream's write
    // pointer on. `elementOffsets` holds the byte offset of each read element, -1 where absent.
    virtual void generate(const PParticleGeomGenContext& context, PParticleVertexStream& stream,
                          const int32_t* elementOffsets, const PBase* state) const
    {
        (void)context, (void)stream, (void)elementOffsets, (void)state;
    }

    // Bit i set for each slot whose element is in `elements` (the emitter's list) and in the
    // layout; offsets[i] is then its offset, -1 otherwise.
    uint32_t getElementOffsets(int32_t* offsets, const PParticleElementConfigs& layout,
                               std::span<const PParticleElementType* const> elements) const;
    // Read element i while i is below the required count, null beyond.
    const PParticleElementType* getRequiredElement(uint32_t index) const;
    // Written render data type i, null beyond.
    const PGeometry::PRenderDataType* getOutputType(uint32_t index) const;
    // The stream of the emitter's vertex layout that holds the first written type; 0 when none.
    uint32_t getOutputStreamIndex(std::span<const PGeometry::PVertexStream> layout) const;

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

// The static process types, in registration order within each kind: emission, then update, then
// geometry generation.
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
    EmitTexCoordTile,
    EmitSpherePositionVelocityLifetime,
    UpdateAngularVelocity2DFromSpline,
    UpdateAngularVelocity2DFromSplineEnvelope,
    UpdateBallisticPositionVelocity,
    UpdateColorFromSpline,
    UpdateColorFromSplineEnvelope,
    UpdateSizeFromSpline,
    UpdateSizeFromSplineEnvelope,
    UpdateOrientation2D,
    UpdateOrientation2DFromSpline,
    UpdateOrientation2DFromSplineEnvelope,
    UpdateOrientation3D,
    UpdatePlaneCollision,
    GenerateCameraAlignedQuads,
    GenerateVelocityAlignedQuads,
    GenerateConstantNormals,
    GenerateConstantTangents,
    GenerateFullTexCoords,
    GenerateInstanceTransforms,
    GenerateTexCoords,
    GenerateTiledTexCoordsOverLifetime,
    GenerateColor,
    Count,
};

// The family of a process.
template <PParticleProcess P>
using PParticleProcessKind = std::conditional_t<
    (P < PParticleProcess::UpdateAngularVelocity2DFromSpline), PParticleEmissionType,
    std::conditional_t<(P < PParticleProcess::GenerateCameraAlignedQuads), PParticleUpdateType, PParticleGeomGenType>>;

// The base of each process's class (processes/): its name and slots come from the process table.
template <PParticleProcess P>
class PParticleProcessOf : public PParticleProcessKind<P> {
public:
    static constexpr PParticleProcess kProcess = P;

    PParticleProcessOf();
};

// The base of a process whose parameters live in a state object of class State.
template <PParticleProcess P, class State>
class PParticleProcessWithState : public PParticleProcessOf<P> {
public:
    const PClassDescriptor& getStateClassDescriptor() const override { return getClassDescriptorFor<State>(); }
};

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
