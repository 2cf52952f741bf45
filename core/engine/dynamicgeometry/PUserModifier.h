#pragma once
// A modifier put together at run time: its name is a copy of its own and its declarations are
// arrays it owns, which serve directly as the modifier's input and output declarations. It starts
// as "unnamedModifier" with no declarations.
#include <cstdint>
#include <memory>

#include "engine/dynamicgeometry/PModifier.h"

namespace Plinth::PDynamicGeometry {

class PUserModifier : public PModifier {
public:
    static constexpr const char* kUnnamed = "unnamedModifier";

    PUserModifier(PModifierParameterWriter writer, PModifierKernel kernel, uint32_t wordA = 0, uint32_t unused = 0,
                  uint32_t wordB = 0);
    ~PUserModifier() override;

    // Copies the text; null restores "unnamedModifier". PE_OUT_OF_MEMORY keeps the old name.
    PResult setName(const char* name);
    // Keep the common prefix; PE_OUT_OF_MEMORY keeps the old declarations.
    PResult setInputCount(uint32_t count) { return m_inputDeclarations.resize(count); }
    PResult setOutputCount(uint32_t count) { return m_outputDeclarations.resize(count); }
    // PE_OUT_OF_RANGE past the count.
    PResult setInput(uint32_t index, const PModifierStreamDeclaration& declaration);
    PResult setOutput(uint32_t index, const PModifierStreamDeclaration& declaration);
    // PE_OUT_OF_RANGE while the reserved word is 0.
    PResult setAdditionalDeclaration(const PModifierStreamDeclaration& declaration);
    const PModifierStreamDeclaration& getAdditionalDeclaration() const { return m_additionalDeclaration; }

private:
    std::unique_ptr<char[]> m_nameCopy;
    PModifierStreamDeclaration m_additionalDeclaration = {nullptr, 52, 0xFFFFFFFFu};
};

} // namespace Plinth::PDynamicGeometry
