#pragma once
// The kinds of per-particle data ("PositionVelocityLifetime", "Size", "Color"...): one static
// element type per value class. Built unlisted; the particle module enters them when it starts.
#include <cstdint>
#include <span>

#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth::PParticle {

// The value classes: plain 16-byte aligned float arrays, laid out as each element's comment says.
// position 0-2, velocity 4-6, remaining lifetime 8, its reciprocal 9, full lifetime 10.
struct alignas(16) PParticleState {
    float m_values[12];
};
// size 0.
struct alignas(16) PParticleSize {
    float m_values[4];
};
// red, green, blue, alpha.
struct alignas(16) PParticleColor {
    float m_values[4];
};
// angle 0 (radians), angular velocity 1 (radians per second).
struct alignas(16) PParticleOrientation2D {
    float m_values[4];
};
// orientation quaternion 0-3 (x, y, z, w), rotation per second 4-7.
struct alignas(16) PParticleOrientation3D {
    float m_values[8];
};
// u minimum, u maximum, v minimum, v maximum.
struct alignas(16) PParticleTexCoords {
    float m_values[4];
};
// four selectors in [0, 1] for the envelope curves.
struct alignas(16) PParticleEnvelopeInterpolators {
    float m_values[4];
};

class PParticleElementType : public PNamedSemantic<PParticleElementType> {
public:
    explicit PParticleElementType(const char* name) : PNamedSemantic<PParticleElementType>(name, Unlisted{}) {}

    // Bytes of one value, its alignment in a particle record, and the value a new particle starts
    // with (null: none).
    virtual uint32_t getSize() const { return 0; }
    virtual uint32_t getAlignment() const { return 1; }
    virtual const void* getDefaultValue() const { return nullptr; }

    // The static element types, in construction order (PParticleElement order).
    static std::span<PParticleElementType* const> getStaticTypes();
};

// The element type whose values are of class T. The default value is written by the particle
// module's start, before anything can make particles.
template <class T>
class PTypedParticleElementType final : public PParticleElementType {
public:
    using PParticleElementType::PParticleElementType;

    uint32_t getSize() const override { return sizeof(T); }
    uint32_t getAlignment() const override { return 16; }
    const void* getDefaultValue() const override { return &m_defaultValue; }

    T m_defaultValue{};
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
