/*
 * Builds the static process objects from one constant table and hands them out by kind. Each
 * object's base constructor takes the row at its own enumerator value and turns the row's elements
 * and render data names into pointers. The objects live together in s_processes, and each
 * getStaticTypes returns the stretch of them that belongs to its kind. The enum, the table and the
 * object list therefore share one order, with emission first, then update, then geometry
 * generation; compile-time checks cover the table's length and the objects' order.
 */
#include "engine/particles/types/PParticleProcessType.h"

#include <array>
#include <iterator>
#include <type_traits>
#include <utility>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/vocabulary/PStaticValues.h"
#include "engine/particles/processes/PEmissionProcesses.h"
#include "engine/particles/processes/PGeomGenProcesses.h"
#include "engine/particles/processes/PUpdateProcesses.h"

namespace Plinth::PParticle {

namespace {

using E = PParticleElement;

// One row of the process table. Elements left out of a row are zero, which is also the value of
// PositionVelocityLifetime, so elementCount must bound any walk over them. Render data names left
// out are null, and the first null ends that list.
struct ProcessEntry {
    const char* name;
    uint8_t elementCount;
    PParticleElement elements[4];
    // Geometry generation only.
    const char* renderDataTypes[4];
    // This field and the two after it are read for geometry generation only; emission and update
    // rows leave them 0.
    uint8_t verticesPerParticle;
    // May exceed elementCount: GenerateColor has 4 here but one element, and getRequiredElement
    // then gives null from index 1 on because those slots are empty.
    uint8_t requiredElementCount;
    uint32_t primitiveType;
};

// Indexed by PParticleProcess.
constexpr ProcessEntry Processes[] = {
    {"EmitBoxPositionVelocityLifetime", 1, {E::PositionVelocityLifetime}, {}, 0, 0, 0},
    {"EmitColor", 1, {E::Color}, {}, 0, 0, 0},
    {"EmitConePositionVelocityLifetime", 1, {E::PositionVelocityLifetime}, {}, 0, 0, 0},
    {"EmitEnvelopeInterpolators", 1, {E::EnvelopeInterpolators}, {}, 0, 0, 0},
    {"EmitHemispherePositionVelocityLifetime", 1, {E::PositionVelocityLifetime}, {}, 0, 0, 0},
    {"EmitLinePositionVelocityLifetime", 1, {E::PositionVelocityLifetime}, {}, 0, 0, 0},
    {"EmitOrientation2D", 1, {E::Orientation2D}, {}, 0, 0, 0},
    {"EmitOrientation3D", 1, {E::Orientation3D}, {}, 0, 0, 0},
    {"EmitSize", 1, {E::Size}, {}, 0, 0, 0},
    {"EmitTexCoordTile", 1, {E::TexCoords}, {}, 0, 0, 0},
    {"EmitSpherePositionVelocityLifetime", 1, {E::PositionVelocityLifetime}, {}, 0, 0, 0},
    {"UpdateAngularVelocity2DFromSpline", 2, {E::PositionVelocityLifetime, E::Orientation2D}, {}, 0, 0, 0},
    {"UpdateAngularVelocity2DFromSplineEnvelope", 3,
     {E::PositionVelocityLifetime, E::Orientation2D, E::EnvelopeInterpolators}, {}, 0, 0, 0},
    {"UpdateBallisticPositionVelocity", 1, {E::PositionVelocityLifetime}, {}, 0, 0, 0},
    {"UpdateColorFromSpline", 2, {E::PositionVelocityLifetime, E::Color}, {}, 0, 0, 0},
    {"UpdateColorFromSplineEnvelope", 3, {E::PositionVelocityLifetime, E::Color, E::EnvelopeInterpolators}, {}, 0, 0, 0},
    {"UpdateSizeFromSpline", 2, {E::PositionVelocityLifetime, E::Size}, {}, 0, 0, 0},
    {"UpdateSizeFromSplineEnvelope", 3, {E::PositionVelocityLifetime, E::Size, E::EnvelopeInterpolators}, {}, 0, 0, 0},
    {"UpdateOrientation2D", 1, {E::Orientation2D}, {}, 0, 0, 0},
    {"UpdateOrientation2DFromSpline", 2, {E::PositionVelocityLifetime, E::Orientation2D}, {}, 0, 0, 0},
    {"UpdateOrientation2DFromSplineEnvelope", 3,
     {E::PositionVelocityLifetime, E::Orientation2D, E::EnvelopeInterpolators}, {}, 0, 0, 0},
    {"UpdateOrientation3D", 1, {E::Orientation3D}, {}, 0, 0, 0},
    {"UpdatePlaneCollision", 1, {E::PositionVelocityLifetime}, {}, 0, 0, 0},
    // The quad generators need only the first element; the others are used when present.
    {"GenerateCameraAlignedQuads", 3, {E::PositionVelocityLifetime, E::Size, E::Orientation2D}, {"Vertex"}, 6, 1, 2},
    {"GenerateVelocityAlignedQuads", 2, {E::PositionVelocityLifetime, E::Size}, {"Vertex"}, 6, 1, 2},
    {"GenerateConstantNormals", 0, {}, {"Normal"}, 6, 4, 2},
    {"GenerateConstantTangents", 0, {}, {"Tangent"}, 6, 4, 2},
    {"GenerateFullTexCoords", 0, {}, {"ST"}, 6, 4, 2},
    {"GenerateInstanceTransforms", 2, {E::PositionVelocityLifetime, E::Orientation3D},
     {"InstanceTransform0", "InstanceTransform1", "InstanceTransform2"}, 1, 4, 6},
    {"GenerateTexCoords", 1, {E::TexCoords}, {"ST"}, 6, 4, 2},
    {"GenerateTiledTexCoordsOverLifetime", 1, {E::PositionVelocityLifetime}, {"ST"}, 6, 4, 2},
    {"GenerateColor", 1, {E::Color}, {"Color"}, 6, 4, 2},
};
// Checks the number of rows, not their order: a row must be placed by hand at the position of its
// enumerator, or a process takes another one's name and elements.
static_assert(std::size(Processes) == size_t(PParticleProcess::Count));

// The kinds are split at these two positions: emission is 0 to 10, update 11 to 22, geometry
// generation 23 to 31. PParticleProcessKind names the same two enumerators, so a process put in
// front of either one changes both places.
constexpr size_t kFirstUpdate = size_t(PParticleProcess::UpdateAngularVelocity2DFromSpline);
constexpr size_t kFirstGeomGen = size_t(PParticleProcess::GenerateCameraAlignedQuads);

} // namespace

// The base gets only the name; the slots are filled in the body, from the row at P.
template <PParticleProcess P>
PParticleProcessOf<P>::PParticleProcessOf() : PParticleProcessKind<P>(Processes[size_t(P)].name)
{
    const ProcessEntry& entry = Processes[size_t(P)];
    // Stores addresses without reading the element types, which may not be constructed yet: static
    // objects of different units are built in no fixed order.
    for (uint32_t slot = 0; slot < entry.elementCount; ++slot)
        this->m_elementTypes[slot] = &getParticleElementType(entry.elements[slot]);
    // The other kinds do not have these members, so the branch has to be dropped at compile time
    // for them.
    if constexpr (std::is_same_v<PParticleProcessKind<P>, PParticleGeomGenType>) {
        this->m_verticesPerParticle = entry.verticesPerParticle;
        this->m_primitiveType = entry.primitiveType;
        this->m_requiredElementCount = entry.requiredElementCount;
        // Ends at the first null name or after four slots. GenerateInstanceTransforms fills slots
        // 0 to 2 and leaves slot 3 null.
        for (uint32_t slot = 0; slot < this->kSlotCount && entry.renderDataTypes[slot]; ++slot)
            this->m_renderDataTypes[slot] = PGeometry::PRenderDataType::findStaticType(entry.renderDataTypes[slot]);
    }
}

namespace {

// In PParticleProcess order.
using Objects = PStaticObjects<
    PEmitBoxPositionVelocityLifetime, PEmitColor, PEmitConePositionVelocityLifetime, PEmitEnvelopeInterpolators,
    PEmitHemispherePositionVelocityLifetime, PEmitLinePositionVelocityLifetime, PEmitOrientation2D, PEmitOrientation3D,
    PEmitSize, PEmitTexCoordTile, PEmitSpherePositionVelocityLifetime, PUpdateAngularVelocity2DFromSpline,
    PUpdateAngularVelocity2DFromSplineEnvelope, PUpdateBallisticPositionVelocity, PUpdateColorFromSpline,
    PUpdateColorFromSplineEnvelope, PUpdateSizeFromSpline, PUpdateSizeFromSplineEnvelope, PUpdateOrientation2D,
    PUpdateOrientation2DFromSpline, PUpdateOrientation2DFromSplineEnvelope, PUpdateOrientation3D, PUpdatePlaneCollision,
    PGenerateCameraAlignedQuads, PGenerateVelocityAlignedQuads, PGenerateConstantNormals, PGenerateConstantTangents,
    PGenerateFullTexCoords, PGenerateInstanceTransforms, PGenerateTexCoords, PGenerateTiledTexCoordsOverLifetime,
    PGenerateColor>;

// Constructing this one object constructs all the processes. Processes is a compile-time constant,
// so its rows are ready by then.
Objects s_processes;

template <size_t... I>
constexpr bool inProcessOrder(std::index_sequence<I...>)
{
    return ((std::remove_reference_t<decltype(s_processes.template get<I>())>::kProcess == PParticleProcess(I)) && ...);
}
// Two objects swapped in the list above stop the build here.
static_assert(inProcessOrder(std::make_index_sequence<size_t(PParticleProcess::Count)>()));

// Gathers pointers to the objects First, First + 1 and so on, one for each I. Each pointer is
// converted to Kind*, so a range that reaches into another kind does not compile.
template <class Kind, size_t First, size_t... I>
std::array<Kind*, sizeof...(I)> collect(std::index_sequence<I...>)
{
    return {&s_processes.template get<First + I>()...};
}

} // namespace

template <>
std::span<PParticleEmissionType* const> PParticleProcessType<PParticleEmissionType>::getStaticTypes()
{
    // Static because the returned span only points at the array, which has to outlive the call. It
    // holds the 11 objects at 0 to 10.
    static const auto types = collect<PParticleEmissionType, 0>(std::make_index_sequence<kFirstUpdate>());
    return types;
}

template <>
std::span<PParticleUpdateType* const> PParticleProcessType<PParticleUpdateType>::getStaticTypes()
{
    // 23 - 11 = 12 objects, starting at 11.
    static const auto types = collect<PParticleUpdateType, kFirstUpdate>(std::make_index_sequence<kFirstGeomGen - kFirstUpdate>());
    return types;
}

template <>
std::span<PParticleGeomGenType* const> PParticleProcessType<PParticleGeomGenType>::getStaticTypes()
{
    // 32 - 23 = 9 objects, starting at 23.
    static const auto types = collect<PParticleGeomGenType, kFirstGeomGen>(
        std::make_index_sequence<size_t(PParticleProcess::Count) - kFirstGeomGen>());
    return types;
}

} // namespace Plinth::PParticle

namespace Plinth {

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PParticle::PParticleEmissionType>()
{
    // One descriptor per kind, made on the first request and shared by later ones.
    static PNamedSemanticDescriptorForType<PParticle::PParticleEmissionType> descriptor("PParticleEmissionType");
    return descriptor;
}

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PParticle::PParticleUpdateType>()
{
    static PNamedSemanticDescriptorForType<PParticle::PParticleUpdateType> descriptor("PParticleUpdateType");
    return descriptor;
}

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PParticle::PParticleGeomGenType>()
{
    static PNamedSemanticDescriptorForType<PParticle::PParticleGeomGenType> descriptor("PParticleGeomGenType");
    return descriptor;
}

} // namespace Plinth
