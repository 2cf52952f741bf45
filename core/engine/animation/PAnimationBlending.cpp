// The blend kernels of the weighted and additive blenders, and the target blender's writing of the
// final slots into the bound targets.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassMethod.h"

namespace Plinth::PAnimation {

namespace {

using Lanes = float[4];
using ValidInputs = const PAnimationSlot* const*;

// The order of the values matters: blendKernel takes the highest mode among a slot's inputs, so
// one Step input makes the whole slot stepped, and Quaternion wins over Linear.
enum Mode : int32_t { Linear = 0, Quaternion = 1, Step = 2 };

// The valid input with the largest weight; the first one wins ties.
bool pickStep(PAnimationSlot& destination, ValidInputs inputs, uint32_t count, const float* weights, uint32_t first)
{
    // While nothing is picked, the test accepts any valid input before it looks at weights, so an
    // input of zero or negative weight can still win when it is the only one. Weights 0.2, 0.7,
    // 0.7 pick index 1.
    int32_t picked = -1;
    for (uint32_t i = first; i < count; ++i) {
        if (inputs[i] && (picked < 0 || weights[i] > weights[picked]))
            picked = int32_t(i);
    }
    if (picked < 0) {
        std::fill_n(destination.m_value, 4, 0.0f);
        return false;
    }
    std::copy_n(inputs[picked]->m_value, 4, destination.m_value);
    return true;
}

// Returns true only when the valid inputs' weights sum to more than zero. On false the
// destination's value has still been written, but blendKernel then leaves its key type, mode and
// target alone.
bool blendWeighted(PAnimationSlot& destination, int32_t mode, ValidInputs inputs, uint32_t count, const float* weights)
{
    if (mode == Step)
        return pickStep(destination, inputs, count, weights, 0);
    if (mode != Linear && mode != Quaternion) {
        std::fill_n(destination.m_value, 4, 0.0f);
        return false;
    }
    // The sum starts at zero, so the first quaternion has a dot product of 0 and keeps its sign;
    // later ones are flipped against it. q and -q are the same rotation, and without the flip they
    // would cancel out.
    float sum[4] = {0, 0, 0, 0};
    float weightSum = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        if (!inputs[i])
            continue;
        const float* value = inputs[i]->m_value;
        float weight = weights[i];
        // Quaternions join the sum on the hemisphere it already points into.
        if (mode == Quaternion && value[0] * sum[0] + value[1] * sum[1] + value[2] * sum[2] + value[3] * sum[3] < 0.0f)
            weight = -weight;
        for (uint32_t lane = 0; lane < 4; ++lane)
            sum[lane] += weight * value[lane];
        // The unflipped weight is added, since the flip changes only the sign of the value.
        // Dividing by this sum lets weights be of any scale: linear values 2 and 6 at weights 1
        // and 3 give 20 / 4 = 5.
        weightSum += weights[i];
    }
    const bool positive = weightSum > 0.0f;
    const float scale = positive ? 1.0f / weightSum : 1.0f;
    for (uint32_t lane = 0; lane < 4; ++lane)
        destination.m_value[lane] = sum[lane] * scale;
    return positive;
}

// a (x) b, both x, y, z, w.
void multiplyQuaternions(const float* a, const float* b, float* product)
{
    // All four lanes are computed before any is stored, so the product may be the same array as a
    // or b.
    const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    product[0] = x;
    product[1] = y;
    product[2] = z;
    product[3] = w;
}

// Input 0 is the base and the others are layers on top. Outside Step mode the base counts in full
// and weights[0] is not read, and the weights are not normalised: a base of 2 with a layer of 4 at
// weight 0.5 gives 4.
bool blendAdditive(PAnimationSlot& destination, int32_t mode, ValidInputs inputs, uint32_t count, const float* weights)
{
    if (mode == Step)
        return pickStep(destination, inputs, count, weights, 0);
    if (mode == Linear) {
        // A missing base counts as zeros, so the weighted layers are then added to nothing and
        // still make a valid result.
        float base[4] = {0, 0, 0, 0};
        if (inputs[0])
            std::copy_n(inputs[0]->m_value, 4, base);
        for (uint32_t i = 1; i < count; ++i) {
            for (uint32_t lane = 0; inputs[i] && lane < 4; ++lane)
                base[lane] += weights[i] * inputs[i]->m_value[lane];
        }
        std::copy_n(base, 4, destination.m_value);
        return true;
    }
    if (mode != Quaternion)
        return false;
    float q[4] = {0, 0, 0, 1};
    if (inputs[0])
        std::copy_n(inputs[0]->m_value, 4, q);
    for (uint32_t i = 1; i < count; ++i) {
        if (!inputs[i])
            continue;
        // The layer's rotation taken part of the way from the identity, then turned about.
        const float* v = inputs[i]->m_value;
        const float w = weights[i];
        // The first three lanes scale from 0 and the last from 1, because the identity is (0, 0,
        // 0, 1). Weight 0 gives the identity and weight 1 the layer itself; a last lane of 0.6 at
        // weight 0.5 becomes 0.8. Mixing lanes this way shortens the quaternion, hence the
        // division by its length.
        float r[4] = {w * v[0], w * v[1], w * v[2], (v[3] - 1.0f) * w + 1.0f};
        const float length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3]);
        for (float& lane : r)
            lane /= length;
        const float conjugate[4] = {-r[0], -r[1], -r[2], r[3]};
        float turned[4];
        multiplyQuaternions(r, q, turned);
        multiplyQuaternions(turned, conjugate, q);
    }
    std::copy_n(q, 4, destination.m_value);
    return true;
}

using PerSlot = bool (*)(PAnimationSlot&, int32_t, ValidInputs, uint32_t, const float*);

// Slot by slot: the inputs' valid slots, blended in the highest mode among them.
template <PerSlot blend>
PResult blendKernel(PAnimationSlotArray* destination, const PAnimationSlotArray* const* inputs, uint32_t inputCount,
                    const void* packet, void*, const PAnimationChunkContext& chunk)
{
    // The packet carries one float weight per input, starting m_payloadOffset bytes from its
    // beginning.
    const auto* bytes = static_cast<const uint8_t*>(packet);
    const auto* weights = reinterpret_cast<const float*>(bytes + static_cast<const PAnimationPacketHeader*>(packet)->m_payloadOffset);
    const PAnimationSlot* valid[PAnimationDataSourceListEntry::kMaxInputs];
    // The array of valid slots has a fixed size, so inputs past kMaxInputs are ignored instead of
    // being written beyond it.
    inputCount = std::min(inputCount, PAnimationDataSourceListEntry::kMaxInputs);
    for (uint32_t k = 0; k < chunk.m_slotCount; ++k) {
        int32_t mode = Linear;
        bool any = false;
        for (uint32_t j = 0; j < inputCount; ++j) {
            const PAnimationSlot& slot = inputs[j]->m_slots[k];
            // A key type word of 0 marks a slot without a value. Such an input leaves a null at
            // its place rather than being squeezed out, so that valid[j] and weights[j] keep
            // speaking of the same input.
            valid[j] = slot.m_keyType ? &slot : nullptr;
            if (valid[j]) {
                any = true;
                mode = std::max(mode, int32_t(slot.m_interp));
            }
        }
        PAnimationSlot& out = destination->m_slots[k];
        if (!any || !blend(out, mode, valid, inputCount, weights))
            continue;
        // Key type and target come from the chunk's slot list, which runs parallel to its slots,
        // and not from an input. They are stamped only after a successful blend, as a nonzero key
        // type is what tells later readers that the slot has a value.
        const PAnimationSlotListIndex& index = chunk.m_slotListIndices[k];
        out.m_keyType = PAnimationSlot::keyTypeWord(index.m_animKeyType);
        out.m_interp = uint32_t(mode);
        out.m_targetIndex = index.m_targetIndex;
    }
    return PE_OK;
}

// PCaller::call takes its arguments as a va_list, which only a variadic function can build. An
// array passed here arrives as a pointer to its first element, so it must outlive the call.
bool callWithValue(const PCaller& caller, void* object, ...)
{
    va_list arguments;
    va_start(arguments, object);
    const bool called = caller.call(object, 0, nullptr, arguments);
    va_end(arguments);
    return called;
}

// Rotation, translation and scale of one target, gathered over its run of slots.
struct Pose {
    // Each array has a meaning only once its flag below is set.
    float m_rotation[4];
    float m_translation[3];
    float m_scale[3];
    bool m_hasRotation = false;
    bool m_hasTranslation = false;
    bool m_hasScale = false;

    // Columns 0 to 2 from the rotation and scale, column 3 from the translation; lane 3 of every
    // column and anything not animated are left as they are.
    void writeInto(float* matrix) const
    {
        if (m_hasRotation || m_hasScale) {
            const auto [x, y, z, w] = m_rotation;
            // One row of this table is one matrix column, and the formulas hold for unit
            // quaternions only. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives column 0 as
            // (0, 1, 0).
            const float rotation[3][3] = {
                {1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y},
                {2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x},
                {2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y},
            };
            for (uint32_t column = 0; column < 3; ++column) {
                for (uint32_t lane = 0; lane < 3; ++lane) {
                    const float rotated = m_hasRotation ? rotation[column][lane] : (lane == column ? 1.0f : 0.0f);
                    // Scale multiplies whole columns, so it acts before the rotation. With scale
                    // alone the columns are those of a scaled identity.
                    matrix[4 * column + lane] = m_hasScale ? rotated * m_scale[column] : rotated;
                }
            }
        }
        if (m_hasTranslation)
            std::copy_n(m_translation, 3, matrix + 12);
    }
};

} // namespace

// Both blenders share blendKernel and differ only in the function that combines one slot.
PAnimationKernel PAnimationWeightedBlenderController::getKernel() const { return &blendKernel<blendWeighted>; }

PAnimationKernel PAnimationAdditiveBlenderController::getKernel() const { return &blendKernel<blendAdditive>; }

// Walks the bound set's slots target by target and writes each value to where the instance bound
// that target: a matrix, plain memory, or a method or function call. An instance without a bound
// set has nothing to write and answers PE_OK.
PResult PAnimationTargetBlenderController::applyOutputs(PAnimationNetworkInstance* instance,
                                                        PAnimationSlot* const* outputBase) const
{
    if (!instance)
        return PE_NULL_POINTER;
    const PAnimationSet* set = instance->getBoundSet();
    if (!set)
        return PE_OK;
    const uint32_t rotationWord = PAnimationSlot::keyTypeWord(&PAnimationKeyDataType::get(PAnimationKeyType::Rotation));
    const uint32_t translationWord =
        PAnimationSlot::keyTypeWord(&PAnimationKeyDataType::get(PAnimationKeyType::Translation));
    const uint32_t scaleWord = PAnimationSlot::keyTypeWord(&PAnimationKeyDataType::get(PAnimationKeyType::Scale));
    const PAnimationSlotListIndex* list = set->m_slotArrayIndices.getElements();
    const uint32_t slots = set->m_slotArrayIndices.getCount();
    const PAnimationSlot* output = *outputBase;
    const uint32_t targetCount = instance->m_instanceTargetNodes.getCount();

    // Slots in node-centric order; a run of one target's slots makes one matrix.
    auto slotAt = [&](uint32_t i) { return list[i].m_nodeCentricReIndex; };
    // Position i is mapped to a slot through m_nodeCentricReIndex, which brings a target's slots
    // together. If slots 0, 1 and 2 have targets 0, 1 and 0 and the order is 0, 2, 1, the runs are
    // slots 0 and 2, then slot 1.
    for (uint32_t i = 0; i < slots;) {
        const uint32_t first = slotAt(i);
        const uint32_t target = first < slots ? list[first].m_targetIndex : ~0u;
        uint32_t end = i + 1;
        while (end < slots && slotAt(end) < slots && list[slotAt(end)].m_targetIndex == target)
            ++end;
        // This must come before the record is looked up, since the set can name a target that the
        // instance has no record for. The end is at least i + 1, so skipping always advances.
        if (target >= targetCount || first >= slots) {
            i = end;
            continue;
        }
        const PAnimationNetworkInstanceTarget& record = instance->m_instanceTargetNodes[target];
        // Rotation, translation and scale make a matrix only where one is bound; a smaller memory
        // target takes them as plain values.
        const bool matrix = record.m_kind == PE_ANIMATION_BOUND_MEMORY && record.m_size >= 64;
        Pose pose;
        for (; record.m_kind != PE_ANIMATION_BOUND_NONE && i < end; ++i) {
            const PAnimationSlot& slot = output[slotAt(i)];
            // A slot that got no value leaves its target, or its part of the pose, as it was.
            if (slot.m_keyType == 0)
                continue;
            const bool rotation = slot.m_keyType == rotationWord;
            const bool translation = slot.m_keyType == translationWord;
            const bool scale = slot.m_keyType == scaleWord;
            if (matrix && rotation) {
                const float* q = slot.m_value;
                const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
                // Weighted blending leaves quaternions shorter than one: equal parts of (0, 0, 0,
                // 1) and (0, 0, 1, 0) have length 0.7071. The matrix formulas need unit length,
                // and a zero quaternion, which has no direction, is dropped.
                if (length > 0.0f) {
                    const float reciprocal = 1.0f / length;
                    for (uint32_t lane = 0; lane < 4; ++lane)
                        pose.m_rotation[lane] = q[lane] * reciprocal;
                    pose.m_hasRotation = true;
                }
            } else if (matrix && translation) {
                std::copy_n(slot.m_value, 3, pose.m_translation);
                pose.m_hasTranslation = true;
            } else if (matrix && scale) {
                std::copy_n(slot.m_value, 3, pose.m_scale);
                pose.m_hasScale = true;
            } else if (record.m_kind == PE_ANIMATION_BOUND_MEMORY) {
                // At most the slot's four floats are copied, and fewer for a smaller target: one
                // of 12 bytes takes the first three lanes.
                std::memcpy(record.m_address, slot.m_value, std::min<uint32_t>(record.m_size, sizeof(slot.m_value)));
            } else if (!rotation && !translation && !scale) {
                // The value is handed over as a copy, valid only during the call.
                float value[4];
                std::copy_n(slot.m_value, 4, value);
                // Only values other than rotation, translation and scale get here. A method is
                // called on the bound object, a function with a null object, and a binding without
                // a caller is passed over.
                const PClassMethod* callee = record.m_kind == PE_ANIMATION_BOUND_METHOD ? record.m_method
                                             : record.m_kind == PE_ANIMATION_BOUND_FUNCTION ? record.m_function
                                                                                             : nullptr;
                if (callee && callee->m_caller)
                    callWithValue(*callee->m_caller, record.m_kind == PE_ANIMATION_BOUND_METHOD ? record.m_object : nullptr,
                                  value);
            }
        }
        // For an unbound target the loop above never ran, so i still stands at the start of the
        // run and has to be moved past it.
        i = end;
        // The matrix is written once, after the whole run, because rotation and scale come in
        // separate slots but share the same columns.
        if (matrix)
            pose.writeInto(static_cast<float*>(record.m_address));
    }
    return PE_OK;
}

} // namespace Plinth::PAnimation
