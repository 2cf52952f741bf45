/*
 * Every hook returns a constant and reads no argument, so null pointers are accepted; the debug
 * mesh draw alone answers PE_UNSUPPORTED.
 */
#include "engine/rendering/renderer/PD3D11PlatformHooks.h"

namespace Plinth::PRendering {

PResult checkSceneStart(const void*) { return PE_OK; }

int32_t executeNoOp() { return 1; }

PResult prepareRenderTarget() { return PE_OK; }

PResult drawDebugMesh(uint32_t, const PGeometry::PDataBlock*, const void*, const PGeometry::PIndexDataBlock*,
                      const float (&)[4], const PMatrix4&)
{
    return PE_UNSUPPORTED;
}

} // namespace Plinth::PRendering
