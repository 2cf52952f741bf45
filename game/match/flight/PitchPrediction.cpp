#include "game/match/flight/PitchPrediction.h"

#include <cmath>
#include <span>

#include "game/match/ball/Strikezone.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flight/FlightPathQueries.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector3;

namespace {

// The catcher takes the ball this long before it reaches his plane.
constexpr float kCatcherLead_s = 0.02f;

// The first pair of samples on either side of the plane through `point` facing the mound.
PlaneCrossing crossingFacingTheMound(std::span<const Vector3> samples, const Vector3& point)
{
    return findPlaneCrossing(samples, point, getPlateFrame().mTowardsMound);
}

} // namespace

void predictPitch(PitchPrediction& prediction, const BallFlightPath& path, float releaseTime_s)
{
    const std::span<const Vector3> samples = path.getSamples();
    const float sampleInterval_s = path.getTickLength();
    const PlaneCrossing plate = crossingFacingTheMound(samples, kStrikeZoneCentre);
    const float plateTime_s = plate.sample * sampleInterval_s;
    prediction.timeToPlate = plateTime_s;
    prediction.plateCrossing = plate.point;
    const PlatePoint onPlate = toPlateFrame(plate.point);
    prediction.plateX = onPlate.mAcross;
    prediction.plateY = onPlate.mUp;
    prediction.plateTime = releaseTime_s + plateTime_s;
    prediction.releaseSpeed = Vectormath::Scalar::Aos::length(path.getLaunchVelocity());

    const PlaneCrossing catcher = crossingFacingTheMound(samples, kCatcherPlanePoint);
    prediction.catcherCrossing = catcher.found ? catcher.point : plate.point;
    prediction.catcherTime = (catcher.found ? catcher.sample * sampleInterval_s : plateTime_s) - kCatcherLead_s;
    prediction.valid = true;
}

} // namespace Vornak::dov
