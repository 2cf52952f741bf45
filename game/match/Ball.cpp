/*
 * Registers Ball with the reflection system as a Game::SimulationLogic, exposing no properties.
 */
#include "game/match/Ball.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBallClass, Plinth::PCompiledClassDescriptor<Ball, Game::SimulationLogic>("Ball"));

void Ball::reflectRegister() {}

} // namespace Vornak::dov
