#pragma once
// The after-load check of the geometry classes: a list whose objects' counts, offsets or sizes
// point outside their data is refused, so that nothing later reads past it.
#include "engine/core/world/PInstanceList.h"

namespace Plinth::PGeometry {

template <class T>
PResult checkLoadedLayouts(PInstanceList& instanceList)
{
    return instanceList.forEachLiveObject(
        [](void* object) { return static_cast<const T*>(static_cast<PBase*>(object))->checkLayout(); });
}

} // namespace Plinth::PGeometry
