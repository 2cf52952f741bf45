#pragma once
// The match's physics: the settings of the game's physics world, and the physics materials that
// the stadiums, the ball and the bat name by their surface identifiers ("dovPhysMat<id>").
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
namespace PPhysics {
class PPhysicsMaterial;
class PPhysicsModel;
class PPhysicsRigidBody;
class PPhysicsWorld;
} // namespace PPhysics
} // namespace Plinth

namespace Vornak::Physics {
class PhysicsWorldHook;
class RigidBodyMetadata;
} // namespace Vornak::Physics

namespace Vornak::dov {

// Gravity down the z axis, a 1/240 s fixed step, bounds of 1000 m each way, and only the match's
// group pairs colliding.
Plinth::PResult setupMatchPhysicsWorld(Plinth::PPhysics::PPhysicsWorld& world);

// Every material made in the cluster and published under its name; the cluster's release takes
// them away. PE_RESOURCE_UNAVAILABLE when the materials cannot be made, PE_OUT_OF_MEMORY when a
// name cannot be published.
Plinth::PResult createPhysicsMaterials(Plinth::PCluster& cluster);

// The collision group a surface identifier puts its body in: 3 for the playing surfaces, 4 for the
// contact-only zones, 1 for identifiers without a role.
int32_t collisionGroupOfSurface(int32_t surface);
// The published material "dovPhysMat<surface>", or null.
Plinth::PPhysics::PPhysicsMaterial* findPhysicsMaterial(int32_t surface);

// What a body of the match is built in: the host's world and the surface's material.
// PE_NOT_INITIALISED without a world (a match played without physics, which builds no bodies);
// PE_NOT_FOUND without the material, reported with the body's name and the material's ("Bat: no
// physics material dovPhysMat3").
Plinth::PResult findBodyPrerequisites(const char* bodyName, Physics::PhysicsWorldHook* host, int32_t surface,
                                      Plinth::PPhysics::PPhysicsWorld*& world,
                                      Plinth::PPhysics::PPhysicsMaterial*& material);

// The last steps every body of the match takes, once its shapes are set: the surface's material,
// the collision group, the metadata and the rigid-body type, then into its own model and that into
// the world. The type's result, else the world's.
Plinth::PResult addMatchBody(Plinth::PPhysics::PPhysicsWorld& world, Plinth::PPhysics::PPhysicsModel& model,
                             Plinth::PPhysics::PPhysicsRigidBody& body, Plinth::PPhysics::PPhysicsMaterial& material,
                             uint8_t collisionGroup, Physics::RigidBodyMetadata* metadata, int32_t rigidBodyType);

} // namespace Vornak::dov
