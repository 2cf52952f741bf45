/*
 * Blends two to four float streams into one, each scaled by its own weight. When a job packet is
 * measured and written, writeMorphWeights sizes and fills a parameter block of one float per
 * target, which gatherMorphWeights looks up through the network instance's bindings and weights
 * object. When the packet runs, morphKernel passes that block and the chunk's streams to
 * morphBlend, which drops zero weights and picks a loop for the number left. The kernel sees only
 * the copied weights, so a change to the weights object shows once a packet is written again.
 */
#include "engine/dynamicgeometry/PMorphModifiers.h"

#include <algorithm>
#include <cstring>

#include <xmmintrin.h>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/dynamicgeometry/PModifier.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"

namespace Plinth::PDynamicGeometry {

PLINTH_CLASS_DESCRIPTOR(s_weightsDescriptor,
                        PCompiledClassDescriptor<PMorphModifierWeightsUserDataObject>(
                            "PMorphModifierWeightsUserDataObject"));

void PMorphModifierWeightsUserDataObject::reflectRegister()
{
    getClassDescriptorFor<PArray<float>>("PArray<float>");
    bindMember<"m_weights", &PMorphModifierWeightsUserDataObject::m_weights>(s_weightsDescriptor,
                                                                             PClassDataMember::ReadOnlyForScripts);
}

float PMorphModifierWeightsUserDataObject::getMorphWeight(uint32_t index) const
{
    const uint32_t count = m_weights.getCount();
    if (index == 0) {
        // With entries {9, 0.25, 0.5} this gives 1 - 0.25 - 0.5 = 0.25, and an empty array gives
        // 1. Nothing clamps the result: {0, 0.75, 0.75} gives -0.5.
        float rest = 1.0f;
        for (uint32_t i = 1; i < count; ++i)
            rest -= m_weights[i];
        return rest;
    }
    return index < count ? m_weights[index] : 0.0f;
}

uint32_t gatherMorphWeights(void* values, PModifierContext& context)
{
    const PModifierNetworkInstance* instance = context.m_segmentState;
    const PModifierNetwork* network = instance ? instance->m_modifierNetwork : nullptr;
    const uint32_t a = context.m_instanceIndex;
    if (!network || a >= network->m_modifiers.getCount() || !network->m_modifiers[a].m_modifier)
        return 0;
    const PModifierAndInputs& entry = network->m_modifiers[a];
    const uint32_t targets = entry.m_modifier->getInputCount();
    // The size query comes after the lookups, so measuring and writing fail alike, with 0.
    if (!values)
        return 4 * targets;
    float* weights = static_cast<float*>(values);
    // Producers give the morph modifiers of an instance one shared weights object.
    const auto* object = static_cast<const PMorphModifierWeightsUserDataObject*>(instance->getModifierUserData(a));
    for (uint32_t i = 0; i < targets; ++i) {
        // Set first, so that a failed test below leaves the target at full weight.
        weights[i] = 1.0f;
        if (!object || i >= entry.m_inputs.getCount())
            continue;
        const PRenderStreamInput& binding = entry.m_inputs[i];
        // A negative source marks a network input, and m_info of that input, not the target's
        // position, picks the weight.
        if (binding.m_source < 0 && uint32_t(binding.m_stream) < network->m_inputs.getCount())
            weights[i] = object->getMorphWeight(network->m_inputs[uint32_t(binding.m_stream)].m_info);
    }
    return 4 * targets;
}

namespace {

// Each product added to the sum of those before it, four floats at a time and then one at a time;
// the lanes add in the same order as the single floats, so every float comes out the same either
// way.
template <uint32_t Count>
void blendTargets(const float* const* targets, const float* weights, uint32_t n, float* __restrict output)
{
    __m128 laneWeights[Count];
    for (uint32_t k = 0; k < Count; ++k)
        laneWeights[k] = _mm_set1_ps(weights[k]);
    uint32_t i = 0;
    // With n = 10 this loop takes floats 0 to 7 and the next one 8 and 9.
    for (; i + 4 <= n; i += 4) {
        __m128 sum = _mm_mul_ps(_mm_loadu_ps(targets[0] + i), laneWeights[0]);
        for (uint32_t k = 1; k < Count; ++k)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(targets[k] + i), laneWeights[k]));
        _mm_storeu_ps(output + i, sum);
    }
    for (; i < n; ++i) {
        float sum = targets[0][i] * weights[0];
        for (uint32_t k = 1; k < Count; ++k)
            sum += targets[k][i] * weights[k];
        output[i] = sum;
    }
}

} // namespace

void morphBlend(const float* weights, uint32_t targets, uint32_t floats, uint32_t elementCount,
                const float* const* inputs, float* output)
{
    const uint32_t n = elementCount * floats;
    if (!n)
        return;
    const float* active[4];
    float activeWeights[4];
    uint32_t count = 0;
    for (uint32_t t = 0; t < targets && t < 4; ++t) {
        // A NaN weight is not 0 and counts as active.
        if (weights[t] != 0.0f) {
            // Streams and weights are packed together in order: weights {0, 0.5, 0, 0.5} leave
            // streams 1 and 3 and a count of 2. A dropped stream is not read, so a NaN or infinity
            // in it can't reach the output.
            active[count] = inputs[t];
            activeWeights[count++] = weights[t];
        }
    }
    // All weights zero must still write, or later modifiers would read what an earlier chunk left
    // in the scratch. memmove allows a source that overlaps the output, which the blend loops,
    // with their __restrict output, don't.
    if (count == 0)
        std::fill_n(output, n, 0.0f);
    else if (count == 1 && activeWeights[0] == 1.0f)
        std::memmove(output, active[0], sizeof(float) * n);
    else if (count == 1)
        blendTargets<1>(active, activeWeights, n, output);
    else if (count == 2)
        blendTargets<2>(active, activeWeights, n, output);
    else if (count == 3)
        blendTargets<3>(active, activeWeights, n, output);
    else
        blendTargets<4>(active, activeWeights, n, output);
}

namespace {

// The modifier's own target count bounds its block, whatever the instance says: without the
// instance's weights every target blends at 1.0.
template <uint32_t Targets>
uint32_t writeMorphWeights(void* destination, PModifierContext& context)
{
    constexpr uint32_t size = 4 * Targets;
    if (!destination)
        return size;
    // The first call only measures. If the instance's modifier had four inputs while this block
    // was sized for two, the second call would write 16 bytes into 8, so a differing size falls
    // back to ones before any write.
    if (gatherMorphWeights(nullptr, context) != size || gatherMorphWeights(destination, context) != size)
        std::fill_n(static_cast<float*>(destination), Targets, 1.0f);
    return size;
}

template <uint32_t Targets, uint32_t Floats>
int morphKernel(const void* parameters, uint32_t vertexCount, const void* const* inputs, void* const* outputs, void**)
{
    // The runner passes null for an output index that names none of the network's outputs; the
    // blend is then skipped.
    if (outputs[0])
        morphBlend(static_cast<const float*>(parameters), Targets, Floats, vertexCount,
                   reinterpret_cast<const float* const*>(inputs), static_cast<float*>(outputs[0]));
    return 0;
}

// Null semantic, format C - 1 (C floats).
template <uint32_t Floats>
constexpr PModifierStreamDeclaration MorphStreams[4] = {
    {nullptr, Floats - 1, 0}, {nullptr, Floats - 1, 0}, {nullptr, Floats - 1, 0}, {nullptr, Floats - 1, 0}};

// One table serves both sides: the inputs use its first Targets entries and the single output its
// first.
template <uint32_t Targets, uint32_t Floats>
PModifier makeMorph(const char* name)
{
    return PModifier(name, writeMorphWeights<Targets>, morphKernel<Targets, Floats>, Targets, 1,
                     MorphStreams<Floats>, MorphStreams<Floats>);
}

PModifier s_morph22 = makeMorph<2, 2>("Morph22");
PModifier s_morph32 = makeMorph<3, 2>("Morph32");
PModifier s_morph42 = makeMorph<4, 2>("Morph42");
PModifier s_morph23 = makeMorph<2, 3>("Morph23");
PModifier s_morph33 = makeMorph<3, 3>("Morph33");
PModifier s_morph43 = makeMorph<4, 3>("Morph43");
PModifier s_morph24 = makeMorph<2, 4>("Morph24");
PModifier s_morph34 = makeMorph<3, 4>("Morph34");
PModifier s_morph44 = makeMorph<4, 4>("Morph44");

PModifier* const Morphs[] = {&s_morph22, &s_morph32, &s_morph42, &s_morph23, &s_morph33,
                             &s_morph43, &s_morph24, &s_morph34, &s_morph44};

} // namespace

std::span<PModifier* const> getMorphModifiers() { return Morphs; }

} // namespace Plinth::PDynamicGeometry
