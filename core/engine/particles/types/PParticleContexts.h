#pragma once
// What the particle jobs hand their processes: the simulation context of an emission or update
// step over one portion's records, the render record a geometry generator reads, and the vertex
// stream it writes.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Plinth::PParticle {

class PParticleElementConfigs;

// One portion's records in the buffer being written. Record i is at m_particleData + m_stride * i;
// the first m_population are alive. The bounds are those of the live positions.
struct PParticleSimulationContext {
    const PParticleElementConfigs* m_layout = nullptr;
    uint32_t m_stride = 0;
    // A record holding every element's default value, copied into each new particle.
    const uint8_t* m_templateParticle = nullptr;
    uint8_t* m_particleData = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_population = 0;
    // Seconds of this sub-step.
    float m_timeStep = 0.0f;
    Vectormath::Scalar::Aos::Vector3 m_boundsMin{0.0f};
    Vectormath::Scalar::Aos::Vector3 m_boundsMax{0.0f};
};

// The render record an emitter instance fills before its geometry generators run. With an index
// list, particle i of the drawing order is record m_indices[i]; without, storage order.
struct PParticleGeomGenContext {
    const uint8_t* m_particleData = nullptr;
    const PParticleElementConfigs* m_layout = nullptr;
    const uint32_t* m_indices = nullptr;
    uint32_t m_count = 0;
    uint32_t m_stride = 0;
    // Unit camera axes in the space of the particle data.
    Vectormath::Scalar::Aos::Vector3 m_cameraRight{1.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 m_cameraUp{0.0f, 0.0f, 1.0f};
};

// A generator's own vertex buffer: its written data types interleaved, from the write pointer on.
struct PParticleVertexStream {
    uint8_t* m_writePointer = nullptr;
    uint32_t m_stride = 0;
};

} // namespace Plinth::PParticle
