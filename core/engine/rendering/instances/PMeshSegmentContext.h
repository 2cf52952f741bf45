#pragma once
// The draw context of one mesh segment: the lights chosen for the segment's last variant lookup,
// in the order of the lookup key's light codes. Only the lookup writes it; nothing of it is stored.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PRendering {

class PLight;

class PMeshSegmentContext : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PMeshSegmentContext);

    static constexpr uint32_t kLightSlotCount = 4;

    // Slots at and beyond the count keep whatever an earlier lookup left there.
    const PLight* m_lights[kLightSlotCount] = {};
    uint32_t m_lightCount = 0;
};

} // namespace Plinth::PRendering
