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

// A fielder's throw as he releases it: where to, how hard (0..1) and the kind's spins (fractions
// of the full spin rate).
struct ThrowRequest {
    Vectormath::Scalar::Aos::Vector3 target{0.0f, 0.0f, 0.0f};
    float power = 0.0f;
    float backspin = 0.0f;
    float sidespin = 0.0f;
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
    static constexpr float kThrowFlightSetting = 4.0f;
    // A throw's top speed (m/s) and full spin rate (rad/s).
    static constexpr float kThrowTopSpeed = 43.0f;
    static constexpr float kThrowSpinRate = 150.0f;
    // The throw's path is predicted this far past its target.
    static constexpr float kThrowPredictionBeyond = 15.0f;

    // The release of the pitch from `releasePoint` with the speed and spins of the pitcher's ratings.
    static PitchRecord pitchRecord(const PitchSelection& pitch, const PlayerRatings& pitcher,
                                   const Vectormath::Scalar::Aos::Vector3& releasePoint);

    // The throw's launch speed: a soft throw grows with the distance up to 45 m, a hard one up to
    // 25 m; the thrower's arm caps it at (0.7 + 0.3 arm) of the top speed.
    static float throwSpeed(float distance, float power, float arm);

    // Launches the match's ball as the pitch `pitch` from `releasePoint` (the hand that held it
    // has let go): speed and spins from the pitcher's ratings, the aim moved towards the point
    // that makes its break arrive at the target. Posts BallPitched, marks the release time, puts
    // the ball in its pitched state, predicts the pitch's path and only then posts
    // PitchPredictionAvailable with the root's prediction. Nothing without a ball or a path.
    static void release(GameStateRoot& root, const PitchSelection& pitch, const PlayerRatings& pitcher,
                        bool mirrored, bool fullCompensation, const Vectormath::Scalar::Aos::Vector3& releasePoint);

    // Launches the match's ball, still where the thrower's hand holds it, at the request's target
    // (the thrower has let go): speed from the distance, power and arm, aim solved for its spins
    // (`handSign` -1 for a left-handed thrower turns the side spin round). Posts BallThrown with
    // the horizontal distance, marks the throw time, puts the ball in its thrown state, predicts
    // the throw's path and posts ThrowPredictionAvailable with the root's prediction. Answers the
    // release point; nothing without a ball or a path (the origin).
    static Vectormath::Scalar::Aos::Vector3 throwBall(GameStateRoot& root, const ThrowRequest& request, float arm,
                                                      float handSign);

    // The point to aim at so that the released ball crosses the upright plane through the target,
    // square to the release's line, at the target. The first trial aims above the target by half
    // the arc times the horizontal distance; each further trial moves the aim by the last miss, until
    // the miss is below 2 mm. Trials run collision-free on the path, whose ball keeps the last
    // one's launch state. `mirrored`: a pitcher who throws left, whose side spin turns round.
    static Vectormath::Scalar::Aos::Vector3 solveAim(BallFlightPath& path, const PitchRecord& pitch, float arc,
                                                     bool mirrored);
    // As solveAim with the pitch's arc, for a pitch not yet thrown: the live ball's launch state,
    // which the trials start from, is as it was afterwards.
    static Vectormath::Scalar::Aos::Vector3 solvePreviewAim(BallFlightPath& path, const PitchRecord& pitch,
                                                            bool mirrored);
};

} // namespace Vornak::dov
