#pragma once
// What the flight path foresees of a batted ball: read by the referee, the fielders and the
// statistics once HitPredictionAvailable carries it.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

// The class of a batted ball, by its apex and its first contact.
enum class HitKind : int32_t { Weak, Grounder, LineDrive, PopUp, ShallowFly, DeepFly, HomeRunFly };

// The direction of a batted ball half a second after the contact: 0 behind home, 1 foul beyond the
// third-base line, 2 along it, 3 the left side, 4 the middle, 5 the right side, 6 along the
// first-base line, 7 foul beyond it.
enum class HitZone : int32_t { BehindHome, FoulThird, AlongThird, LeftSide, Middle, RightSide, AlongFirst, FoulFirst };

struct HitPrediction {
    // Cleared at every play; set once a prediction has been computed.
    bool valid = false;
    // Seconds from the launch to the ball's first contact with anything.
    float contactTime = 0.0f;
    // The play-clock time of that contact.
    float contactClock = 0.0f;
    Vectormath::Scalar::Aos::Vector3 contactPoint{0.0f, 0.0f, 0.0f};
    // The length of contactPoint: its distance from home plate's point.
    float contactDistance = 0.0f;
    float launchSpeedH = 0.0f;
    float launchSpeedV = 0.0f;
    // 0 to 6, by the launch speeds and the first contact's distance.
    int32_t hitType = 0;
    // The sector 0 to 7 of the ball's direction half a second after the launch, and its angle in
    // degrees (0 the first-base line, 90 the third-base line).
    int32_t direction = 0;
    float directionAngle = 0.0f;
    bool foulForecast = false;
    // 0 to 1.
    float quality = 0.0f;
    bool homeRunForecast = false;
    // The horizontal distance from home plate of where the ball comes down first.
    float landingDistance = 0.0f;

    HitKind kind() const { return HitKind(hitType); }
    HitZone zone() const { return HitZone(direction); }
};

} // namespace Vornak::dov
