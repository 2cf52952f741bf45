/*
 * Walks from the match host to its game world to that world's physics hook, giving null at the
 * first missing link.
 */
#include "game/match/ball/GameWorldHook.h"

#include "game/match/setup/MatchHost.h"
#include "game/world/World.h"

namespace Vornak::dov {

Physics::PhysicsWorldHook* findGameWorldHook()
{
    MatchHost* host = getMatchHost();
    Game::World* world = host ? host->getGameWorld() : nullptr;
    return world ? &world->getPhysicsHook() : nullptr;
}

} // namespace Vornak::dov
