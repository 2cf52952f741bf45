#pragma once
// Facts read off a flight path's prediction: the hit prediction of a batted ball, the aim point of
// a throw and a fielder's rating of the ball closing on him. None of them keeps state; each reads
// the path (and its ball) it is given. Positions are in the ballpark frame: home plate's point at
// the origin, +x the first-base line, +y the third-base line, +z up.
#include <cstdint>
#include <span>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

class BallFlightPath;
struct HitPrediction;

// Fills the whole record from the path's finished prediction; hitTime_s is the play clock at the
// contact, to which the first contact's time is added. Without any first contact the end of the
// prediction stands for it, after a report.
void computeHitPrediction(HitPrediction& prediction, const BallFlightPath& path, float hitTime_s);

// Where a sampled flight first passes the plane through `point` with normal `normal`, interpolated
// between the samples either side of it; `sample` is that place as a fractional sample index.
struct PlaneCrossing {
    bool found = false;
    Vectormath::Scalar::Aos::Vector3 point{0.0f, 0.0f, 0.0f};
    float sample = 0.0f;
};
PlaneCrossing findPlaneCrossing(std::span<const Vectormath::Scalar::Aos::Vector3> samples,
                                const Vectormath::Scalar::Aos::Vector3& point,
                                const Vectormath::Scalar::Aos::Vector3& normal);

// The steps of computeHitPrediction, also read by the fielding code.
// 0 to 6 from the launch speeds and the first contact's distance.
int32_t classifyHit(const HitPrediction& prediction);
// The sector 0 to 7 of the ball's position half a second after the launch; its angle in degrees
// (0 the first-base line, 45 centre field, 90 the third-base line) goes to angleOut.
int32_t directionSector(const BallFlightPath& path, float& angleOut);
// 0 to 1: hard and high is better, a ball far into foul ground after 3 s worse.
float hitQuality(const HitPrediction& prediction, const BallFlightPath& path);
bool predictsHomeRun(const BallFlightPath& path);
bool predictsFoul(int32_t hitType, int32_t sector);
// Where the ball would come down if the last tenth of a second before its first contact went on
// in a vacuum: the horizontal distance of that point from home plate.
float landingDistance(const HitPrediction& prediction, const BallFlightPath& path);

// The point a throw from start at `speed` (with backspin and sidespin in rad/s) must be aimed at
// so that it arrives at the target. Two collision-free trials on the path, the first aimed above
// the target by half the arc (arcFactor times the horizontal distance), the second straight at it
// or a whole arc above; the answer interpolates between them in height, and lies as far to one
// side of the line to the target as their arrival lies to the other, against the sidespin's curve.
// `mirrored` turns the sidespin round for a thrower who throws left. The path's ball keeps the
// second trial's launch state.
Vectormath::Scalar::Aos::Vector3 solveThrow(BallFlightPath& path, const Vectormath::Scalar::Aos::Vector3& target,
                                            const Vectormath::Scalar::Aos::Vector3& start, float speed,
                                            float backspin, float sidespin, float arcFactor, bool mirrored);

// How soon a fielder can meet the ball: t divided by the speed at which the ball closes on him
// (horizontally, plus how fast it drops from high up); 999.9 when it flies away from him fast or
// still climbs above 3 m. The ball's velocity is zero while it is held or its body is out of the
// world. The closing speed goes to distanceOut.
float closingRating(const Vectormath::Scalar::Aos::Vector3& ballPosition,
                    const Vectormath::Scalar::Aos::Vector3& ballVelocity,
                    const Vectormath::Scalar::Aos::Vector2& fielderPosition,
                    const Vectormath::Scalar::Aos::Vector2& fielderVelocity, float t, float& distanceOut);

} // namespace Vornak::dov
