#pragma once
// The lights a scene draws, as the spawner sees them: an array of light pointers that receives
// each spawned instance's cloned lights and loses them again when the instance goes.
#include "engine/core/containers/PArray.h"
#include "engine/core/memory/PMemory.h"

namespace Plinth::PRendering {
class PLight;
}

namespace Plinth::PGameplay {

struct PLightCollection : PMemoryBase {
    PArray<PRendering::PLight*> m_lights;
};

} // namespace Plinth::PGameplay
