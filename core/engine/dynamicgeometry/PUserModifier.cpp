/*
 * Keeps the base's name pointer on either static text or a copy the object owns, and fills the
 * declaration arrays entry by entry. The counts start at zero, so a count must be set before
 * setInput or setOutput accepts an entry.
 */
#include "engine/dynamicgeometry/PUserModifier.h"

#include <cstring>
#include <new>

namespace Plinth::PDynamicGeometry {

PUserModifier::PUserModifier(PModifierParameterWriter writer, PModifierKernel kernel, uint32_t wordA,
                             uint32_t unused, uint32_t wordB)
    : PModifier(kUnnamed, writer, kernel, 0, 0, nullptr, nullptr, wordA, unused, wordB)
{
}

// The copy is freed before the base destructor runs, so the name goes back to static text first.
PUserModifier::~PUserModifier() { m_name = kUnnamed; }

PResult PUserModifier::setName(const char* name)
{
    if (!name) {
        m_name = kUnnamed;
        m_nameCopy.reset();
        return PE_OK;
    }
    const size_t length = std::strlen(name) + 1;
    std::unique_ptr<char[]> copy(new (std::nothrow) char[length]);
    if (!copy)
        return PE_OUT_OF_MEMORY;
    // The old copy is freed only after this, so name may point into the current name.
    std::memcpy(copy.get(), name, length);
    m_nameCopy = std::move(copy);
    m_name = m_nameCopy.get();
    return PE_OK;
}

PResult PUserModifier::setInput(uint32_t index, const PModifierStreamDeclaration& declaration)
{
    if (index >= getInputCount())
        return PE_OUT_OF_RANGE;
    m_inputDeclarations[index] = declaration;
    return PE_OK;
}

PResult PUserModifier::setOutput(uint32_t index, const PModifierStreamDeclaration& declaration)
{
    if (index >= getOutputCount())
        return PE_OUT_OF_RANGE;
    m_outputDeclarations[index] = declaration;
    return PE_OK;
}

PResult PUserModifier::setAdditionalDeclaration(const PModifierStreamDeclaration& declaration)
{
    if (m_reserved == 0)
        return PE_OUT_OF_RANGE;
    m_additionalDeclaration = declaration;
    return PE_OK;
}

} // namespace Plinth::PDynamicGeometry
