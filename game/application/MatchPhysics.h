#pragma once
// The match's physics: the settings of the game's physics world, and the physics materials that
// the stadiums, the ball and the bat name by their surface identifiers ("dovPhysMat<id>").
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
namespace PPhysics {
class PPhysicsWorld;
}
} // namespace Plinth

namespace Vornak::dov {

// Gravity down the z axis, a 1/240 s fixed step, bounds of 1000 m each way, and only the match's
// group pairs colliding.
Plinth::PResult setupMatchPhysicsWorld(Plinth::PPhysics::PPhysicsWorld& world);

// Every material made in the cluster and published under its name; the cluster's release takes
// them away. PE_RESOURCE_UNAVAILABLE when the materials cannot be made, PE_OUT_OF_MEMORY when a
// name cannot be published.
Plinth::PResult createPhysicsMaterials(Plinth::PCluster& cluster);

} // namespace Vornak::dov
