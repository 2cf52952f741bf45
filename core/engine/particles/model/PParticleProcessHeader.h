#pragma once
// A portion's process block, everything a job needs to advance it: a 32-byte header, then one
// 32-byte record per update process and one per emission process, in the emitter's list order.
// The pointer fields are native; the header and record sizes, and the one-byte element offsets,
// are those of the format (at most 255 processes per list, records below 65,536 bytes, element
// offsets below 256).
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth {
class PCluster;
}

namespace Plinth::PParticle {

class PEmitterInstancePortion;
class PParticleElementConfigs;
class PParticleEmissionType;
class PParticleUpdateType;
class PStateObjects;

template <class Type>
class alignas(16) PParticleProcessOperation : public PBase {
public:
    const Type* m_type = nullptr;
    uint16_t m_elfSize = 0;
    uint16_t m_elfEntry = 0;
    // The process's object lies this far into the instance's state block of its kind.
    uint32_t m_stateOffset = 0;
    // Element offsets within a record, in the type's slot order; 0 for an element the layout lacks.
    uint8_t m_offsets[4] = {};
    uint8_t m_reserved[12] = {};
};

class PParticleProcessUpdateOperation : public PParticleProcessOperation<PParticleUpdateType> {
public:
    PLINTH_REFLECTED_CLASS(PParticleProcessUpdateOperation);
    static void reflectRegister();
};

class PParticleProcessEmissionOperation : public PParticleProcessOperation<PParticleEmissionType> {
public:
    PLINTH_REFLECTED_CLASS(PParticleProcessEmissionOperation);
    static void reflectRegister();
};

static_assert(sizeof(PParticleProcessUpdateOperation) == 32 && sizeof(PParticleProcessEmissionOperation) == 32);

class alignas(16) PParticleProcessHeader : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PParticleProcessHeader);
    static void reflectRegister();

    static constexpr uint32_t kRecordSize = 32;

    // Creates or refreshes the portion's block for its instance's emitter and the layout: rewritten
    // in place while the numbers of update and emission processes stay, else a new block (in the
    // cluster when one is given and can hold it, else from the heap, owned by the portion).
    // PE_OUT_OF_MEMORY keeps the old block.
    static PResult build(PEmitterInstancePortion& portion, PCluster* cluster, const PParticleElementConfigs& layout);
    // Frees a heap-made block.
    static void release(PParticleProcessHeader* header);

    PParticleProcessUpdateOperation* getUpdateOperations()
    {
        return reinterpret_cast<PParticleProcessUpdateOperation*>(this + 1);
    }
    PParticleProcessEmissionOperation* getEmissionOperations()
    {
        return reinterpret_cast<PParticleProcessEmissionOperation*>(getUpdateOperations() + m_updateOperationCount);
    }

    const PStateObjects* m_updateState = nullptr;
    const PStateObjects* m_emissionState = nullptr;
    // A state block's size including its header; 0 without a block.
    uint16_t m_updateStateSize = 0;
    uint16_t m_emissionStateSize = 0;
    uint16_t m_stride = 0;
    uint8_t m_updateOperationCount = 0;
    uint8_t m_emissionOperationCount = 0;
    uint32_t m_capacity = 0;
    // The offset of "PositionVelocityLifetime" in a record; 0 when the layout lacks it.
    uint8_t m_offsetToParticleState = 0;
    uint8_t m_reserved[3] = {};
};
static_assert(sizeof(PParticleProcessHeader) == PParticleProcessHeader::kRecordSize);

} // namespace Plinth::PParticle
