#pragma once
// What one base offers a fielder who holds (or is about to hold) the ball: by a throw or by
// carrying it there, how soon, and who takes it.
#include <cstdint>

namespace Vornak::dov {

struct BaseOption {
    // 1 a throw gets the ball there, 0 the holder carries it.
    int32_t byThrow = 1;
    // Seconds until the ball is at the base.
    float time = 999.0f;
    // The defensive position who takes the throw; 0 for none or when carrying.
    int32_t coverer = 0;
    // Seconds the throw waits for the coverer.
    float coverWait = 0.0f;
};

} // namespace Vornak::dov
