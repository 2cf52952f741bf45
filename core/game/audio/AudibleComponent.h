#pragma once
// What an entity that makes sounds carries: the world's audio system, given when the world wires
// the entity and taken away when it releases it, and the ways to fetch and play its events by
// index. Pausing changes nothing: the sounds' categories pause instead.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "game/PauseableComponent.h"

namespace Plinth::PAudio {
class PAudioEvent;
}

namespace Vornak::Audio {
class AudioSystem;
}

namespace Vornak::Game {

class AudibleComponent : public PauseableComponent {
public:
    PLINTH_REFLECTED_CLASS(AudibleComponent);

    AudibleComponent();

    void pause() override {}
    void resume() override {}

    // The event of that index from the system's first project, or from the project at that
    // position; PE_INSUFFICIENT_DATA without a system or such a project.
    Plinth::PResult getEvent(int32_t index, Plinth::PAudio::PAudioEvent& event) const;
    Plinth::PResult getEventFromBank(int32_t index, uint32_t bankPosition, Plinth::PAudio::PAudioEvent& event) const;
    // The system's shortcuts; nothing without a system.
    void toggleEventByIndex(int32_t index) const;
    void toggleEventByIndex(int32_t index, const char* parameter, float value) const;

    void setAudioSystem(Audio::AudioSystem* system) { mAudioSystem = system; }
    Audio::AudioSystem* getAudioSystem() const { return mAudioSystem; }

private:
    Audio::AudioSystem* mAudioSystem = nullptr;
};

} // namespace Vornak::Game
