#pragma once
// What the application's start and end ask of the device and the input devices. The calls default
// to the process-wide Direct3D 11 context and the input devices; tests replace them to run an
// application on a stand-in device.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {
struct PDeviceParameters;
}

namespace Plinth::PFramework {

// The device calls are made with the context lock held, before the render thread starts and after
// it ended; the default ones make and release the post effects' shared resources with the device.
struct PApplicationPlatform {
    PResult (*m_initializeDevice)(const PRendering::PDeviceParameters* parameters, uint32_t vertexRingBytes,
                                  uint32_t indexRingBytes);
    // Releases the device when it was initialised and marks it uninitialised.
    void (*m_releaseDevice)();
    // The back buffer's size; non-zero when there is none.
    PResult (*m_getDeviceSize)(uint32_t& width, uint32_t& height);
    PResult (*m_resizeDevice)(uint32_t width, uint32_t height);
    // The input devices of the window with the application's cursor, and their shut-down.
    PResult (*m_initializeInput)(void* window);
    PResult (*m_terminateInput)();
};

PApplicationPlatform& getApplicationPlatform();
// The calls that reach the real device and input devices.
PApplicationPlatform getDefaultApplicationPlatform();

} // namespace Plinth::PFramework
