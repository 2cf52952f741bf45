/*
 * Both formulas are linear, 7.9 + 2.2 x speed and 7.0 + 2.2 x speed, so a rating of 0.5 gives 9.0
 * and 8.1.
 */
#include "game/match/PlayerMotion.h"

namespace Vornak::dov {

Physics::MotionParameters motionProfileForSpeed(float speed)
{
    Physics::MotionParameters profile;
    profile.setMaxSpeed(9.0f + 1.1f * speed - 1.1f * (1.0f - speed));
    profile.setAcceleration(8.1f + 1.1f * speed - 1.1f * (1.0f - speed));
    profile.setDeceleration(20.0f);
    profile.setFourthValue(2000.0f);
    profile.setFacingBlendRange(0.3f, 0.5f);
    return profile;
}

} // namespace Vornak::dov
