#pragma once
// The human pitcher's arithmetic: the pitch type by stick, key or cycle; the target's move; and
// the aim game that goes with a pitch against the computer: where its cursor starts and how it
// drifts (from the shared random counter), the assist's pull and damping, the accuracy and grade
// where it stops, and how far time slows while it runs. The pitch-type directions are those of
// the pitch table: a unit vector at 45-degree steps from east (0) counter-clockwise, x mirrored
// while the view looks from behind the pitcher.
#include <cstdint>
#include <optional>

#include "base/GlobalRandomState.h"
#include "engine/core/maths/Vectormath.h"
#include "game/players/human/SteeringAssist.h"

namespace Vornak::dov {

// A stick deflection must exceed this to choose a pitch type.
inline constexpr float kPitchTypeStickThreshold = 0.85f;
// The target and the aim cursor stay within these.
inline constexpr SteeringBounds kPitchTargetBounds{-1.5f, 1.5f, -0.9f, 1.4f};
// The aim game's length, seconds of scaled time.
inline constexpr float kAimGameDuration_s = 0.49111035f;
// Time eases to the slow scale over this, and back to 1.0 over the other.
inline constexpr float kSlowMotionEaseIn_s = 0.1f;
inline constexpr float kSlowMotionEaseOut_s = 0.2f;

// The stick's pitch type when it is deflected past the threshold: (mirror x, y) as a unit vector.
std::optional<Vectormath::Scalar::Aos::Vector2> pointedPitchType(const Vectormath::Scalar::Aos::Vector2& stick,
                                                                  bool mirrored);
// The type of sector 0 (east) to 7 (south-east).
Vectormath::Scalar::Aos::Vector2 fixedPitchType(uint32_t sector, bool mirrored);
// One sector on (a positive axis) or back from the current type; the four-seam fastball (north)
// when there is none (a direction shorter than 0.1).
Vectormath::Scalar::Aos::Vector2 cycledPitchType(const Vectormath::Scalar::Aos::Vector2& current, float axis,
                                                 bool mirrored);

// Target units per second: 4, or in a game of humans on both sides 3.7 for a perfectly accurate
// pitcher up to 7.5 for the least accurate (`accuracy` 0..1).
float pitchTargetSpeed(bool versusGame, float accuracy);

// What the aim game is made of for one pitch.
struct AimGameStart {
    Vectormath::Scalar::Aos::Vector2 mCursor;
    Vectormath::Scalar::Aos::Vector2 mDrift;
};
// The cursor starts above the target, off it across by up to 0.2, and drifts so that it would
// reach the preview point at the game's end, plus a random push that grows for a less accurate
// pitcher and a power pitch. Draws, in order: the start's offset, a direction in a disc, the
// push's weight.
AimGameStart startAimGame(const Vectormath::Scalar::Aos::Vector2& target,
                          const Vectormath::Scalar::Aos::Vector2& preview, float accuracyRating, bool power,
                          RandomState& random);

// The aim game's moving parts, as one frame changes them.
struct AimGameState {
    Vectormath::Scalar::Aos::Vector2 mCursor;
    Vectormath::Scalar::Aos::Vector2 mDrift;
    Vectormath::Scalar::Aos::Vector2 mPreview;
    float mProgress = 0.0f;
    float mAssist = 1.0f;
    bool mPower = false;

    // Seconds of the game left at this progress.
    float remaining_s() const { return (1.0f - mProgress) * kAimGameDuration_s; }
    // Where the cursor would end if nobody steered it.
    Vectormath::Scalar::Aos::Vector2 driftedEnd() const { return mCursor + mDrift * remaining_s(); }
};

// One frame's drift of the cursor, then the assist's pull of its drifted end towards the preview
// (3 x assist x dt of the miss), at the progress already advanced.
void driftAimCursor(AimGameState& game, float dt);
// The human's steering of the cursor: input that does not close the drifted end's miss is damped
// by the assist; 8 units a second for a power pitch, 5.6 for a basic one, within the bounds.
void steerAimCursor(AimGameState& game, const Vectormath::Scalar::Aos::Vector2& stick, float dt, bool mirrored);
// 1 within 0.02 of the preview falling to 0 beyond 0.5; to the power 1.5 for a power pitch,
// times 0.7 for a basic one.
float aimAccuracy(const Vectormath::Scalar::Aos::Vector2& cursor, const Vectormath::Scalar::Aos::Vector2& preview,
                  bool power);
// 1 (best) above 0.8 to 5 at 0.2 and below.
int32_t aimGrade(float accuracy);

// The time scale while the aim game runs for a pitcher of that ego factor: 0.85 (power) or 0.7
// (basic) at ego 0, 1.0 at ego 99.
float aimGameTimeScale(float egoFactor, bool power);

} // namespace Vornak::dov
