#pragma once
// The physics hook of the game's world, which the ball, the bat and the strike zone join when
// their maker gave them none.
namespace Vornak::Physics {
class PhysicsWorldHook;
}

namespace Vornak::dov {

// The host's game world's hook; null without a host or a world.
Physics::PhysicsWorldHook* findGameWorldHook();

} // namespace Vornak::dov
