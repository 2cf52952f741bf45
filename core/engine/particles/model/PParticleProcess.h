#pragma once
// An emitter's process references, one per entry of its three process lists: the process type
// and the index of its object in the emitter's state block of that kind (255 until the block is
// built).
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/particles/types/PParticleProcessType.h"

namespace Plinth::PParticle {

template <class Type>
class PParticleProcessReference : public PBase {
public:
    using ProcessType = Type;
    static constexpr char kNoState = char(0xFF);

    PParticleProcessReference() = default;
    explicit PParticleProcessReference(const Type* type) : m_type(type) {}

    const Type* m_type = nullptr;
    char m_index = kNoState;
};

class PParticleEmission : public PParticleProcessReference<PParticleEmissionType> {
public:
    PLINTH_REFLECTED_CLASS(PParticleEmission);
    static void reflectRegister();
    using PParticleProcessReference::PParticleProcessReference;
};

class PParticleUpdate : public PParticleProcessReference<PParticleUpdateType> {
public:
    PLINTH_REFLECTED_CLASS(PParticleUpdate);
    static void reflectRegister();
    using PParticleProcessReference::PParticleProcessReference;
};

class PParticleGeomGen : public PParticleProcessReference<PParticleGeomGenType> {
public:
    PLINTH_REFLECTED_CLASS(PParticleGeomGen);
    static void reflectRegister();
    using PParticleProcessReference::PParticleProcessReference;
};

} // namespace Plinth::PParticle
