#pragma once
// Particle processes small enough to reason about: an emission that births particles with a fixed
// lifetime, and an update that counts their remaining lifetimes down by the step (the block drops
// a particle whose lifetime has run out).
#include <cstddef>
#include <cstdint>

#include "engine/particles/types/PParticleContexts.h"
#include "engine/particles/types/PParticleElementType.h"
#include "engine/particles/types/PParticleProcessType.h"

namespace Vornak::Graphics::Testing {

struct LifetimeEmission final : Plinth::PParticle::PParticleEmissionType {
    LifetimeEmission(const char* name, float lifetime_s) : PParticleEmissionType(name), mLifetime_s(lifetime_s)
    {
        m_elementTypes[0] =
            &Plinth::PParticle::getParticleElementType(Plinth::PParticle::PParticleElement::PositionVelocityLifetime);
    }
    uint32_t emit(Plinth::PParticle::PParticleSimulationContext& context, uint32_t count, uint32_t*, Plinth::PBase*,
                  uint32_t elementOffset) const override
    {
        for (uint32_t i = 0; i < count; ++i) {
            auto* state = reinterpret_cast<float*>(context.m_particleData +
                                                   size_t(context.m_stride) * (context.m_population + i) + elementOffset);
            state[8] = state[10] = mLifetime_s;
            state[9] = 0.1f;
        }
        return count;
    }

    float mLifetime_s;
};

struct Ageing final : Plinth::PParticle::PParticleUpdateType {
    Ageing() : PParticleUpdateType("Ageing")
    {
        m_elementTypes[0] =
            &Plinth::PParticle::getParticleElementType(Plinth::PParticle::PParticleElement::PositionVelocityLifetime);
    }
    void update(Plinth::PParticle::PParticleSimulationContext& context, Plinth::PBase*,
                const uint8_t* elementOffsets) const override
    {
        for (uint32_t i = 0; i < context.m_population; ++i) {
            auto* state = reinterpret_cast<float*>(context.m_particleData + size_t(context.m_stride) * i +
                                                   elementOffsets[0]);
            state[8] -= context.m_timeStep;
        }
    }
};

} // namespace Vornak::Graphics::Testing
