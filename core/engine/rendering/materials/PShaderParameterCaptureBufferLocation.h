#pragma once
// Where a shader parameter's slot lies in its parameter block: the byte offset, and in the sized
// form the slot size as well (its low 13 bits; the top 3 bits are a field of their own). The typed
// forms also carry the parameter's type, the constant-buffer form its place in the constant buffer.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PRendering {

class PShaderParameterCaptureBufferLocation : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferLocation);

    static void reflectRegister();

    uint16_t m_offset = 0;
};

class PShaderParameterCaptureBufferLocationSize : public PShaderParameterCaptureBufferLocation {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferLocationSize);

    static constexpr uint16_t kSizeMask = 0x1FFF;

    uint16_t getSlotSize() const { return m_size & kSizeMask; }
    // The top three bits: which light of a draw a light parameter reads.
    uint32_t getLightIndex() const { return m_size >> 13; }

    static void reflectRegister();

    uint16_t m_size = 0;
};

class PShaderParameterCaptureBufferLocationType : public PShaderParameterCaptureBufferLocation {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferLocationType);

    static void reflectRegister();

    uint8_t m_type = 52;
};

class PShaderParameterCaptureBufferLocationTypeConstantBuffer : public PShaderParameterCaptureBufferLocation {
public:
    PLINTH_REFLECTED_CLASS(PShaderParameterCaptureBufferLocationTypeConstantBuffer);

    static void reflectRegister();

    uint32_t m_constantBufferLocation = 0;
    uint32_t m_size = 0;
    uint8_t m_type = 52;
};

} // namespace Plinth::PRendering
