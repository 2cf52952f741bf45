/*
 * Answers event lookups by passing them to the engine bank the wrapper holds, and defines the
 * class descriptor through which clusters allocate such wrappers.
 */
#include "game/audio/AudioBank.h"

#include "engine/audio/PAudioBank.h"
#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Vornak::Audio {

PLINTH_CLASS_DESCRIPTOR(sAudioBankClass,
                        (Plinth::PCompiledClassDescriptor<AudioBank, Plinth::PBase,
                                                          Plinth::PClassDescriptorWithoutDefaultConstructor>("AudioBank")));

// Dereferences mProject unchecked, so a wrapper needs a non-null bank; registerBanks makes one
// only after finding a project.
Plinth::PResult AudioBank::getEventByIndex(int32_t index, Plinth::PAudio::PAudioEvent& event) const
{
    return mProject->getEventByIndex(index, event);
}

Plinth::PResult AudioBank::getEventByName(const char* name, Plinth::PAudio::PAudioEvent& event) const
{
    return mProject->getEventByName(name, event);
}

} // namespace Vornak::Audio
