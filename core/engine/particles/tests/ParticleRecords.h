#pragma once
// Particle records built by hand for the process tests: a stride and element offsets of the test's
// choosing, every float preset to a marker so that a test sees which floats a process wrote.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/particles/types/PParticleContexts.h"
#include "engine/particles/types/PParticleProcessType.h"

namespace ParticleProcessTests {

constexpr float kUntouched = 42.0f;

class ParticleRecords {
public:
    ParticleRecords(uint32_t count, uint32_t strideBytes)
        : m_floats(count * strideBytes / 4, kUntouched), m_stride(strideBytes)
    {
    }

    float* element(uint32_t record, uint32_t offsetBytes)
    {
        return m_floats.data() + (record * m_stride + offsetBytes) / 4;
    }
    uint8_t* data() { return reinterpret_cast<uint8_t*>(m_floats.data()); }
    uint32_t stride() const { return m_stride; }

    Plinth::PParticle::PParticleSimulationContext simulation(uint32_t population, float timeStep = 0.0f)
    {
        Plinth::PParticle::PParticleSimulationContext context;
        context.m_stride = m_stride;
        context.m_particleData = data();
        context.m_capacity = uint32_t(m_floats.size() * 4 / m_stride);
        context.m_population = population;
        context.m_timeStep = timeStep;
        return context;
    }

private:
    std::vector<float> m_floats;
    uint32_t m_stride;
};

// The static object of process class T, by its place in its kind's registration order.
template <class T>
const T& process()
{
    using Plinth::PParticle::PParticleProcess;
    using Kind = Plinth::PParticle::PParticleProcessKind<T::kProcess>;
    const PParticleProcess first = std::is_same_v<Kind, Plinth::PParticle::PParticleEmissionType>
                                       ? PParticleProcess::EmitBoxPositionVelocityLifetime
                                   : std::is_same_v<Kind, Plinth::PParticle::PParticleUpdateType>
                                       ? PParticleProcess::UpdateAngularVelocity2DFromSpline
                                       : PParticleProcess::GenerateCameraAlignedQuads;
    return dynamic_cast<const T&>(*Kind::getStaticTypes()[size_t(T::kProcess) - size_t(first)]);
}

} // namespace ParticleProcessTests
