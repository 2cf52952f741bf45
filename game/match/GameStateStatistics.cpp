/*
 * Building the statistics only accepts the component; nothing is stored or subscribed.
 */
#include "game/match/GameStateStatistics.h"

namespace Vornak::dov {

GameStateStatistics::GameStateStatistics(Game::SimulationComponent&) {}

} // namespace Vornak::dov
