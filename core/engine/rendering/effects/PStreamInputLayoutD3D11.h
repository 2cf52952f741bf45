#pragma once
// The vertex input description of a vertex program as clusters store it: one entry per vertex
// stream the program reads, each in its own input slot. The Direct3D 11 back end builds the input
// layout object from it when the program's device objects are made.
#include <cstdint>
#include <span>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/vocabulary/PRenderDataType.h"

struct ID3D11InputLayout;

namespace Plinth::PRendering {

class PShaderVertexProgramD3D11;

class PStreamInputDescD3D11 : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PStreamInputDescD3D11);

    static void reflectRegister();

    // The HLSL semantic name; an entry without one is skipped.
    PString m_semantic;
    // Its per-instance flag makes the stream per-instance data.
    const PGeometry::PRenderDataType* m_renderType = nullptr;
    uint32_t m_semanticIndex = 0;
    // A DXGI_FORMAT value.
    uint32_t m_d3dFormat = 0;
    uint32_t m_inputSlot = 0;
};

// One input element of the device's layout. Every stream sits at offset 0 of its own slot; a
// per-instance stream steps once per instance.
struct PInputElement {
    const char* m_semanticName;
    uint32_t m_semanticIndex;
    uint32_t m_format;
    uint32_t m_inputSlot;
    bool m_perInstance;
};

// The class registry makes layouts only by loading; a vertex program builds its own empty one.
class PStreamInputLayoutD3D11 : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PStreamInputLayoutD3D11);

    // The device's limit on input elements.
    static constexpr uint32_t kMaxElements = 32;

    PStreamInputLayoutD3D11() = default;
    PStreamInputLayoutD3D11(const PStreamInputLayoutD3D11&) = delete;
    PStreamInputLayoutD3D11& operator=(const PStreamInputLayoutD3D11&) = delete;
    // Releases the layout object.
    ~PStreamInputLayoutD3D11();

    // One element per stream with a semantic, in array order, unnamed streams leaving no gap;
    // PE_INVALID_ARGUMENT (nothing usable written) for more named streams than a layout holds.
    PResult buildElements(std::span<PInputElement, kMaxElements> elements, uint32_t& count) const;
    // Makes the layout object against the program's bytecode when still missing; PE_UNKNOWN_ERROR
    // when the device refuses it, PE_INVALID_ARGUMENT for more named streams than a layout holds.
    PResult createInputLayout(const PShaderVertexProgramD3D11& program);

    static void reflectRegister();

    PArray<PStreamInputDescD3D11, 4> m_streams;
    // Null until created.
    ID3D11InputLayout* m_inputLayout = nullptr;
};

} // namespace Plinth::PRendering
