#pragma once
// The nine morph modifiers "MorphKC": K (2 to 4) target streams of C (2 to 4) floats per element
// blended into one, with one weight per target gathered from the segment's network instance: a
// target fed by network input q takes the morph weight of index m_info of that input from the
// instance's PMorphModifierWeightsUserDataObject; a target fed by an earlier modifier, or any target
// of a modifier without a weights object, takes 1.0.
#include <cstdint>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PDynamicGeometry {

class PModifier;
struct PModifierContext;

class PMorphModifierWeightsUserDataObject : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMorphModifierWeightsUserDataObject);
    static void reflectRegister();

    // Index 0 takes what the others leave of 1.0 (entry 0 is never read); indices past the
    // entries weigh 0.
    float getMorphWeight(uint32_t index) const;

    PArray<float> m_weights;
};

// The weights of modifier instance m_instanceIndex of the context's network instance into `values`
// (4 x its input count bytes, answered; nothing written for a null `values`); 0 without a network
// instance, network or modifier there.
uint32_t gatherMorphWeights(void* values, PModifierContext& context);

// Blends `targets` streams of `floats` floats per element with the given weights: zero weights are
// skipped, a single full weight copies, a single other weight scales.
void morphBlend(const float* weights, uint32_t targets, uint32_t floats, uint32_t elementCount,
                const float* const* inputs, float* output);

// In listing order: "Morph22", "Morph32", "Morph42", "Morph23" ... "Morph44".
std::span<PModifier* const> getMorphModifiers();

} // namespace Plinth::PDynamicGeometry
