#pragma once
// The ball's side of a pitch's or a throw's release: the point to aim at so that the ball, with
// its spin, arrives at the target.
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

class BallFlightPath;
class GameStateRoot;
struct PitchSelection;
struct PlayerRatings;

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
    // A pitch's flight setting on the ball (a throw's is 4).
    static constexpr float kPitchFlightSetting = 15.0f;
    // The target moves this far towards the solved aim unless the full break is compensated.
    static constexpr float kPartialCompensation = 0.7f;
    // Seconds of flight the pitch's path is predicted for.
    static constexpr float kPredictedFlight = 25.0f;

    // Launches the match's ball as the pitch `pitch` from `releasePoint` (the hand that held it
    // has let go): speed and spins from the pitcher's ratings, the aim moved towards the point
    // that makes its break arrive at the target. Posts BallPitched, marks the release time, puts
    // the ball in its pitched state, predicts the pitch's path and only then posts
    // PitchPredictionAvailable with the root's prediction. Nothing without a ball or a path.
    static void release(GameStateRoot& root, const PitchSelection& pitch, const PlayerRatings& pitcher,
                        bool mirrored, bool fullCompensation, const Vectormath::Scalar::Aos::Vector3& releasePoint);

    // The point to aim at so that the released ball crosses the upright plane through the target,
    // square to the release's line, at the target. The first trial aims above the target by half
    // the arc times the horizontal distance; each further trial moves the aim by the last miss, until
    // the miss is below 2 mm. Trials run collision-free on the path, whose ball keeps the last
    // one's launch state. `mirrored`: a pitcher who throws left, whose side spin turns round.
    static Vectormath::Scalar::Aos::Vector3 solveAim(BallFlightPath& path, const PitchRecord& pitch, float arc,
                                                     bool mirrored);
};

} // namespace Vornak::dov
