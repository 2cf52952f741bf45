/*
 * Turns an order to run to a base into key frames along the base path and samples those into
 * points for the character controller. Progress counts bases from the plate: 0 is home, 1 to 3 are
 * the bases and 4 is home again. runTo() reads the current progress, rebuilds both lists, resets
 * the provider onto them and only then hands the provider to the controller. The provider keeps a
 * pointer to the key frame list, so a rebuilt list needs a reset before sampling starts again.
 * placeAtBase() skips the path and warps the runner instead.
 */
#include "game/players/offense/BaserunnerMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/match/field/BasePathGeometry.h"
#include "game/physics/CharacterController.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kEpsilon = 0.0001f;
// One sample every 0.05 of a base, about 1.37 m.
constexpr float kSampleStep = 0.05f;
// Below this speed factor the runner stands and looks into the diamond.
constexpr float kStandingSpeed = 0.2f;
// Keys either side of a rounded base, and the rounding itself.
constexpr float kTurnOffset = 0.15f;
// An approach key is added only when the runner is more than this far from the base, so with
// kTurnOffset at 0.15 the key still lies at least 0.15 ahead of him and never behind.
constexpr float kTurnApproach = 0.3f;
constexpr float kNearTurnRoundness = 0.6f;
constexpr float kTurnRoundness = 0.9f;
constexpr float kEndRoundness = 0.1f;
constexpr float kEaseOffSpeed = 0.7f;
constexpr float kJogSpeed = 0.6f;
// Past this, hugging the foul line, a runner who overran first is still on first.
constexpr float kOverrunX = 27.3f;
constexpr float kOverrunY = 0.1f;

// Home is the origin, so the length of this vector is also the radius of the circle through the
// bases.
const Vector2 kCentre(kDiamondCentre, kDiamondCentre);

} // namespace

bool BasepathProvider::inKeyframes() const
{
    // The size becomes signed before 1 is taken off: an empty list gives -1 and reads as finished,
    // where unsigned arithmetic would wrap round.
    return mKeyframes && mSegment < int32_t(mKeyframes->size()) - 1 && mT - 1.0f <= kEpsilon;
}

bool BasepathProvider::hasMorePoints() const { return inKeyframes() || SimplePathProvider::hasMorePoints(); }

void BasepathProvider::reset(const std::vector<BasepathKeyframe>& keyframes, const std::vector<PathWaypoint>& tail)
{
    setPath(tail);
    mKeyframes = &keyframes;
    mSegment = 0;
    mT = 0.0f;
}

void BasepathProvider::getNextPoint(PathWaypoint& sample)
{
    // The fixed points follow once the last segment is used up; the base class hands them out.
    if (!inKeyframes()) {
        SimplePathProvider::getNextPoint(sample);
        return;
    }
    const BasepathKeyframe& k0 = (*mKeyframes)[uint32_t(mSegment)];
    const BasepathKeyframe& k1 = (*mKeyframes)[uint32_t(mSegment) + 1];
    const float q = k0.progress * (1.0f - mT) + k1.progress * mT;
    const float roundness = k0.roundness * (1.0f - mT) + k1.roundness * mT;
    const float speed = k0.speed * (1.0f - mT) + k1.speed * mT;
    Vector2 position, direction;
    basepathPoint(q, roundness, position, direction);
    sample.position = Vector3(position.getX(), position.getY(), 0.0f);
    sample.speedFraction = speed;
    sample.facing = speed > kStandingSpeed ? direction : normalizeSafe(kCentre - position);

    // Dividing the step by the gap keeps the points 0.05 of a base apart whatever the segment's
    // length. From 0.85 to 1.0 the gap is 0.15, so mT moves by a third and gives 0.85, 0.90, 0.95
    // and 1.0. The next segment then begins by giving 1.0 once more. A gap of nearly zero gives
    // one point and moves on, which also avoids dividing by zero.
    const float gap = std::fabs(k1.progress - k0.progress);
    if (std::fabs(mT - 1.0f) <= kEpsilon || gap <= kEpsilon) {
        ++mSegment;
        mT = 0.0f;
    } else {
        mT = std::min(mT + kSampleStep / gap, 1.0f);
    }
}

void BaserunnerMotion::reserve()
{
    mKeyframes.reserve(kCapacity);
    mTail.reserve(kCapacity);
}

void BaserunnerMotion::clear()
{
    mKeyframes.clear();
    mTail.clear();
}

void BaserunnerMotion::addKeyframe(float progress, float speed, float roundness)
{
    // A key beyond the reserved capacity is dropped, so the list never reallocates.
    if (mKeyframes.size() < kCapacity)
        mKeyframes.push_back({progress, speed, roundness});
}

void BaserunnerMotion::addTail(float x, float y, float headingX, float headingY, float speed)
{
    if (mTail.size() < kCapacity)
        mTail.emplace_back(Vector3(x, y, 0.0f), Vector2(headingX, headingY), speed);
}

float BaserunnerMotion::updateProgress()
{
    if (!mController)
        return mProgress;
    const Vector2 at = mController->getPosition2d();
    // The y test has no lower limit, so the overrun points that runTo() adds at negative y also
    // read as first base.
    if (at.getX() > kOverrunX && at.getY() < kOverrunY)
        mProgress = 1.0f;
    else
        mProgress = progressFromPosition(at, mProgress);
    return mProgress;
}

void BaserunnerMotion::runTo(int32_t target, float speed, int32_t mode)
{
    const float p = updateProgress();
    clear();
    const float t = float(target);
    if (t - p > kEpsilon) {
        // Mode 2 rounds the target as well: he runs 0.15 past it and the final key brings him back
        // at a jog. The other modes round only the bases before it. The limit of 3 keeps home from
        // being rounded.
        const int32_t last = std::min(mode == 2 ? target : target - 1, 3);
        // The 0.03 skips a base he is practically on: from 0.98 the first base to round is 2, from
        // 0.5 it is 1.
        for (int32_t n = int32_t(std::ceil(p + 0.03f)); n <= last; ++n) {
            if (float(n) > p + kTurnApproach)
                addKeyframe(float(n) - kTurnOffset, speed, kNearTurnRoundness);
            addKeyframe(float(n), speed, kTurnRoundness);
            addKeyframe(float(n) + kTurnOffset, speed, kNearTurnRoundness);
        }
    } else if (t - p < -kEpsilon) {
        // The same for a runner going back, with the keys in falling order: from 2.6 to target 1
        // they are 2.15, 2.0 and 1.85, then the target.
        for (int32_t n = int32_t(std::floor(p - 0.03f)); n >= target + 1; --n) {
            if (p - kTurnApproach > float(n))
                addKeyframe(float(n) + kTurnOffset, speed, kNearTurnRoundness);
            addKeyframe(float(n), speed, kTurnRoundness);
            addKeyframe(float(n) - kTurnOffset, speed, kNearTurnRoundness);
        }
    }
    switch (mode) {
    case 0:
        // He holds his speed until 0.15 before the base and slows from there. Closer than 0.3
        // there is no room for that key and only the target's own is added.
        if (t > p + kTurnApproach)
            addKeyframe(t - kTurnOffset, speed, kEndRoundness);
        else if (p - kTurnApproach > t)
            addKeyframe(t + kTurnOffset, speed, kEndRoundness);
        addKeyframe(t, kEaseOffSpeed, kEndRoundness);
        break;
    case 2:
        addKeyframe(t, kJogSpeed, kEndRoundness);
        break;
    default:
        addKeyframe(t, speed, kEndRoundness);
        break;
    }
    // Only a runner still short of first overruns it; one coming back to first from beyond it
    // stops at the bag.
    if (p < 1.0f - kEpsilon && target == 1 && mode == 1) {
        // The batter runs through first along the foul line and comes back to the bag.
        addTail(30.5f, -0.5f, 1.0f, 0.0f, 0.8f);
        addTail(31.0f, -1.0f, 0.0f, -1.0f, 0.3f);
        addTail(30.5f, -1.5f, -1.0f, 0.0f, 0.3f);
        addTail(kBaseDistance, 0.0f, 0.0f, 1.0f, 0.3f);
    } else if (target == 4) {
        addTail(0.5f, -6.0f, 0.0f, -1.0f, 0.3f);
    }
    if (mKeyframes.size() == 1) {
        // One segment at least, so that the provider hands out the end point.
        const BasepathKeyframe only = mKeyframes.front();
        mKeyframes.push_back(only);
    }
    // The reset comes after the last change to the lists, as it rewinds the provider to the first
    // segment.
    mProvider.reset(mKeyframes, mTail);
    if (mController)
        mController->followPath(&mProvider, false);
}

void BaserunnerMotion::placeAtBase(int32_t target, float lead)
{
    if (!mController)
        return;
    mController->clearPath();
    const float q = float(target) + lead;
    // The offset of 1.5 turns progress into an angle about the centre: 1 gives -45 degrees, which
    // is first, 2 gives 45 and 3 gives 135, while 0 and 4 both land on home.
    const float theta = (q - 1.5f) * std::numbers::pi_v<float> * 0.5f;
    const Vector2 onCircle = kCentre + length(kCentre) * Vector2(std::cos(theta), std::sin(theta));
    const Vector2 position = 0.5f * diamondPoint(q) + 0.5f * onCircle;
    // Looking back along the line towards the previous base; at home, out towards the mound.
    static const Vector2 headings[5] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {0.70710678f, 0.70710678f}};
    const Vector2 heading = headings[std::clamp(target, 0, 4)];
    mController->warp(Vector3(position.getX(), position.getY(), 0.0f), heading, true);
    mController->setEnabled(true);
    // The new progress is measured from q and not from the old mProgress, which may belong to a
    // quite different part of the diamond.
    mProgress = progressFromPosition(position, q);
}

} // namespace Vornak::dov
