#pragma once
// A fielder who stops where he is: no path to follow and no move input ("path and turn rates
// cleared"); his facing is left as it is.
#include "game/physics/CharacterController.h"

namespace Vornak::dov {

inline void standStill(Physics::CharacterController& controller)
{
    controller.clearPath();
    controller.clearDesiredVelocity();
}

} // namespace Vornak::dov
