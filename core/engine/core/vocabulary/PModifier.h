#pragma once
// Modifiers of dynamic geometry: named processing steps that a modifier network chains. The nine
// static ones are the morphs "MorphNM": N (2 to 4) inputs, every slot spanning 0 to M - 1 (M 2 to 4).
// Each owns four input slots and one output slot and lends them to its slot arrays.
#include <cstdint>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth::PDynamicGeometry {

// One input or output of a modifier: a first and a last index, and a word left to the network.
struct PModifierSlot {
    uint32_t m_first;
    uint32_t m_last;
    uint32_t m_other;
};

class PModifier : public PNamedSemantic<PModifier> {
public:
    static constexpr uint32_t kInputSlotCount = 4;

    // Listed at construction. Every slot spans 0 to `span` - 1; the input array shows
    // `inputCount` of the four input slots.
    PModifier(const char* name, uint32_t inputCount, uint32_t span);

    // The static modifiers, in construction order.
    static std::span<PModifier> getStaticModifiers();

    PArray<PModifierSlot> m_inputs;
    PArray<PModifierSlot> m_outputs;
    PModifierSlot m_inputSlots[kInputSlotCount] = {};
    PModifierSlot m_outputSlot = {};
};

} // namespace Plinth::PDynamicGeometry

namespace Plinth {

// "PModifier".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PDynamicGeometry::PModifier>();

} // namespace Plinth
