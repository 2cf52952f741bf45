#include "game/match/PitchDelivery.h"

#include <cmath>
#include <span>

#include "game/match/BallFlightPath.h"
#include "game/match/BallLaunch.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kEpsilon = 0.0001f;
// Trials fly this far past the target so that the last samples lie beyond its plane.
constexpr float kPastTarget = 1.0f;
constexpr float kGoodEnough = 0.002f;
// The miss shrinks a hundredfold a trial; more are never needed unless the ball cannot get there.
constexpr int kMaxTrials = 8;

// Where the samples first pass the plane through `point` with normal `normal`, interpolated between
// the two samples either side; false when they never do.
bool findCrossing(std::span<const Vector3> samples, const Vector3& point, const Vector3& normal, Vector3& crossing)
{
    if (samples.size() < 2)
        return false;
    const auto side = [&](const Vector3& p) { return Vectormath::Scalar::Aos::dot(p - point, normal); };
    const bool startSide = side(samples[0]) > 0.0f;
    for (size_t i = 1; i < samples.size(); ++i) {
        const float before = side(samples[i - 1]);
        const float after = side(samples[i]);
        if ((after > 0.0f) == startSide)
            continue;
        const float f = std::fabs(before) / std::fabs(before - after);
        crossing = samples[i - 1] * (1.0f - f) + samples[i] * f;
        return true;
    }
    return false;
}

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
        Vector3 crossing;
        if (!findCrossing(path.getSamples(), pitch.mTarget, normal, crossing))
            break;
        const Vector3 miss = crossing - pitch.mTarget;
        if (Vectormath::Scalar::Aos::length(miss) < kGoodEnough)
            break;
        aim -= miss;
    }
    return aim;
}

} // namespace Vornak::dov
