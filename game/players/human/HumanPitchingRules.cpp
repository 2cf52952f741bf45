/*
 * Turns a pitcher's input into pitch-type directions and does the aim game's arithmetic, keeping
 * no state between calls. startAimGame gives the cursor and its drift, driftAimCursor and
 * steerAimCursor then move the cursor in the AimGameState handed to them, and aimAccuracy turns
 * the final miss into a value that aimGrade can sort.
 */
#include "game/players/human/HumanPitchingRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

namespace {

constexpr float kSectorWidth_deg = 45.0f;
constexpr uint32_t kFastballSector = 2;
// A shorter direction is no pitch type.
constexpr float kNoTypeLength = 0.1f;
// The cursor starts this far above the target and up to this far across.
constexpr float kCursorStartAbove = 0.5f;
constexpr float kCursorStartAcross = 0.2f;
constexpr float kDiscRadius = 100.0f;
constexpr float kAimPull = 3.0f;

float mirror(float x, bool mirrored) { return mirrored ? -x : x; }

} // namespace

std::optional<Vector2> pointedPitchType(const Vector2& stick, bool mirrored)
{
    if (Vectormath::Scalar::Aos::length(stick) <= kPitchTypeStickThreshold)
        return std::nullopt;
    return unitOrZero(Vector2(mirror(stick.getX(), mirrored), stick.getY()));
}

Vector2 fixedPitchType(uint32_t sector, bool mirrored)
{
    const float angle = float(sector) * kSectorWidth_deg * (std::numbers::pi_v<float> / 180.0f);
    return {mirror(std::cos(angle), mirrored), std::sin(angle)};
}

Vector2 cycledPitchType(const Vector2& current, float axis, bool mirrored)
{
    if (Vectormath::Scalar::Aos::length(current) < kNoTypeLength)
        return fixedPitchType(kFastballSector, mirrored);
    // Mirroring is undone before the angle is taken and applied again by fixedPitchType, so
    // sectors are counted the same way in both views.
    float angle = std::atan2(current.getY(), mirror(current.getX(), mirrored)) * (180.0f / std::numbers::pi_v<float>);
    if (angle < 0.0f)
        angle += 360.0f;
    const auto sector = uint32_t(std::lround(angle / kSectorWidth_deg));
    // The mask wraps both ways: a step back from sector 0 underflows and masks to 7, while 350
    // degrees rounds to sector 8, whose step on, 9, masks to 1.
    return fixedPitchType((axis > 0.0f ? sector + 1 : sector - 1) & 7u, mirrored);
}

float pitchTargetSpeed(bool versusGame, float accuracy)
{
    if (!versusGame)
        return 4.0f;
    const float e = 1.0f - accuracy;
    // A smoothstep of the inaccuracy, flat at both ends; accuracy 0.5 gives f = 0.5 and a speed of
    // 5.6.
    const float f = (3.0f - 2.0f * e) * e * e;
    return (1.0f - f) * 3.7f + f * 7.5f;
}

AimGameStart startAimGame(const Vector2& target, const Vector2& preview, float accuracyRating, bool power,
                          RandomState& random)
{
    AimGameStart start;
    start.mCursor = target + Vector2(randomRange(random, -kCursorStartAcross, kCursorStartAcross), kCursorStartAbove);
    const Vector2 towardsPreview = (preview - start.mCursor) / kAimGameDuration_s;
    // Only the direction of this draw counts, as its length is normalised away.
    const Vector2 push = unitOrZero(randomInDisc(random, kDiscRadius));
    const float weight = randomRange(random, 0.7f, 1.3f);
    const float wildness = (1.0f - accuracyRating) * 1.3f + accuracyRating * 0.8f;
    // For a basic pitch with rating 1 and weight 1 the push is 1.7 x 0.8 x 1.1, about 1.5 units a
    // second, or 0.73 off the preview after a full game left alone.
    start.mDrift = towardsPreview + push * (1.7f * weight * wildness * (power ? 1.5f : 1.1f));
    return start;
}

void driftAimCursor(AimGameState& game, float dt)
{
    game.mCursor += game.mDrift * dt;
    // driftedEnd uses the cursor just moved, so mProgress must already include this step or the
    // drift counts twice. With assist 1 and dt 0.02 the pull closes 6% of the miss.
    game.mCursor += (game.mPreview - game.driftedEnd()) * (kAimPull * game.mAssist * dt);
}

void steerAimCursor(AimGameState& game, const Vector2& stick, float dt, bool mirrored)
{
    const Vector2 input = dampOffGoalSteering(stick, unitOrZero(game.mPreview - game.driftedEnd()), game.mAssist);
    // The clamp applies even to a resting stick, which brings back a cursor that drifted out of
    // bounds.
    game.mCursor = steerWithin(game.mCursor, input, game.mPower ? 8.0f : 5.6f, dt, mirrored, kPitchTargetBounds);
}

float aimAccuracy(const Vector2& cursor, const Vector2& preview, bool power)
{
    const float miss = Vectormath::Scalar::Aos::length(cursor - preview);
    // A miss of 0.26 gives q = 0.5, which is 0.35 for a basic pitch and about 0.354 for a power
    // pitch.
    const float q = std::clamp((miss - 0.5f) / -0.48f, 0.0f, 1.0f);
    return power ? std::pow(q, 1.5f) : 0.7f * q;
}

int32_t aimGrade(float accuracy)
{
    constexpr float kGradeFloors[] = {0.8f, 0.6f, 0.4f, 0.2f};
    int32_t grade = 1;
    for (const float floor : kGradeFloors) {
        // Floors are exclusive. A basic pitch's accuracy peaks at 0.7, so it grades 2 at best.
        if (accuracy > floor)
            return grade;
        ++grade;
    }
    return grade;
}

float aimGameTimeScale(float egoFactor, bool power) { return (1.0f - egoFactor) * (power ? 0.85f : 0.7f) + egoFactor; }

} // namespace Vornak::dov
