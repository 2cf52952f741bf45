/*
 * Fills in the default value of each particle element type and enters the element and process
 * types in their named-semantic families. Start writes the defaults first, then registers the
 * family descriptors, then the values that belong to them. Stop walks the same static tables for
 * the three process families, so it takes out the same objects that start entered.
 */
#include "engine/particles/PParticleTypeRegistry.h"

#include <algorithm>

#include "engine/core/reflection/PType.h"
#include "engine/particles/types/PParticleElementType.h"
#include "engine/particles/types/PParticleProcessType.h"

namespace Plinth::PParticle {

namespace {

// The cast is unchecked: T must be the value struct with which the element's type object was
// built, or the default is written through the wrong layout.
template <class T>
PTypedParticleElementType<T>& typed(PParticleElement element)
{
    return static_cast<PTypedParticleElementType<T>&>(getParticleElementType(element));
}

void writeElementDefaults()
{
    float* state = typed<PParticleState>(PParticleElement::PositionVelocityLifetime).m_defaultValue.m_values;
    std::fill_n(state, 12, 0.0f);
    // A new particle is barely alive until an emission process gives it a lifetime.
    state[8] = 0.01f;
    // The reciprocal of the 0.01 lifetime in state[10]. The three slots must agree, because age is
    // computed as 1 - state[8] * state[9], here 1 - 0.01 * 100 = 0 at birth.
    state[9] = 100.0f;
    state[10] = 0.01f;
    typed<PParticleSize>(PParticleElement::Size).m_defaultValue = {{1.0f, 0.0f, 0.0f, 0.0f}};
    typed<PParticleColor>(PParticleElement::Color).m_defaultValue = {{1.0f, 1.0f, 1.0f, 1.0f}};
    typed<PParticleOrientation2D>(PParticleElement::Orientation2D).m_defaultValue = {};
    typed<PParticleOrientation3D>(PParticleElement::Orientation3D).m_defaultValue = {
        {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}};
    typed<PParticleTexCoords>(PParticleElement::TexCoords).m_defaultValue = {{0.0f, 1.0f, 0.0f, 1.0f}};
    typed<PParticleEnvelopeInterpolators>(PParticleElement::EnvelopeInterpolators).m_defaultValue = {};
}

template <class Kind>
void registerKind()
{
    for (Kind* type : PParticleProcessType<Kind>::getStaticTypes())
        PNamedSemantic<Kind>::registerValue(*type);
}

template <class Kind>
void unregisterKind()
{
    for (Kind* type : PParticleProcessType<Kind>::getStaticTypes())
        PNamedSemantic<Kind>::unregisterValue(*type);
}

} // namespace

void initializeParticleTypes()
{
    writeElementDefaults();
    PType::registerType(&getNamedSemanticDescriptorFor<PParticleElementType>());
    PType::registerType(&getNamedSemanticDescriptorFor<PParticleEmissionType>());
    PType::registerType(&getNamedSemanticDescriptorFor<PParticleUpdateType>());
    PType::registerType(&getNamedSemanticDescriptorFor<PParticleGeomGenType>());
    // Results unchecked: a second start finds its values already entered.
    for (PParticleElementType* element : PParticleElementType::getStaticTypes())
        PNamedSemantic<PParticleElementType>::registerValue(*element);
    registerKind<PParticleEmissionType>();
    registerKind<PParticleUpdateType>();
    registerKind<PParticleGeomGenType>();
}

void terminateParticleTypes()
{
    unregisterKind<PParticleEmissionType>();
    unregisterKind<PParticleUpdateType>();
    unregisterKind<PParticleGeomGenType>();
}

} // namespace Plinth::PParticle
