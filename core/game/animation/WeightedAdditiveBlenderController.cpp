/*
 * Adds weighted poses on top of a base pose, slot by slot. The controller keeps a weight and a
 * sign per source; writePacket copies them into the packet, and blendAdditive reads them back and
 * passes each slot to the routine for its kind of channel. Vectors and rotations start from input
 * 0 at full strength and add the rest scaled by weight, while step values are not mixed but taken
 * whole from one input. Entry i of the factors belongs to input i throughout, so sources, weights
 * and signs must keep the same order.
 */
#include "game/animation/WeightedAdditiveBlenderController.h"

#include <algorithm>
#include <new>

#include "game/animation/SlotChannels.h"

namespace Vornak::Animation {

using namespace Plinth;
using namespace Plinth::PAnimation;
using Vectormath::Scalar::Aos::Quat;

namespace {

// One input's weight and sign as the packet carries them.
struct InputFactors {
    float mWeight;
    float mSign;
};

// Slot word 7 of a vector value: bits 4, 5 and 6 mark the x, y and z lanes a mirror flips.
constexpr uint32_t kMirrorLaneBit = 1u << 4;

bool addVectors(PAnimationSlot& out, const PAnimationSlot* const* inputs, uint32_t count, const InputFactors* factors)
{
    // Cleared first so that the sum starts at zero when input 0 is missing; out must therefore not
    // be one of the inputs.
    std::fill_n(out.m_value, 4, 0.0f);
    if (inputs[0])
        std::copy_n(inputs[0]->m_value, 4, out.m_value);
    for (uint32_t i = 1; i < count; ++i) {
        if (!inputs[i])
            continue;
        const PAnimationSlot& in = *inputs[i];
        for (uint32_t lane = 0; lane < 3; ++lane) {
            // With weight 0.5, sign -1 and the lane's bit set, a value of 2 adds -1; without the
            // bit it adds 1.
            const float sign = in.m_unused & (kMirrorLaneBit << lane) ? factors[i].mSign : 1.0f;
            out.m_value[lane] += factors[i].mWeight * sign * in.m_value[lane];
        }
        out.m_value[3] += factors[i].mWeight * in.m_value[3];
    }
    return true;
}

bool addRotations(PAnimationSlot& out, const PAnimationSlot* const* inputs, uint32_t count, const InputFactors* factors)
{
    Quat result = Quat::identity();
    if (inputs[0])
        result = Quat(inputs[0]->m_value[0], inputs[0]->m_value[1], inputs[0]->m_value[2], inputs[0]->m_value[3]);
    for (uint32_t i = 1; i < count; ++i) {
        if (!inputs[i])
            continue;
        // At weight 0.5, 90 degrees about z, (0, 0, 0.707, 0.707), becomes 45 degrees, (0, 0,
        // 0.383, 0.924).
        Quat q = weightRotation(inputs[i]->m_value, factors[i].mWeight);
        // With sign -1, negating x and y while keeping z and w mirrors the rotation in the plane z
        // = 0.
        q.setX(q.getX() * factors[i].mSign).setY(q.getY() * factors[i].mSign);
        // Quaternion products depend on their order, so swapping two sources can change the pose.
        result = result * q;
    }
    out.m_value[0] = result.getX();
    out.m_value[1] = result.getY();
    out.m_value[2] = result.getZ();
    out.m_value[3] = result.getW();
    return true;
}

// The value of the heaviest input; the first one wins ties.
bool pickHeaviest(PAnimationSlot& out, const PAnimationSlot* const* inputs, uint32_t count, const InputFactors* factors)
{
    int32_t picked = -1;
    for (uint32_t i = 0; i < count; ++i) {
        if (inputs[i] && (picked < 0 || factors[i].mWeight > factors[picked].mWeight))
            picked = int32_t(i);
    }
    // picked is not -1 here, because blendAdditive calls this only for a slot that at least one
    // input has.
    std::copy_n(inputs[picked]->m_value, 4, out.m_value);
    return true;
}

PResult blendAdditive(PAnimationSlotArray* destination, const PAnimationSlotArray* const* inputs, uint32_t inputCount,
                      const void* packet, void*, const PAnimationChunkContext& chunk)
{
    const auto* header = static_cast<const PAnimationPacketHeader*>(packet);
    const auto* factors = reinterpret_cast<const InputFactors*>(static_cast<const uint8_t*>(packet) + header->m_payloadOffset);
    const PAnimationSlot* present[PAnimationDataSourceListEntry::kMaxInputs];
    inputCount = std::min(inputCount, PAnimationDataSourceListEntry::kMaxInputs);
    for (uint32_t k = 0; k < chunk.m_slotCount; ++k) {
        const PAnimationSlot* first = nullptr;
        for (uint32_t i = 0; i < inputCount; ++i) {
            const PAnimationSlot& slot = inputs[i]->m_slots[k];
            present[i] = slot.m_keyType ? &slot : nullptr;
            if (!first)
                first = present[i];
        }
        if (!first)
            continue;
        PAnimationSlot& out = destination->m_slots[k];
        // The first input present decides the kind for all of them; the m_interp of the others is
        // not compared.
        const uint32_t kind = first->m_interp;
        const bool blended = kind == kVectorChannel     ? addVectors(out, present, inputCount, factors)
                             : kind == kRotationChannel ? addRotations(out, present, inputCount, factors)
                             : kind == kValueChannel    ? pickHeaviest(out, present, inputCount, factors)
                                                 : false;
        if (!blended)
            continue;
        out.m_keyType = first->m_keyType;
        out.m_interp = kind;
        out.m_targetIndex = chunk.m_slotListIndices[k].m_targetIndex;
    }
    return PE_OK;
}

} // namespace

PResult WeightedAdditiveBlenderController::setSourceCount(uint32_t count)
{
    // Stopping at the first failure can leave the arrays shorter than the source list, which is
    // why later reads test each array's own count.
    if (const PResult result = PAnimationBlenderController::setSourceCount(count); result != PE_OK)
        return result;
    if (const PResult result = resizeFilling(mWeights, count, 0.0f); result != PE_OK)
        return result;
    return resizeFilling(mSigns, count, 1.0f);
}

PResult WeightedAdditiveBlenderController::setInputWeight(uint32_t index, float weight)
{
    if (index >= mWeights.getCount())
        return PE_OUT_OF_RANGE;
    mWeights[index] = weight;
    return PE_OK;
}

PResult WeightedAdditiveBlenderController::setInputMirrored(uint32_t index, bool mirrored)
{
    if (index >= mSigns.getCount())
        return PE_OUT_OF_RANGE;
    mSigns[index] = mirrored ? -1.0f : 1.0f;
    return PE_OK;
}

uint32_t WeightedAdditiveBlenderController::getPacketSize() const
{
    // Eight bytes per input, rounded up to a multiple of 16, plus 16 for the header: three inputs
    // take 24, rounded to 32, so 48 in all.
    return ((m_sources.getCount() * uint32_t(sizeof(InputFactors)) + 15) & ~15u) + 16;
}

PResult WeightedAdditiveBlenderController::writePacket(PAnimationNetworkInstance*, void* packet, void*,
                                                       uint32_t& size) const
{
    new (packet) PAnimationPacketHeader{16, 0, {0, 0}};
    auto* factors = reinterpret_cast<InputFactors*>(static_cast<uint8_t*>(packet) + 16);
    // An input the arrays do not reach (they were loaded short) adds nothing.
    for (uint32_t i = 0; i < m_sources.getCount(); ++i) {
        factors[i] = {i < mWeights.getCount() ? mWeights[i] : 0.0f, i < mSigns.getCount() ? mSigns[i] : 1.0f};
    }
    size = getPacketSize();
    return PE_OK;
}

void WeightedAdditiveBlenderController::markNeededInputs(std::span<uint8_t> needed,
                                                         std::span<const uint32_t> inputIndices) const
{
    // An input at weight 0 is not asked for. That includes input 0, so the base needs some nonzero
    // weight to be marked, although the sums do not scale it.
    for (uint32_t i = 0; i < inputIndices.size(); ++i) {
        if (i < mWeights.getCount() && mWeights[i] != 0.0f && inputIndices[i] < needed.size())
            needed[inputIndices[i]] = 1;
    }
}

PAnimationKernel WeightedAdditiveBlenderController::getKernel() const { return &blendAdditive; }

} // namespace Vornak::Animation
