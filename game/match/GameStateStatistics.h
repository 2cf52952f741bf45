#pragma once
// The live statistics of the match.
#include "game/SimulationComponent.h"

namespace Vornak::dov {

class GameStateStatistics {
public:
    explicit GameStateStatistics(Game::SimulationComponent& rootComponent);
};

} // namespace Vornak::dov
