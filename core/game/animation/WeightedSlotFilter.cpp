/*
 * Copies each slot of its single input to the output and scales it by the weight the packet holds
 * for it. writePacket runs before the kernel: it has the mask recompute its weights and copies
 * them in behind a 16-byte header, and scaleSlots then reads only that copy, found through the
 * header's payload offset. Packet size and weight count both follow the slot count of
 * m_animationSet, so the set must not gain slots between getPacketSize and writePacket.
 */
#include "game/animation/WeightedSlotFilter.h"

#include <algorithm>
#include <new>

#include "engine/animation/PAnimationSet.h"
#include "game/animation/SlotChannels.h"
#include "game/animation/TargetMask.h"

namespace Vornak::Animation {

using namespace Plinth;
using namespace Plinth::PAnimation;

namespace {

uint32_t setSlotCount(const PAnimationSet* set) { return set ? set->m_slotArrayIndices.getCount() : 0; }

// The payload: the weight count, then the weights, slot by slot of the set.
PResult scaleSlots(PAnimationSlotArray* destination, const PAnimationSlotArray* const* inputs, uint32_t inputCount,
                   const void* packet, void*, const PAnimationChunkContext& chunk)
{
    if (!inputCount)
        return PE_OK;
    const auto* payload = static_cast<const uint8_t*>(packet) + static_cast<const PAnimationPacketHeader*>(packet)->m_payloadOffset;
    const uint32_t weightCount = *reinterpret_cast<const uint32_t*>(payload);
    const auto* weights = reinterpret_cast<const float*>(payload + sizeof(uint32_t));
    for (uint32_t k = 0; k < chunk.m_slotCount; ++k) {
        PAnimationSlot& out = destination->m_slots[k];
        out = inputs[0]->m_slots[k];
        // Weights are indexed by place in the whole set, slot arrays by place in the chunk: with
        // m_firstSlot 8, k = 2 reads weights[10].
        const uint32_t slot = chunk.m_firstSlot + k;
        // Slots the mask has no weight for pass unscaled.
        if (!out.m_keyType || slot >= weightCount)
            continue;
        const float weight = weights[slot];
        if (out.m_interp == kVectorChannel || out.m_interp == kValueChannel) {
            for (uint32_t lane = 0; lane < 3; ++lane)
                out.m_value[lane] *= weight;
        } else if (out.m_interp == kRotationChannel) {
            const auto q = weightRotation(out.m_value, weight);
            out.m_value[0] = q.getX();
            out.m_value[1] = q.getY();
            out.m_value[2] = q.getZ();
            out.m_value[3] = q.getW();
        }
    }
    return PE_OK;
}

} // namespace

uint32_t WeightedSlotFilter::getPacketSize() const
{
    // Four bytes of count and the weights, rounded up to 16, then the header: two slots give (8 +
    // 19) & ~15 = 16, plus 16 is 32.
    return ((setSlotCount(m_animationSet) * uint32_t(sizeof(float)) + 19) & ~15u) + 16;
}

PResult WeightedSlotFilter::writePacket(PAnimationNetworkInstance*, void* packet, void*, uint32_t& size) const
{
    uint32_t weightCount = 0;
    const float* weights = nullptr;
    if (mMask) {
        mMask->update();
        // Never more weights than the packet has room for: the mask may come from a cluster.
        weightCount = std::min(mMask->mOutputSlotWeights.getCount(), setSlotCount(m_animationSet));
        weights = mMask->mOutputSlotWeights.getElements();
    }
    new (packet) PAnimationPacketHeader{16, 0, {0, 0}};
    auto* payload = static_cast<uint8_t*>(packet) + 16;
    *reinterpret_cast<uint32_t*>(payload) = weightCount;
    // Without a mask the count is 0, so the null pointer is never read and the kernel passes each
    // slot on.
    std::copy_n(weights, weightCount, reinterpret_cast<float*>(payload + sizeof(uint32_t)));
    size = getPacketSize();
    return PE_OK;
}

PAnimationKernel WeightedSlotFilter::getKernel() const { return &scaleSlots; }

} // namespace Vornak::Animation
