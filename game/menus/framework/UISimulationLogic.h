#pragma once
// The common base of every menu, overlay, dialog and screen of the user interface: it marks the
// logic as user interface, finds the named animation stories of its entity and plays one with a
// handler for its end.
#include "base/Connection.h"
#include "game/SimulationComponent.h"
#include "game/SimulationLogic.h"
#include "game/gui/AnimationStoryInstance.h"

namespace Vornak::Gui {
class Layout;
}

namespace Vornak::dov {

class UISimulationLogic : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(UISimulationLogic);

    // The entity's story of that name, bound to the layout and not started. A missing story is
    // reported ("Unable to find animation story '%s'\n") and answered with one shared instance
    // without a story, on which playing, binding and the duration do nothing.
    Gui::AnimationStoryInstance& findAnimationStory(const char* name, Gui::Layout* layout) const;

    // Plays the story on the layout (its first keyframes applied, its windows back at their base)
    // and has `Handler` of `owner` (the logic, or one of its parts such as a state) run when it
    // ends; releasing the last reference to the returned connection cancels that. A missing story
    // ends at the entity's next step instead, so that whatever waits for it (a dialog's close)
    // still happens; the next play for the same handler cancels that end.
    template <class Owner, void (Owner::*Handler)()>
    Event::ConnectionHandle playStoryThen(const char* name, Gui::Layout* layout, Owner* owner)
    {
        Game::SimulationComponent* component = getOwner();
        if (component)
            component->disconnectTick(&UISimulationLogic::endMissingStory<Owner, Handler>, this);
        Gui::AnimationStoryInstance& story = findAnimationStory(name, layout);
        if (story.mAnimationStory)
            return story.playAndConnect(&UISimulationLogic::endStory<Owner, Handler>, this, owner, true, true);
        return component ? component->connectOnce(0.0f, &UISimulationLogic::endMissingStory<Owner, Handler>, this,
                                                  false, owner)
                         : Event::ConnectionHandle();
    }
    // The same with a handler of the logic itself.
    template <class Owner, void (Owner::*Handler)()>
    Event::ConnectionHandle playStoryThen(const char* name, Gui::Layout* layout)
    {
        return playStoryThen<Owner, Handler>(name, layout, static_cast<Owner*>(this));
    }

private:
    template <class Owner, void (Owner::*Handler)()>
    void endStory(Gui::AnimationStoryInstance*, Owner* owner)
    {
        (owner->*Handler)();
    }
    template <class Owner, void (Owner::*Handler)()>
    void endMissingStory(float, Owner* owner)
    {
        (owner->*Handler)();
    }
};

} // namespace Vornak::dov
