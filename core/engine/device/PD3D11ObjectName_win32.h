#pragma once
// Debug names of the engine's Direct3D objects, as debugging tools show them. For Windows files only.
#include <cstring>

#include <d3d11.h>

namespace Plinth::PRendering {

// False when the object refuses the name.
inline bool setObjectName(ID3D11DeviceChild* object, const char* name)
{
    return SUCCEEDED(object->SetPrivateData(WKPDID_D3DDebugObjectName, UINT(std::strlen(name)), name));
}

} // namespace Plinth::PRendering
