/*
 * Finds an entity's GUI component by looking its class up by name at each call, so a class
 * registered later is still found.
 */
#include "game/GuiComponentBase.h"

#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PEntity.h"

namespace Vornak::Game {

const Plinth::PClassDescriptor* GuiComponentBase::getComponentClass()
{
    return Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor("GuiComponent");
}

GuiComponentBase* GuiComponentBase::find(const Plinth::PEntity& entity)
{
    const Plinth::PClassDescriptor* componentClass = getComponentClass();
    Plinth::PBase* object = componentClass ? entity.getComponent(*componentClass).m_object : nullptr;
    // Neither cast is checked: the class registered as "GuiComponent" must derive from
    // GuiComponentBase.
    return object ? static_cast<GuiComponentBase*>(static_cast<Plinth::PComponent*>(object)) : nullptr;
}

} // namespace Vornak::Game
