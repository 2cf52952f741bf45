#include "game/match/PitchDelivery.h"

#include "game/match/BallFlightPath.h"
#include "game/match/BallLaunch.h"
#include "game/match/FlightPathQueries.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kEpsilon = 0.0001f;
// Trials fly this far past the target so that the last samples lie beyond its plane.
constexpr float kPastTarget = 1.0f;
constexpr float kGoodEnough = 0.002f;
// The miss shrinks a hundredfold a trial; more are never needed unless the ball cannot get there.
constexpr int kMaxTrials = 8;

} // namespace

Vector3 PitchDelivery::solveAim(BallFlightPath& path, const PitchRecord& pitch, float arc, bool mirrored)
{
    BallPhysics* ball = path.getSourceBall();
    const Vector3 level(pitch.mReleasePoint.getX() - pitch.mTarget.getX(),
                        pitch.mReleasePoint.getY() - pitch.mTarget.getY(), 0.0f);
    const float distance = Vectormath::Scalar::Aos::length(level);
    Vector3 aim = pitch.mTarget + Vector3(0.0f, 0.0f, 0.5f * arc * distance);
    if (!ball || distance < kEpsilon)
        return aim;
    const Vector3 normal = level / distance;
    const float spinB = mirrored ? -pitch.mSpinB : pitch.mSpinB;
    for (int trial = 0; trial < kMaxTrials; ++trial) {
        launchTowards(*ball, pitch.mReleasePoint, aim, pitch.mSpeed, pitch.mSpinA, spinB);
        Vector3 last;
        if (path.simulateUntil(distance + kPastTarget, last) != Plinth::PE_OK)
            break;
        const PlaneCrossing crossing = findPlaneCrossing(path.getSamples(), pitch.mTarget, normal);
        if (!crossing.found)
            break;
        const Vector3 miss = crossing.point - pitch.mTarget;
        if (Vectormath::Scalar::Aos::length(miss) < kGoodEnough)
            break;
        aim -= miss;
    }
    return aim;
}

} // namespace Vornak::dov
