#pragma once
// The human batter's arithmetic: the aim assist's pull of the swing target towards the pitch's
// crossing, the stick's and the mouse's move of the target, and the swing axis's edge triggers
// (pulled back loads, pushed forward swings, each once until the axis falls back).
#include "engine/core/maths/Vectormath.h"
#include "game/match/state/BatterPhase.h"
#include "game/players/human/SteeringAssist.h"

namespace Vornak::dov {

// Stick and mouse keep the swing target within this of the zone's centre on both axes.
inline constexpr float kSwingTargetReach = 0.7f;
inline constexpr SteeringBounds kSwingTargetBounds{-kSwingTargetReach, kSwingTargetReach, -kSwingTargetReach,
                                                   kSwingTargetReach};
// Target units per second at full deflection.
inline constexpr float kSwingTargetSpeed = 4.0f;
// The assist's pull, per second at full assist.
inline constexpr float kAimAssistPull = 3.5f;

// One frame of the assist: target + (crossing - target) x assist x 3.5 x dt, unclamped, so that it
// reaches a crossing outside the stick's range.
Vectormath::Scalar::Aos::Vector2 pullTowardsCrossing(const Vectormath::Scalar::Aos::Vector2& target,
                                                      const Vectormath::Scalar::Aos::Vector2& crossing, float assist,
                                                      float dt);

// The stick's move of the target: while the crossing is known (`crossing` not null) input away
// from it is damped by the assist; then 4 units a second, mirrored as the view asks, within reach.
Vectormath::Scalar::Aos::Vector2 steerSwingTarget(const Vectormath::Scalar::Aos::Vector2& target,
                                                   const Vectormath::Scalar::Aos::Vector2& stick,
                                                   const Vectormath::Scalar::Aos::Vector2* crossing, float assist,
                                                   float dt, bool mirrored);

enum class AnalogSwingAction { None, BeginLoad, ContactSwing, PowerSwing, CheckSwing };

// Each trigger fires once, then waits for the axis to fall back inside ±0.3.
struct AnalogSwingArming {
    bool mBack = true;
    bool mForward = true;
};

// What the swing axis (negative pulled back, positive pushed forward) asks of the batter in this
// phase; updates the arming.
AnalogSwingAction analogSwingAction(BatterPhase phase, float axis, AnalogSwingArming& arming);

} // namespace Vornak::dov
