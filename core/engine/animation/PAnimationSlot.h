#pragma once
// What the kernels of an animation network read and write: 32-byte slots, laid out as the animation
// set's slot list says, a chunk of them at a time; the slot list entries; and the packet header that
// every data source's per-cycle packet begins with.
#include <cstdint>

#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PAnimation {

// One animated value on its way to its target.
struct PAnimationSlot {
    // The key data type's word: its dense index plus one, so that 0 marks an empty slot.
    static uint32_t keyTypeWord(const PAnimationKeyDataType* keyType) { return keyType ? keyType->getIndex() + 1 : 0; }

    // Lanes beyond the key data type's width carry no meaning; a rotation is x, y, z, w.
    float m_value[4];
    uint32_t m_keyType;
    uint32_t m_interp;
    uint32_t m_targetIndex;
    // Left as zeroed.
    uint32_t m_unused;
};
static_assert(sizeof(PAnimationSlot) == 32);

// One slot of an animation set: which target it feeds and with what kind of value.
class PAnimationSlotListIndex : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationSlotListIndex);
    static void reflectRegister();

    PAnimationSlotListIndex() = default;
    PAnimationSlotListIndex(const PAnimationKeyDataType* keyType, int32_t interp, uint32_t targetIndex)
        : m_animKeyType(keyType), m_interp(interp), m_targetIndex(targetIndex)
    {
    }

    // (dense index of the key data type x 2^24) + target index; a missing type counts as index 0.
    uint32_t getKey() const { return ((m_animKeyType ? m_animKeyType->getIndex() : 0) << 24) + m_targetIndex; }

    const PAnimationKeyDataType* m_animKeyType = nullptr;
    int32_t m_interp = 3;
    uint32_t m_targetIndex = 0;
    uint32_t m_nodeCentricReIndex = 0;
};

// During an evaluation: the start of the slot array's current chunk.
class PAnimationSlotArray : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PAnimationSlotArray);

    PAnimationSlotArray() = default;
    PAnimationSlotArray(PAnimationSlot* slots) : m_slots(slots) {}

    PAnimationSlot* m_slots = nullptr;
};

// The chunk a kernel call covers: chunk slot k is set slot m_firstSlot + k.
struct PAnimationChunkContext {
    const PAnimationSlotListIndex* m_slotListIndices;
    uint32_t m_slotCount;
    uint32_t m_firstSlot;
    // The set's slot count: a data source's persistent region is sized by it.
    uint32_t m_setSlotCount;
};

// Every packet begins so; kernels find their payload at m_payloadOffset and read nothing else of it.
struct PAnimationPacketHeader {
    uint32_t m_payloadOffset;
    // (byte size, address) pairs between the header and the payload.
    uint32_t m_pairCount;
    uint32_t m_reserved[2];
};

struct PAnimationPacketPair {
    uint32_t m_byteSize;
    const void* m_address;
};

// A data source's evaluation on a pool worker: (destination, inputs, input count, packet, persistent
// region, chunk).
using PAnimationKernel = PResult (*)(PAnimationSlotArray* destination, const PAnimationSlotArray* const* inputs,
                                     uint32_t inputCount, const void* packet, void* persistent,
                                     const PAnimationChunkContext& chunk);

} // namespace Plinth::PAnimation
