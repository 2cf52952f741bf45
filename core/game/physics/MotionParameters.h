#pragma once
// How a walking character speeds up, slows down and turns. A controller keeps two: the nominal
// one, against which speeds are measured and travel times estimated, and the active one that
// drives the motion and that game code may vary for a while.

namespace Vornak::Physics {

struct MotionParameters {
    // Values below the floors would stall or divide by zero in the steering arithmetic.
    void setMaxSpeed(float value) { maxSpeed = value < 0.1f ? 0.1f : value; }
    void setAcceleration(float value) { acceleration = value < 0.1f ? 0.1f : value; }
    void setDeceleration(float value) { deceleration = value < 0.1f ? 0.1f : value; }
    // The turn acceleration, at least 1 degree per second squared.
    void setFourthValue(float value) { turnAcceleration = value < 1.0f ? 1.0f : value; }
    void setTurnBias(float value) { turnBias = value; }
    // A range that is empty or reversed becomes 0.01 wide around its middle, so that the blend
    // between facing and travel direction never divides by zero.
    void setFacingBlendRange(float start, float end);

    float maxSpeed = 7.0f;
    float acceleration = 9.0f;
    float deceleration = 18.0f;
    // Degrees per second squared.
    float turnAcceleration = 2000.0f;
    // Degrees by which the window that heading differences wrap into is shifted.
    float turnBias = 0.0f;
    float facingBlendStart = 0.3f;
    float facingBlendEnd = 0.5f;
};

inline void MotionParameters::setFacingBlendRange(float start, float end)
{
    if (start - end < -1e-4f) {
        facingBlendStart = start;
        facingBlendEnd = end;
        return;
    }
    const float mid = 0.5f * (start + end);
    facingBlendStart = mid - 0.005f;
    facingBlendEnd = mid + 0.005f;
}

} // namespace Vornak::Physics
