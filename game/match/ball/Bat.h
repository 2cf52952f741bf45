#pragma once
// The batter's bat: a two-sphere body in the game's physics world that the batting code equips,
// swings and hides, and the knock it makes on contact. Its model, colour and swing effects are not
// shown in this build.
#include <cstdint>
#include <memory>

#include "engine/core/diagnostics/PResult.h"
#include "engine/physics/PPhysicsModel.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsShape.h"
#include "game/SimulationLogic.h"

namespace Vornak::Physics {
class PhysicsWorldHook;
class RigidBodyMetadata;
struct CollisionRecord;
} // namespace Vornak::Physics

namespace Vornak::dov {

class Bat : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(Bat);

    static constexpr uint32_t kSurface = 3;
    static constexpr uint8_t kCollisionGroup = 9;
    static constexpr float kMass = 2.0f;
    static constexpr uint32_t kContactSound = 113;
    // A contact softer than this makes no sound.
    static constexpr float kContactSoundAmount = 0.07f;

    Bat();
    // Takes the body out of its world, before that world goes.
    ~Bat() override;

    // The metadata (surface 3); the game world's hook as host when none was given.
    void loadResources() override;
    // The disabled body in the host's world, then the contact sound on its contacts.
    void initialise() override;
    void release() override;
    // Handle and barrel spheres, the centre of mass between them, material "dovPhysMat3", group 9.
    // PE_OK without building when there is no host world or no material; else the world's result.
    Plinth::PResult createBody();

    void setHost(Physics::PhysicsWorldHook* host) { mHost = host; }
    Physics::RigidBodyMetadata* getMetadata() const { return mMetadata.get(); }
    const Plinth::PPhysics::PPhysicsRigidBody& getBody() const { return mBody; }

private:
    void onBatContact(const Physics::CollisionRecord* record);

    Physics::PhysicsWorldHook* mHost = nullptr;
    std::unique_ptr<Physics::RigidBodyMetadata> mMetadata;
    Plinth::PPhysics::PPhysicsModel mModel;
    Plinth::PPhysics::PPhysicsSphere mHandle;
    Plinth::PPhysics::PPhysicsSphere mBarrel;
    Plinth::PPhysics::PPhysicsRigidBody mBody;
};

} // namespace Vornak::dov
