/*
 * Loads an indexed event into the caller's handle, places it at the entity and plays it.
 */
#include "game/match/stadium/StadiumSound.h"

#include "engine/audio/PAudioEvent.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "game/audio/AudioSystem.h"
#include "game/match/setup/MatchHost.h"

namespace Vornak::dov {

void playStadiumSound(Plinth::PAudio::PAudioEvent& handle, int32_t sound, const Plinth::PEntity* entity)
{
    // The handle is let go before the lookups, so after a failure it no longer holds the earlier
    // sound.
    handle.release();
    Audio::AudioSystem* audio = getMatchAudio();
    if (!audio || audio->getEventByIndex(sound, handle) != Plinth::PE_OK)
        return;
    // Without an entity or a matrix the sound plays at the world's origin.
    const Plinth::PWorldMatrix* matrix = entity ? entity->getWorldMatrix() : nullptr;
    const Vectormath::Scalar::Aos::Vector3 position =
        matrix ? matrix->getMatrix4().getTranslation() : Vectormath::Scalar::Aos::Vector3(0.0f, 0.0f, 0.0f);
    handle.set3DAttributes(&position, nullptr, nullptr);
    handle.play();
}

} // namespace Vornak::dov
