#pragma once
// The physics interface started as the game's start-up starts it (Bullet routed to the engine
// allocator, the physics thread running), so that worlds build their bodies; and stopped again.
#include "engine/core/diagnostics/PResult.h"
#include "engine/physics/PPhysicsInterface.h"

namespace Plinth::Testing {

inline PResult startPhysicsInterface()
{
    PPhysics::PPhysicsInterfaceBullet& physics = PPhysics::PPhysicsInterfaceBullet::getInterface();
    if (const PResult result = physics.initialize(PPhysics::PPhysicsInterfaceParameters{}); result != PE_OK)
        return result;
    physics.m_initialised = true;
    return PE_OK;
}

inline void stopPhysicsInterface()
{
    PPhysics::PPhysicsInterfaceBullet& physics = PPhysics::PPhysicsInterfaceBullet::getInterface();
    physics.terminate();
    physics.m_initialised = false;
}

} // namespace Plinth::Testing
