/*
 * Turns a simulated flight into facts about a hit, a throw or a closing ball. computeHitPrediction
 * reads a finished path and fills its record step by step, later steps reading fields that earlier
 * ones wrote. solveThrow instead flies its own trials, so the path and its ball no longer hold
 * what they held before the call. The plane crossing and the closing rating are plain arithmetic
 * on their arguments.
 */
#include "game/match/flight/FlightPathQueries.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flight/BallLaunch.h"
#include "game/match/flight/HitPrediction.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

constexpr float kEpsilon = 0.0001f;
constexpr float kDirectionSampleTime_s = 0.5f;
constexpr float kQualitySampleTime_s = 3.0f;
constexpr float kLandingWindow_s = 0.1f;
// The home-run zone above the outfield wall, and the ground beyond it.
constexpr int32_t kHomeRunZone = 31;
constexpr int32_t kBeyondTheWall = 8;

// The bounds must stay in descending order, because the first one exceeded wins. 45 degrees fails
// 150, 100, 80 and 60 but exceeds 30, so it is sector 4; exactly 30 falls through to sector 5.
struct SectorBound {
    float mAbove_deg;
    int32_t mSector;
};
// The first bound the angle lies above names its sector; below them all it is sector 0.
constexpr SectorBound kSectors[] = {{150.0f, 0}, {100.0f, 1}, {80.0f, 2}, {60.0f, 3},
                                    {30.0f, 4},  {10.0f, 5},  {-10.0f, 6}, {-60.0f, 7}};

float horizontalLength(const Vector3& v) { return std::sqrt(v.getX() * v.getX() + v.getY() * v.getY()); }

} // namespace

void computeHitPrediction(HitPrediction& prediction, const BallFlightPath& path, float hitTime_s)
{
    prediction.valid = true;
    uint32_t tick = path.getGroundContact().tick;
    // A ball that never touches the ground within the prediction may still have met a zone, so
    // that contact is the second choice.
    if (tick == BallFlightPath::kNoContact)
        tick = path.getZoneContact().tick;
    if (tick == BallFlightPath::kNoContact) {
        Plinth::PError::report(Plinth::PChannel::Error, "HitPrediction: No first contact detected for hit\n");
        tick = static_cast<uint32_t>(path.getSamples().size());
    }
    prediction.contactTime = static_cast<float>(tick) * path.getTickLength();
    prediction.contactClock = hitTime_s + prediction.contactTime;
    prediction.contactPoint = path.getPositionAt(prediction.contactTime);
    // This length includes the height of the contact point, unlike landingDistance, which is
    // horizontal only.
    prediction.contactDistance = Vectormath::Scalar::Aos::length(prediction.contactPoint);
    const Vector3 launch = path.getLaunchVelocity();
    prediction.launchSpeedH = horizontalLength(launch);
    prediction.launchSpeedV = launch.getZ();
    // The order from here on matters: classifyHit needs the launch speeds and contactDistance, and
    // predictsFoul needs both hitType and direction.
    prediction.hitType = classifyHit(prediction);
    prediction.direction = directionSector(path, prediction.directionAngle);
    prediction.foulForecast = predictsFoul(prediction.hitType, prediction.direction);
    prediction.quality = hitQuality(prediction, path);
    prediction.homeRunForecast = predictsHomeRun(path);
    prediction.landingDistance = landingDistance(prediction, path);
}

// The vertical launch speed picks the branch and distance or horizontal speed decides within it.
// With v = 8, h = 30 and d = 40 the result is 2; with v = 20 and d = 100 it is 5.
int32_t classifyHit(const HitPrediction& prediction)
{
    const float h = prediction.launchSpeedH;
    const float v = prediction.launchSpeedV;
    const float d = prediction.contactDistance;
    if (v < 1.0f)
        return h >= 12.0f ? 1 : 0;
    if (v < 10.0f) {
        // A slow ball that rises more steeply than 45 degrees is type 3 however far away its first
        // contact is.
        if (v > 5.0f && v > h)
            return 3;
        return d < 10.0f ? 0 : 2;
    }
    if (d < 35.0f)
        return 3;
    if (d < 72.0f)
        return 4;
    return d < 135.0f ? 5 : 6;
}

int32_t directionSector(const BallFlightPath& path, float& angleOut)
{
    const Vector3 p = path.getPositionAt(kDirectionSampleTime_s);
    // The angle runs from -180 to 180, so directions behind home appear at both ends: above 150
    // the table gives sector 0, at -60 or below the final return does.
    angleOut = std::atan2(p.getY(), p.getX()) * (180.0f / std::numbers::pi_v<float>);
    for (const SectorBound& bound : kSectors) {
        if (angleOut > bound.mAbove_deg)
            return bound.mSector;
    }
    return 0;
}

float hitQuality(const HitPrediction& prediction, const BallFlightPath& path)
{
    // A downward launch adds nothing rather than subtracting. With 20 m/s up and 40 m/s level, q
    // is 0.161 + 0.538 = 0.699.
    float q = std::max(prediction.launchSpeedV, 0.0f) * 0.00807f + prediction.launchSpeedH * 0.01345f;
    const Vector3 later = path.getPositionAt(kQualitySampleTime_s);
    // The deduction starts from zero at 1 m behind the line, so quality does not jump there. Both
    // axes can deduct: y = -11 alone costs 10 * 0.015 = 0.15.
    if (later.getX() < -1.0f)
        q -= (-1.0f - later.getX()) * 0.015f;
    if (later.getY() < -1.0f)
        q -= (-1.0f - later.getY()) * 0.015f;
    return std::clamp(q, 0.0f, 1.0f);
}

bool predictsHomeRun(const BallFlightPath& path)
{
    return path.getWallContact().surface == kHomeRunZone || path.getGroundContact().surface == kBeyondTheWall;
}

bool predictsFoul(int32_t hitType, int32_t sector)
{
    // Type 3 is never forecast foul, whatever its direction; for the others, sectors 2 and 6 along
    // the lines still count as fair.
    if (hitType == 3)
        return false;
    return sector == 0 || sector == 1 || sector == 7;
}

float landingDistance(const HitPrediction& prediction, const BallFlightPath& path)
{
    const float t = prediction.contactTime;
    // A contact this early leaves no full window of flight before it, so the contact point itself
    // is measured.
    if (t - kLandingWindow_s <= kEpsilon)
        return horizontalLength(prediction.contactPoint);
    const Vector3 p1 = path.getPositionAt(t - kLandingWindow_s);
    const Vector3 p2 = path.getPositionAt(t - kLandingWindow_s / 2.0f);
    // The mean velocity over the first half of the window stands for the velocity at p2. With u.z
    // = -10 and p2.z = 0.5, s becomes (10.94 - 10) / 19.62 = 0.048 s.
    const Vector3 u = (p2 - p1) / (kLandingWindow_s / 2.0f);
    // The positive root of 9.81 s^2 - u.z s - p2.z = 0: how long the fall from p2 lasts.
    const float discriminant = u.getZ() * u.getZ() + 39.24f * p2.getZ();
    // Zero remains when p2 is already at ground level, and the result is then p2's own horizontal
    // distance.
    float s = 0.0f;
    if (p2.getZ() > kEpsilon && discriminant > kEpsilon)
        s = std::max((std::sqrt(discriminant) + u.getZ()) / 19.62f, 0.0f);
    return std::sqrt((p2.getX() + u.getX() * s) * (p2.getX() + u.getX() * s)
                     + (p2.getY() + u.getY() * s) * (p2.getY() + u.getY() * s));
}

Vector3 solveThrow(BallFlightPath& path, const Vector3& target, const Vector3& start, float speed, float backspin,
                   float sidespin, float arcFactor, bool mirrored)
{
    const float distance = horizontalLength(target - start);
    const float arc = distance * arcFactor;
    BallPhysics* ball = path.getSourceBall();
    bool flown = ball != nullptr;
    // Captures flown by reference: after one failed simulation the remaining trials launch
    // nothing, and their results are dropped by the check below.
    const auto trial = [&](float offset) {
        Vector3 arrival = target;
        if (flown) {
            launchTowards(*ball, start, Vector3(target.getX(), target.getY(), target.getZ() + offset), speed,
                          backspin, mirrored ? -sidespin : sidespin);
            flown = path.simulateUntil(distance, arrival) == Plinth::PE_OK;
        }
        return arrival;
    };
    const Vector3 first = trial(arc / 2.0f);
    Vector3 low;
    Vector3 high;
    float base = 0.0f;
    // Picks the half of the arc that should bracket the target. If arc is 6 and the first trial,
    // aimed 3 above, arrives 1 too low, the second aims 6 above; should that arrive 2 too high, m
    // is 1/3 and the final aim is (1/6 + 0.5) * 6 = 4 above.
    if (target.getZ() < first.getZ()) {
        low = trial(0.0f);
        high = first;
    } else {
        low = first;
        high = trial(arc);
        base = 0.5f;
    }
    // Without a ball to fly, or with the path busy, the throw aims straight at the target.
    if (!flown)
        return target;
    const float span = high.getZ() - low.getZ();
    // Trials arriving at nearly the same height would make the division blow up, and the clamp
    // keeps the aim between the two flown offsets.
    const float m = std::fabs(span) < kEpsilon ? 0.0f : std::clamp((target.getZ() - low.getZ()) / span, 0.0f, 1.0f);
    // The sidespin curves every trial off the line to the target: the aim lies as far to the other
    // side, so that the throw curves back onto the target instead of twice as far off it.
    const Vector3 arrival = high * m + low * (1.0f - m);
    const Vector3 line = target - start;
    const Vector3 across = distance < kEpsilon ? Vector3(0.0f, 0.0f, 0.0f)
                                               : Vector3(-line.getY(), line.getX(), 0.0f) / distance;
    // Only the part of the miss square to the throw's line is kept; height is already handled by
    // m.
    const Vector3 sideways = Vectormath::Scalar::Aos::dot(arrival - target, across) * across;
    return Vector3(target.getX() - sideways.getX(), target.getY() - sideways.getY(),
                   (m / 2.0f + base) * arc + target.getZ());
}

float closingRating(const Vector3& ballPosition, const Vector3& ballVelocity, const Vector2& fielderPosition,
                    const Vector2& fielderVelocity, float t, float& distanceOut)
{
    const Vector2 away = fielderPosition - Vector2(ballPosition.getX(), ballPosition.getY());
    // Normalizing a near-zero vector would give no usable direction. The test is on the squared
    // length, so it takes effect within 1 cm.
    const Vector2 n = Vectormath::Scalar::Aos::lengthSqr(away) < kEpsilon ? Vector2(0.0f, 0.0f)
                                                                          : Vectormath::Scalar::Aos::normalize(away);
    // Positive when the gap shrinks: a ball coming at 10 m/s towards a fielder running at it with
    // 4 m/s closes at 14.
    const float closing = Vectormath::Scalar::Aos::dot(n, Vector2(ballVelocity.getX(), ballVelocity.getY()))
                        - Vectormath::Scalar::Aos::dot(n, fielderVelocity);
    // The ball's vertical speed counts not at all up to 2 m and fully from 4 m; the extra height
    // term grows from 4 m to 12 m.
    const float dropWeight = std::clamp((ballPosition.getZ() - 2.0f) / 2.0f, 0.0f, 1.0f);
    const float highWeight = std::clamp((ballPosition.getZ() - 4.0f) / 8.0f, 0.0f, 1.0f);
    // This return leaves distanceOut as the caller had it.
    if (closing <= -15.0f || (ballPosition.getZ() >= 3.0f && ballVelocity.getZ() >= 0.0f))
        return 999.9f;
    const float vertical = std::fabs(ballVelocity.getZ()) * dropWeight + 3.0f * highWeight;
    const float w = std::sqrt(closing * closing + vertical * vertical);
    distanceOut = w;
    // The small addend keeps the division finite when nothing closes.
    return t / (w + 0.001f);
}

PlaneCrossing findPlaneCrossing(std::span<const Vector3> samples, const Vector3& point, const Vector3& normal)
{
    PlaneCrossing crossing;
    if (samples.empty())
        return crossing;
    const auto side = [&](const Vector3& p) { return Vectormath::Scalar::Aos::dot(p - point, normal); };
    // A point exactly on the plane counts as the non-positive side. Crossings in either direction
    // are found, since only a change from the starting side matters.
    const bool startSide = side(samples[0]) > 0.0f;
    for (size_t i = 1; i < samples.size(); ++i) {
        const float after = side(samples[i]);
        if ((after > 0.0f) == startSide)
            continue;
        const float before = side(samples[i - 1]);
        // The two distances lie on different sides, so their difference is not zero, and the
        // normal's length cancels out. With before = 0.3, after = -0.1 and i = 5, f is 0.75 and
        // the sample index 4.75.
        const float f = std::fabs(before) / std::fabs(before - after);
        crossing.found = true;
        crossing.point = samples[i - 1] * (1.0f - f) + samples[i] * f;
        crossing.sample = float(i - 1) + f;
        return crossing;
    }
    return crossing;
}

} // namespace Vornak::dov
