#pragma once
// A structured buffer: element count and size, usage flags, which of its platform copies the
// render thread binds, and whether the processor is writing it. The Direct3D 11 layer owns the GPU
// objects; the final class adds nothing.
#include <cstdint>

#include "engine/core/reflection/PBase.h"

namespace Plinth::PRendering {

class PStructuredBufferBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PStructuredBufferBase);

    static void reflectRegister();

    uint32_t m_elementCount = 0;
    uint32_t m_elementSize = 0;
    uint32_t m_flags = 0;
    // The platform copy in use; the renderer copies it into the capture records that bind the buffer.
    uint32_t m_bufferIndex = 0;
    // 2 while mapped for writing, 0 once the write is committed.
    uint32_t m_mappingState = 0;
};

class PStructuredBufferD3D11 : public PStructuredBufferBase {
public:
    PLINTH_REFLECTED_CLASS(PStructuredBufferD3D11);
    static void reflectRegister();
};

class PStructuredBuffer : public PStructuredBufferD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PStructuredBuffer);
    static void reflectRegister();
};

} // namespace Plinth::PRendering
