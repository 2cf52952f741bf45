/*
 * Holds the behaviour behind a modifier record: its construction, the lookups over its declared
 * streams and the calls into its writers. The lookups by semantic share one linear search that
 * answers the declared count when nothing matches, so callers compare the answer with the count
 * instead of testing for an error. A stream with a null semantic takes whatever it is fed, and
 * findPassThroughInput tells which input such an output takes its meaning from.
 */
#include "engine/dynamicgeometry/PModifier.h"

#include <cstring>

namespace Plinth::PDynamicGeometry {

PModifier::PModifier(const char* name, PModifierParameterWriter writer, PModifierKernel kernel, uint32_t inputCount,
                     uint32_t outputCount, const PModifierStreamDeclaration* inputs,
                     const PModifierStreamDeclaration* outputs, uint32_t wordA, uint32_t, uint32_t wordB)
    : PNamedSemantic<PModifier>(name, Unlisted{}), m_writeParameters(writer), m_kernel(kernel), m_wordB(wordB),
      m_wordA(wordA)
{
    // Declarations are static tables: the arrays only look at them.
    m_inputDeclarations.setBorrowedStorage(const_cast<PModifierStreamDeclaration*>(inputs), int32_t(inputCount));
    m_outputDeclarations.setBorrowedStorage(const_cast<PModifierStreamDeclaration*>(outputs), int32_t(outputCount));
}

PResult PModifier::findModifiersWithOutput(PArray<PModifier*>& result, const PGeometry::PRenderDataType* semantic)
{
    for (PModifier* modifier = getFirst(); modifier; modifier = modifier->getNext()) {
        // The output count is the search's answer for no match, so such modifiers are passed over.
        // If an append fails, the entries added before it stay in the result.
        if (modifier->findOutput(semantic) == modifier->getOutputCount())
            continue;
        if (const PResult appended = result.append(modifier); appended != PE_OK)
            return appended;
    }
    return PE_OK;
}

const PModifierStreamDeclaration* PModifier::getInputDeclaration(uint32_t index) const
{
    return index < getInputCount() ? &m_inputDeclarations[index] : nullptr;
}

const PModifierStreamDeclaration* PModifier::getOutputDeclaration(uint32_t index) const
{
    return index < getOutputCount() ? &m_outputDeclarations[index] : nullptr;
}

namespace {

// Compares semantics by address, so a null semantic finds only null declarations. A first index at
// or past the count skips the loop and answers the count.
uint32_t findDeclaration(const PArray<PModifierStreamDeclaration>& declarations,
                         const PGeometry::PRenderDataType* semantic, uint32_t first)
{
    const uint32_t count = declarations.getCount();
    for (uint32_t i = first; i < count; ++i) {
        if (declarations[i].m_semantic == semantic)
            return i;
    }
    return count;
}

} // namespace

uint32_t PModifier::findInput(const PGeometry::PRenderDataType* semantic, uint32_t first) const
{
    return findDeclaration(m_inputDeclarations, semantic, first);
}

uint32_t PModifier::findOutput(const PGeometry::PRenderDataType* semantic, uint32_t first) const
{
    return findDeclaration(m_outputDeclarations, semantic, first);
}

PResult PModifier::findPassThroughInput(uint32_t output, uint32_t& input) const
{
    if (output >= getOutputCount())
        return PE_OUT_OF_RANGE;
    if (m_outputDeclarations[output].m_semantic)
        return PE_INVALID_ARGUMENT;
    if (!getInputCount())
        return PE_INSUFFICIENT_DATA;
    // Example: inputs 1 and 3 have null semantics and the output is the third null one. Two null
    // outputs come before it, and 2 mod 2 is 0, so it takes input 1; the second null output would
    // take input 3.
    uint32_t skipped = 0;
    for (uint32_t k = 0; k < output; ++k)
        skipped += m_outputDeclarations[k].m_semantic == nullptr;
    uint32_t passThrough = 0;
    for (uint32_t i = 0; i < getInputCount(); ++i)
        passThrough += m_inputDeclarations[i].m_semantic == nullptr;
    if (!passThrough)
        return PE_NOT_FOUND;
    // Counting round the null-semantic inputs: the (skipped mod their number)-th of them.
    uint32_t wanted = skipped % passThrough;
    // Needs no upper bound: at least one null input exists and wanted is below their number, so
    // the loop returns before the inputs run out.
    for (uint32_t i = 0;; ++i) {
        if (m_inputDeclarations[i].m_semantic)
            continue;
        if (wanted-- == 0) {
            input = i;
            return PE_OK;
        }
    }
}

uint32_t PModifier::writeParameters(void* destination, PModifierContext& context) const
{
    return m_writeParameters ? m_writeParameters(destination, context) : 0;
}

uint32_t PModifier::writeHeadedParameters(void* destination, PModifierContext& context, void* header) const
{
    // The headed writer is not a constructor argument and stays null until it is assigned. Without
    // one, a header that was passed is still cleared, so no stale bytes remain in it.
    if (m_writeHeadedParameters)
        return m_writeHeadedParameters(destination, context, header);
    if (header)
        std::memset(header, 0, 16);
    return 0;
}

} // namespace Plinth::PDynamicGeometry

namespace Plinth {

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PDynamicGeometry::PModifier>()
{
    static PNamedSemanticDescriptorForType<PDynamicGeometry::PModifier> descriptor("PModifier");
    return descriptor;
}

} // namespace Plinth
