#pragma once
// What the renderer, the render thread and the dynamic geometry processor ask of the device context
// they record for and execute on: the device's handles, the dynamic meshes' ring placement and draws,
// the dynamic rings' slots, the hand-over of queued work, debug lines, the main surface's size and
// the values scene-wide parameters read. The back end's context answers it and hands itself to the
// render thread through its command table.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/device/PRenderDevice.h"
#include "engine/geometry/PDynamicGeometryDevice.h"

namespace Plinth {
class PMatrix4;
}

namespace Plinth::PRendering {

struct PSceneWideDeviceState;
class PTexture2D;

class PRenderContext : public PRenderDevice, public PGeometry::PDynamicGeometryDevice {
public:
    // Makes the slot current and empties both rings' pair of that slot; PE_OUT_OF_RANGE past 15.
    virtual PResult selectRingSlot(uint32_t slot) = 0;
    // Copies what was written into the processor-written ring's slot to its buffers.
    virtual PResult uploadRingSlot(uint32_t slot) = 0;
    // Hands the device the work queued on the immediate context so far, so that another thread
    // using the device next (under the context lock) finds its results in the targets.
    virtual void submitQueuedWork() = 0;
    // Line elements through the transform (identity for null), in the colour; element k takes entry
    // indices[k] when indices are given.
    virtual PResult drawDebugLines(uint32_t primitiveType, const float (*first)[4], const float (*second)[4],
                                   const uint32_t* indices, uint32_t count, const PMatrix4* transform,
                                   const float (&colour)[4]) = 0;
    // The main back buffer's size as the device last made it.
    virtual uint32_t getBackBufferWidth() const = 0;
    virtual uint32_t getBackBufferHeight() const = 0;
    // True while every pass is drawn in wireframe.
    virtual bool isWireframe() const = 0;
    virtual const PSceneWideDeviceState& getSceneWideState() const = 0;
    // The half-size scene depth that the low-resolution particles' shaders read, until set again.
    virtual void setLowResDepthTexture(PTexture2D* texture) = 0;

protected:
    ~PRenderContext() = default;
};

} // namespace Plinth::PRendering
