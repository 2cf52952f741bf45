#pragma once
// A constant buffer: the byte size of one copy of its data and which of its platform copies the
// render thread binds. The Direct3D 11 layer owns the GPU objects; the final class adds nothing.
#include <cstdint>

#include "engine/core/reflection/PBase.h"

namespace Plinth::PRendering {

class PConstantBufferBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PConstantBufferBase);

    static void reflectRegister();

    uint32_t m_size = 0;
    // The platform copy in use; the renderer copies it into the capture records that bind the buffer.
    uint32_t m_bufferIndex = 0;
    uint8_t m_mapped = 0;
};

class PConstantBufferD3D11 : public PConstantBufferBase {
public:
    PLINTH_REFLECTED_CLASS(PConstantBufferD3D11);

    static void reflectRegister();
};

class PConstantBuffer : public PConstantBufferD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PConstantBuffer);

    static void reflectRegister();
};

} // namespace Plinth::PRendering
