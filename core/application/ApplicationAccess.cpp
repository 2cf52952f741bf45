#include "application/ApplicationAccess.h"

#include "engine/core/world/PEntity.h"
#include "engine/scene/PNameComponent.h"

namespace Vornak::Application {

Plinth::PComponent* findNamedActorComponents(const char* name)
{
    const Plinth::PNameComponent* named = name ? Plinth::PNameComponent::FindFirstWithName(name) : nullptr;
    const Plinth::PEntity* entity = named ? named->getEntity() : nullptr;
    return entity ? entity->m_firstComponent : nullptr;
}

uint8_t* getGameDisplayFlags()
{
    static uint8_t flags[8] = {1, 1, 1, 0, 0, 0, 1, 0};
    return flags;
}

} // namespace Vornak::Application
