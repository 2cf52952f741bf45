#include "game/menus/framework/UISimulationLogic.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/GuiComponent.h"
#include "game/menus/framework/MenuEntity.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sUISimulationLogicClass,
                        Plinth::PCompiledClassDescriptor<UISimulationLogic, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorAbstract>("UISimulationLogic"));

Gui::AnimationStoryInstance& UISimulationLogic::findAnimationStory(const char* name, Gui::Layout* layout) const
{
    const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*this);
    // An entity without a GUI component takes the same path as an unknown name.
    if (Gui::AnimationStoryInstance* story = gui ? gui->getAnimationStoryInstance(name) : nullptr) {
        story->setLayout(layout);
        return *story;
    }
    Plinth::PError::report(Plinth::PChannel::Error, "Unable to find animation story '%s'\n", name ? name : "");
    // Being static, it outlives the call, so the returned reference stays valid.
    static Gui::AnimationStoryInstance sNoStory(nullptr);
    return sNoStory;
}

} // namespace Vornak::dov
