#pragma once
// The stadium's collision bodies as the match reads them: a body's surface (its user id) gives it
// its contact metadata, its collision group and its physics material, so that the ball's contacts
// name the surface they touched and the rulings follow where the ball lands. The flight path's
// private copy of the stadium and the level's own bodies in the game world are prepared alike.
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
}
namespace Vornak::Game {
class World;
}

namespace Vornak::dov {

// The fragment by which the level's stadium collision cluster is found among its clusters.
inline constexpr const char* kStadiumPhysicsCluster = "Physics_1";

// Every rigid body of `source` that has no metadata yet gets its surface's: the metadata, made in
// `target`, which owns it; the surface's collision group, a contact-only zone without contact
// response; and the surface's published material, or the report "Failed to find Physics material
// with userId %d, ..." and no material. The bodies take their groups when they next join a world.
// PE_OUT_OF_MEMORY when the metadata cannot be made.
Plinth::PResult bindRigidBodyMetadata(Plinth::PCluster& target, Plinth::PCluster& source);

// The game world's level stadium bound as above, in its own cluster, and its models (re)joined to
// the world's physics world under their groups. PE_OK with nothing done when the level has no
// stadium or the world no physics world; else the binding's or the world's result.
Plinth::PResult prepareLevelStadium(Game::World& world);

} // namespace Vornak::dov
