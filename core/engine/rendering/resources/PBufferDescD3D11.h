#pragma once
// D3D11_BUFFER_DESC field for field, so that portable code can read what the device made a buffer
// with; the back end checks the layout against the Direct3D one.
#include <cstdint>

namespace Plinth::PRendering {

struct PBufferDescD3D11 {
    uint32_t ByteWidth;
    uint32_t Usage;
    uint32_t BindFlags;
    uint32_t CPUAccessFlags;
    uint32_t MiscFlags;
    uint32_t StructureByteStride;
};

} // namespace Plinth::PRendering
