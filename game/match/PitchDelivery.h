#pragma once
// The ball's side of a pitch's or a throw's release: the point to aim at so that the ball, with
// its spin, arrives at the target.
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

class BallFlightPath;

// One release: where it should arrive, where it leaves the hand, how fast (m/s) and with which
// spins (rad/s; A about the level axis across the flight, B about the vertical).
struct PitchRecord {
    Vectormath::Scalar::Aos::Vector3 mTarget{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 mReleasePoint{0.0f, 0.0f, 0.0f};
    float mSpeed = 0.0f;
    float mSpinA = 0.0f;
    float mSpinB = 0.0f;
};

class PitchDelivery {
public:
    // Pitches pass this arc.
    static constexpr float kPitchArc = 0.2f;

    // The point to aim at so that the released ball crosses the upright plane through the target,
    // square to the release's line, at the target. The first trial aims above the target by half
    // the arc times the horizontal distance; each further trial moves the aim by the last miss, until
    // the miss is below 2 mm. Trials run collision-free on the path, whose ball keeps the last
    // one's launch state. `mirrored`: a pitcher who throws left, whose side spin turns round.
    static Vectormath::Scalar::Aos::Vector3 solveAim(BallFlightPath& path, const PitchRecord& pitch, float arc,
                                                     bool mirrored);
};

} // namespace Vornak::dov
