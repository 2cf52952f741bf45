/*
 * Defines one static element type object for each value class and finds them through a table of
 * pointers, either one by enumerator or all as a span. Lookup is a plain index, so the table has
 * to list the objects in PParticleElement order.
 */
#include "engine/particles/types/PParticleElementType.h"

namespace Plinth::PParticle {

namespace {

PTypedParticleElementType<PParticleState> s_state("PositionVelocityLifetime");
PTypedParticleElementType<PParticleSize> s_size("Size");
PTypedParticleElementType<PParticleColor> s_color("Color");
PTypedParticleElementType<PParticleOrientation2D> s_orientation2D("Orientation2D");
PTypedParticleElementType<PParticleOrientation3D> s_orientation3D("Orientation3D");
PTypedParticleElementType<PParticleTexCoords> s_texCoords("TexCoords");
PTypedParticleElementType<PParticleEnvelopeInterpolators> s_envelopeInterpolators("EnvelopeInterpolators");

// Addresses only: process types of other units link to these while static objects are built.
PParticleElementType* const ElementTypes[] = {
    &s_state, &s_size, &s_color, &s_orientation2D, &s_orientation3D, &s_texCoords, &s_envelopeInterpolators,
};

} // namespace

std::span<PParticleElementType* const> PParticleElementType::getStaticTypes() { return ElementTypes; }

// Color has the value 2 and so yields s_color; a new element takes the same position in the enum
// and in ElementTypes.
PParticleElementType& getParticleElementType(PParticleElement element) { return *ElementTypes[size_t(element)]; }

} // namespace Plinth::PParticle

namespace Plinth {

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PParticle::PParticleElementType>()
{
    // Built on the first call, so it exists even for callers that run during static construction.
    static PNamedSemanticDescriptorForType<PParticle::PParticleElementType> descriptor("PParticleElementType");
    return descriptor;
}

} // namespace Plinth
