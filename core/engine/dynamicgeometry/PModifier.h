#pragma once
// A modifier: one kind of vertex operation of a modifier network ("Skin", "Morph33"...), a static
// record registered by name. It declares the streams its kernel reads and writes, in kernel
// argument order, and carries the functions a run calls: a parameter writer (once per run, into the
// job packet) and the kernel (once per chunk of vertices).
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth::PGeometry {
class PRenderDataType;
}

namespace Plinth::PRendering {
class PDynamicMeshInstance;
struct PDrawContext;
} // namespace Plinth::PRendering

namespace Plinth::PDynamicGeometry {

class PModifierNetworkInstance;

// One stream a modifier reads or writes: its semantic (null: any stream) and element format code.
struct PModifierStreamDeclaration {
    const PGeometry::PRenderDataType* m_semantic;
    uint32_t m_format;
    uint32_t m_reserved;
};

// What the parameter writers see of the segment being drawn.
struct PModifierContext {
    // The draw of the segment: mesh instance, segment, its index and the joint matrices.
    const PRendering::PDrawContext* m_segmentContext;
    const PRendering::PDynamicMeshInstance* m_dynamicMeshInstance;
    // The segment's network instance, or null.
    PModifierNetworkInstance* m_segmentState;
    // The network instance (entry of the network's modifier list) being written.
    uint32_t m_instanceIndex;
};

// Both writers answer their block's size in bytes; with a null destination they write nothing.
using PModifierParameterWriter = uint32_t (*)(void* destination, PModifierContext& context);
using PModifierHeadedParameterWriter = uint32_t (*)(void* destination, PModifierContext& context, void* header);
// (parameter block, vertex count, input streams, output streams (null: not wanted), address of the
// state pointer); the answer is not used.
using PModifierKernel = int (*)(const void* parameters, uint32_t vertexCount, const void* const* inputs,
                                void* const* outputs, void** state);

class PModifier : public PNamedSemantic<PModifier> {
public:
    // Built unlisted; the declaration arrays are borrowed.
    PModifier(const char* name, PModifierParameterWriter writer, PModifierKernel kernel, uint32_t inputCount,
              uint32_t outputCount, const PModifierStreamDeclaration* inputs, const PModifierStreamDeclaration* outputs,
              uint32_t wordA = 0, uint32_t unused = 0, uint32_t wordB = 0);
    ~PModifier() override = default;

    // PE_INSUFFICIENT_DATA without a name, PE_DUPLICATE_NAME for a listed name, else listed first.
    static PResult registerModifier(PModifier& modifier) { return registerValue(modifier); }
    static PResult unregisterModifier(PModifier& modifier) { return unregisterValue(modifier); }
    static PModifier* getFirstModifier() { return getFirst(); }
    // Appends every listed modifier that declares an output of exactly that semantic.
    static PResult findModifiersWithOutput(PArray<PModifier*>& result, const PGeometry::PRenderDataType* semantic);

    uint32_t getInputCount() const { return m_inputDeclarations.getCount(); }
    uint32_t getOutputCount() const { return m_outputDeclarations.getCount(); }
    // Null past the count.
    const PModifierStreamDeclaration* getInputDeclaration(uint32_t index) const;
    const PModifierStreamDeclaration* getOutputDeclaration(uint32_t index) const;
    // The first declaration at or after `first` with exactly that semantic (null matches only null);
    // the declared count when there is none.
    uint32_t findInput(const PGeometry::PRenderDataType* semantic, uint32_t first = 0) const;
    uint32_t findOutput(const PGeometry::PRenderDataType* semantic, uint32_t first = 0) const;
    // The input a null-semantic (pass-through) output copies its semantic from: the n-th
    // null-semantic input for the output that is the n-th null-semantic output, counting round.
    // PE_OUT_OF_RANGE past the outputs, PE_INVALID_ARGUMENT for an output with a semantic,
    // PE_INSUFFICIENT_DATA without inputs, PE_NOT_FOUND when no input has a null semantic.
    PResult findPassThroughInput(uint32_t output, uint32_t& input) const;

    bool hasHeadedWriter() const { return m_writeHeadedParameters != nullptr; }
    // The writers' sizes; 0 without a writer (a missing headed writer zeroes the 16-byte header).
    uint32_t writeParameters(void* destination, PModifierContext& context) const;
    uint32_t writeHeadedParameters(void* destination, PModifierContext& context, void* header) const;

    PArray<PModifierStreamDeclaration> m_inputDeclarations;
    PArray<PModifierStreamDeclaration> m_outputDeclarations;
    uint32_t m_reserved = 0;
    PModifierHeadedParameterWriter m_writeHeadedParameters = nullptr;
    PModifierParameterWriter m_writeParameters;
    PModifierKernel m_kernel;
    uint32_t m_wordB;
    uint32_t m_wordA;
    uint32_t m_codeImage[4] = {0, 0, 0, 0xFFFFFFFFu};
};

} // namespace Plinth::PDynamicGeometry

namespace Plinth {

// "PModifier".
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PDynamicGeometry::PModifier>();

} // namespace Plinth
