#pragma once
// The kinds of per-particle data ("PositionVelocityLifetime", "Size", "Color"...): one static
// element type per value class. Built unlisted; the particle module enters them when it starts.
#include <cstdint>
#include <span>

#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth::PParticle {

// The value classes, defined by the particle module.
struct PParticleState;
struct PParticleSize;
struct PParticleColor;
struct PParticleOrientation2D;
struct PParticleOrientation3D;
struct PParticleTexCoords;
struct PParticleEnvelopeInterpolators;

class PParticleElementType : public PNamedSemantic<PParticleElementType> {
public:
    explicit PParticleElementType(const char* name) : PNamedSemantic<PParticleElementType>(name, Unlisted{}) {}

    // The static element types, in construction order (PParticleElement order).
    static std::span<PParticleElementType* const> getStaticTypes();
};

// The element type whose values are of class T.
template <class T>
class PTypedParticleElementType final : public PParticleElementType {
public:
    using PParticleElementType::PParticleElementType;
};

// The static element types, in construction order.
enum class PParticleElement : uint8_t {
    PositionVelocityLifetime,
    Size,
    Color,
    Orientation2D,
    Orientation3D,
    TexCoords,
    EnvelopeInterpolators,
};

PParticleElementType& getParticleElementType(PParticleElement element);

} // namespace Plinth::PParticle

namespace Plinth {

// "PParticleElementType".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PParticle::PParticleElementType>();

} // namespace Plinth
