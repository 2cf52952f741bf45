#pragma once
// What the audio module's sources share about the sound library: its header and the one mapping
// of every refusal the module does not tell apart.
#include "platform/fmod/FMOD.h"

#include "engine/core/diagnostics/PResult.h"

namespace Plinth::PAudio {

inline PResult toResult(FMOD_RESULT result) { return result == FMOD_OK ? PE_OK : PE_UNKNOWN_ERROR; }

} // namespace Plinth::PAudio
