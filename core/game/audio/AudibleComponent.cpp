/*
 * Passes event lookups and toggles on to the world's audio system, testing the pointer at each
 * call since it is null until wiring and may be again after release.
 */
#include "game/audio/AudibleComponent.h"

#include "game/ComponentClassDescriptor.h"
#include "game/audio/AudioSystem.h"

namespace Vornak::Game {

PLINTH_CLASS_DESCRIPTOR(sAudibleComponentClass,
                        ComponentClassDescriptor<AudibleComponent, PauseableComponent>("AudibleComponent"));

AudibleComponent::AudibleComponent() { initialiseBase(sAudibleComponentClass); }

Plinth::PResult AudibleComponent::getEvent(int32_t index, Plinth::PAudio::PAudioEvent& event) const
{
    // getEvent(5, e) is thus getEventFromBank(5, 0, e), failures included.
    return getEventFromBank(index, 0, event);
}

Plinth::PResult AudibleComponent::getEventFromBank(int32_t index, uint32_t bankPosition,
                                                   Plinth::PAudio::PAudioEvent& event) const
{
    // Without a system, event is left untouched, so check the result before using it.
    return mAudioSystem ? mAudioSystem->getEventFromBank(index, bankPosition, event) : Plinth::PE_INSUFFICIENT_DATA;
}

void AudibleComponent::toggleEventByIndex(int32_t index) const
{
    // A toggle made without a system is lost, not kept for one set later.
    if (mAudioSystem)
        mAudioSystem->toggleEventByIndex(index);
}

void AudibleComponent::toggleEventByIndex(int32_t index, const char* parameter, float value) const
{
    if (mAudioSystem)
        mAudioSystem->toggleEventByIndex(index, parameter, value);
}

} // namespace Vornak::Game
