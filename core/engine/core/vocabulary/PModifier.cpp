/*
 * Builds the static morph modifiers from a table and gives the family its descriptor. A modifier's
 * constructor fills its own slots and lends them to its two arrays, so the arrays point into the
 * object itself and hold only while it stays at its address.
 */
#include "engine/core/vocabulary/PModifier.h"

#include <iterator>

#include "engine/core/vocabulary/PStaticValues.h"

namespace Plinth::PDynamicGeometry {

PModifier::PModifier(const char* name, uint32_t inputCount, uint32_t span)
    : PNamedSemantic<PModifier>(name, Unlisted{})
{
    // A name that is already listed leaves the modifier unlisted, yet its slots are still set up.
    registerValue(*this);
    for (PModifierSlot& slot : m_inputSlots)
        slot = {0, span - 1, 0};
    m_outputSlot = {0, span - 1, 0};
    // A count above four is cut to four. Morph32 shows three input slots, each running from 0 to
    // 1; the fourth is filled but not shown.
    m_inputs.setBorrowedStorage(m_inputSlots, int32_t(inputCount < kInputSlotCount ? inputCount : kInputSlotCount));
    m_outputs.setBorrowedStorage(&m_outputSlot, 1);
}

namespace {

struct MorphEntry {
    const char* name;
    uint32_t inputCount;
    uint32_t span;
};

// "Morph" + input count + span.
constexpr MorphEntry Morphs[] = {
    {"Morph22", 2, 2}, {"Morph32", 3, 2}, {"Morph42", 4, 2}, {"Morph23", 2, 3}, {"Morph33", 3, 3},
    {"Morph43", 4, 3}, {"Morph24", 2, 4}, {"Morph34", 3, 4}, {"Morph44", 4, 4},
};

PStaticValues<PModifier, std::size(Morphs)> s_morphs(
    Morphs, [](const MorphEntry& entry) { return PModifier(entry.name, entry.inputCount, entry.span); });

} // namespace

std::span<PModifier> PModifier::getStaticModifiers() { return {s_morphs.begin(), s_morphs.end()}; }

} // namespace Plinth::PDynamicGeometry

namespace Plinth {

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PDynamicGeometry::PModifier>()
{
    static PNamedSemanticDescriptorForType<PDynamicGeometry::PModifier> descriptor("PModifier");
    return descriptor;
}

} // namespace Plinth
