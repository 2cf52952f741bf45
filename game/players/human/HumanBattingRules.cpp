/*
 * Stateless arithmetic for aiming and the analog swing; the caller keeps the target and the arming
 * between calls.
 */
#include "game/players/human/HumanBattingRules.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

namespace {

constexpr float kAxisTrigger = 0.3f;
// Falling back below this after a swing checks it.
constexpr float kCheckSwingAxis = 0.20000002f;

} // namespace

Vector2 pullTowardsCrossing(const Vector2& target, const Vector2& crossing, float assist, float dt)
{
    // Moves by a share of the remaining gap, so the pull weakens as the target nears the crossing;
    // assist 0 leaves it in place.
    return target + (crossing - target) * (assist * kAimAssistPull * dt);
}

Vector2 steerSwingTarget(const Vector2& target, const Vector2& stick, const Vector2* crossing, float assist, float dt,
                         bool mirrored)
{
    // Only steering away from the crossing's direction is damped, and a null crossing leaves the
    // stick untouched.
    const Vector2 input = crossing ? dampOffGoalSteering(stick, unitOrZero(*crossing - target), assist) : stick;
    return steerWithin(target, input, kSwingTargetSpeed, dt, mirrored, kSwingTargetBounds);
}

AnalogSwingAction analogSwingAction(BatterPhase phase, float axis, AnalogSwingArming& arming)
{
    AnalogSwingAction action = AnalogSwingAction::None;
    switch (phase) {
    case BatterPhase::Ready:
        // From Ready the axis must have been inside the trigger since the last action: 0.5 swings
        // once, and holding 0.5 does nothing more.
        if (arming.mBack && axis < -kAxisTrigger)
            action = AnalogSwingAction::BeginLoad;
        else if (arming.mForward && axis > kAxisTrigger)
            action = AnalogSwingAction::ContactSwing;
        break;
    case BatterPhase::Swung:
        if (axis < kCheckSwingAxis)
            action = AnalogSwingAction::CheckSwing;
        break;
    case BatterPhase::Loading:
        if (axis > kAxisTrigger)
            action = AnalogSwingAction::PowerSwing;
        break;
    default:
        break;
    }
    // Updated after the switch, so each call is judged by the previous axis value. After a power
    // swing at 0.4, mForward stays false until the axis drops below 0.3.
    arming.mBack = axis > -kAxisTrigger;
    arming.mForward = axis < kAxisTrigger;
    return action;
}

} // namespace Vornak::dov
