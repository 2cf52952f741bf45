#pragma once
// What the flight path foresees of a batted ball: read by the referee, the fielders and the
// statistics once HitPredictionAvailable carries it.
#include <cstdint>

namespace Vornak::dov {

struct HitPrediction {
    // Cleared at every play; set once a prediction has been computed.
    bool valid = false;
    // The play-clock time of the ball's first contact with anything, and its distance from home
    // plate on the ground.
    float contactClock = 0.0f;
    float contactDistance = 0.0f;
};

} // namespace Vornak::dov
