#include "application/ApplicationAccess.h"

#include "engine/core/world/PEntity.h"
#include "engine/scene/PNameComponent.h"
#include "game/SimulationComponent.h"

namespace Vornak::Application {

namespace {

const Plinth::PEntity* findNamedEntity(const char* name)
{
    const Plinth::PNameComponent* named = name ? Plinth::PNameComponent::FindFirstWithName(name) : nullptr;
    return named ? named->getEntity() : nullptr;
}

} // namespace

Plinth::PComponent* findNamedActorComponents(const char* name)
{
    const Plinth::PEntity* entity = findNamedEntity(name);
    return entity ? entity->m_firstComponent : nullptr;
}

Game::SimulationLogic* findLogicOfEntityName(const char* name)
{
    const Plinth::PEntity* entity = findNamedEntity(name);
    Game::SimulationComponent* simulation = nullptr;
    if (!entity || Game::SimulationComponent::findSimulationComponent(simulation, *entity) != Plinth::PE_OK)
        return nullptr;
    return simulation->getLogic();
}

uint8_t* getGameDisplayFlags()
{
    static uint8_t flags[8] = {1, 1, 1, 0, 0, 0, 1, 0};
    return flags;
}

} // namespace Vornak::Application
