#pragma once
// The physics interface that a test suite's worlds need, started before the suite's first test and
// stopped after its last, so that suites of one program never share a started interface.
#include <gtest/gtest.h>

#include "engine/physics/PPhysicsInterface.h"

namespace Vornak::dov::Testing {

inline void startSuitePhysicsInterface()
{
    Plinth::PPhysics::PPhysicsInterfaceBullet& physics = Plinth::PPhysics::PPhysicsInterfaceBullet::getInterface();
    ASSERT_EQ(physics.initialize(Plinth::PPhysics::PPhysicsInterfaceParameters{}), Plinth::PE_OK);
    physics.m_initialised = true;
}

inline void stopSuitePhysicsInterface()
{
    Plinth::PPhysics::PPhysicsInterfaceBullet& physics = Plinth::PPhysics::PPhysicsInterfaceBullet::getInterface();
    physics.terminate();
    physics.m_initialised = false;
}

} // namespace Vornak::dov::Testing
