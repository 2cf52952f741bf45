#pragma once
// Hooks that the renderer, the render thread and the engine's debugging displays call on every
// platform and that Direct3D 11 answers with a fixed result: none touches the device or takes the
// context lock.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PMatrix4;
}

namespace Plinth::PGeometry {
class PDataBlock;
class PIndexDataBlock;
}

namespace Plinth::PRendering {

// PE_OK: a scene always starts here.
PResult checkSceneStart(const void* scene);
// 1, the answer of the render thread's no-op command.
int32_t executeNoOp();
// PE_OK: targets need no preparation before they are bound.
PResult prepareRenderTarget();
// PE_UNSUPPORTED: the draw-inspection display's wireframe preview of a segment is not drawn.
PResult drawDebugMesh(uint32_t value, const PGeometry::PDataBlock* vertices, const void* segmentObject,
                      const PGeometry::PIndexDataBlock* indices, const float (&colour)[4], const PMatrix4& transform);

} // namespace Plinth::PRendering
