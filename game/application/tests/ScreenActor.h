#pragma once
// A named entity for the screens' tests: a simulation component hosting a logic made by its class
// name, an activateable component, and whatever further components the test adds first.
#include <gtest/gtest.h>

#include <initializer_list>
#include <new>

#include "base/PendingDispatchQueue.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/scene/PNameComponent.h"
#include "game/ActivateableComponent.h"
#include "game/SimulationComponent.h"

namespace Harvo::Testing {

template <class T, class... Arguments>
T& makeIn(Plinth::PCluster& cluster, Arguments&&... arguments)
{
    Plinth::PInstanceList* list = cluster.allocateInstanceList(1, Plinth::getClassDescriptorFor<T>(), 0);
    return *new (list->m_storage) T(std::forward<Arguments>(arguments)...);
}

class ScreenActor {
public:
    ScreenActor(const char* name, const char* logicClass, std::initializer_list<Plinth::PComponent*> more = {})
    {
        for (Plinth::PComponent* component : more)
            EXPECT_EQ(mEntity.addComponent(*component), Plinth::PE_OK);
        auto& label = makeIn<Plinth::PNameComponent>(mCluster, Plinth::getClassDescriptorFor<Plinth::PNameComponent>());
        EXPECT_EQ(label.setName(name), Plinth::PE_OK);
        EXPECT_EQ(mEntity.addComponent(label), Plinth::PE_OK);
        EXPECT_EQ(mEntity.addComponent(mActivateable), Plinth::PE_OK);
        mSimulation.mLogicClassDescName.set(logicClass);
        EXPECT_EQ(mEntity.addComponent(mSimulation), Plinth::PE_OK);
    }
    // Creates the logic and initialises it.
    template <class Logic>
    Logic& start()
    {
        mSimulation.attachLogic(mCluster, &mQueue);
        auto* logic = dynamic_cast<Logic*>(mSimulation.getLogic());
        EXPECT_NE(logic, nullptr);
        mSimulation.tryInitialise();
        return *logic;
    }

    Plinth::PEntity& entity() { return mEntity; }
    Plinth::PCluster& cluster() { return mCluster; }
    Vornak::Game::ActivateableComponent& activateable() { return mActivateable; }
    Vornak::Game::SimulationComponent& simulation() { return mSimulation; }

private:
    Vornak::Event::PendingDispatchQueue mQueue;
    Plinth::PEntity mEntity;
    Vornak::Game::ActivateableComponent mActivateable;
    Vornak::Game::SimulationComponent mSimulation;
    // Holds the name component and the logic, which go first.
    Plinth::PCluster mCluster;
};

} // namespace Harvo::Testing
