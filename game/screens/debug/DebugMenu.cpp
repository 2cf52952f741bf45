/*
 * Plays one of two GUI stories at the press of an action. initialise() binds the actions on the
 * entity's input component, and onBack() and onProceed() each pass their story's name to
 * playStory(), which looks the story up afresh at every press.
 */
#include "game/screens/debug/DebugMenu.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/AnimationStoryInstance.h"
#include "game/gui/GuiComponent.h"
#include "game/input/InputBinding.h"
#include "game/menus/framework/MenuEntity.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sDebugMenuClass,
                        Plinth::PCompiledClassDescriptor<DebugMenu, StateMachineMenu,
                                                         Plinth::PClassDescriptorConstructedInPlace>("DebugMenu"));

DebugMenu::DebugMenu() { mCurrentState = &mState; }

void DebugMenu::initialise()
{
    StateMachineMenu::initialise();
    // Set again after the base has run, so mState is current whatever the base did with the
    // pointer.
    mCurrentState = &mState;
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (!input)
        return;
    Event::ConnectionHandle binding;
    Game::InputBinding::connect(*input, binding, "NAVBACK", Input::kInputPressed, nullptr, &DebugMenu::onBack, this);
    Game::InputBinding::connect(*input, binding, "NAVPROC", Input::kInputPressed, nullptr, &DebugMenu::onProceed,
                                this);
}

void DebugMenu::playStory(const char* name)
{
    const Game::GuiComponent* gui = componentOf<Game::GuiComponent>(*this);
    Gui::AnimationStoryInstance* story = gui ? gui->getAnimationStoryInstance(name) : nullptr;
    // A missing GUI component also ends up here as a null story, so gui is known to be valid
    // further down.
    if (!story) {
        Plinth::PError::report(Plinth::PChannel::Error, "Could not find GUI animation %s \n", name);
        return;
    }
    // Without the test layout the story still plays, with its layout left as it was.
    if (Gui::Layout* layout = gui->getLayout(kLayout))
        story->setLayout(layout);
    story->play(true, true);
}

void DebugMenu::onBack(const Input::DeviceEvent*) { playStory(kBackStory); }

void DebugMenu::onProceed(const Input::DeviceEvent*) { playStory(kProceedStory); }

} // namespace Vornak::dov
