#pragma once
// The framework tests' fixture: the reflection the components and logics need, registered afresh
// for every test, an empty tick-subscription pool and a resting clock; and a log of the calls that
// logics, listeners and tick handlers make, each entry "who:what".
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/SimulationClock.h"
#include "base/TickSubscription.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PEntity.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/PauseableComponent.h"
#include "game/SimulationComponent.h"
#include "game/SimulationLogic.h"

namespace Vornak::Game::Testing {

using CallLog = std::vector<std::string>;

class FrameworkTest : public Plinth::Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        ASSERT_EQ(TickSubscription::releasePool(), Plinth::PE_OK);
        SimulationClock::instance().resetTimeScales();
        Plinth::PType::registerCoreTypes();
        Plinth::PInternal::registerBaseClass();
        Plinth::getClassDescriptorFor<Plinth::PString>().registerClass();
    }
    void TearDown() override
    {
        SimulationClock::instance().resetTimeScales();
        ReflectionTest::TearDown();
    }

    // The framework's classes, the engine's entity and component, and `more`.
    static void registerFramework(std::initializer_list<Plinth::PClassDescriptor*> more)
    {
        for (Plinth::PClassDescriptor* descriptor :
             {&Plinth::getClassDescriptorFor<Plinth::PEntity>(), &Plinth::getClassDescriptorFor<Plinth::PComponent>(),
              &Plinth::getClassDescriptorFor<SimulationLogic>(), &Plinth::getClassDescriptorFor<PauseableComponent>(),
              &Plinth::getClassDescriptorFor<SimulationComponent>()})
            descriptor->registerClass();
        registerAndInitialise(more);
    }
};

} // namespace Vornak::Game::Testing
