#pragma once
// The timing record the application hands to the world when it initialises it: built once for
// the process, with the fixed 60 Hz step.
#include <cstdint>

namespace Vornak {

struct SimulationTiming {
    // Carried to the world, which does not read them.
    uint32_t mReserved[3] = {0, 1, 0};
    float mTimeStep_s = 1.0f / 60.0f;

    static SimulationTiming& instance();
};

} // namespace Vornak
