/*
 * Registers the audible component's class with the engine and confirms that the global namespace
 * then finds it by name.
 */
#include "game/audio/AudioClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/audio/AudibleComponent.h"

namespace Vornak::Audio {

bool registerAudioFrameworkClasses()
{
    constexpr Plinth::PClassRegistration FrameworkClasses[] = {Plinth::registration<Game::AudibleComponent>};
    Plinth::registerClasses(FrameworkClasses);
    const Plinth::PClassDescriptor& component = Plinth::getClassDescriptorFor<Game::AudibleComponent>();
    // Compares addresses, so a different descriptor held under the same name answers false too.
    return Plinth::PNamespace::GetGlobalNamespace().getClassDescriptor(component.getName()) == &component;
}

} // namespace Vornak::Audio
