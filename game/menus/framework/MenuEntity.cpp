/*
 * Null-tolerant lookups from a logic or entity to its layout, name and input, so that callers need
 * no checks of their own first.
 */
#include "game/menus/framework/MenuEntity.h"

#include "engine/scene/PNameComponent.h"
#include "game/gui/GuiComponent.h"
#include "game/input/InputComponent.h"

namespace Vornak::dov {

Gui::Layout* layoutOf(const Game::SimulationLogic& logic, const char* name)
{
    const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(logic);
    return gui ? gui->getLayout(name) : nullptr;
}

const char* entityName(const Plinth::PEntity* entity)
{
    if (!entity)
        return "null";
    const Plinth::PNameComponent* name = Game::findComponent<Plinth::PNameComponent>(*entity);
    // A name component whose text is null ends as "unknown" too, so the result can go straight
    // into a formatted report.
    const char* text = name ? name->m_name.getText() : nullptr;
    return text ? text : "unknown";
}

Game::InputComponent* suspendInputOf(const Plinth::PEntity* entity)
{
    Game::InputComponent* input = entity ? Game::findComponent<Game::InputComponent>(*entity) : nullptr;
    if (input)
        input->deactivateInput();
    return input;
}

} // namespace Vornak::dov
