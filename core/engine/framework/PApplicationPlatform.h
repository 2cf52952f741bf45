#pragma once
// What the application's start and end ask of the device and the input devices, and the option
// values that the command line leaves for its start. The calls default to the process-wide Direct3D
// 11 context and the input devices; tests replace them to run an application on a stand-in device.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PRendering {
struct PDeviceParameters;
}

namespace Plinth::PFramework {

// The device calls are made with the context lock held.
struct PApplicationPlatform {
    PResult (*m_initializeDevice)(const PRendering::PDeviceParameters* parameters, uint32_t vertexRingBytes,
                                  uint32_t indexRingBytes);
    // Releases the device when it was initialised and marks it uninitialised.
    void (*m_releaseDevice)();
    // The back buffer's size; non-zero when there is none.
    PResult (*m_getDeviceSize)(uint32_t& width, uint32_t& height);
    PResult (*m_resizeDevice)(uint32_t width, uint32_t height);
    // The input devices with the application's cursor, and their shut-down.
    PResult (*m_initializeInput)();
    PResult (*m_terminateInput)();
};

PApplicationPlatform& getApplicationPlatform();
// The calls that reach the real device and input devices.
PApplicationPlatform getDefaultApplicationPlatform();

// The command line's values for the application's start; none and 0 until an option sets them. The
// paths point into the argument vector, which lives for the whole run.
struct PApplicationOptions {
    const char* m_scriptPath = nullptr;
    const char* m_logPath = nullptr;
    const char* m_inputPath = nullptr;
    // Seconds; 0 runs on the clock.
    float m_fixedTimeStep = 0.0f;
    // A window handle, pointer-sized.
    uintptr_t m_hostWindow = 0;
};

PApplicationOptions& getApplicationOptions();

} // namespace Plinth::PFramework
