#pragma once
// Where a parameter's slot lies: the byte offset of the slot in its parameter buffer, with its size
// (the low 13 bits; the top 3 bits are a separate field that layout keeps), its data type, or its
// place in a constant buffer.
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

    static void reflectRegister();

    uint16_t getSlotSize() const { return m_size & kSizeMask; }
    // Keeps the top 3 bits.
    void setSlotSize(uint32_t size) { m_size = uint16_t((m_size & ~kSizeMask) | (size & kSizeMask)); }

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
