/*
 * Registers the flight path's class with the reflection system and marks a hit prediction valid,
 * leaving the prediction's other fields as they were.
 */
#include "game/match/BallFlightPath.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/match/HitPrediction.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBallFlightPathClass,
                        Plinth::PCompiledClassDescriptor<BallFlightPath, Game::SimulationLogic>("BallFlightPath"));

void BallFlightPath::computeHitPrediction(HitPrediction& prediction) const { prediction.valid = true; }

void BallFlightPath::reflectRegister() {}

} // namespace Vornak::dov
