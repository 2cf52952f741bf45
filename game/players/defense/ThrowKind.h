#pragma once
// The seven throws a fielder can make and how one is picked: from the distance to the target, how
// fast he runs and where he faces, his arm and the runners. Each throw has its own clip, whose
// playback rate grows as the throw gets shorter; the release and the end of the throw come at
// clip times over that rate.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

enum class ThrowKind : int32_t {
    RunningToss = 0,
    ShortToss = 1,
    SnapThrow = 2,
    OverhandThrow = 3,
    TurnThrow = 4,
    LongThrow = 5,
    StepThrow = 6,
};
constexpr uint32_t kThrowKindCount = 7;

// How the fielder's body moves while he throws.
enum class ThrowMotion : int32_t {
    // Keeps running at half his speed along his facing.
    KeepRunning,
    // Stands and turns no more.
    Plant,
    // Plants and turns to the target.
    PlantFacingTarget,
    // Drifts away from the target, then slows (the turn-around throw).
    FadeAway,
    // Steps towards the target at full speed, then plants.
    StepIn,
};

struct ThrowKindRow {
    // The lower-body state of the main animation node and its blend; the upper-body layer's
    // state (0 for none) and its blend.
    int32_t lowerState;
    float lowerBlend_s;
    int32_t upperState;
    float upperBlend_s;
    // rate = rateBase (1 + gain clamp((near - d) / span, 0, 1)); a zero span keeps rateBase.
    float rateBase;
    float nearDistance;
    float span;
    float gain;
    // The release and the end of the throw at rate 1 (clip frames at 30 a second).
    float release_s;
    float end_s;
    float backspin;
    float sidespin;
    bool turnsToTarget;
    // The angle that maps to the ends of the aim blend, radians; 0 for a throw that does not aim.
    float maxTurnAngle;
    ThrowMotion motion;
};

const ThrowKindRow& throwKindRow(ThrowKind kind);

// A catcher's quick throw plays the overhand throw at this rate whatever the distance.
constexpr float kQuickThrowRate = 1.5f;
// The playback rate of the kind's clip for a throw of `distance` metres.
float throwRate(ThrowKind kind, float distance, bool quickThrow);
// Seconds from the start of the throw to the release, and to its end.
float releaseDelay(ThrowKind kind, float rate);
float throwLength(ThrowKind kind, float rate);

// What the choice of a throw reads, once, as the throw starts.
struct ThrowSituation {
    float distance = 0.0f;
    // The fielder's facing dotted with the unit direction to the target.
    float facingDot = 1.0f;
    // His current speed as a fraction of his top speed.
    float speedFraction = 0.0f;
    float arm = 0.0f;
    // Where the target lies from his forward direction: 0.5 straight ahead, 0 a right angle to
    // his glove side, 1 to his throwing-arm side.
    float side = 0.5f;
    bool quickThrow = false;
    bool forced = false;
    ThrowKind forcedKind = ThrowKind::LongThrow;
    uint32_t runners = 0;
    // For a lone runner short of first: how much later he reaches first than the ball could.
    float margin = 0.0f;
};

// First match wins: a quick throw, a forced kind, a lone runner who will not beat a long throw,
// then by distance, speed and facing.
ThrowKind chooseThrowKind(const ThrowSituation& situation);

// 0.5 when the fielder faces along `direction`, towards 0 and 1 as he turns away from it, reaching
// them at `maxTurnAngle`; a right-handed thrower's (handSign +1) value is turned round.
float aimBlendValue(const Vectormath::Scalar::Aos::Vector2& direction, const Vectormath::Scalar::Aos::Vector2& facing,
                    float maxTurnAngle, float handSign);

} // namespace Vornak::dov
