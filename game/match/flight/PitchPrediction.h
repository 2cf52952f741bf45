#pragma once
// Where a pitch will cross the plate and the catcher, foreseen from its predicted flight, for the
// batters and the pitchers to read. The plate plane faces the mound through the strike zone's
// centre; the catcher plane is parallel to it behind the plate.
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

class BallFlightPath;

struct PitchPrediction {
    bool valid = false;
    // Seconds from the release until the plate plane is crossed; 0 when it never is.
    float timeToPlate = 0.0f;
    Vectormath::Scalar::Aos::Vector3 plateCrossing{0.0f, 0.0f, 0.0f};
    // The crossing relative to the strike zone's centre: across the plate and up.
    float plateX = 0.0f;
    float plateY = 0.0f;
    // The play-clock time of the crossing.
    float plateTime = 0.0f;
    float releaseSpeed = 0.0f;
    // Seconds from the release until the catcher plane is crossed, less 0.02 s; without a
    // crossing the plate's time and point stand for it.
    float catcherTime = 0.0f;
    Vectormath::Scalar::Aos::Vector3 catcherCrossing{0.0f, 0.0f, 0.0f};
};

// The catcher plane's point, on the diagonal behind home plate.
inline const Vectormath::Scalar::Aos::Vector3 kCatcherPlanePoint{-0.97f, -0.97f, 0.0f};

// Fills `prediction` from the flight path's samples of the pitch (its quick path of 25 m, one
// sample a tick) and the play-clock time of the release.
void predictPitch(PitchPrediction& prediction, const BallFlightPath& path, float releaseTime_s);

} // namespace Vornak::dov
