/*
 * Registers the audio module's reflected classes when the engine starts its utilities. The
 * file-level s_utility object is constructed at the module's fixed priority, and its initialize
 * later walks the class table from top to bottom.
 */
#include "engine/audio/PUtilityAudio.h"

#include "engine/audio/PAudioBank.h"
#include "engine/audio/PAudioEmitterComponent.h"
#include "engine/audio/PAudioEvent.h"
#include "engine/audio/PAudioInterface.h"
#include "engine/audio/PAudioListenerComponent.h"
#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"

namespace Plinth::PAudio {

namespace {

// Parents before children.
constexpr PClassRegistration CodeClasses[] = {
    registration<PAudioEventBase>,
    registration<PAudioEventFMOD>,
    registration<PAudioEvent>,
    registration<PAudioBankBase>,
    registration<PAudioBankFMOD>,
    registration<PAudioBank>,
    registration<PAudioEmitterComponent>,
    registration<PAudioListenerComponent>,
    registration<PAudioInterfaceBase>,
    registration<PAudioInterfaceFMOD>,
    registration<PAudioInterface>,
};

// Built at the module's place in the engine's utility list.
PUtilityAudio s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Audio))]];

} // namespace

PUtilityAudio::PUtilityAudio() : PUtility("Audio", kEnginePriority) {}

// Hands out the file-level object, not one built on first use, so code that runs before its
// construction priority must not call this.
PUtilityAudio& PUtilityAudio::instance() { return s_utility; }

PResult PUtilityAudio::initialize()
{
    // A new reflected audio class needs an entry in CodeClasses, below its parent's.
    registerClasses(CodeClasses);
    return PE_OK;
}

} // namespace Plinth::PAudio
