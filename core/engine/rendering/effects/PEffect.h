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
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCasterType.h"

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

    // The longest context key a lookup builds: far beyond any effect's, and small enough for the
    // stack of every thread that draws.
    static constexpr uint32_t kMaxContextKeyWords = 256;

    // The index of the context variant whose key the effect's switches write for the draw: the
    // shaders of every scene render pass are indexed by it. -1 when the effect has no context
    // variants (no switch is asked), when no variant has the key, or when the listed switches
    // reserve more than kMaxContextKeyWords words.
    int32_t findVariant(const PContextKeyInputs& inputs) const;
    int32_t findContextVariant(const PContextKeyInputs& inputs) const { return findVariant(inputs); }
    // Asks each listed switch in order, null entries skipped, to write its words at the cursor;
    // the first failure stops it and is returned. Each switch writes at most the words it reserves.
    PResult buildKey(const PContextKeyInputs& inputs, uint32_t*& cursor) const;
    PResult writeContextKey(const PContextKeyInputs& inputs, uint32_t*& cursor) const
    {
        return buildKey(inputs, cursor);
    }
    // The position of the key among the sorted variant keys, or -1.
    int32_t searchVariantKey(const uint32_t* key, uint32_t wordCount) const;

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
