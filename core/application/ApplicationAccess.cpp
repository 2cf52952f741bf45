/*
 * Gives game code free functions that forward to the running application or to the world's named
 * entities. Each call looks its target up afresh and keeps nothing, so a missing application or
 * entity turns into false, null or an error code. The sound calls share one lookup of the audio
 * system, and the two name searches share one lookup of the entity.
 */
#include "application/ApplicationAccess.h"

#include "application/Application.h"

#include "engine/core/world/PEntity.h"
#include "engine/scene/PNameComponent.h"
#include "game/SimulationComponent.h"

namespace Vornak::Application {

namespace {

const Plinth::PEntity* findNamedEntity(const char* name)
{
    // A null name skips the search and counts as not found.
    const Plinth::PNameComponent* named = name ? Plinth::PNameComponent::FindFirstWithName(name) : nullptr;
    return named ? named->getEntity() : nullptr;
}

Audio::AudioSystem* audioSystem()
{
    Application* application = getApplication();
    return application ? &application->getAudioSystem() : nullptr;
}

} // namespace

bool playSoundEvent(int32_t eventIndex)
{
    Audio::AudioSystem* audio = audioSystem();
    return audio && audio->toggleEventByIndex(eventIndex);
}

bool playSoundEventWithParameter(int32_t eventIndex, const char* parameter, float value)
{
    Audio::AudioSystem* audio = audioSystem();
    return audio && audio->toggleEventByIndex(eventIndex, parameter, value);
}

bool playSoundEventAt(int32_t eventIndex, const Vectormath::Scalar::Aos::Vector3& position)
{
    Audio::AudioSystem* audio = audioSystem();
    return audio && audio->playEventAt(eventIndex, position);
}

bool playSoundEventAtWithParameter(int32_t eventIndex, const Vectormath::Scalar::Aos::Vector3& position,
                                   const char* parameter, float value)
{
    Audio::AudioSystem* audio = audioSystem();
    return audio && audio->playEventAt(eventIndex, position, parameter, value);
}

Plinth::PResult isSoundEventPlaying(int32_t eventIndex, Plinth::PAudio::PAudioEvent& event)
{
    // Bank 0 is the first event project.
    return getSoundEvent(eventIndex, 0, event);
}

Plinth::PResult getSoundEvent(int32_t eventIndex, uint32_t bankIndex, Plinth::PAudio::PAudioEvent& event)
{
    Audio::AudioSystem* audio = audioSystem();
    // Without an application the caller's handle is left untouched.
    return audio ? audio->getEventFromBank(eventIndex, bankIndex, event) : Plinth::PE_INSUFFICIENT_DATA;
}

Plinth::PComponent* findNamedActorComponents(const char* name)
{
    const Plinth::PEntity* entity = findNamedEntity(name);
    return entity ? entity->m_firstComponent : nullptr;
}

Game::SimulationLogic* findLogicOfEntityName(const char* name)
{
    const Plinth::PEntity* entity = findNamedEntity(name);
    Game::SimulationComponent* simulation = nullptr;
    // The entity test must come first because the search takes it by reference. The component
    // pointer is used only after PE_OK.
    if (!entity || Game::SimulationComponent::findSimulationComponent(simulation, *entity) != Plinth::PE_OK)
        return nullptr;
    return simulation->getLogic();
}

Game::InputLayerStack* getInputLayers()
{
    Application* application = getApplication();
    return application ? application->getInputLayers() : nullptr;
}

uint8_t* getGameDisplayFlags()
{
    // The array lives as long as the program and callers get the array itself, so a write through
    // the pointer shows in later calls. Valid indices are 0 to 7.
    static uint8_t flags[8] = {1, 1, 1, 0, 0, 0, 1, 0};
    return flags;
}

} // namespace Vornak::Application
