#pragma once
// Makes a cluster's event project reachable by the game: made in the cluster whose banks it wraps
// (AudioSystem::registerBanks), it lives and dies with that cluster.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PAudio {
class PAudioBank;
class PAudioEvent;
} // namespace Plinth::PAudio

namespace Vornak::Audio {

class AudioBank : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(AudioBank);

    explicit AudioBank(Plinth::PAudio::PAudioBank* project) : mProject(project) {}

    // The project's event of that index or name, as the engine bank's lookups answer.
    Plinth::PResult getEventByIndex(int32_t index, Plinth::PAudio::PAudioEvent& event) const;
    Plinth::PResult getEventByName(const char* name, Plinth::PAudio::PAudioEvent& event) const;

    Plinth::PAudio::PAudioBank* getProject() const { return mProject; }

    Plinth::PAudio::PAudioBank* mProject;
};

} // namespace Vornak::Audio
