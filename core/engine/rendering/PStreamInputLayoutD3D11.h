#pragma once
// The vertex input description of a vertex program as clusters store it: one entry per vertex
// stream the program reads, each in its own input slot. The Direct3D 11 back end builds the input
// layout object from it when the program is first bound.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/vocabulary/PRenderDataType.h"

namespace Plinth::PRendering {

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

// Made only by loading.
class PStreamInputLayoutD3D11 : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PStreamInputLayoutD3D11);

    PStreamInputLayoutD3D11() = delete;

    static void reflectRegister();

    PArray<PStreamInputDescD3D11, 4> m_streams;
    // The device's input layout (ID3D11InputLayout), null until the back end creates it.
    void* m_inputLayout;
};

} // namespace Plinth::PRendering
