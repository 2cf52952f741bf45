#pragma once
// Buffer creation shared by the back end's own buffers (debug drawing, the dynamic rings).
#include <cstdint>

#include <d3d11.h>

#include "engine/device/PD3D11ObjectName_win32.h"

namespace Plinth::PRendering {

// A buffer of the description when the slot is still empty, named; false when the device refuses.
inline bool createBuffer(ID3D11Device& device, const D3D11_BUFFER_DESC& description, const char* name, ID3D11Buffer*& buffer)
{
    if (buffer)
        return true;
    if (FAILED(device.CreateBuffer(&description, nullptr, &buffer)) || !buffer) {
        buffer = nullptr;
        return false;
    }
    return setObjectName(buffer, name);
}

inline D3D11_BUFFER_DESC describeBuffer(uint32_t bytes, D3D11_USAGE usage, uint32_t bindFlags, uint32_t cpuAccess,
                                 uint32_t miscFlags)
{
    D3D11_BUFFER_DESC description = {};
    description.ByteWidth = bytes;
    description.Usage = usage;
    description.BindFlags = bindFlags;
    description.CPUAccessFlags = cpuAccess;
    description.MiscFlags = miscFlags;
    return description;
}

} // namespace Plinth::PRendering
