/*
 * Turns the sampled flight path of a pitch into the times and places at which it crosses two
 * parallel planes, one through the strike zone's centre and one at the catcher. Both crossings
 * come from the same search, which interpolates between two neighbouring samples. The path must
 * have been simulated before this is called.
 */
#include "game/match/PitchPrediction.h"

#include <cmath>
#include <span>

#include "game/match/BallFlightPath.h"
#include "game/match/Strikezone.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector3;

namespace {

// The catcher takes the ball this long before it reaches his plane.
constexpr float kCatcherLead_s = 0.02f;

struct PlaneCrossing {
    bool found = false;
    Vector3 point{0.0f, 0.0f, 0.0f};
    float time_s = 0.0f;
};

// The first pair of samples on either side of the plane through `point` facing the mound.
PlaneCrossing findCrossing(std::span<const Vector3> samples, float sampleInterval_s, const Vector3& point)
{
    const Vector3& normal = getPlateFrame().mTowardsMound;
    const float offset = dot(normal, point);
    // Without a crossing, the point stays at the origin and the time at zero.
    PlaneCrossing crossing;
    if (samples.empty())
        return crossing;
    const bool firstSide = dot(normal, samples[0]) - offset > 0.0f;
    for (size_t i = 1; i < samples.size(); ++i) {
        const float after = dot(normal, samples[i]) - offset;
        // A sample exactly on the plane counts as lying on the far side from the mound.
        if ((after > 0.0f) == firstSide)
            continue;
        const float before = dot(normal, samples[i - 1]) - offset;
        // With 0.3 before the plane and -0.1 after it, f is 0.3 / 0.4 = 0.75, three quarters of
        // the way to the later sample.
        const float f = std::fabs(before) / std::fabs(before - after);
        crossing.found = true;
        crossing.point = samples[i - 1] * (1.0f - f) + samples[i] * f;
        // For i = 5, f = 0.75 and samples 0.01 s apart this gives 4.75 x 0.01 = 0.0475 s.
        crossing.time_s = (float(i - 1) + f) * sampleInterval_s;
        return crossing;
    }
    return crossing;
}

} // namespace

void predictPitch(PitchPrediction& prediction, const BallFlightPath& path, float releaseTime_s)
{
    const std::span<const Vector3> samples = path.getSamples();
    const float sampleInterval_s = path.getTickLength();
    const PlaneCrossing plate = findCrossing(samples, sampleInterval_s, kStrikeZoneCentre);
    prediction.timeToPlate = plate.time_s;
    prediction.plateCrossing = plate.point;
    const PlatePoint onPlate = toPlateFrame(plate.point);
    prediction.plateX = onPlate.mAcross;
    prediction.plateY = onPlate.mUp;
    prediction.plateTime = releaseTime_s + plate.time_s;
    prediction.releaseSpeed = Vectormath::Scalar::Aos::length(path.getLaunchVelocity());

    const PlaneCrossing catcher = findCrossing(samples, sampleInterval_s, kCatcherPlanePoint);
    prediction.catcherCrossing = catcher.found ? catcher.point : plate.point;
    // Counted from the release like timeToPlate; only plateTime has the release time added.
    prediction.catcherTime = (catcher.found ? catcher.time_s : plate.time_s) - kCatcherLead_s;
    prediction.valid = true;
}

} // namespace Vornak::dov
