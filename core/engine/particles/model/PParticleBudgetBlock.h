#pragma once
// The particles of many emitter instances in two buffers of fixed-stride records (one read, one
// written per update), cut into one portion per instance, back to back in joining order. The
// record layout is the union of the elements of every member's emitter.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/particles/model/PParticleElementConfigs.h"

namespace Plinth {
class PThreadPoolJob;
}

namespace Plinth::PParticle {

class PEmitterInstance;
class PParticleProcessHeader;

class PEmitterInstancePortion : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEmitterInstancePortion);
    static void reflectRegister();

    static constexpr uint32_t kNotLaidOut = 0xFFFFFFFFu;

    PEmitterInstancePortion() = default;
    // Copies the four reflected fields: the copy has no process block and no job.
    PEmitterInstancePortion(const PEmitterInstancePortion& other);
    PEmitterInstancePortion& operator=(const PEmitterInstancePortion& other);
    // Frees the process block when the portion owns it.
    ~PEmitterInstancePortion();

    PEmitterInstance* m_emitterInstance = nullptr;
    uint32_t m_portionStart = 0;
    uint32_t m_portionSize = 0;
    // The live particles fill the portion's first records without gaps.
    uint32_t m_portionPopulation = 0;
    PParticleProcessHeader* m_processHeader = nullptr;
    bool m_ownsProcessHeader = false;
    PThreadPoolJob* m_job = nullptr;
};

// A data block of the block's records and the template record every new particle starts as.
struct PParticleBuffer {
    PParticleBuffer() = default;
    PParticleBuffer(const PParticleBuffer&) = delete;
    PParticleBuffer& operator=(const PParticleBuffer&) = delete;
    ~PParticleBuffer() { release(); }
    // Frees the template, then the data.
    void release();

    uint8_t* m_data = nullptr;
    uint8_t* m_templateParticle = nullptr;
};

class PParticleBudgetBlock : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PParticleBudgetBlock);
    static void reflectRegister();

    // m_state bits.
    static constexpr uint32_t kLayoutBuilt = 0x1;
    static constexpr uint32_t kUpdateInFlight = 0x2;
    static constexpr uint32_t kMembershipChanged = 0x4;
    static constexpr uint32_t kAllocationPending = 0x8;

    PParticleBudgetBlock() = default;
    PParticleBudgetBlock(const PParticleBudgetBlock&) = delete;
    PParticleBudgetBlock& operator=(const PParticleBudgetBlock&) = delete;
    // Detaches every member, then frees the buffers, the layout and the portions.
    ~PParticleBudgetBlock();

    // Joins the instance as a new last portion, not laid out yet: PE_OK at once when it already
    // has one here, PE_INVALID_ARGUMENT when it belongs to another block, PE_OUT_OF_MEMORY.
    PResult addEmitterInstance(PEmitterInstance& instance);
    // Drops the instance's portion: PE_NOT_FOUND when it has none here.
    PResult removeEmitterInstance(PEmitterInstance& instance);
    // The union of the members' element lists, first portion's order first, laid out.
    PResult buildElementLayout();
    // The portion of the instance, or -1.
    int32_t findPortion(const PEmitterInstance& instance) const;

    PArray<PEmitterInstancePortion> m_emitterInstancePortions;
    PParticleElementConfigs m_particleElements;
    uint32_t m_totalCapacity = 0;
    int32_t m_stateElementIndex = 0;
    PParticleBuffer m_buffers[2];
    uint32_t m_currentBufferIndex = 0;
    uint32_t m_state = 0;

private:
    // Waits until no member is drawn and clears every member's particle binding.
    void detachBindings();
};

} // namespace Plinth::PParticle
