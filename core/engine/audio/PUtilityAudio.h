#pragma once
// The audio module's utility object: its start registers the module's classes with their members
// and script methods. The sound library itself starts and stops through the audio interface.
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PAudio {

class PUtilityAudio : public PUtility {
public:
    PUtilityAudio();

    PResult initialize() override;

    static PUtilityAudio& instance();
};

} // namespace Plinth::PAudio
