#pragma once
// The common base of every menu, overlay, dialog and screen of the user interface: it marks the
// logic as user interface and finds the named animation stories of its entity.
#include "game/SimulationLogic.h"

namespace Vornak::Gui {
class AnimationStoryInstance;
class Layout;
} // namespace Vornak::Gui

namespace Vornak::dov {

class UISimulationLogic : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(UISimulationLogic);

    // The entity's story of that name, bound to the layout and not started. A missing story is
    // reported ("Unable to find animation story '%s'\n") and answered with one shared instance
    // without a story, on which playing, binding and the duration do nothing.
    Gui::AnimationStoryInstance& findAnimationStory(const char* name, Gui::Layout* layout) const;
};

} // namespace Vornak::dov
