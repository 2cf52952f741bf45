#pragma once
// Answers of the platform that tests replace to reach what this machine never does: a device
// refused (by an adapter below the required feature level, or a broken driver), a device of a lower
// feature level, and sample counts the driver lacks. Zero fields leave the platform's own answer.
// (The device-failure box goes through the process's one message-box seam.)
#include <cstdint>

namespace Plinth::PRendering {

struct PD3D11Seams {
    // Device creation is refused without asking the platform, which reported this feature level.
    uint32_t m_refusedFeatureLevel = 0;
    // The feature level the device reports instead of its own.
    uint32_t m_reportedFeatureLevel = 0;
    // Every sample count up to this one reports one quality level, every higher count none.
    uint32_t m_maxSampleCount = 0;
};
PD3D11Seams& getD3D11Seams();

} // namespace Plinth::PRendering
