#pragma once
// How a player's running speed rating becomes the motion his character controller drives with.
#include "game/physics/MotionParameters.h"

namespace Vornak::dov {

// Top speed 7.9 to 10.1 m/s and acceleration 7.0 to 9.2 over the 0..1 speed rating; deceleration
// 20, turning 2000, facing blend 0.3 to 0.5, all through the profile's own limits.
Physics::MotionParameters motionProfileForSpeed(float speed);

} // namespace Vornak::dov
