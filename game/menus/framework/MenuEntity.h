#pragma once
// How a menu logic reaches the components of its own entity, how an entity is named in the
// menus' reports, and how a modal dialog or flow holds back the input of the entity that called it.
#include "engine/core/world/PEntity.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"

namespace Vornak::Game {
class InputComponent;
}
namespace Vornak::Gui {
class Layout;
}

namespace Vornak::dov {

// Null while the logic has no component or the component no entity.
inline Plinth::PEntity* entityOf(const Game::SimulationLogic& logic)
{
    return logic.getOwner() ? logic.getOwner()->getEntity() : nullptr;
}

// The newest T of the logic's entity; null without one.
template <class T>
T* componentOf(const Game::SimulationLogic& logic)
{
    const Plinth::PEntity* entity = entityOf(logic);
    return entity ? Game::findComponent<T>(*entity) : nullptr;
}

// The layout of that name of the logic's GUI component; null without either.
Gui::Layout* layoutOf(const Game::SimulationLogic& logic, const char* name);

// The text of the entity's name component: "null" without an entity, "unknown" without a name.
const char* entityName(const Plinth::PEntity* entity);

// The entity's input component with its bindings suspended and its logic told; null, nothing
// done, without an entity or an input component.
Game::InputComponent* suspendInputOf(const Plinth::PEntity* entity);

} // namespace Vornak::dov
