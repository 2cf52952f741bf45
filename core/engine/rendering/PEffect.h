#pragma once
// An effect: how a family of surfaces is shaded. It lists its variants (one per set of material
// switch settings), the light and shadow kinds it supports, the context switches that write a
// draw's context key, and the sorted keys of its context variants, whose positions index the
// shaders of every scene render pass.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/rendering/PContextSwitch.h"
#include "engine/rendering/PLightType.h"
#include "engine/rendering/PShadowCasterType.h"

namespace Plinth::PRendering {

class PEffectVariant;

// The packed context key of one context variant: every context switch's words, in switch order.
class PNodeContext : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PNodeContext);

    static void reflectRegister();

    PSharray<uint32_t> m_packedSwitches;
};

class PEffect : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PEffect);

    static void reflectRegister();

    uint32_t m_supportedLightMask = 0;
    uint32_t m_supportedShadowCasterMask = 0;
    PString m_effectFile;
    PString m_effectFileFromBasePath;
    PArray<PEffectVariant*> m_effectVariants;
    PArray<const PLightType*> m_supportedLightTypes;
    PArray<const PShadowCasterType*> m_supportedShadowCasterTypes;
    // In key order; null entries write nothing.
    PArray<const PContextSwitch*> m_contextSwitches;
    // Sorted: shorter keys first, keys of one length word by word as unsigned numbers.
    PArray<PNodeContext> m_contextVariantSwitches;
    PString m_effectSource;
    uint32_t m_maxLightCount = 0;
    uint32_t m_numSupportedShaderLODLevels = 0;
};

} // namespace Plinth::PRendering
