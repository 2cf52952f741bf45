#pragma once
// The rigid bodies that enter and leave a physics world together. The model owns neither its
// bodies nor their shapes; destroying it takes the bodies out of the simulation and detaches them.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PPhysics {

class PPhysicsRigidBody;
class PPhysicsWorld;

class PPhysicsModel : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PPhysicsModel);
    static void reflectRegister();

    PPhysicsModel() = default;
    PPhysicsModel(const PPhysicsModel&) = delete;
    PPhysicsModel& operator=(const PPhysicsModel&) = delete;
    ~PPhysicsModel();

    // Links the body at the head of the chain and makes this model its owner; the body must not be
    // in another model.
    void addRigidBody(PPhysicsRigidBody& body);

    PPhysicsModel* m_next = nullptr;
    PPhysicsRigidBody* m_rigidBodies = nullptr;
    PPhysicsWorld* m_world = nullptr;
};

} // namespace Plinth::PPhysics
